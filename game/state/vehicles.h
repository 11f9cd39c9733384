#pragma once
// The garage's vehicles, read from content/vehicles.json: one list for the level (which car is
// driven and how it handles) and the garage (turntable model, spec bars, prices), so the
// numbers a player reads are the numbers the car drives with.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/types.h"

namespace eng {
class Engine;
}

namespace game {

struct VehicleInfo {
    std::string name;   // shown in the garage
    std::string model;  // a model of the model library
    eng::Vec4 color{1};  // tints the model (the cab's model is painted already: white)
    int price = 0;         // what buying costs
    int displayPrice = 0;  // what the price label shows
    float mass = 1200;     // kg, the RigidBody's
    /// The other keys: fields of the car controller (maxSpeed, engineForce, friction, ...),
    /// applied by name, so a new handling number needs no code.
    eng::Json handling = eng::Json::object();

    /// Handling numbers the garage shows, with the car controller's defaults where a key is absent.
    float number(std::string_view key, float fallback) const;
};

/// Parses the file's text; false with `error` set (naming the entry) when it is malformed.
bool parseVehicles(std::string_view text, std::vector<VehicleInfo>& out, std::string& error);

/// The content folder's list, read once per run; empty (with one error line) when it is bad.
const std::vector<VehicleInfo>& vehicleList(const eng::Engine& engine);

inline constexpr const char* kVehiclesFile = "vehicles.json";

}  // namespace game
