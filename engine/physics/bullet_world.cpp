// The Bullet world: one per scene. Colliders and bodies join lazily (at the next step or ray
// cast), so fields set right after addComponent are the ones that count.
#include "engine/physics/bullet_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace eng {

namespace bullet {

namespace {

constexpr float kGravity = -9.81f;

// A root object has depth 0, its child 1, and so on. addBody sorts bodies by this value, so that
// parents come before their children.
int depthOf(const GameObject& o) {
    int d = 0;
    for (const GameObject* p = o.parentPtr(); p; p = p->parentPtr()) ++d;
    return d;
}

template <class T>
void eraseValue(std::vector<T*>& v, T* x) {
    // Does nothing when x is not in the list, which lets detach call it on a body's trigger list
    // without knowing which list holds the collider.
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

}  // namespace

// --- lookups ---------------------------------------------------------------------------------

const BodyEntry* ownerBody(const btCollisionObject* o) {
    // The user index says what the user pointer points at, so it must be checked before the cast.
    // A collider object passes on its entry's body, which is null when the collider has no body.
    if (o->getUserIndex() == kBodyObject) return static_cast<const BodyEntry*>(o->getUserPointer());
    if (o->getUserIndex() == kColliderObject) return static_cast<const ColliderEntry*>(o->getUserPointer())->body;
    return nullptr;
}

ColliderEntry* colliderOf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderEntry*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
    // rebuildBody adds compound children in the order of `solids`, so a child index is also an
    // index into that list. An index outside it, such as -1, can only be answered when the body
    // has a single solid; otherwise the result is null.
    if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size())) return b->solids[static_cast<size_t>(childIndex)];
    return b->solids.size() == 1 ? b->solids[0] : nullptr;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    // Everything is decided from the two flag sets. A static solid (0) and a dynamic body (2|4 =
    // 6) give 6 and pair. A quiet body (2|8 = 10) and a static solid give 10, with neither trigger
    // nor dynamic bit, and do not. The same quiet body and a dynamic one give 14 and pair.
    const int fa = oa->getUserIndex2(), fb = ob->getUserIndex2();
    const int any = fa | fb;
    if (!(any & kPairBody) || (any & kPairRaysOnly)) return false;
    // A body's trigger carries its owner's kPairBody flag and serial, so equal serials on two
    // body-owned objects mean parts of one body. The kPairBody test comes first because bodiless
    // colliders hold serial 0.
    if ((fa & fb & kPairBody) && oa->getUserIndex3() == ob->getUserIndex3()) return false;
    if (!(any & kPairQuiet)) return true;
    return (any & (kPairTrigger | kPairDynamic)) != 0;
}

namespace {

// Whether an object stood still since the step before (only own objects are followed; a body
// may have been moved by the solver).
bool stoodStill(const btCollisionObject& o, uint64_t step) {
    if (o.getUserIndex() != kColliderObject) return false;
    auto& c = *static_cast<ColliderEntry*>(o.getUserPointer());
    // An object can be in several pairs. The first question in a step compares and stores the
    // revision, and later ones in that step reuse `moved`. Without this guard the second pair
    // would find the revision just stored and take a moved object for a still one.
    if (c.seenStep != step) {
        const int revision = o.getUpdateRevisionInternal();
        c.moved = revision != c.seenRevision;
        c.seenRevision = revision;
        c.seenStep = step;
    }
    return !c.moved;
}

void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    // A pair tested before whose two sides have not been placed anew since keeps its manifold:
    // the test would find the same points. (Such pairs are triggers: an own object on a body is
    // one, and two bodiless objects never pair.)
    if (pair.m_algorithm) {
        // The cast holds because this callback is installed only by Dispatcher's own constructor.
        const uint64_t step = static_cast<Dispatcher&>(dispatcher).step;
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (stoodStill(*a, step) && stoodStill(*b, step)) return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

Dispatcher::Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) { setNearCallback(nearCallback); }

int BodyEntry::pairFlags() const {
    // `quiet` is only set on kinematic bodies, so it is tested first; the next line then tells an
    // ordinary kinematic body from a dynamic one.
    if (quiet) return kPairBody | kPairQuiet;
    return kinematic ? kPairBody : kPairBody | kPairDynamic;
}

BulletWorld* bulletWorldOf(const Scene& scene) { return dynamic_cast<BulletWorld*>(scene.physics()); }

// Bullet places a body by its centre of mass, not by its object's origin. `comOffset` already
// includes the object's scale, so it is only rotated here: with no rotation, an object at (0, 1,
// 0) and an offset of (0, -0.5, 0) give (0, 0.5, 0).
btTransform BodyEntry::comWorldFromObject() const {
    const Quat r = object->rotation();
    const Vec3 p = object->position() + r * comOffset;
    return btTransform(toBt(r), toBt(p));
}

// --- world -----------------------------------------------------------------------------------

BulletWorld::BulletWorld(Scene& scene) : scene_(scene) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<Dispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    // A moving box is stretched ahead by half its size, so that a car at speed leaves its box
    // (and has its pairs looked for again) every few steps instead of every step.
    broadphase_->setVelocityPrediction(0.5f);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(btVector3(0, kGravity, 0));
    // Colliders without a body are asleep in Bullet's eyes; their boxes move only when their
    // object does (see syncCollider), never every step.
    world_->setForceUpdateAllAabbs(false);
    world_->getPairCache()->setOverlapFilterCallback(&filter_);
}

