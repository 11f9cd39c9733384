/*
 * Turns raw handling numbers into bar lengths relative to the fleet's best, plus two label values
 * in real units.
 */
#include "game/frontend/vehicle_catalog.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
float mass(const VehicleInfo& v) { return std::max(v.mass, 1.0f); }
float topSpeed(const VehicleInfo& v) { return v.number("maxSpeed", 150); }
float acceleration(const VehicleInfo& v) { return v.number("engineForce", 7000) / mass(v); }
float handling(const VehicleInfo& v) {
    return v.number("friction", 2) * v.number("maxSteerAngle", 30) / std::sqrt(mass(v) / 1000);
}
}  // namespace

SpecBars specBars(const VehicleInfo& v, const std::vector<VehicleInfo>& fleet) {
    // Starting above zero keeps the divisions below valid for an empty fleet or one with zero
    // figures.
    float bestSpeed = 1, bestAccel = 0.01f, bestHandling = 0.01f;
    for (const VehicleInfo& f : fleet) {
        bestSpeed = std::max(bestSpeed, topSpeed(f));
        bestAccel = std::max(bestAccel, acceleration(f));
        bestHandling = std::max(bestHandling, handling(f));
    }
    const auto bar = [](float value, float best) { return std::clamp(value / best, 0.08f, 1.0f); };
    SpecBars b;
    b.topSpeed = bar(topSpeed(v), bestSpeed);
    b.acceleration = bar(acceleration(v), bestAccel);
    b.handling = bar(handling(v), bestHandling);
    b.maxSpeed = topSpeed(v);
    // 100 km/h is about 27.8 m/s, so 7000 N on 1400 kg, 5 m/s², gives about 5.6 s. The floor
    // avoids dividing by zero.
    b.accelerationSeconds = (100 / 3.6f) / std::max(acceleration(v), 0.01f);
    return b;
}

}  // namespace game
