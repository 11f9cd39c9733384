#pragma once
// Small physics scenes for tests: ground, boxes, the player's car, and a script that records
// the contact and trigger events its object receives.
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/script.h"
#include "engine/vehicle/autopilot.h"
#include "engine/physics/physics.h"
#include "engine/vehicle/car_controller.h"

namespace testing_support {

/// A flat static ground of `size` x `size` metres at y = 0 (the "plane" mesh, scaled).
eng::GameObject& addGround(eng::Scene& scene, float size = 400);

/// A box of `size` centred at `pos`; with mass > 0 it gets a dynamic RigidBody.
eng::GameObject& addBox(eng::Scene& scene, const std::string& name, eng::Vec3 pos, eng::Vec3 size = eng::Vec3(1),
                        float mass = 0);

struct TestCar {
    eng::GameObject* object = nullptr;
    eng::RigidBody* body = nullptr;
    eng::CarController* car = nullptr;
};
/// The player's car as the game builds it: RigidBody (1200 kg), chassis box, CarController.
TestCar addCar(eng::Scene& scene, eng::Vec3 pos, float yawDegrees = 0);

/// Records "contact:<other object>" and "trigger:<other object>" lines into `log`; an optional
/// action runs inside the handler (to destroy or deactivate things mid-dispatch).
class EventRecorder : public eng::Script {
public:
    std::vector<std::string>* log = nullptr;
    std::string label;
    std::function<void(EventRecorder&, eng::Collider& other)> onEvent;
    std::vector<eng::Contact> contacts;

    void contactBegin(const eng::Contact& c) override;
    void triggerEnter(eng::Collider& other) override;
};
EventRecorder& addRecorder(eng::GameObject& o, std::vector<std::string>& log, std::string label = "");

}  // namespace testing_support
