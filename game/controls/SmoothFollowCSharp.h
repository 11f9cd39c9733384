#pragma once
// The level's chase camera: stays `distance` behind the object tagged "CameraTarget" on the
// ground plane and `height` above it, swings round to the target's yaw and rises or sinks
// smoothly, and always looks at the target. Runs after every frame tick; with no such object it
// stays put that frame.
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

    static void describe(eng::TypeBuilder<SmoothFollowCSharp>& t);
};

}  // namespace game
