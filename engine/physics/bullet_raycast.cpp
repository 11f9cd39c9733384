// Ray casts. The broadphase finds the candidates; boxes and spheres (city blocks, cars,
// triggers) are then hit exactly and cheaply here, other shapes go through Bullet's own ray
// test. Layers live in each broadphase proxy's filter group; a body's compound carries the
// union of its colliders' layers and each child is checked on its own.
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/physics/bullet_world.h"

namespace eng::bullet {

namespace {

/// Bullet's ray test for one shape, reporting into the walk below.
struct SingleShapeRay final : btCollisionWorld::RayResultCallback {
    btVector3 normal{0, 1, 0};
    // Bullet calls this for a hit nearer than m_closestHitFraction. Storing the new fraction
    // lowers that limit, so later triangles of the same shape must be nearer still. The normal may
    // come in the object's own axes and is then rotated to world axes.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// One ray and its nearest hit so far. fraction runs from 0 at the start to 1 at the end and only
// shrinks between two calls of aim(), so the order in which proxies arrive does not decide the
// result.
class RayWalk final : public btBroadphaseRayCallback {
public:
    RayWalk() = default;
    RayWalk(const btVector3& from, const btVector3& to, uint32_t mask) { aim(from, to, mask); }

    // Resets the result too, so a default-built walk can be aimed later. The ray must have a
    // length, because normalizing divides by it; both callers reject a zero direction or reach
    // first.
    void aim(const btVector3& from, const btVector3& to, uint32_t mask) {
        from_ = from;
        to_ = to;
        delta_ = to - from;
        mask_ = mask;
        best = nullptr;
        fraction = 1;
        const btVector3 dir = delta_.normalized();
        for (int i = 0; i < 3; ++i) {
            // A ray that runs square to an axis gets a huge inverse instead of a division by zero.
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // The ray's length along its unit direction: for a delta of (3, 4, 0) this is 0.6 * 3 +
        // 0.8 * 4 = 5.
        m_lambda_max = dir.dot(delta_);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (!(static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask_)) return true;
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj->getUserIndex() == kColliderObject) {
            test(*static_cast<const ColliderEntry*>(obj->getUserPointer()), obj, obj->getWorldTransform());
        } else if (obj->getUserIndex() == kBodyObject) {
            const auto* body = static_cast<const BodyEntry*>(obj->getUserPointer());
            const btTransform& t = body->rb->getWorldTransform();
            // The compound is one proxy, so its group only says that some child matches the mask.
            // Each child is placed by the body's transform times its own local one.
            for (const ColliderEntry* c : body->solids)
                if (c->layerBit & mask_) test(*c, obj, t * c->local);
        }
        // True keeps the walk going: a hit found now may still be beaten by a nearer collider in a
        // later proxy.
        return true;
    }

    const ColliderEntry* best = nullptr;
    btScalar fraction = 1;
    btVector3 normal{0, 1, 0};

private:
    void accept(const ColliderEntry& c, btScalar t, const btVector3& n) {
        best = &c;
        fraction = t;
        normal = n;
    }

    void test(const ColliderEntry& c, const btCollisionObject* obj, const btTransform& t) {
        switch (c.info.kind) {
            case ShapeKind::Box: return box(c, t);
            case ShapeKind::Sphere: return sphere(c, t);
            default: return general(c, obj, t);
        }
    }

    // Slabs in the box's own frame; a ray starting inside never enters it.
    void box(const ColliderEntry& c, const btTransform& t) {
        const btVector3 p = t.invXform(from_);
        // A vector times a rotation matrix applies the inverse rotation. Lengths do not change, so
        // fractions found in the box's frame hold for the world ray as well.
        const btVector3 d = delta_ * t.getBasis();  // into the box's axes
        // Starting leave at the best fraction so far drops boxes that lie wholly behind an earlier
        // hit.
        btScalar enter = 0, leave = fraction;
        int axis = -1;
        btScalar side = 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar h = c.info.half[i];
            // Parallel to this pair of faces: there is no crossing to divide for, and the ray
            // misses if it starts outside them.
            if (std::fabs(d[i]) < btScalar(1e-12)) {
                if (std::fabs(p[i]) > h) return;
                continue;
            }
            // With h = 1, p = -5 and d = 10 the ray enters at 0.4 and leaves at 0.6 through this
            // slab. It meets the low face first, so the normal's sign stays -1; a ray from the
            // other side swaps both.
            btScalar t0 = (-h - p[i]) / d[i], t1 = (h - p[i]) / d[i];
            btScalar s = -1;
            if (t0 > t1) {
                std::swap(t0, t1);
                s = 1;
            }
            if (t0 > enter) {
                enter = t0;
                axis = i;
                side = s;
            }
            leave = std::min(leave, t1);
            if (enter > leave) return;
        }
        // No axis was set if no face was crossed after the start, which is the case for a ray that
        // begins inside.
        if (axis < 0 || enter >= fraction) return;
        btVector3 n(0, 0, 0);
        n[axis] = side;
        accept(c, enter, t.getBasis() * n);
    }

