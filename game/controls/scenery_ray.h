#pragma once
// Rays against the fixed scenery only: colliders that are neither triggers nor on a rigid body
// (the ground, roads and ramps, buildings, walls). The taxi, traffic, props, walkers and the
// stop markers let the ray through.
#include "engine/physics/physics.h"

namespace game {

/// How far from `from` along the unit `direction` the ray goes before it meets fixed scenery,
/// up to `length`.
float sceneryClearLength(eng::PhysicsWorld& world, const eng::Vec3& from, const eng::Vec3& direction, float length);

}  // namespace game
