#pragma once
// The game's low-poly models, made in code so that the window and headless runs (physics
// collision meshes) share them. Sizes in metres; models stand on y = 0 and face +Z.
//
//   primitives: "cube" 1 m edges, centred; "sphere" 1 m across; "cylinder" and "capsule" 1 m
//   across and 2 m tall, centred; "plane" 10 x 10 m on XZ facing up; "quad" 1 x 1 m on XY
//   facing -Z (towards a camera that looks along +Z).
//   vehicles: "taxi" (4.4 m long, yellow), "sedan" (4.4 m, light body that a material tints),
//   "bus" (10 m); the garage's vehicles are in models_vehicles.h. "person" 1.8 m tall. Street: "tree", "lamp", "building_a" (10 x 10 x 14 m),
//   "building_b" (12 x 12 x 26 m), "building_c" (10 x 10 x 8 m shop), "road" (a 10 x 10 m tile
//   running along Z), "water" (10 x 10 m), "marker_ring" (3.2 m across, white: tint it).
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/mesh.h"

namespace eng {

/// Builds the named model into `out` (cleared first). False for an unknown name.
bool buildModel(std::string_view name, Mesh& out);
/// Every name buildModel knows.
const std::vector<std::string>& modelNames();
/// Hands the models (all but the primitives physics makes exactly) to physics, so that a
/// MeshCollider can name them. Called once when the engine's types are registered.
void registerModelCollisionMeshes();

}  // namespace eng
