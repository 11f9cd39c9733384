/*
 * Walks a ray forward hit by hit, stepping over colliders that do not count, until it meets fixed
 * scenery or runs out of length.
 */
#include "game/controls/scenery_ray.h"

namespace game {

float sceneryClearLength(eng::PhysicsWorld& world, const eng::Vec3& from, const eng::Vec3& direction, float length) {
    constexpr int kMostPassedThrough = 8;
    float travelled = 0;
    eng::RaycastHit hit;
    for (int i = 0; i < kMostPassedThrough && travelled < length; ++i) {
        if (!world.raycast(from + direction * travelled, direction, hit, length - travelled)) return length;
        travelled += hit.distance;
        const eng::Collider* c = hit.collider.get();
        if (c && !c->isTrigger() && !c->attachedRigidBody()) return travelled;
        travelled += 0.01f;  // past what does not count, and on
    }
    // Eight passed-through hits in a row also end here, as a clear view.
    return length;
}

}  // namespace game
