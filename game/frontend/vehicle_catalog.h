#pragma once
// The three bars a player compares the garage's vehicles by, computed from the handling
// numbers each one drives with (content/vehicles.json, game/state/vehicles.h).
#include <vector>

#include "game/state/vehicles.h"

namespace game {

struct SpecBars {
    // 0..1 against the best of the fleet, never empty so every bar reads as a bar.
    float topSpeed = 0, acceleration = 0, handling = 0;
    // What the labels print beside them.
    float maxSpeed = 0;             // km/h
    float accelerationSeconds = 0;  // 0 to 100 km/h at full engine force, seconds
};

/// Top speed from maxSpeed; acceleration from engine force over mass; handling from tyre grip
/// times steering lock over the square root of mass (heavy cars turn in slower).
SpecBars specBars(const VehicleInfo& v, const std::vector<VehicleInfo>& fleet);

}  // namespace game
