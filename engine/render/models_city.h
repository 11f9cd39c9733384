#pragma once
// The living city's models, made in code like the rest of the library (sizes in metres, standing
// on y = 0, facing +Z):
//   traffic: "hatchback" (3.8 m), "truck" (7.2 m box truck); light bodies a material tints.
//   route: "route_arrow" (1.6 m long, points +Z), "end_arrow" (slimmer, with a chequered
//   tail), "checkpoint_gate" (an arch 11 m wide), "traffic_light" (a pole with lamps).
//   props: "sign_round", "sign_triangle", "sign_detour", "barrier_striped", "billboard",
//   "folding_sign", "cart", "bench", "booth", "coin", "football", "bottle".
//   helicopter: "helicopter" (fuselage, tail, skids), "rotor_main" (turns about Y),
//   "rotor_tail" (turns about Z, centred).
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/mesh.h"

namespace eng {

/// Builds the named city model into `out` (cleared first). False for a name it does not know.
bool buildCityModel(std::string_view name, Mesh& out);
/// Every name buildCityModel knows.
const std::vector<std::string>& cityModelNames();

}  // namespace eng
