#include "engine/core/types.h"
#include "engine/render/components.h"
#include "engine/render/model_library.h"

namespace eng {

namespace {
Json saveMaterial(const Material& m) {
    Json j = {{"color", detail::saveVec(&m.color.x, 4)}};
    if (!m.texture.empty()) j["texture"] = m.texture;
    if (m.unlit) j["unlit"] = true;
    return j;
}
}  // namespace

/// Materials in scene files: {"color": [r, g, b, a], "texture": "name", "unlit": false}.
Material loadMaterial(const Json& v) {
    if (!v.is_object()) throw FieldError("expected a material object");
    Material m;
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
        t.field("mesh", &MeshRenderer::mesh).field("visible", &MeshRenderer::visible);
        t.custom("material", "material", [](const MeshRenderer& r) { return saveMaterial(r.material); },
                 [](MeshRenderer& r, const Json& v, FieldLoader&) { r.material = loadMaterial(v); });
    });
    registerType<Camera>("Camera", false, [](TypeBuilder<Camera>& t) {
        t.field("fieldOfView", &Camera::fieldOfView).field("nearClip", &Camera::nearClip);
        t.field("farClip", &Camera::farClip).field("depth", &Camera::depth);
        t.field("clearColor", &Camera::clearColor).field("clearDepthOnly", &Camera::clearDepthOnly);
        t.field("viewport", &Camera::viewport).field("fog", &Camera::fog);
        t.field("fogStart", &Camera::fogStart).field("fogEnd", &Camera::fogEnd);
    });
    registerType<SpriteRenderer>("SpriteRenderer", false, [](TypeBuilder<SpriteRenderer>& t) {
        t.field("picture", &SpriteRenderer::picture).field("color", &SpriteRenderer::color);
        t.field("size", &SpriteRenderer::size).field("billboard", &SpriteRenderer::billboard);
        t.field("unlit", &SpriteRenderer::unlit).field("visible", &SpriteRenderer::visible);
    });
    registerType<Light>("Light", false, [](TypeBuilder<Light>& t) {
        t.field("color", &Light::color).field("intensity", &Light::intensity).field("ambient", &Light::ambient);
    });
}

}  // namespace eng
