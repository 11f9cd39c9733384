#pragma once
// The garage's drivable vehicles beside the taxi, made in code like the rest of the model
// library: "hatchback", "minivan", "sport", "limo", "suv", "muscle", "supercar". Each stands on
// y = 0, faces +Z and has a white body, so that its material colour paints it. "NAME_paint" is
// the body alone and "NAME_trim" the rest (glass, tyres, lights, trim), for a renderer pair
// that paints the body and leaves the lights their own colours; "NAME" is both in one (a tint
// then darkens the trim a little). Wheels sit where the vehicle's handling entry in
// content/vehicles.json puts the physics wheels.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/mesh.h"

namespace eng {

/// Builds a vehicle model into `out` (cleared first). False for a name that is not one.
bool buildVehicleModel(std::string_view name, Mesh& out);
const std::vector<std::string>& vehicleModelNames();

}  // namespace eng
