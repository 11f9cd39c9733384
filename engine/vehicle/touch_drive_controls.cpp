/*
 * Turns four held buttons into a CarControl each tick and passes it to the car, looking one up in
 * the scene if none is set. The arrows feed an eased steering value kept between ticks, while the
 * pedals are fully on or off. While a pilot holds the car, that value follows the car's own
 * steering.
 */
#include "engine/vehicle/touch_drive_controls.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/player_car_input.h"

namespace eng {

namespace {
bool held(const Ref<Button>& b) {
    const Button* p = b.get();
    return p && p->isLive() && p->held;
}
}  // namespace

void TouchDriveControls::tick() {
    // After one failed search warned_ stops further ones, so a later car has to be assigned to
    // `car`.
    if (!car && !warned_)
        if (auto player = scene().findObjectOfType<PlayerCarInput>())
            car = player->gameObject().getComponent<CarController>();
    CarController* c = car.get();
    if (!c) {
        if (!warned_) log().error("ui", "TouchDriveControls on \"{}\": no car to drive", gameObject().path());
        warned_ = true;
        return;
    }
    if (c->piloted()) {
        steer_ = c->control.steer;
        return;
    }
    const float target = (held(right) ? 1.0f : 0.0f) - (held(left) ? 1.0f : 0.0f);
    steer_ = easeSteer(steer_, target, steerSpeed, steerReturnSpeed, scene().time().deltaTime);
    CarControl control;
    control.steer = steer_;
    control.throttle = held(gas) ? 1.0f : 0.0f;
    control.brake = held(brake) ? 1.0f : 0.0f;
    c->drive(*this, control);
}

void TouchDriveControls::disabled() {
    // Hidden controls must not leave the car steering or on the gas.
    steer_ = 0;
    if (CarController* c = car.get()) c->release(*this);
}

}  // namespace eng
