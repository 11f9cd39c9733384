#pragma once
// The player's hands on a desktop: the keyboard (arrows or WASD, Space = handbrake) and a
// gamepad drive the CarController on the same object, the keys' steering eased in and out.
// While the autopilot holds the car it stands aside and takes over smoothly when it lets go.
#include "engine/core/component.h"

namespace eng {

class PlayerCarInput final : public Component {
public:
    float steerSpeed = 3;        // per second towards full lock
    float steerReturnSpeed = 5;  // per second back to centre

    void tick() override;
    void disabled() override;

private:
    float steer_ = 0;
    bool warned_ = false;
};

}  // namespace eng
