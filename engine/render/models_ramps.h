#pragma once
// Raised roads, made in code like the rest of the library (metres, facing +Z):
//   "ramp": a concrete wedge 10 m wide and 10 m long, rising from the ground at -Z to
//   kRampHeight at +Z, with a parapet along each side; its top is the road surface.
//   "deck": a 10 x 10 m slab whose top is at y = 0, parapets along its X sides and two pillars
//   down to the ground kRampHeight below.
// Both are collision meshes too (MeshCollider "ramp" / "deck"): the slope the car drives on is
// the model's own surface.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/mesh.h"

namespace eng {

inline constexpr float kRampHeight = 2.0f;  // the deck above the ground; 1 in 5 over a ramp

/// Builds the named model into `out` (cleared first). False for a name it does not know.
bool buildRampModel(std::string_view name, Mesh& out);
/// Every name buildRampModel knows.
const std::vector<std::string>& rampModelNames();

}  // namespace eng
