#pragma once
// Physics as scripts see it: rigid bodies, colliders (solid or trigger), contact and trigger
// events, ray casts. Backed by Bullet (physics/bullet_*.cpp); nothing here names Bullet.
//
// Events: contact begin (two solid colliders) and trigger entry (at least one is a trigger) are
// collected during the fixed physics step and dispatched after it, once per overlap begin,
// deduplicated and in a stable order, before the frame ticks. As in common engines, at least one
// of the two objects must carry a rigid body for an event to fire.
//
// Ray casts hit trigger colliders too (the usual engine default); a ray that starts inside a
// collider does not report that collider.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace eng {

class Scene;
class GameObject;
class RigidBody;

inline constexpr int kLayerCount = 32;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kDefaultRaycastMask = ~(1u << kIgnoreRaycastLayer);
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct RaycastHit {
    Ref<Collider> collider;
    Ref<GameObject> object;  // the collider's scene object
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
};

/// Base of every collider shape. Lives on a scene object; moves with its transform.
class Collider : public Component {
public:
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool on);
    Ref<RigidBody> attachedRigidBody() const;

    // Engine side.
    void enabled() override;
    void disabled() override;
    void destroyed() override;
    void* backendData = nullptr;  // owned by the physics backend

protected:
    friend class PhysicsWorld;
    bool trigger_ = false;
};

class BoxCollider final : public Collider {
public:
    Vec3 center{0};
    Vec3 size{1};
};

class SphereCollider final : public Collider {
public:
    Vec3 center{0};
    float radius = 0.5f;
};

/// Capsule along its object's local axis `direction` (0 = X, 1 = Y, 2 = Z).
class CapsuleCollider final : public Collider {
public:
    Vec3 center{0};
    float radius = 0.5f;
    float height = 2;
    int direction = 1;
};

/// Static triangle mesh (ground, buildings), named from the model library, or a flat grid.
class MeshCollider final : public Collider {
public:
    std::string mesh;
};

enum Constraint : uint32_t {
    kFreezePositionX = 1u << 1,
    kFreezePositionY = 1u << 2,
    kFreezePositionZ = 1u << 3,
    kFreezeRotationX = 1u << 4,
    kFreezeRotationY = 1u << 5,
    kFreezeRotationZ = 1u << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

class RigidBody final : public Component {
public:
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;

    bool isKinematic() const { return kinematic_; }
    /// Kinematic: physics no longer moves the body; its transform moves it. Switchable any time.
    void setKinematic(bool on);
    uint32_t constraints() const { return constraints_; }
    void setConstraints(uint32_t c);
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& v);
    void addForce(const Vec3& f);
    Vec3 centerOfMass{0};

    void enabled() override;
    void disabled() override;
    void destroyed() override;
    void* backendData = nullptr;

private:
    friend class PhysicsWorld;
    bool kinematic_ = false;
    uint32_t constraints_ = 0;
};

/// One physics world per scene.
class PhysicsWorld {
public:
    virtual ~PhysicsWorld() = default;
    /// Advances by whole fixed steps of `scaledDt` seconds (carrying the remainder) and
    /// dispatches the events of each step to the scene.
    virtual void simulate(float scaledDt) = 0;
    /// Nearest hit along `direction` from `origin` within `maxDistance`, on layers in `mask`.
    virtual bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                         float maxDistance = kInfinity, uint32_t mask = kDefaultRaycastMask) = 0;
    virtual float fixedStep() const = 0;
    virtual void setFixedStep(float seconds) = 0;

    // Component registration (called by the components' lifecycle).
    virtual void addCollider(Collider& c) = 0;
    virtual void removeCollider(Collider& c) = 0;
    virtual void colliderChanged(Collider& c) = 0;  // trigger flag or shape changed
    virtual void addBody(RigidBody& b) = 0;
    virtual void removeBody(RigidBody& b) = 0;
    virtual void bodyChanged(RigidBody& b) = 0;  // kinematic flag, mass or constraints changed
    virtual Vec3 bodyVelocity(const RigidBody& b) const = 0;
    virtual void setBodyVelocity(RigidBody& b, const Vec3& v) = 0;
    virtual Vec3 bodyAngularVelocity(const RigidBody& b) const = 0;
    virtual void setBodyAngularVelocity(RigidBody& b, const Vec3& v) = 0;
    virtual void addBodyForce(RigidBody& b, const Vec3& f) = 0;
};

/// The Bullet-backed world for `scene`.
std::unique_ptr<PhysicsWorld> createPhysicsWorld(Scene& scene);

}  // namespace eng
