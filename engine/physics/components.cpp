/*
 * Links colliders and rigid bodies to the physics world of their scene. Enabling creates that
 * world if need be and joins it, while disabling leaves it only if there is one. Setters store the
 * new value on the component and notify the world only while backendData is set, that is, once a
 * backend has taken the component in. Velocities and forces are not stored here but go straight
 * through to the world.
 */
#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"

namespace eng {

namespace {
PhysicsWorld* worldOf(const Component& c) { return c.gameObject().scene().physics(); }
}  // namespace

void Collider::setTrigger(bool on) {
    if (trigger_ == on) return;
    trigger_ = on;
    if (backendData)
        if (PhysicsWorld* w = worldOf(*this)) w->colliderChanged(*this);
}

void Collider::refreshShape() {
    if (backendData)
        if (PhysicsWorld* w = worldOf(*this)) w->colliderChanged(*this);
}

// The search starts at the collider's own object and climbs, so the nearest body wins and a child
// with its own body hides its parent's.
Ref<RigidBody> Collider::attachedRigidBody() const {
    for (GameObject* o = &gameObject(); o; o = o->parentPtr())
        if (auto rb = o->getComponent<RigidBody>()) return rb;
    return Ref<RigidBody>(nullptr, "attached rigid body");
}

// Joining asks the scene for its world: a scene gets one once something needs physics.
void Collider::enabled() { gameObject().scene().ensurePhysics().addCollider(*this); }
// Uses worldOf rather than ensurePhysics, so that leaving never creates a world.
void Collider::disabled() {
    if (PhysicsWorld* w = worldOf(*this)) w->removeCollider(*this);
}
void Collider::destroyed() {}

void RigidBody::setKinematic(bool on) {
    if (kinematic_ == on) return;
    kinematic_ = on;
    if (backendData)
        if (PhysicsWorld* w = worldOf(*this)) w->bodyChanged(*this);
}

void RigidBody::setConstraints(uint32_t c) {
    constraints_ = c;
    if (backendData)
        if (PhysicsWorld* w = worldOf(*this)) w->bodyChanged(*this);
}

Vec3 RigidBody::velocity() const {
    PhysicsWorld* w = worldOf(*this);
    // Reads as zero until the body has joined a world.
    return w && backendData ? w->bodyVelocity(*this) : Vec3(0);
}
void RigidBody::setVelocity(const Vec3& v) {
    // Without a joined body the value is dropped, so a velocity set before enabling is not applied
    // later.
    if (PhysicsWorld* w = worldOf(*this); w && backendData) w->setBodyVelocity(*this, v);
}
Vec3 RigidBody::angularVelocity() const {
    PhysicsWorld* w = worldOf(*this);
    return w && backendData ? w->bodyAngularVelocity(*this) : Vec3(0);
}
void RigidBody::setAngularVelocity(const Vec3& v) {
    if (PhysicsWorld* w = worldOf(*this); w && backendData) w->setBodyAngularVelocity(*this, v);
}
void RigidBody::addForce(const Vec3& f) {
    if (PhysicsWorld* w = worldOf(*this); w && backendData) w->addBodyForce(*this, f);
}

void RigidBody::enabled() { gameObject().scene().ensurePhysics().addBody(*this); }
void RigidBody::disabled() {
    if (PhysicsWorld* w = worldOf(*this)) w->removeBody(*this);
}
void RigidBody::destroyed() {}

}  // namespace eng
