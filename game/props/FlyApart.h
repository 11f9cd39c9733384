#pragma once
// On the root of a broken prop's pieces: when the pieces appear, each child with a rigid body is
// thrown outwards from the root and upwards, with a spin, so the prop bursts apart; physics
// takes it from there.
#include "engine/runtime/script.h"

namespace game {

class FlyApart : public eng::Script {
public:
    /// Outward speed, metres per second.
    float speed = 4;
    /// Upward speed, metres per second.
    float lift = 3;
    /// Largest spin about each axis, degrees per second.
    float spin = 360;

    void firstFrame() override;

    static void describe(eng::TypeBuilder<FlyApart>& t);
};

}  // namespace game
