#pragma once
// On-screen pedals and arrows: while a UI button is held, the car gets its part of the control
// (the arrows' steering eased like the keys'). Without a `car`, the car of the scene's first
// PlayerCarInput is driven.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/widgets.h"

namespace eng {

class CarController;

class TouchDriveControls final : public Component {
public:
    Ref<Button> left;
    Ref<Button> right;
    Ref<Button> gas;
    Ref<Button> brake;
    Ref<CarController> car;
    float steerSpeed = 3;        // per second towards full lock
    float steerReturnSpeed = 5;  // per second back to centre

    void tick() override;
    void disabled() override;

private:
    float steer_ = 0;
    bool warned_ = false;
};

}  // namespace eng
