#pragma once
// Makes its vehicle one of the garage's: when the vehicle is first switched on it takes the
// model, paint, mass and handling of entry `garagePosition` (0-based) of content/vehicles.json.
// Handling keys are set by name on the vehicle's own components (the car controller's
// maxSpeed, engineForce, friction, ...); "body" sets fields of the chassis collider on the
// child `Body`. A model made in two parts ("NAME_paint", "NAME_trim") gets a "Trim" child so
// that only the body takes the paint.
// An entry that is missing or a key nothing has leaves the vehicle as the scene made it, with
// one error line.
#include "engine/runtime/script.h"

namespace game {

struct VehicleInfo;

class VehicleSpec : public eng::Script {
public:
    int garagePosition = 0;
    /// The object whose MeshRenderer shows the model.
    eng::Ref<eng::GameObject> model{nullptr, "model"};
    /// The child whose BoxCollider is the chassis.
    eng::Ref<eng::GameObject> body{nullptr, "body"};

    void created() override;

    static void describe(eng::TypeBuilder<VehicleSpec>& t);

private:
    void paint(eng::GameObject& model, const VehicleInfo& v);
};

}  // namespace game
