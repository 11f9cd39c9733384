/*
 * Applies one entry of the vehicle list to the object this script sits on. created() picks the
 * entry by garagePosition, sets the mass, has paint() swap the mesh and colour, and then walks the
 * handling keys, which setField() matches by name against the fields of the components. Errors are
 * caught key by key, so a bad one is logged and the keys after it still apply.
 */
#include "game/controls/VehicleSpec.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/render/model_library.h"
#include "game/state/vehicles.h"

namespace game {

namespace {
/// Vehicle numbers are plain values: a reference in them is refused.
class PlainValues final : public eng::FieldLoader {
public:
    void reference(const eng::Json&, eng::RefBase&, const eng::ComponentType*) override {
        throw eng::FieldError("references are not vehicle numbers");
    }
};

/// Sets `key` on the first component of `o` (other than `skip`) that has such a field.
bool setField(eng::GameObject& o, const eng::Component* skip, const std::string& key, const eng::Json& value) {
    PlainValues loader;
    for (const auto& c : o.components()) {
        if (c.get() == skip) continue;
        // A field of that name without a load function does not count, and the search goes on to
        // the next component.
        if (const eng::FieldInfo* f = c->type().field(key); f && f->load) {
            f->load(*c, value, loader);
            return true;
        }
    }
    return false;
}
bool knownModel(const std::string& name) {
    const std::vector<std::string>& names = eng::modelNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}
}  // namespace

void VehicleSpec::paint(eng::GameObject& m, const VehicleInfo& v) {
    auto r = m.getComponent<eng::MeshRenderer>();
    if (!r) return;
    // A model made in two parts is painted on its body only, so lights keep their colours.
    const std::string paintMesh = v.model + "_paint", trim = v.model + "_trim";
    // Both parts must exist; with only one of them the plain model is shown and painted whole.
    const bool split = knownModel(paintMesh) && knownModel(trim);
    r->mesh = split ? paintMesh : v.model;
    r->material.color = v.color;
    if (!split) return;
    eng::GameObject& t = scene().createObject("Trim", &m);
    auto& tr = t.addComponent<eng::MeshRenderer>();
    tr.mesh = trim;
    tr.material = r->material;
    // The material taken from the body brings the paint colour along, so white is put back here to
    // leave the trim untinted.
    tr.material.color = eng::Vec4(1);
}

void VehicleSpec::created() {
    eng::OperationScope op("created");
    const std::vector<VehicleInfo>& list = vehicleList(engine());
    if (garagePosition < 0 || garagePosition >= static_cast<int>(list.size())) {
        eng::log().error("vehicles", "VehicleSpec on \"{}\": no vehicle at garage position {} ({} listed)", self().path(),
                    garagePosition, list.size());
        return;
    }
    const VehicleInfo& v = list[static_cast<size_t>(garagePosition)];
    if (auto rb = getComponent<eng::RigidBody>()) rb->mass = v.mass;
    if (eng::GameObject* m = model.get()) paint(*m, v);
    for (const auto& [key, value] : v.handling.items()) {
        try {
            bool set = false;
            if (key == "body" && value.is_object()) {
                eng::GameObject& b = *body;
                set = true;
                // setField() stands before &&, so a key nothing takes does not stop the ones after
                // it; the miss is reported once, under "body". A FieldError does end the loop.
                for (const auto& [k, x] : value.items()) set = setField(b, nullptr, k, x) && set;
            } else {
                // This script is skipped in the search, so a handling key cannot overwrite
                // garagePosition or the two object slots.
                set = setField(self(), this, key, value);
            }
            if (!set) eng::log().error("vehicles", "\"{}\" ({}): nothing takes \"{}\"", v.name, self().path(), key);
        } catch (const eng::FieldError& e) {
            eng::log().error("vehicles", "\"{}\" ({}): {}: {}", v.name, self().path(), key, e.what());
        }
    }
}

void VehicleSpec::describe(eng::TypeBuilder<VehicleSpec>& t) {
    t.field("garagePosition", &VehicleSpec::garagePosition).field("model", &VehicleSpec::model).field("body", &VehicleSpec::body);
}

}  // namespace game
