#pragma once
// The garage's view of content/vehicles.json: each vehicle's name, model, colour, prices and
// the handling numbers it drives with, and the three bars a player compares them by.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace game {

struct GarageVehicle {
    std::string name;
    std::string model;
    eng::Vec4 color{1};
    int price = 0;         // what buying costs
    int displayPrice = 0;  // what the price label shows
    float mass = 1200;
    float maxSpeed = 150;  // km/h
    float engineForce = 7000;
    float friction = 2;
    float maxSteerAngle = 30;
};

/// Reads the list; false with `error` (file and what is wrong) when it cannot.
bool readGarageVehicles(const std::string& contentDir, std::vector<GarageVehicle>& out, std::string& error);

struct SpecBars {
    // 0..1 against the best of the fleet, never empty so every bar reads as a bar.
    float topSpeed = 0, acceleration = 0, handling = 0;
    // What the labels print beside them.
    float accelerationSeconds = 0;  // 0 to 100 km/h at full engine force, seconds
};

/// Top speed from maxSpeed; acceleration from engine force over mass; handling from tyre grip
/// times steering lock over the square root of mass (heavy cars turn in slower).
SpecBars specBars(const GarageVehicle& v, const std::vector<GarageVehicle>& fleet);

}  // namespace game
