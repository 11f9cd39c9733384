#pragma once
// Puts the player's steering settings into the level when it starts: steering by the wheel
// (the scene's default) or by the arrow buttons (the wheel is switched off and the arrows of
// every TouchDriveControls on), and the steering speed, which scales the wheel's lock and how
// fast the arrows and the keys turn.
#include "engine/runtime/script.h"

namespace game {

class SteeringSettings : public eng::Script {
public:
    void firstFrame() override;

    static void describe(eng::TypeBuilder<SteeringSettings>&) {}
};

}  // namespace game
