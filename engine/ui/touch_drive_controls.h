#pragma once
// Ties on-screen driving buttons to a car: while a button is held its flag in the car's
// PlayerCarInput touch controls is on. Without a `car`, the scene's first PlayerCarInput is used.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/vehicle.h"
#include "engine/ui/widgets.h"

namespace eng {

class TouchDriveControls final : public Component {
public:
    Ref<Button> left{nullptr, "left"};
    Ref<Button> right{nullptr, "right"};
    Ref<Button> gas{nullptr, "gas"};
    Ref<Button> brake{nullptr, "brake"};
    Ref<PlayerCarInput> car{nullptr, "car"};

    void tick() override;
    void disabled() override;

private:
    bool warned_ = false;
};

void registerTouchDriveControls();

}  // namespace eng
