/*
 * Keeps plain lists of the colliders and bodies registered with it and works everything out from
 * them. A body's velocity lives in a BodyState hung on its backendData from addBody to removeBody;
 * simulate() turns it into movement, and bodyChanged() clears it when the kinematic flag flips.
 * Ray casts scan the collider list and read positions from the game objects at that moment, so a
 * teleported object is hit at its new place without a step.
 */
#include "support/taxi_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"

namespace testing_support {

// Moves along world axes whatever way the body faces: 6 m/s over a 1/60 s step gives 0.1 m.
void TaxiTestWorld::simulate(float dt) {
    for (eng::RigidBody* b : bodies_) {
        if (b->isKinematic()) continue;
        const auto* s = static_cast<const BodyState*>(b->backendData);
        b->gameObject().translate(s->velocity * dt, eng::Space::World);
    }
}

namespace {
// Slab test against an axis-aligned box; false when the origin is inside it.
bool rayBox(const eng::Vec3& o, const eng::Vec3& d, const eng::Vec3& lo, const eng::Vec3& hi, float& t) {
    if (glm::all(glm::greaterThanEqual(o, lo)) && glm::all(glm::lessThanEqual(o, hi))) return false;
    // Starting at 0 rules out boxes behind the origin, whose exit distance is negative.
    float tmin = 0, tmax = INFINITY;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces would divide by nearly zero; it can hit only if it
        // already runs between them.
        if (std::abs(d[i]) < 1e-9f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        // From y = 1.05 straight down at a box from 0 to 0.1 this gives 1.05 and 0.95; the swap
        // puts entry before exit, and 0.95 becomes the hit distance.
        float a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        tmin = std::max(tmin, a);
        tmax = std::min(tmax, b);
        if (tmin > tmax) return false;
    }
    t = tmin;
    return true;
}
}  // namespace

// Finds the nearest hit and counts the call even when it misses. The direction is normalised, so
// it must not be zero and distances come out in world units. On a miss, hit is left untouched.
bool TaxiTestWorld::raycast(const eng::Vec3& origin, const eng::Vec3& direction, eng::RaycastHit& hit,
                            float maxDistance, uint32_t mask) {
    ++raycasts;
    const eng::Vec3 d = glm::normalize(direction);
    float best = maxDistance;
    eng::Collider* found = nullptr;
    for (eng::Collider* c : colliders_) {
        const auto* box = dynamic_cast<const eng::BoxCollider*>(c);
        const eng::GameObject& o = c->gameObject();
        if (!box || !c->isLive() || !(mask & (1u << o.layer()))) continue;
        const eng::Vec3 centre = o.transformPoint(box->center);
        // Scale counts but rotation does not: a car box 4.4 long in z still spans 4.4 in z after a
        // quarter turn.
        const eng::Vec3 half = glm::abs(o.lossyScale() * box->size) * 0.5f;
        float t = 0;
        // A hit at exactly maxDistance counts, and of two equally near boxes the one added later
        // wins.
        if (rayBox(origin, d, centre - half, centre + half, t) && t <= best) {
            best = t;
            found = c;
        }
    }
    if (!found) return false;
    hit.collider = found;
    hit.object = &found->gameObject();
    hit.distance = best;
    hit.point = origin + d * best;
    // The reversed ray, not the face's normal; the two agree only for a ray that meets the face
    // head on.
    hit.normal = -d;
    return true;
}

void TaxiTestWorld::addCollider(eng::Collider& c) {
    c.backendData = this;
    colliders_.push_back(&c);
}

void TaxiTestWorld::removeCollider(eng::Collider& c) {
    std::erase(colliders_, &c);
    c.backendData = nullptr;
}

void TaxiTestWorld::addBody(eng::RigidBody& b) {
    // The world owns this state through the raw pointer; removeBody deletes it.
    b.backendData = new BodyState{eng::Vec3(0), b.isKinematic()};
    bodies_.push_back(&b);
}

void TaxiTestWorld::bodyChanged(eng::RigidBody& b) {
    auto* s = static_cast<BodyState*>(b.backendData);
    // Other changes to a body return here and keep its velocity.
    if (s->kinematic == b.isKinematic()) return;
    s->kinematic = b.isKinematic();
    s->velocity = eng::Vec3(0);
}

void TaxiTestWorld::removeBody(eng::RigidBody& b) {
    std::erase(bodies_, &b);
    delete static_cast<BodyState*>(b.backendData);
    b.backendData = nullptr;
}

eng::Vec3 TaxiTestWorld::bodyVelocity(const eng::RigidBody& b) const {
    return b.isKinematic() ? eng::Vec3(0) : static_cast<const BodyState*>(b.backendData)->velocity;
}

void TaxiTestWorld::setBodyVelocity(eng::RigidBody& b, const eng::Vec3& v) {
    static_cast<BodyState*>(b.backendData)->velocity = v;
}

TaxiTestWorld& useTaxiTestWorld(eng::Scene& scene) {
    auto w = std::make_unique<TaxiTestWorld>();
    // Taken before the pointer is moved away, as w is null afterwards.
    TaxiTestWorld& ref = *w;
    scene.setPhysics(eng::adoptPhysicsWorld(std::move(w)));
    return ref;
}

// One-sided: only the components of o are told, not those on the other collider's object.
void enterTrigger(eng::GameObject& o, eng::Collider& other) {
    for (const auto& c : o.components()) o.scene().dispatchTrigger(*c, other);
}

}  // namespace testing_support
