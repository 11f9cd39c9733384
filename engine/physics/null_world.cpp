// Placeholder world until the Bullet backend lands: no bodies, no hits.
#include "engine/physics/physics.h"

namespace eng {

namespace {
// A world that accepts every call and simulates nothing. Joining leaves a component's backendData
// as it was, null by default, so velocity reads on RigidBody give zero without reaching this
// class.
class NullWorld final : public PhysicsWorld {
public:
    void simulate(float) override {}
    // With no hit ever reported, the inherited raycastParallel sums to 0.
    bool raycast(const Vec3&, const Vec3&, RaycastHit&, float, uint32_t) override { return false; }
    // The step length is kept only so that callers read back what they set.
    float fixedStep() const override { return step_; }
    void setFixedStep(float s) override { step_ = s; }
    void addCollider(Collider&) override {}
    void removeCollider(Collider&) override {}
    void colliderChanged(Collider&) override {}
    void addBody(RigidBody&) override {}
    void removeBody(RigidBody&) override {}
    void bodyChanged(RigidBody&) override {}
    Vec3 bodyVelocity(const RigidBody&) const override { return Vec3(0); }
    void setBodyVelocity(RigidBody&, const Vec3&) override {}
    Vec3 bodyAngularVelocity(const RigidBody&) const override { return Vec3(0); }
    void setBodyAngularVelocity(RigidBody&, const Vec3&) override {}
    void addBodyForce(RigidBody&, const Vec3&) override {}

private:
    float step_ = 1.0f / 60.0f;
};
}  // namespace

// The scene is not stored, so the world places no demand on its lifetime.
std::unique_ptr<PhysicsWorld> createPhysicsWorld(Scene&) { return std::make_unique<NullWorld>(); }

}  // namespace eng
