#pragma once
// A traffic car on a circuit: drives towards its current waypoint and moves on to the next one
// each time it enters a "signal" trigger, wrapping from the last to the first. It brakes for
// objects tagged "Hardle" or "Truck" ahead of it.
#include "game/traffic/TrafficDriver.h"

namespace game {

class WayPointsCSharp : public TrafficDriver {
public:
    void triggerEnter(eng::Collider& other) override;

    static void describe(eng::TypeBuilder<WayPointsCSharp>& t);

protected:
    void applyBrak(const eng::RaycastHit& rayHit) override;
};

}  // namespace game