BulletWorld::~BulletWorld() {
    // Vehicles go first, since unbinding one still changes the properties of its body. Objects
    // then leave the Bullet world before their entries are freed, and each `backendData` is
    // cleared so that no component keeps a pointer to a dead entry.
    for (auto& v : vehicles_) {
        unbindVehicle(*v);
        v->client->detached();
    }
    for (auto& c : colliders_) {
        if (c->own) world_->removeCollisionObject(c->own.get());
        c->collider->backendData = nullptr;
    }
    for (auto& b : bodies_) {
        removeFromWorld(*b);
        b->body->backendData = nullptr;
    }
    // A Bullet vehicle refers to its rigid body, and a body's compound points at shapes owned by
    // collider entries, so users are freed before what they use.
    vehicles_.clear();
    bodies_.clear();
    colliders_.clear();
    meshes_.clear();
}

// Keeps the step between 1 ms and 100 ms; a request for 0.5 s becomes 0.1 s.
void BulletWorld::setFixedStep(float seconds) { step_ = std::clamp(seconds, 1.0f / 1000.0f, 1.0f / 10.0f); }

// --- registration ----------------------------------------------------------------------------

void BulletWorld::addCollider(Collider& c) {
    if (c.backendData) return;
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    e->object = &c.gameObject();
    e->serial = nextSerial_++;
    c.backendData = e.get();
    // Entries are held by pointer, so their addresses stay valid as the vector grows.
    // `backendData`, Bullet user pointers and the bodies' lists all rely on that. Serials are
    // handed out in rising order, so appending keeps the list sorted.
    colliders_.push_back(std::move(e));
    structureDirty_ = true;
}

void BulletWorld::removeCollider(Collider& c) {
    auto* e = static_cast<ColliderEntry*>(c.backendData);
    if (!e) return;
    // Remembered here because detach clears the entry's owner, and the owner's compound may need
    // rebuilding before the entry's shape is freed.
    BodyEntry* body = e->body;
    detach(*e);
    c.backendData = nullptr;
    dropPairs(e->serial);
    // The compound must not keep the shape that goes with the entry.
    if (body && body->dirty) rebuildBody(*body);
    graveyard_.clear();
    auto it = std::find_if(colliders_.begin(), colliders_.end(), [e](const auto& p) { return p.get() == e; });
    colliders_.erase(it);
}

void BulletWorld::colliderChanged(Collider& c) {
    auto* e = static_cast<ColliderEntry*>(c.backendData);
    if (!e) return;
    // Only marks the entry; the work waits for flush, so several changes between two steps cost
    // one rebuild. `rebuildShape` is what gets the entry past the early return in resolve when
    // owner, trigger flag and scale are the same.
    e->needsResolve = true;
    e->rebuildShape = true;
    structureDirty_ = true;
}

