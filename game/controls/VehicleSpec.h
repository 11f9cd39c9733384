#pragma once
// Makes its vehicle one of the garage's: when the vehicle is first switched on it takes the
// model, paint, mass and handling of entry `garagePosition` (0-based) of content/vehicles.json.
// Handling keys are set by name on the vehicle's own components (the car controller's
// maxSpeed, engineForce, friction, ...); "body" sets fields of the chassis collider on the
// child `Body`. Put it first on the vehicle, so its numbers are in place before the car wakes.
// An entry that is missing or a key nothing has leaves the vehicle as the scene made it, with
// one error line.
#include "engine/core/script.h"

namespace game {

class VehicleSpec : public eng::Script {
public:
    int garagePosition = 0;
    /// The object whose MeshRenderer shows the model.
    eng::Ref<eng::GameObject> model{nullptr, "model"};
    /// The child whose BoxCollider is the chassis.
    eng::Ref<eng::GameObject> body{nullptr, "body"};

    void created() override;

    static void describe(eng::TypeBuilder<VehicleSpec>& t);
};

}  // namespace game