    void sphere(const ColliderEntry& c, const btTransform& t) {
        const btVector3 m = from_ - t.getOrigin();
        const btScalar r = c.info.radius;
        // Solves |m + delta * t| = r for the smaller t. For m = (-5, 0, 0), r = 1 and delta = (10,
        // 0, 0): cc = 24, b = -50, a = 100, disc = 100, so hit = (50 - 10) / 100 = 0.4.
        const btScalar cc = m.length2() - r * r;
        const btScalar b = m.dot(delta_);
        if (cc <= 0 || b > 0) return;  // starts inside, or points away
        const btScalar a = delta_.length2();
        const btScalar disc = b * b - a * cc;
        if (disc < 0) return;
        const btScalar hit = (-b - std::sqrt(disc)) / a;
        if (hit >= fraction) return;
        // The hit point lies r away from the centre, so dividing by r already gives a unit normal.
        accept(c, hit, (m + delta_ * hit) / r);
    }

    void general(const ColliderEntry& c, const btCollisionObject* obj, const btTransform& t) {
        SingleShapeRay ray;
        // Bullet starts from the best fraction so far and skips what lies farther away.
        ray.m_closestHitFraction = fraction;
        btTransform from = btTransform::getIdentity(), to = btTransform::getIdentity();
        from.setOrigin(from_);
        to.setOrigin(to_);
        btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(obj), c.shape.get(), t, ray);
        // contains() gives these shapes the rule boxes and spheres follow, that a ray does not hit
        // what it starts in. It answers false for meshes and hulls, so those can be hit from
        // within.
        if (!ray.hasHit() || ray.m_closestHitFraction >= fraction || c.contains(from_)) return;
        accept(c, ray.m_closestHitFraction, ray.normal);
    }

    btVector3 from_{0, 0, 0}, to_{0, 0, 0}, delta_{0, 0, 0};
    uint32_t mask_ = 0;
};

/// Hands each proxy in a box to every ray of a bundle.
class BundleWalk final : public btBroadphaseAabbCallback {
public:
    BundleWalk(RayWalk* walks, int count) : walks_(walks), count_(count) {}
    bool process(const btBroadphaseProxy* proxy) override {
        // A proxy in the shared box may be far from some of the rays; each walk's own mask and
        // shape tests sort that out.
        for (int i = 0; i < count_; ++i) walks_[i].process(proxy);
        return true;
    }

private:
    RayWalk* walks_;
    int count_;
};

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void clear(RaycastHit& hit) {
    hit.collider = nullptr;
    hit.object = nullptr;
    hit.point = Vec3(0);
    hit.normal = Vec3(0);
    hit.distance = 0;
}

}  // namespace

namespace {
void report(const RayWalk& walk, const Vec3& origin, const Vec3& dir, float reach, RaycastHit& hit) {
    hit.collider = walk.best->collider;
    hit.object = walk.best->object;
    hit.distance = walk.fraction * reach;
    hit.point = origin + dir * hit.distance;
    const btVector3 n = walk.normal.length2() > 0 ? walk.normal.normalized() : -toBt(dir);
    hit.normal = toGlm(n);
}
}  // namespace

// Casts rays of one direction with a single broadphase query. hits[i] belongs to origins[i] and is
// cleared on a miss; the return value counts the rays that hit.
int BulletWorld::raycastParallel(const Vec3* origins, int count, const Vec3& direction, RaycastHit* hits, float maxDistance,
                                 uint32_t mask) {
    constexpr int kMaxBundle = 8;
    const float length = glm::length(direction);
    const float reach = std::min(maxDistance, kMaxRayLength);
    // Long bundles gain nothing from one box round them; odd input goes the plain way.
    if (count > kMaxBundle || !(length > 1e-12f) || !(reach > 0) || reach > 64 || !finite(direction))
        return PhysicsWorld::raycastParallel(origins, count, direction, hits, maxDistance, mask);
    flush();
    const Vec3 dir = direction / length;
    RayWalk walks[kMaxBundle];
    // An inside-out box: the first ray's ends replace both corners, whatever their values.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int i = 0; i < count; ++i) {
        // No hit has been written yet, so the whole bundle can still be handed over when a later
        // origin is bad.
        if (!finite(origins[i])) return PhysicsWorld::raycastParallel(origins, count, direction, hits, maxDistance, mask);
        const btVector3 from = toBt(origins[i]), to = toBt(origins[i] + dir * reach);
        walks[i].aim(from, to, mask);
        lo.setMin(from);
        lo.setMin(to);
        hi.setMax(from);
        hi.setMax(to);
    }
    BundleWalk bundle(walks, count);
    broadphase_->aabbTest(lo, hi, bundle);
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (walks[i].best) {
            report(walks[i], origins[i], dir, reach, hits[i]);
            ++n;
        } else {
            clear(hits[i]);
        }
    }
    return n;
}

bool BulletWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, uint32_t mask) {
    flush();
    const float length = glm::length(direction);
    const float reach = std::min(maxDistance, kMaxRayLength);
    // The negated comparisons also catch NaN, which a plain length <= 1e-12f would let through.
    if (!(length > 1e-12f) || !(reach > 0) || !finite(origin) || !finite(direction)) {
        clear(hit);
        return false;
    }
    const Vec3 dir = direction / length;
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + dir * reach);
    RayWalk walk(from, to, mask);
    broadphase_->rayTest(from, to, walk);
    if (!walk.best) {
        clear(hit);
        return false;
    }
    report(walk, origin, dir, reach, hit);
    return true;
}

}  // namespace eng::bullet
