// Fixed steps: pick up what scripts moved, step Bullet, write dynamic poses back, dispatch.
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/physics/bullet_world.h"

namespace eng::bullet {

namespace {

constexpr int kMaxStepsPerFrame = 8;

bool samePlacement(const btTransform& a, const btTransform& b) {
    const btVector3 d = a.getOrigin() - b.getOrigin();
    if (d.length2() > 1e-10f) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(qa.dot(qb)) > 1 - 1e-7f;
}

}  // namespace

void BulletWorld::simulate(float scaledDt) {
    if (!(scaledDt > 0)) return;
    accumulator_ += scaledDt;
    int steps = 0;
    // A small tolerance keeps "one frame of the fixed step" one step despite rounding.
    while (accumulator_ + 1e-6 >= step_ && steps < kMaxStepsPerFrame) {
        step();
        accumulator_ -= step_;
        ++steps;
    }
    if (steps == kMaxStepsPerFrame && accumulator_ > step_) accumulator_ = step_;  // drop a backlog
    if (accumulator_ < 0) accumulator_ = 0;
}

void BulletWorld::step() {
    flush();
    if (++steps_ == optimizeAt_) broadphase_->optimize();
    syncFromScene();
    for (auto& v : vehicles_)
        if (v->vehicle) v->client->beforePhysicsStep(step_);
    dispatcher_->step = steps_;
    world_->stepSimulation(step_, 0, step_);
    writeBack();
    collectTouches();
    dispatchBegins();
}

// --- scene -> Bullet -------------------------------------------------------------------------

void BulletWorld::syncFromScene() {
    for (auto& b : bodies_) {
        if (b->inWorld) syncBody(*b);
        for (size_t i = 0; i < b->solids.size(); ++i) syncCollider(*b->solids[i]);
        for (size_t i = 0; i < b->triggers.size(); ++i) syncCollider(*b->triggers[i]);
    }
    // Colliders without a body are watched: only those that moved are looked at.
    scene_.takeWatchedMoves([this](GameObject& o) {
        for (const auto& comp : o.components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->backendData) {
                auto& e = *static_cast<ColliderEntry*>(c->backendData);
                if (e.placed && !e.body) syncCollider(e);
            }
    });
    for (auto& b : bodies_)
        if (b->inWorld && b->kinematic) moveFollowers(*b);
    flush();  // reparented or rescaled colliders
}

void BulletWorld::syncBody(BodyEntry& b) {
    const RigidBody& src = *b.body;
    if (src.centerOfMass != b.centerOfMass) {
        b.dirty = true;
        structureDirty_ = true;
    }
    if (src.mass != b.mass || src.drag != b.drag || src.angularDrag != b.angularDrag || src.useGravity != b.useGravity)
        applyBodyProps(b, false);
    btRigidBody& rb = *b.rb;
    const uint32_t v = b.object->poseVersion();
    if (v != b.poseVersion) {
        b.poseVersion = v;
        const btTransform t = b.comWorldFromObject();
        b.motion->setWorldTransform(t);  // a kinematic body takes it at the step, with velocity
        if (!b.kinematic) {
            rb.setWorldTransform(t);
            rb.setInterpolationWorldTransform(t);
            rb.activate(true);
            world_->updateSingleAabb(&rb);
        }
    }
    b.preLinear = rb.getLinearVelocity();
    b.preAngular = rb.getAngularVelocity();
}

void BulletWorld::syncCollider(ColliderEntry& c) {
    const uint32_t bit = 1u << (static_cast<unsigned>(c.object->layer()) & 31u);
    if (bit != c.layerBit) {
        c.layerBit = bit;
        if (c.own) {
            c.own->getBroadphaseHandle()->m_collisionFilterGroup = static_cast<int>(bit);
        } else if (c.body && c.body->inWorld) {
            uint32_t group = 0;
            for (const ColliderEntry* s : c.body->solids) group |= s->layerBit;
            c.body->rb->getBroadphaseHandle()->m_collisionFilterGroup = static_cast<int>(group);
        }
    }
    const uint32_t v = c.object->poseVersion();
    if (v == c.poseVersion) return;
    c.poseVersion = v;
    // A move may come with a new parent or scale: those rebuild. (A collider on its body's own
    // object keeps that body until the body leaves.)
    const bool onBody = c.body && c.object == c.body->object;
    // Only a change of parents somewhere can give it another owner: the walk up is skipped
    // while the tree stands as it was.
    bool regrouped = false;
    if (!onBody && c.treeVersion != GameObject::treeVersion()) {
        c.treeVersion = GameObject::treeVersion();
        regrouped = findOwner(*c.object) != c.body;
    }
    if (regrouped || c.object->lossyScale() != c.scale) {
        c.needsResolve = true;
        c.rebuildShape = true;
        structureDirty_ = true;
        return;
    }
    if (!c.body) {
        c.own->setWorldTransform(colliderWorld(c));
        world_->updateSingleAabb(c.own.get());
        return;
    }
    if (onBody) return;  // moves with its body
    const btTransform local = localToBody(c, *c.body);
    if (samePlacement(local, c.local)) return;
    c.local = local;
    if (c.childIndex >= 0 && c.body->inWorld) {
        c.body->compound->updateChildTransform(c.childIndex, local, true);
        world_->updateSingleAabb(c.body->rb.get());
    }
}

void BulletWorld::moveFollowers(BodyEntry& b) {
    if (b.triggers.empty()) return;
    const btTransform& t = b.kinematic ? b.motion->m_graphicsWorldTrans : b.rb->getWorldTransform();
    for (ColliderEntry* c : b.triggers) {
        const btTransform placed = t * c->local;
        if (placed == c->own->getWorldTransform()) continue;  // stands: its box and pairs stay as they are
        c->own->setWorldTransform(placed);
        if (c->collider->raysOnly) {
            placeRoomy(*c);
            continue;
        }
        world_->updateSingleAabb(c->own.get());  // ray casts see it before the next step
    }
}

void BulletWorld::placeRoomy(ColliderEntry& c) {
    constexpr float kRoom = 1.5f;  // some steps of a car's drive
    btVector3 lo, hi;
    c.own->getCollisionShape()->getAabb(c.own->getWorldTransform(), lo, hi);
    if (c.roomy && c.roomMin.x() <= lo.x() && c.roomMin.y() <= lo.y() && c.roomMin.z() <= lo.z() &&
        hi.x() <= c.roomMax.x() && hi.y() <= c.roomMax.y() && hi.z() <= c.roomMax.z())
        return;
    c.roomy = true;
    c.roomMin = lo - btVector3(kRoom, kRoom, kRoom);
    c.roomMax = hi + btVector3(kRoom, kRoom, kRoom);
    broadphase_->setAabb(c.own->getBroadphaseHandle(), c.roomMin, c.roomMax, dispatcher_.get());
}

// --- Bullet -> scene -------------------------------------------------------------------------

void BulletWorld::writeBack() {
    written_.clear();
    for (auto& b : bodies_) {
        if (!b->inWorld || b->kinematic || !b->rb->isActive()) continue;
        const btTransform& t = b->rb->getWorldTransform();
        const Quat r = toGlm(t.getRotation());
        b->object->setPositionAndRotation(toGlm(t.getOrigin()) - r * b->comOffset, r);
        written_.push_back(b.get());
    }
    // Our own writes are not moves by a script: remember the versions they produced.
    for (BodyEntry* b : written_) {
        b->poseVersion = b->object->poseVersion();
        for (ColliderEntry* c : b->solids) c->poseVersion = c->object->poseVersion();
        for (ColliderEntry* c : b->triggers) c->poseVersion = c->object->poseVersion();
        moveFollowers(*b);
        world_->updateSingleAabb(b->rb.get());
    }
}

}  // namespace eng::bullet