void BulletWorld::addBody(RigidBody& b) {
    if (b.backendData) return;
    auto e = std::make_unique<BodyEntry>();
    e->body = &b;
    e->object = &b.gameObject();
    e->serial = nextSerial_++;
    e->depth = depthOf(*e->object);
    b.backendData = e.get();
    // Keeps the list ordered by depth, then serial. The new serial is the highest, so the body
    // lands behind those of equal depth: with depths 0, 1, 1, 2 a new body of depth 1 goes in at
    // index 3.
    auto pos = std::upper_bound(bodies_.begin(), bodies_.end(), e, [](const auto& x, const auto& y) {
        return x->depth != y->depth ? x->depth < y->depth : x->serial < y->serial;
    });
    bodies_.insert(pos, std::move(e));
    structureDirty_ = true;
}

void BulletWorld::removeBody(RigidBody& b) {
    auto* e = static_cast<BodyEntry*>(b.backendData);
    if (!e) return;
    if (e->vehicle) unbindVehicle(*e->vehicle);
    // Its colliders stay; they find their new owner (or none) at the next step.
    for (auto* list : {&e->solids, &e->triggers}) {
        // Walks a copy, because detach erases the collider from the very list being read.
        for (ColliderEntry* c : std::vector<ColliderEntry*>(*list)) {
            detach(*c);
            c->needsResolve = true;
        }
    }
    removeFromWorld(*e);
    b.backendData = nullptr;
    auto it = std::find_if(bodies_.begin(), bodies_.end(), [e](const auto& p) { return p.get() == e; });
    bodies_.erase(it);
    structureDirty_ = true;
}

void BulletWorld::bodyChanged(RigidBody& b) {
    auto* e = static_cast<BodyEntry*>(b.backendData);
    if (!e) return;
    // Not built yet: flush will build the body and read its fields then, so nothing is applied
    // here.
    if (!e->rb) {
        structureDirty_ = true;
        return;
    }
    const bool switched = e->kinematic != b.isKinematic();
    const bool wasIn = e->inWorld;
    // Leaving the world drops the body's broadphase pairs. When it is added again after the
    // switch, the filter is asked anew with the new pair flags.
    if (switched && wasIn) removeFromWorld(*e);
    if (switched && !b.isKinematic()) {
        // Released: starts again from where its object is now.
        const btTransform t = e->comWorldFromObject();
        e->rb->setWorldTransform(t);
        e->rb->setInterpolationWorldTransform(t);
        e->motion->setWorldTransform(t);
        e->poseVersion = e->object->poseVersion();
    }
    applyBodyProps(*e, switched);
    if (switched && wasIn) addToWorld(*e);
    if (switched && e->vehicle) setVehicleRunning(*e->vehicle, !e->kinematic);
}

Vec3 BulletWorld::bodyVelocity(const RigidBody& b) const {
    auto* e = static_cast<const BodyEntry*>(b.backendData);
    if (!e) return Vec3(0);
    // Until flush has built the rigid body, a velocity that was set waits in the entry and is read
    // back from there, so callers see what they wrote.
    if (!e->rb) return e->hasPendingVelocity ? e->pendingVelocity : Vec3(0);
    return toGlm(e->rb->getLinearVelocity());
}

void BulletWorld::setBodyVelocity(RigidBody& b, const Vec3& v) {
    auto* e = static_cast<BodyEntry*>(b.backendData);
    if (!e || b.isKinematic()) return;
    if (!e->rb) {
        e->hasPendingVelocity = true;
        e->pendingVelocity = v;
        return;
    }
    // The factor is 0 on a frozen axis and 1 elsewhere, so (3, 5, 0) on a body frozen in Y becomes
    // (3, 0, 0).
    e->rb->setLinearVelocity(toBt(v) * e->rb->getLinearFactor());  // frozen axes stay frozen
    e->rb->activate(true);
}

Vec3 BulletWorld::bodyAngularVelocity(const RigidBody& b) const {
    auto* e = static_cast<const BodyEntry*>(b.backendData);
    if (!e) return Vec3(0);
    if (!e->rb) return e->hasPendingAngular ? e->pendingAngular : Vec3(0);
    // The engine side speaks degrees per second and Bullet radians per second. A pending angular
    // velocity is kept in degrees and converted in rebuildBody.
    return glm::degrees(toGlm(e->rb->getAngularVelocity()));
}

