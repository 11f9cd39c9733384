/*
 * Fills the garage from the vehicle catalogue when its object is created. For each entry it builds
 * a car under the turntable and a spec panel under specParent, then appends car, panel, price text
 * and name to the garage's lists, so one index means the same vehicle in all four. Cars and panels
 * are left switched off. Turntable is independent of this and simply spins its own object.
 */
#include "game/frontend/garage_showroom.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "engine/render/components.h"
#include "engine/render/model_library.h"
#include "engine/ui/widgets.h"
#include "game/frontend/VehicleSelection.h"
#include "game/frontend/vehicle_catalog.h"

namespace game {

namespace {
constexpr const char* kTag = "garage";

bool knownModel(const std::string& name) {
    const auto& names = eng::modelNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

/// The vehicle's model on `car`, painted as in the level: a model made in two parts takes the
/// paint on its body only; a model not made yet shows as a sedan in the vehicle's colour.
void showModel(eng::GameObject& car, const VehicleInfo& v) {
    auto& mesh = car.addComponent<eng::MeshRenderer>();
    mesh.material.color = v.color;
    // A model "van" counts as two-part only if both "van_paint" and "van_trim" are known; with
    // just one of them the code falls back to the plain "van", or to "sedan".
    const std::string body = v.model + "_paint", trim = v.model + "_trim";
    if (!knownModel(body) || !knownModel(trim)) {
        mesh.mesh = knownModel(v.model) ? v.model : "sedan";
        return;
    }
    mesh.mesh = body;
    auto& trimMesh = car.scene().createObject("Trim", &car).addComponent<eng::MeshRenderer>();
    trimMesh.mesh = trim;
}

// Looks the label up by its full scene path and quietly does nothing if the object or its Text is
// missing.
void setText(eng::GameObject& panel, const char* path, const std::string& text) {
    eng::Ref<eng::GameObject> o = panel.scene().findPath(panel.path() + "/" + path);
    if (eng::Text* t = o ? o->getComponent<eng::Text>().get() : nullptr) t->text = text;
}

/// The bar's fill spans `fraction` of its track.
void setBar(eng::GameObject& panel, const char* path, float fraction) {
    eng::Ref<eng::GameObject> o = panel.scene().findPath(panel.path() + "/" + path);
    if (eng::Image* img = o ? o->getComponent<eng::Image>().get() : nullptr) img->anchorMax.x = fraction;
}
}  // namespace

void GarageShowroom::created() {
    eng::OperationScope op;
    const std::vector<VehicleInfo>& fleet = vehicleList(engine());
    // Returns before the lists are cleared, which is what lets the scene's own vehicles stay in
    // use.
    if (fleet.empty()) {
        eng::log().error(kTag, "no vehicles in vehicles.json; the garage keeps the scene's vehicles");
        return;
    }
    VehicleSelection& g = *garage;
    eng::GameObject& table = *turntable;
    g.vehicleList.clear();
    g.Car_Specs.clear();
    g.vehiclepricetext.clear();
    g.vehicleNames.clear();
    // Slot 0 is null because the first vehicle has no price field; index 1 fills Vehicle2Price and
    // index 7 Vehicle8Price. A ninth vehicle gets only its price text.
    int* prices[] = {nullptr, &g.Vehicle2Price, &g.Vehicle3Price, &g.Vehicle4Price, &g.Vehicle5Price, &g.Vehicle6Price, &g.Vehicle7Price, &g.Vehicle8Price};
    for (size_t i = 0; i < fleet.size(); ++i) {
        const VehicleInfo& v = fleet[i];
        eng::GameObject& car = scene().createObject(v.name, &table);
        showModel(car, v);
        car.setActive(false);
        g.vehicleList.emplace_back(&car);

        eng::GameObject& spec = scene().instantiate(*specTemplate);
        // Name and parent come before the setText and setBar calls, which search by the panel's
        // full path; clones sharing one path could not be told apart.
        spec.setName("Spec " + std::to_string(i + 1));
        spec.setParent(specParent.get(), false);
        const SpecBars bars = specBars(v, fleet);
        setText(spec, "Speed/Value", fmt::format("{:.0f} km/h", bars.maxSpeed));
        setBar(spec, "Speed/Track/Fill", bars.topSpeed);
        setText(spec, "Acceleration/Value", fmt::format("{:.1f} s", bars.accelerationSeconds));
        setBar(spec, "Acceleration/Track/Fill", bars.acceleration);
        setText(spec, "Handling/Value", fmt::format("{:.0f}%", bars.handling * 100));
        setBar(spec, "Handling/Track/Fill", bars.handling);
        spec.setActive(false);
        g.Car_Specs.emplace_back(&spec);

        g.vehiclepricetext.push_back(v.displayPrice);
        g.vehicleNames.push_back(v.name);
        if (i >= 1 && i < std::size(prices)) *prices[i] = v.price;
    }
    eng::log().info(kTag, "{} vehicles from vehicles.json", fleet.size());
}

void GarageShowroom::describe(eng::TypeBuilder<GarageShowroom>& t) {
    ENG_FIELDS(t, garage, turntable, specTemplate, specParent);
}

// The step scales with frame time, so 20 degrees per second over a 0.05 s frame turns 1 degree at
// any frame rate.
void Turntable::tick() { self().rotate(eng::Vec3(0, 1, 0), degreesPerSecond * deltaTime(), eng::Space::World); }

void Turntable::describe(eng::TypeBuilder<Turntable>& t) { ENG_FIELDS(t, degreesPerSecond); }

}  // namespace game
