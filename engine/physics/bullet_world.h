#pragma once
// The backend side of engine/physics: the Bullet-backed world and the records it keeps per
// collider, body and vehicle. This header pulls in Bullet; only the physics sources, the car
// (engine/vehicle, which drives Bullet's ray-cast vehicle) and the physics benchmark include it.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/collision_mesh.h"
#include "engine/physics/physics.h"

namespace eng {

class GameObject;

namespace bullet {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toGlm(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

/// What a btCollisionObject stands for, kept in its user index.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

/// What the pair filter needs of a collision object, kept in its second user index so that
/// the filter (called for every broadphase overlap of every moving object) reads no further;
/// the third user index holds the owning body's serial (0 for none).
enum PairFlags : int { kPairTrigger = 1, kPairBody = 2, kPairDynamic = 4, kPairQuiet = 8, kPairRaysOnly = 16 };

enum class ShapeKind : uint8_t { None, Box, Sphere, Capsule, Cylinder, Mesh, Hull };

struct BodyEntry;
struct VehicleEntry;

/// Dimensions of a built shape (scaled), for the "ray starts inside" test.
struct ShapeInfo {
    ShapeKind kind = ShapeKind::None;
    btVector3 half{0, 0, 0};  // box, cylinder (half extents)
    float radius = 0;         // sphere, capsule
    float halfHeight = 0;     // capsule: half the length of its core segment
    int axis = 1;             // capsule, cylinder
};

struct ColliderEntry {
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    uint32_t serial = 0;          // order of joining the world; sorts events
    BodyEntry* body = nullptr;    // owner, or null for a collider without a body
    bool placed = false;          // shape built and in the world (own object or body compound)
    bool trigger = false;         // as placed
    bool needsResolve = true;     // owner, trigger flag or shape to be (re)read
    bool rebuildShape = true;
    int childIndex = -1;          // in the body's compound (solid colliders of a body)
    uint32_t poseVersion = 0;
    uint32_t treeVersion = 0;  // GameObject::treeVersion() when its owner was last looked for
    uint32_t layerBit = 1;
    Vec3 scale{1};
    ShapeInfo info;
    btTransform local = btTransform::getIdentity();  // to the body's frame
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionShape> inner;  // shape wrapped by `shape`, when there is one
    std::unique_ptr<btCollisionObject> own;   // without a body, or a body's trigger
    // The own object's update revision (it counts placements) when a step's narrowphase last
    // looked at it, and whether it had moved since the one before: see Dispatcher.
    int seenRevision = -1;
    uint64_t seenStep = 0;
    bool moved = true;
    // A rays-only follower's box in the broadphase, kept larger than the shape so that the
    // box moves only now and then (it never pairs; rays test the shape itself).
    bool roomy = false;
    btVector3 roomMin{0, 0, 0}, roomMax{0, 0, 0};

    btTransform worldTransform() const;
    bool contains(const btVector3& worldPoint) const;
};

struct BodyEntry {
    RigidBody* body = nullptr;
    GameObject* object = nullptr;
    uint32_t serial = 0;
    int depth = 0;  // in the object tree; parents write their pose back first
    std::vector<ColliderEntry*> solids;    // compound children, by index
    std::vector<ColliderEntry*> triggers;  // followers with their own objects
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> rb;
    VehicleEntry* vehicle = nullptr;
    bool inWorld = false;
    bool dirty = true;            // compound or mass properties to rebuild
    bool resolveSubtree = true;   // colliders below may now belong to this body
    bool kinematic = false;
    bool quiet = false;  // kinematic without contacts with static or kinematic solids
    uint32_t poseVersion = 0;
    // Fields as last applied.
    float mass = 0, drag = -1, angularDrag = -1;
    bool useGravity = true;
    Vec3 centerOfMass{0};
    uint32_t constraints = 0;
    Vec3 comOffset{0};  // centre of mass from the object's origin, object axes, scaled
    btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0};  // velocities before the step
    bool hasPendingVelocity = false, hasPendingAngular = false;
    Vec3 pendingVelocity{0}, pendingAngular{0};

    btTransform comWorldFromObject() const;
    /// The pair flags of this body's objects (kPairBody and its kind).
    int pairFlags() const;
};

/// A wheeled body on Bullet's ray-cast vehicle (the car, engine/vehicle): the world binds it
/// to its object's rigid body and calls it before each fixed step.
class VehicleClient {
public:
    virtual ~VehicleClient() = default;
    /// The object whose rigid body carries the wheels.
    virtual GameObject& vehicleObject() const = 0;
    /// Adds and tunes the wheels of the vehicle just made on `body`.
    virtual void setUpWheels(btRaycastVehicle& vehicle, const BodyEntry& body) = 0;
    /// Steering, engine and brakes for the coming step.
    virtual void beforePhysicsStep(float dt) = 0;
    /// The world is going away; the entry is no longer valid.
    virtual void detached() = 0;
};

/// A vehicle client's Bullet vehicle, bound to its object's body when both are in the world.
struct VehicleEntry {
    std::unique_ptr<VehicleClient> client;
    BodyEntry* body = nullptr;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    // Wheels and forces update before each step, not as a Bullet action after it: that way
    // the body's velocity after a step is its true one (an action would leave the suspension's
    // last impulse in it) and the wheel rays start from the pose the step starts from.
    bool running = false;  // not while the body is kinematic
};

/// Bullet's dispatcher, told which step it is working on: a pair of two own objects that have
/// not moved since the step before gets the same contact points again, so it is not tested again
/// (a waiting passenger's trigger on the ground, a stopped car's triggers).
struct Dispatcher final : btCollisionDispatcher {
    explicit Dispatcher(btCollisionConfiguration* config);
    uint64_t step = 0;
};

/// Pairs need at least one body and never two parts of one body; a quiet kinematic body pairs
/// only with dynamic bodies and triggers.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

/// Owning body of a collision object (null for a collider without one).
const BodyEntry* ownerBody(const btCollisionObject* o);
/// The collider a contact point or ray hit belongs to; `childIndex` is the compound child.
ColliderEntry* colliderOf(const btCollisionObject* o, int childIndex);

class BulletWorld final : public PhysicsWorld {
public:
    explicit BulletWorld(Scene& scene);
    ~BulletWorld() override;