void BulletWorld::setBodyAngularVelocity(RigidBody& b, const Vec3& v) {
    auto* e = static_cast<BodyEntry*>(b.backendData);
    if (!e || b.isKinematic()) return;
    if (!e->rb) {
        e->hasPendingAngular = true;
        e->pendingAngular = v;
        return;
    }
    e->rb->setAngularVelocity(toBt(glm::radians(v)) * e->rb->getAngularFactor());
    e->rb->activate(true);
}

void BulletWorld::addBodyForce(RigidBody& b, const Vec3& f) {
    auto* e = static_cast<BodyEntry*>(b.backendData);
    // Unlike a velocity, a force given before the rigid body exists is not kept for later.
    if (!e || !e->rb || b.isKinematic()) return;
    e->rb->applyCentralForce(toBt(f));
    e->rb->activate(true);
}

// --- structure -------------------------------------------------------------------------------

BodyEntry* BulletWorld::findOwner(const GameObject& o) const {
    // Starts at the object itself and climbs, so the nearest registered body wins: a collider
    // below a body that is itself below another body belongs to the lower one. Bodies without an
    // entry in the world are passed over.
    for (const GameObject* a = &o; a; a = a->parentPtr())
        for (const auto& comp : a->components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->backendData)
                return static_cast<BodyEntry*>(rb->backendData);
    return nullptr;
}

void BulletWorld::flush() {
    if (!structureDirty_) return;
    // Cleared before the work starts, since detach may set it again while colliders are resolved;
    // that request then survives to the next call.
    structureDirty_ = false;
    // New bodies are built before any collider is resolved, because placing a trigger reads its
    // owner's centre of mass offset and pair flags. Colliders below a new body are marked, as they
    // may have belonged to a body further up or to none.
    for (auto& b : bodies_) {
        if (!b->rb) buildBody(*b);
        if (b->resolveSubtree) {
            b->resolveSubtree = false;
            markSubtree(*b->object);
        }
    }
    for (auto& c : colliders_)
        if (c->needsResolve) resolve(*c);
    // Runs after all colliders are resolved, so a body that gained ten colliders builds its
    // compound once. Only then can replaced shapes be freed, since old compounds may still point
    // at them.
    for (auto& b : bodies_)
        if (b->dirty) rebuildBody(*b);
    graveyard_.clear();
    bindVehicles();
    // A level's worth of static colliders went in one by one: once they have settled into
    // the broadphase's set of unmoving objects (a few steps), rebuild its trees for fast rays.
    if (staticsPlaced_ >= 32) {
        // The count adds up over several calls: 20 colliders now and 15 later reach the limit
        // together. At step 100 the rebuild is planned for step 104.
        staticsPlaced_ = 0;
        optimizeAt_ = steps_ + 4;
    }
}

void BulletWorld::markSubtree(const GameObject& o) {
    // Goes down through nested bodies as well. Marking too many is harmless, because resolve
    // returns early for a placed collider whose owner, trigger flag, scale and shape are
    // unchanged.
    for (const auto& comp : o.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->backendData)
            static_cast<ColliderEntry*>(c->backendData)->needsResolve = true;
    for (const GameObject* ch : o.children()) markSubtree(*ch);
}

void BulletWorld::resolve(ColliderEntry& c) {
    c.needsResolve = false;
    BodyEntry* owner = findOwner(*c.object);
    const bool trigger = c.collider->isTrigger();
    const Vec3 scale = c.object->lossyScale();
    if (c.placed && owner == c.body && trigger == c.trigger && scale == c.scale && !c.rebuildShape) return;
    // Must come before the fields below are overwritten: detach needs the old owner to take the
    // collider out of its lists.
    detach(c);
    c.body = owner;
    c.trigger = trigger;
    c.scale = scale;
    c.rebuildShape = false;
    c.poseVersion = c.object->poseVersion();
    // The layer is reduced to 0..31 before the shift, so layer 3 gives bit 8, and layer 33 gives
    // the same bit as layer 1.
    c.layerBit = 1u << (static_cast<unsigned>(c.object->layer()) & 31u);
    // Without a shape the collider stays out of the world, unplaced and without an owner, until
    // something marks it for resolving again.
    if (!buildShape(c)) {
        c.body = nullptr;
        return;
    }
    if (!owner)
        placeStatic(c);
    else if (trigger)
        placeFollower(c);
    else {
        // The solid is only listed here. Its child index and local pose are set when rebuildBody
        // makes the compound.
        owner->solids.push_back(&c);
        owner->dirty = true;
    }
    c.placed = true;
}

