#include "game/controls/SmoothFollowCSharp.h"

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
    self().setPosition(pos);
    self().lookAt(t.position());
}

void SmoothFollowCSharp::describe(eng::TypeBuilder<SmoothFollowCSharp>& t) {
    ENG_FIELDS(t, target, distance, height, heightDamping, rotationDamping, tempObj);
}

}  // namespace game
