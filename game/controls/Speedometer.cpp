/*
 * Finds the car by name once if none was assigned, then rewrites the HUD text each frame with its
 * speed rounded to whole km/h.
 */
#include "game/controls/Speedometer.h"

#include <cmath>

#include "engine/vehicle/car_controller.h"
#include "game/state/contract.h"

namespace game {

void Speedometer::firstFrame() {
    if (!car) car = find(names::PlayerCar);
}

void Speedometer::tick() {
    eng::OperationScope op;
    // A missing car or controller reads as 0 km/h.
    const eng::CarController* c = car ? car->getComponent<eng::CarController>().get() : nullptr;
    const long kmh = c ? std::lround(c->speedKmh()) : 0;
    speedText->text = std::to_string(kmh) + " km/h";
}

void Speedometer::describe(eng::TypeBuilder<Speedometer>& t) {
    ENG_FIELDS(t, car, speedText);
}

}  // namespace game