void BulletWorld::detach(ColliderEntry& c) {
    if (!c.placed) return;
    c.placed = false;
    if (c.own) {
        // Bullet holds a plain pointer to the object, so it must leave the world before it is
        // destroyed.
        world_->removeCollisionObject(c.own.get());
        c.own.reset();
    }
    if (c.body) {
        eraseValue(c.body->triggers, &c);
        // A solid listed but not yet built into a compound still has child index -1, so the list
        // is searched too. Only the loss of a solid makes the compound stale; a trigger has its
        // own object and leaves the body as it was.
        if (c.childIndex >= 0 || std::find(c.body->solids.begin(), c.body->solids.end(), &c) != c.body->solids.end()) {
            eraseValue(c.body->solids, &c);
            c.body->dirty = true;
            structureDirty_ = true;
        }
        c.childIndex = -1;
        c.body = nullptr;
    }
}

btTransform BulletWorld::colliderWorld(const ColliderEntry& c) const {
    // The shape's centre offset is baked into the placement; the shape itself is scaled.
    const Quat r = c.object->rotation();
    Vec3 center{0};
    if (auto* b = dynamic_cast<const BoxCollider*>(c.collider)) center = b->center;
    else if (auto* s = dynamic_cast<const SphereCollider*>(c.collider)) center = s->center;
    else if (auto* k = dynamic_cast<const CapsuleCollider*>(c.collider)) center = k->center;
    // The centre is scaled, then rotated, then added to the position: a centre of (0, 1, 0) at
    // scale 2 on an unrotated object at (5, 0, 0) gives (5, 2, 0). Collider types not tested above
    // keep a zero centre.
    const Vec3 p = c.object->position() + r * (center * c.scale);
    return btTransform(toBt(r), toBt(p));
}

btTransform BulletWorld::localToBody(const ColliderEntry& c, const BodyEntry& b) const {
    // Both poses come from the scene objects, so the result is their relative placement whatever
    // pose Bullet holds. With no rotation, a body frame at (0, 1, 0) and a collider at (0, 3, 0)
    // give (0, 2, 0).
    return b.comWorldFromObject().inverseTimes(colliderWorld(c));
}

void BulletWorld::placeStatic(ColliderEntry& c) {
    c.own = std::make_unique<btCollisionObject>();
    c.seenRevision = -1;  // a new object counts its revisions from zero again
    btCollisionObject& o = *c.own;
    o.setCollisionShape(c.shape.get());
    o.setWorldTransform(colliderWorld(c));
    o.setUserIndex(kColliderObject);
    o.setUserPointer(&c);
    // Without kPairBody, two such objects never pair with each other, however many a level has.
    o.setUserIndex2((c.trigger ? kPairTrigger : 0) | (c.collider->raysOnly ? kPairRaysOnly : 0));
    o.setUserIndex3(0);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.forceActivationState(ISLAND_SLEEPING);
    // The group is the collider's layer bit and the mask lets everything through. Pairs do not
    // depend on either, as PairFilter reads only the user indices.
    world_->addCollisionObject(&o, static_cast<int>(c.layerBit), -1);
    c.object->watchPose(true);  // its moves are reported, not looked for every step
    ++staticsPlaced_;
}

