#pragma once
// Physics as scripts see it: rigid bodies, colliders (solid or trigger), contact and trigger
// events, ray casts. Backed by Bullet (physics/bullet_*.cpp); nothing here names Bullet.
// Units: metres, seconds, kilograms; Y up; gravity -9.81.
//
// Bodies: a RigidBody's colliders are those of its own object plus those of child objects that
// have no body of their own. Dynamic bodies write their pose back to their object after each
// fixed step; kinematic bodies, and colliders without a body, follow their object's transform
// (moves are picked up at the next step, by the object's pose version).
//
// Shape fields (size, radius, mesh, ...) are read when a collider joins the world (at the next
// step or ray cast after it is enabled), when its object's scale changes, and on refreshShape().
//
// Events: contact begin (two solid colliders) and trigger entry (at least one is a trigger) are
// collected during the fixed physics step and dispatched after it, once per overlap begin,
// deduplicated and in a stable order, before the frame ticks. As in common engines, at least one
// of the two objects must carry a rigid body (kinematic counts) for an event to fire. An overlap
// begins when the two touch (penetration 0 or more) and lasts while they stay within a few
// centimetres, so resting contacts do not flicker. An event goes to every component of the
// collider's object and, when its rigid body sits on an ancestor, of the body's object too;
// an object destroyed or deactivated by an earlier handler receives nothing more.
//
// Ray casts hit trigger colliders too (the usual engine default); a ray that starts inside a
// collider does not report that collider. Inactive objects and disabled colliders are never hit.
// Rays longer than kMaxRayLength are cut to it.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_host.h"

namespace eng {

class Scene;
class GameObject;
class RigidBody;

inline constexpr int kLayerCount = 32;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kDefaultRaycastMask = ~(1u << kIgnoreRaycastLayer);
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline constexpr float kMaxRayLength = 10000;

struct RaycastHit {
    Ref<Collider> collider;
    Ref<GameObject> object;  // the collider's scene object
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
};

/// A ray: origin and unit direction.
struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
};

/// The ray from a camera through a screen point (pixels, origin bottom-left). The camera looks
/// along its forward axis (+Z) with a vertical field of view in degrees and aspect = width /
/// height, the renderer's projection. The ray starts at the camera position.
Ray screenPointToRay(const Vec3& cameraPosition, const Quat& cameraRotation, float verticalFovDegrees,
                     Vec2 screenSize, Vec2 screenPoint);

/// The other way: where a world point shows on the screen (pixels, origin bottom-left); false
/// when it lies behind the camera.
bool worldToScreenPoint(const Vec3& cameraPosition, const Quat& cameraRotation, float verticalFovDegrees,
                        Vec2 screenSize, const Vec3& point, Vec2& screenPoint);

/// Base of every collider shape. Lives on a scene object; moves with its transform.
class Collider : public Component {
public:
    Collider() = default;
    /// Copies share no backend state (clones join the world on their own).
    Collider(const Collider& o) : Component(o), raysOnly(o.raysOnly), trigger_(o.trigger_) {}

    /// Seen by ray casts only: it never touches anything and enters no trigger, so it reports
    /// no events (a zone that traffic's look-ahead sees round a car). Honoured on triggers and
    /// on colliders without a body; read when the collider joins the world.
    bool raysOnly = false;

    bool isTrigger() const { return trigger_; }
    /// Switchable at run time: an overlap that began as a contact and goes on does not fire
    /// again; new overlaps report trigger entries.
    void setTrigger(bool on);
    Ref<RigidBody> attachedRigidBody() const;
    /// Re-reads the shape fields at the next step.
    void refreshShape();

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

/// Triangle mesh named in the collision mesh library (engine/physics/collision_mesh.h):
/// "plane" (10 x 10 ground quad), "quad", and the primitives "cube", "sphere", "capsule",
/// "cylinder", which become exact shapes. On a rigid body a triangle mesh becomes its convex hull.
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
    RigidBody() = default;
    /// Copies share no backend state.
    RigidBody(const RigidBody& o)
        : Component(o), mass(o.mass), drag(o.drag), angularDrag(o.angularDrag), useGravity(o.useGravity),
          centerOfMass(o.centerOfMass), contactsWithStatic(o.contactsWithStatic), kinematic_(o.kinematic_),
          constraints_(o.constraints_) {}

    // Read at every step.
    float mass = 1;
    float drag = 0;  // per second; velocity shrinks by exp(-drag) each second
    float angularDrag = 0.05f;
    bool useGravity = true;

    bool isKinematic() const { return kinematic_; }
    /// Kinematic: physics no longer moves the body; its transform moves it. Switchable any time;
    /// switching either way stops the body dead (velocities zeroed).
    void setKinematic(bool on);
    uint32_t constraints() const { return constraints_; }
    void setConstraints(uint32_t c);
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    /// Degrees per second about each world axis, like every angle in the engine.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& v);
    /// A force for the next step (newtons, world space).
    void addForce(const Vec3& f);
    /// Offset of the centre of mass from the object's origin, object space.
    Vec3 centerOfMass{0};
    /// While kinematic: true meets static colliders and other kinematic bodies too (with contact
    /// events); false meets only dynamic bodies and triggers. Traffic moved through its
    /// transform turns it off, so that a city of cars forms no pairs with the ground, the
    /// buildings or each other. Read when the body joins the world or switches kinematic.
    bool contactsWithStatic = true;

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
    /// Triggers are hit; colliders containing `origin` are not. On a miss `hit` is cleared.
    virtual bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                         float maxDistance = kInfinity, uint32_t mask = kDefaultRaycastMask) = 0;
    /// The same as `count` raycasts of one direction and length from `origins`, one result each
    /// in `hits` (cleared on a miss); the backend may serve them in one broadphase query, the
    /// way a car's parallel look-ahead rays are cheapest. Returns how many hit.
    virtual int raycastParallel(const Vec3* origins, int count, const Vec3& direction, RaycastHit* hits,
                                float maxDistance = kInfinity, uint32_t mask = kDefaultRaycastMask) {
        int n = 0;
        for (int i = 0; i < count; ++i) n += raycast(origins[i], direction, hits[i], maxDistance, mask);
        return n;
    }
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
/// `world` in the form a scene holds it (Scene::setPhysics; tests put in worlds of their own).
PhysicsWorldPtr adoptPhysicsWorld(std::unique_ptr<PhysicsWorld> world);

/// Heap allocations the physics backend has made since start-up (allocation tests, benchmarks).
uint64_t physicsBackendAllocationCount();

}  // namespace eng
