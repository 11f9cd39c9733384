#pragma once
// The level's chase camera: stays `distance` behind the object tagged "CameraTarget" on the
// ground plane and `height` above it, swings round to the target's yaw and rises or sinks
// smoothly, and always looks at the target. Runs after every frame tick; with no such object it
// stays put that frame.
//
// It never ends up inside a wall or a building: a ray from the target to the camera's place
// stops at the first fixed obstacle (a collider with no rigid body that is not a trigger), and
// the camera moves in to just short of it at once, easing back out once the view is clear.
#include "engine/runtime/script.h"

namespace game {

class SmoothFollowCSharp : public eng::Script {
public:
    eng::Ref<eng::GameObject> target;
    float distance = 6;
    float height = 1.5f;
    float heightDamping = 2;
    float rotationDamping = 3;
    eng::Ref<eng::GameObject> tempObj;

    void afterTick() override;

    /// Gap kept between the camera and the obstacle it was pulled in front of, metres.
    static constexpr float kWallGap = 0.3f;
    /// Nearest the pull-in brings the camera to the target, metres.
    static constexpr float kNearest = 1.0f;
    /// How fast the camera backs out again once the obstacle is gone, metres a second.
    static constexpr float kEaseOut = 6.0f;

    static void describe(eng::TypeBuilder<SmoothFollowCSharp>& t);

private:
    /// How far from `from` along `direction` the view is clear, up to `length`.
    float clearLength(const eng::Vec3& from, const eng::Vec3& direction, float length) const;
    eng::Vec3 pullIn(const eng::Vec3& focus, const eng::Vec3& wanted);
    float reach_ = -1;  // how near the camera was pulled in last frame; -1 when it was not
};

}  // namespace game