void BulletWorld::placeFollower(ColliderEntry& c) {
    BodyEntry& b = *c.body;
    c.local = localToBody(c, b);
    c.own = std::make_unique<btCollisionObject>();
    c.seenRevision = -1;
    btCollisionObject& o = *c.own;
    o.setCollisionShape(c.shape.get());
    o.setWorldTransform(b.comWorldFromObject() * c.local);
    o.setUserIndex(kColliderObject);
    o.setUserPointer(&c);
    // A trigger repeats its body's flags, so the filter treats the two alike, and applyBodyProps
    // must write them again whenever the body's kind changes.
    o.setUserIndex2(kPairTrigger | b.pairFlags() | (c.collider->raysOnly ? kPairRaysOnly : 0));
    o.setUserIndex3(static_cast<int>(b.serial));
    o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // One that only rays see has no pairs to keep awake: Bullet leaves its box to moveFollowers.
    o.forceActivationState(c.collider->raysOnly ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    c.roomy = false;
    world_->addCollisionObject(&o, static_cast<int>(c.layerBit), -1);
    b.triggers.push_back(&c);
}

void BulletWorld::buildBody(BodyEntry& b) {
    b.compound = std::make_unique<btCompoundShape>(false);
    // Set before the motion state is made, because comWorldFromObject reads the offset.
    b.comOffset = b.body->centerOfMass * b.object->lossyScale();
    b.centerOfMass = b.body->centerOfMass;
    b.motion = std::make_unique<btDefaultMotionState>(b.comWorldFromObject());
    // Mass and inertia of 1 only serve to construct the body. It is marked dirty and not added to
    // the world here; rebuildBody applies the real values and then adds it.
    btRigidBody::btRigidBodyConstructionInfo info(1, b.motion.get(), b.compound.get(), btVector3(1, 1, 1));
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserIndex(kBodyObject);
    b.rb->setUserPointer(&b);
    b.poseVersion = b.object->poseVersion();
    b.dirty = true;
}

void BulletWorld::rebuildBody(BodyEntry& b) {
    const bool wasIn = b.inWorld;
    if (wasIn) removeFromWorld(b);
    // Sorting by serial makes the child order depend on when colliders joined, not on the order in
    // which they were resolved.
    std::sort(b.solids.begin(), b.solids.end(), [](auto* x, auto* y) { return x->serial < y->serial; });
    b.comOffset = b.body->centerOfMass * b.object->lossyScale();
    b.centerOfMass = b.body->centerOfMass;
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
    for (size_t i = 0; i < b.solids.size(); ++i) {
        ColliderEntry& c = *b.solids[i];
        c.childIndex = static_cast<int>(i);
        c.local = localToBody(c, b);
        compound->addChildShape(c.local, c.shape.get());
    }
    // The body is pointed at the new compound before the next line frees the old one.
    b.rb->setCollisionShape(compound.get());
    b.compound = std::move(compound);
    for (ColliderEntry* t : b.triggers) t->local = localToBody(*t, b);
    // A body not yet in the world starts from its object's pose, written to each transform Bullet
    // may read. One that was already in keeps the pose and motion the simulation gave it.
    if (!wasIn) {
        const btTransform t = b.comWorldFromObject();
        b.rb->setWorldTransform(t);
        b.rb->setInterpolationWorldTransform(t);
        b.motion->setWorldTransform(t);
        b.poseVersion = b.object->poseVersion();
    }
    b.mass = -1;  // force the mass properties to be recomputed
    applyBodyProps(b, false);
    // Follows applyBodyProps because that sets the linear and angular factors used here to hold
    // frozen axes still.
    if (b.hasPendingVelocity) b.rb->setLinearVelocity(toBt(b.pendingVelocity) * b.rb->getLinearFactor());
    if (b.hasPendingAngular) b.rb->setAngularVelocity(toBt(glm::radians(b.pendingAngular)) * b.rb->getAngularFactor());
    b.hasPendingVelocity = b.hasPendingAngular = false;
    addToWorld(b);
    b.dirty = false;
}

void BulletWorld::applyBodyProps(BodyEntry& b, bool zeroVelocity) {
    RigidBody& src = *b.body;
    btRigidBody& rb = *b.rb;
    // Bullet takes a mass of 0 to mean immovable, so a dynamic body gets at least 0.001.
    const float mass = std::max(src.mass, 1e-3f);
    b.kinematic = src.isKinematic();
    b.quiet = b.kinematic && !src.contactsWithStatic;
    rb.setUserIndex2(b.pairFlags());
    rb.setUserIndex3(static_cast<int>(b.serial));
    for (ColliderEntry* t : b.triggers)
        t->own->setUserIndex2(kPairTrigger | b.pairFlags() | (t->collider->raysOnly ? kPairRaysOnly : 0));
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        btVector3 inertia(0, 0, 0);
        // An empty compound has no extent to derive inertia from. The fallback is a tenth of the
        // mass on each axis, what a solid sphere of radius 0.5 would have: mass 10 gives 1.
        if (b.compound->getNumChildShapes() > 0)
            b.compound->calculateLocalInertia(mass, inertia);
        else
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
        rb.setMassProps(mass, inertia);
    }
    rb.setCollisionFlags(flags);  // after setMassProps, which marks massless bodies static
    rb.updateInertiaTensor();
    b.mass = src.mass;
    if (src.drag != b.drag || src.angularDrag != b.angularDrag) {
        b.drag = src.drag;
        b.angularDrag = src.angularDrag;
        // Bullet multiplies velocity by (1 - damping)^dt, so this conversion yields a decay of
        // exp(-drag * dt), independent of the step length. Drag 1 becomes about 0.632, leaving 37%
        // of the speed after one second; negative drag counts as 0.
        rb.setDamping(1 - std::exp(-std::max(src.drag, 0.0f)), 1 - std::exp(-std::max(src.angularDrag, 0.0f)));
    }
    b.useGravity = src.useGravity;
    // Without this flag, adding the body to the world would overwrite its own gravity with the
    // world's.
    rb.setFlags(src.useGravity ? rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(src.useGravity && !b.kinematic ? btVector3(0, kGravity, 0) : btVector3(0, 0, 0));
    b.constraints = src.constraints();
    const uint32_t k = b.constraints;
    rb.setLinearFactor(btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1, k & kFreezePositionZ ? 0 : 1));
    rb.setAngularFactor(btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1, k & kFreezeRotationZ ? 0 : 1));
    if (zeroVelocity) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.clearForces();
    }
    // Forced, because Bullet's ordinary state setter will not leave DISABLE_DEACTIVATION. A body
    // that is neither kinematic nor a vehicle any more goes back to a state from which it can fall
    // asleep.
    if (b.kinematic || b.vehicle)
        rb.forceActivationState(DISABLE_DEACTIVATION);
    else if (rb.getActivationState() == DISABLE_DEACTIVATION)
        rb.forceActivationState(ACTIVE_TAG);
    rb.activate(true);
}

