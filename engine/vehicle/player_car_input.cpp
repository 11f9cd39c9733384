/*
 * Turns keys and gamepad into one CarControl per tick and hands it to the CarController on the
 * same object, which merges it with its other drivers' controls. Only the eased steering carries
 * over between ticks; pedals and handbrake are read afresh. Being disabled releases the car, since
 * the last control given would otherwise go on counting.
 */
#include "engine/vehicle/player_car_input.h"

#include <algorithm>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "engine/vehicle/car_controller.h"

namespace eng {

void PlayerCarInput::tick() {
    CarController* car = gameObject().getComponent<CarController>().get();
    if (!car) {
        if (!warned_) log().error("vehicle", "PlayerCarInput on \"{}\": no CarController", gameObject().path());
        warned_ = true;
        return;
    }
    if (car->piloted()) {
        steer_ = car->control.steer;  // take over smoothly once it lets go
        return;
    }
    const Input& in = engine().input();
    float target = in.gamepadSteer();
    // Opposite keys cancel: with the stick centred, Left and Right together give -1 + 1 = 0.
    if (in.key(Key::Left) || in.key(Key::A)) target -= 1;
    if (in.key(Key::Right) || in.key(Key::D)) target += 1;
    steer_ = easeSteer(steer_, target, steerSpeed, steerReturnSpeed, engine().time().deltaTime);

    CarControl c;
    c.steer = steer_;
    c.throttle = std::max(in.key(Key::Up) || in.key(Key::W) ? 1.0f : 0.0f, in.gamepadThrottle());
    c.brake = std::max(in.key(Key::Down) || in.key(Key::S) ? 1.0f : 0.0f, in.gamepadBrake());
    c.handbrake = in.key(Key::Space);
    car->drive(*this, c);
}

void PlayerCarInput::disabled() {
    if (CarController* car = gameObject().getComponent<CarController>().get()) car->release(*this);
}

}  // namespace eng
