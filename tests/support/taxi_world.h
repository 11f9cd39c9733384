#pragma once
// A physics stand-in for the taxi tests: dynamic bodies move by their velocity (no gravity, no
// collisions), kinematic ones stay put, and switching either way stops a body dead, as in the
// real backend; ray casts hit box colliders as axis-aligned boxes. Enough
// to show what the taxi job does with bodies, colliders and the ground probe, without depending
// on the real backend's numbers.
#include <memory>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/physics/physics.h"

namespace testing_support {

class TaxiTestWorld final : public eng::PhysicsWorld {
public:
    void simulate(float dt) override;
    bool raycast(const eng::Vec3& origin, const eng::Vec3& direction, eng::RaycastHit& hit, float maxDistance,
                 uint32_t mask) override;
    float fixedStep() const override { return step_; }
    void setFixedStep(float s) override { step_ = s; }
    void addCollider(eng::Collider& c) override;
    void removeCollider(eng::Collider& c) override;
    void colliderChanged(eng::Collider&) override {}
    void addBody(eng::RigidBody& b) override;
    void removeBody(eng::RigidBody& b) override;
    void bodyChanged(eng::RigidBody& b) override;
    eng::Vec3 bodyVelocity(const eng::RigidBody& b) const override;
    void setBodyVelocity(eng::RigidBody& b, const eng::Vec3& v) override;
    eng::Vec3 bodyAngularVelocity(const eng::RigidBody&) const override { return eng::Vec3(0); }
    void setBodyAngularVelocity(eng::RigidBody&, const eng::Vec3&) override {}
    void addBodyForce(eng::RigidBody&, const eng::Vec3&) override {}

    int raycasts = 0;

private:
    struct BodyState {
        eng::Vec3 velocity{0};
        bool kinematic = false;
    };
    float step_ = 1.0f / 60.0f;
    std::vector<eng::Collider*> colliders_;
    std::vector<eng::RigidBody*> bodies_;
};

/// Installs a TaxiTestWorld as the scene's physics (before any collider is added).
TaxiTestWorld& useTaxiTestWorld(eng::Scene& scene);

/// Delivers a trigger entry of `other` to every component of `o`, as the physics step would.
void enterTrigger(eng::GameObject& o, eng::Collider& other);

}  // namespace testing_support
