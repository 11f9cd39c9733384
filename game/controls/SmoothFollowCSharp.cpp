#include "game/controls/SmoothFollowCSharp.h"

#include <algorithm>

#include "game/controls/scenery_ray.h"
#include "game/state/contract.h"

namespace game {

void SmoothFollowCSharp::afterTick() {
    // Searched every frame, so a change of the tagged object is followed at once.
    tempObj = findWithTag(tags::CameraTarget);
    if (!tempObj) return;
    target = tempObj;
    const eng::GameObject& t = *target;
    const float dt = deltaTime();

    const float wantedYaw = t.eulerAngles().y;
    const float wantedHeight = t.position().y + height;
    const float yaw = eng::lerpAngle(self().eulerAngles().y, wantedYaw, rotationDamping * dt);
    const float y = eng::lerp(self().position().y, wantedHeight, heightDamping * dt);

    eng::Vec3 pos = t.position() - (eng::euler(0, yaw, 0) * eng::axis::forward) * distance;
    pos.y = y;
    self().setPosition(pullIn(t.position(), pos));
    self().lookAt(t.position());
}

float SmoothFollowCSharp::clearLength(const eng::Vec3& from, const eng::Vec3& direction, float length) const {
    eng::PhysicsWorld* world = scene().physics();
    return world ? sceneryClearLength(*world, from, direction, length) : length;
}

eng::Vec3 SmoothFollowCSharp::pullIn(const eng::Vec3& focus, const eng::Vec3& wanted) {
    const eng::Vec3 offset = wanted - focus;
    const float full = glm::length(offset);
    if (full < 1e-4f) return wanted;
    const eng::Vec3 direction = offset / full;
    const float clear = clearLength(focus, direction, full + kWallGap);
    float allowed = std::min(full, clear < full + kWallGap ? std::max(kNearest, clear - kWallGap) : full);
    // In at once (a wall must never show from inside), back out gently; a camera that was not
    // pulled in keeps to `distance` exactly, as a change of view wants.
    if (reach_ >= 0 && allowed > reach_) allowed = std::min(allowed, reach_ + kEaseOut * deltaTime());
    reach_ = allowed < full ? allowed : -1;
    return focus + direction * allowed;
}

void SmoothFollowCSharp::describe(eng::TypeBuilder<SmoothFollowCSharp>& t) {
    ENG_FIELDS(t, target, distance, height, heightDamping, rotationDamping, tempObj);
}

}  // namespace game