void BulletWorld::addToWorld(BodyEntry& b) {
    if (b.inWorld) return;
    uint32_t group = 0;
    // The body answers for the layers of all its solids: layers 0 and 3 give 1 | 8 = 9. A body
    // without solids has group 0.
    for (const ColliderEntry* c : b.solids) group |= c->layerBit;
    world_->addRigidBody(b.rb.get(), static_cast<int>(group), -1);
    // Bullet puts massless bodies to sleep on entry; kinematic ones must keep moving.
    if (b.kinematic || b.vehicle) b.rb->forceActivationState(DISABLE_DEACTIVATION);
    b.inWorld = true;
}

void BulletWorld::removeFromWorld(BodyEntry& b) {
    if (!b.inWorld) return;
    world_->removeRigidBody(b.rb.get());
    b.inWorld = false;
}

void BulletWorld::dropPairs(uint32_t serial) {
    // A pair is forgotten whichever side the serial is on; pairs between other colliders stay.
    std::erase_if(active_, [serial](const PairKey& k) { return k.a == serial || k.b == serial; });
}

// --- vehicles --------------------------------------------------------------------------------

VehicleEntry& BulletWorld::addVehicle(std::unique_ptr<VehicleClient> client) {
    auto v = std::make_unique<VehicleEntry>();
    v->client = std::move(client);
    // The entry is on the heap, so this reference stays valid when the vector grows, until
    // removeVehicle erases it.
    VehicleEntry& entry = *v;
    vehicles_.push_back(std::move(v));
    structureDirty_ = true;
    return entry;
}

void BulletWorld::removeVehicle(VehicleEntry& v) {
    unbindVehicle(v);
    auto it = std::find_if(vehicles_.begin(), vehicles_.end(), [&v](const auto& p) { return p.get() == &v; });
    if (it != vehicles_.end()) vehicles_.erase(it);
}

