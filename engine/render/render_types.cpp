/*
 * Ties the render components to scene files by registering each one's type name and saved fields.
 * Most fields go through ENG_FIELDS, but a mesh's material is a nested object, so it is registered
 * as a custom field that pairs saveMaterial with loadMaterial. The two must agree on their keys,
 * since loading rejects a key it does not know.
 */
#include "engine/core/types.h"
#include "engine/render/components.h"
#include "engine/render/model_library.h"

namespace eng {

namespace {
Json saveMaterial(const Material& m) {
    // Reads four floats in a row starting at x, so the colour's components must stay adjacent in
    // memory.
    Json j = {{"color", detail::saveVec(&m.color.x, 4)}};
    // An empty texture and a false unlit are not written, so a plain material saves as its color
    // alone.
    if (!m.texture.empty()) j["texture"] = m.texture;
    if (m.unlit) j["unlit"] = true;
    return j;
}
}  // namespace

/// Materials in scene files: {"color": [r, g, b, a], "texture": "name", "unlit": false}.
Material loadMaterial(const Json& v) {
    if (!v.is_object()) throw FieldError("expected a material object");
    Material m;
    // Each key is optional: {} gives a Material with its defaults. A misspelt key throws instead
    // of being silently ignored.
    for (const auto& [k, x] : v.items()) {
        if (k == "color") m.color = detail::loadColor(x);
        else if (k == "texture") m.texture = detail::loadString(x);
        else if (k == "unlit") m.unlit = detail::loadBool(x);
        else throw FieldError("unknown material key \"" + k + "\"");
    }
    return m;
}

Json materialJson(const Material& m) { return saveMaterial(m); }

void registerRenderTypes() {
    registerModelCollisionMeshes();
    registerType<MeshRenderer>("MeshRenderer", false, [](TypeBuilder<MeshRenderer>& t) {
        ENG_FIELDS(t, mesh, visible);
        // Loading replaces the whole material rather than merging keys, and a throw leaves the old
        // one in place.
        t.custom("material", "material", [](const MeshRenderer& r) { return saveMaterial(r.material); },
                 [](MeshRenderer& r, const Json& v, FieldLoader&) { r.material = loadMaterial(v); });
    });
    registerType<Camera>("Camera", false, [](TypeBuilder<Camera>& t) {
        ENG_FIELDS(t, fieldOfView, nearClip, farClip, depth, clearColor, clearDepthOnly, viewport, fog, fogStart,
                   fogEnd);
    });
    registerType<SpriteRenderer>("SpriteRenderer", false, [](TypeBuilder<SpriteRenderer>& t) {
        ENG_FIELDS(t, picture, color, size, billboard, unlit, visible);
    });
    registerType<Light>("Light", false, [](TypeBuilder<Light>& t) {
        ENG_FIELDS(t, color, intensity, ambient);
    });
}

}  // namespace eng