    void simulate(float scaledDt) override;
    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                 uint32_t mask) override;
    int raycastParallel(const Vec3* origins, int count, const Vec3& direction, RaycastHit* hits, float maxDistance,
                        uint32_t mask) override;
    float fixedStep() const override { return step_; }
    void setFixedStep(float seconds) override;

    void addCollider(Collider& c) override;
    void removeCollider(Collider& c) override;
    void colliderChanged(Collider& c) override;
    void addBody(RigidBody& b) override;
    void removeBody(RigidBody& b) override;
    void bodyChanged(RigidBody& b) override;
    Vec3 bodyVelocity(const RigidBody& b) const override;
    void setBodyVelocity(RigidBody& b, const Vec3& v) override;
    Vec3 bodyAngularVelocity(const RigidBody& b) const override;
    void setBodyAngularVelocity(RigidBody& b, const Vec3& v) override;
    void addBodyForce(RigidBody& b, const Vec3& f) override;

    // --- engine side -------------------------------------------------------------------------
    VehicleEntry& addVehicle(std::unique_ptr<VehicleClient> client);
    void removeVehicle(VehicleEntry& v);
    /// Builds whatever joined or changed since the last step.
    void flush();
    /// One fixed step: sync from the scene, step Bullet, write back, dispatch events.
    void step();
    btDiscreteDynamicsWorld& dynamics() { return *world_; }
    Scene& scene() const { return scene_; }

private:
    struct PairKey {
        uint32_t a, b;  // serials, a < b
        bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const PairKey& o) const = default;
    };
    struct Touch {
        PairKey key;
        ColliderEntry* a;
        ColliderEntry* b;
        float distance;
        btVector3 point, normal;  // normal from b towards a
    };
    struct Begin {
        Ref<Collider> a, b;
        Vec3 point, normal;  // normal from b towards a
        float speed;
    };

    // Structure (bullet_world.cpp).
    BodyEntry* findOwner(const GameObject& o) const;
    void resolve(ColliderEntry& c);
    void detach(ColliderEntry& c);
    void placeStatic(ColliderEntry& c);
    void placeFollower(ColliderEntry& c);
    void buildBody(BodyEntry& b);
    void rebuildBody(BodyEntry& b);
    void applyBodyProps(BodyEntry& b, bool zeroVelocity);
    void addToWorld(BodyEntry& b);
    void removeFromWorld(BodyEntry& b);
    void markSubtree(const GameObject& o);
    void bindVehicles();
    void bindVehicle(VehicleEntry& v);
    void unbindVehicle(VehicleEntry& v);
    void setVehicleRunning(VehicleEntry& v, bool on);
    btTransform colliderWorld(const ColliderEntry& c) const;
    btTransform localToBody(const ColliderEntry& c, const BodyEntry& b) const;
    void dropPairs(uint32_t serial);

    // Stepping (bullet_step.cpp).
    void syncFromScene();
    void syncBody(BodyEntry& b);
    void syncCollider(ColliderEntry& c);
    void moveFollowers(BodyEntry& b);
    void placeRoomy(ColliderEntry& c);
    void writeBack();

    // Shapes (bullet_shapes.cpp).
    bool buildShape(ColliderEntry& c);
    btBvhTriangleMeshShape* meshShape(const std::shared_ptr<const CollisionMesh>& mesh);

    // Events (bullet_events.cpp).
    void collectTouches();
    void dispatchBegins();
    void deliver(Collider& self, Collider& other, const Begin& e, bool sideA, bool trigger);
    void deliverTo(GameObject& o, Collider& self, Collider& other, const Contact& contact, bool trigger);

    Scene& scene_;
    float step_ = 1.0f / 60.0f;
    double accumulator_ = 0;
    uint32_t nextSerial_ = 1;
    bool structureDirty_ = false;
    uint64_t steps_ = 0;
    uint64_t optimizeAt_ = 0;  // step at which to rebuild the broadphase trees, 0 for none
    int staticsPlaced_ = 0;    // since the last rebuild was planned

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    PairFilter filter_;

    std::vector<std::unique_ptr<ColliderEntry>> colliders_;  // in serial order
    std::vector<std::unique_ptr<BodyEntry>> bodies_;         // by depth, then serial
    std::vector<std::unique_ptr<VehicleEntry>> vehicles_;
    std::vector<BodyEntry*> written_;

    struct MeshShapes {
        std::shared_ptr<const CollisionMesh> mesh;
        std::unique_ptr<btTriangleIndexVertexArray> arrays;
        std::unique_ptr<btBvhTriangleMeshShape> shape;
    };
    std::unordered_map<const CollisionMesh*, MeshShapes> meshes_;
    // Shapes replaced while a compound may still point at them; freed once it is rebuilt.
    std::vector<std::unique_ptr<btCollisionShape>> graveyard_;

    std::vector<Touch> touches_;
    std::vector<PairKey> active_, nextActive_;
    std::vector<Begin> begins_;
};

/// The scene's world when it is the Bullet one.
BulletWorld* bulletWorldOf(const Scene& scene);

/// Heap allocations Bullet has made through its allocator since start-up.
uint64_t allocationCount();

}  // namespace bullet
}  // namespace eng