namespace {

struct WheelRay final : btCollisionWorld::RayResultCallback {
    explicit WheelRay(const BodyEntry* self) : self_(self) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Triggers carry this flag, so wheels roll through them. The test below also skips the
        // vehicle's own body, which would otherwise stop the ray at its start.
        if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        return ownerBody(o) != self_;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Storing and returning the fraction shortens the ray, so later candidates count only if
        // they are nearer. What remains at the end is the closest hit.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    btVector3 normal{0, 1, 0};

private:
    const BodyEntry* self_;
};

class WheelRaycaster final : public btVehicleRaycaster {
public:
    WheelRaycaster(btCollisionWorld& world, const BodyEntry* self) : world_(world), self_(self) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        WheelRay ray(self_);
        world_.rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        // The fraction runs from 0 at `from` to 1 at `to`: a ray from height 2 down to 1 with
        // fraction 0.4 hits at 1.6. The object returned below tells the Bullet vehicle that the
        // wheel touches something; null means it hangs free.
        result.m_hitPointInWorld = from.lerp(to, ray.m_closestHitFraction);
        result.m_hitNormalInWorld = ray.normal.length2() > 0 ? ray.normal.normalized() : btVector3(0, 1, 0);
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

private:
    btCollisionWorld& world_;
    const BodyEntry* self_;
};

}  // namespace

void BulletWorld::bindVehicle(VehicleEntry& v) {
    BodyEntry* b = nullptr;
    // Looks only at the object's own components, not at its ancestors as findOwner does.
    for (const auto& comp : v.client->vehicleObject().components())
        if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->backendData)
            b = static_cast<BodyEntry*>(rb->backendData);
    // Leaves the entry unbound when there is no built body or another vehicle already holds it.
    // bindVehicles tries again at each later flush that has work to do.
    if (!b || !b->rb || b->vehicle) return;
    v.body = b;
    b->vehicle = &v;
    v.raycaster = std::make_unique<WheelRaycaster>(*world_, b);
    btRaycastVehicle::btVehicleTuning tuning;
    v.vehicle = std::make_unique<btRaycastVehicle>(tuning, b->rb.get(), v.raycaster.get());
    // Right is axis 0 (X), up is axis 1 (Y) and forward is axis 2 (Z).
    v.vehicle->setCoordinateSystem(0, 1, 2);
    v.client->setUpWheels(*v.vehicle, *b);
    applyBodyProps(*b, false);  // vehicles never fall asleep
    setVehicleRunning(v, !b->kinematic);
}

void BulletWorld::bindVehicles() {
    for (auto& v : vehicles_)
        if (!v->vehicle) bindVehicle(*v);
}

void BulletWorld::unbindVehicle(VehicleEntry& v) {
    setVehicleRunning(v, false);
    if (v.body) {
        // Cleared before applyBodyProps, which would otherwise still see a vehicle and keep the
        // body from ever sleeping.
        v.body->vehicle = nullptr;
        if (v.body->rb) applyBodyProps(*v.body, false);
    }
    // The vehicle keeps a pointer to the raycaster, so it goes first.
    v.vehicle.reset();
    v.raycaster.reset();
    v.body = nullptr;
    structureDirty_ = true;  // binds again once a body is back
}

void BulletWorld::setVehicleRunning(VehicleEntry& v, bool on) {
    if (!v.vehicle || v.running == on) return;
    // Starting again with the suspension reset keeps wheel state from before the pause out of the
    // first step.
    if (on) v.vehicle->resetSuspension();
    v.running = on;
}

}  // namespace bullet

std::unique_ptr<PhysicsWorld> createPhysicsWorld(Scene& scene) { return std::make_unique<bullet::BulletWorld>(scene); }

PhysicsWorldPtr adoptPhysicsWorld(std::unique_ptr<PhysicsWorld> world) {
    // Ownership moves from the unique_ptr into the returned pointer, whose deleter carries the
    // function that frees the world.
    return PhysicsWorldPtr(world.release(), PhysicsWorldDeleter{[](PhysicsWorld* p) { delete p; }});
}

uint64_t physicsBackendAllocationCount() { return bullet::allocationCount(); }

}  // namespace eng
