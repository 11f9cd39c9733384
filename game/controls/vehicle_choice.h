#pragma once
// Switching a level's vehicle for another one the player chose: the chosen vehicle takes the
// place of the scene's vehicle before either of them starts.
#include "engine/core/gameobject.h"
#include "engine/core/scene.h"

namespace game {

/// Puts `chosen` where `replaced` stands (world position and rotation), swaps their names (so
/// lookups by the scene vehicle's name find the chosen one), and points every reference of the
/// scene's other objects into `replaced`'s tree at the same part of `chosen` (same child path,
/// same component type). References held by `except` (the chooser's own slots) stay.
void takePlaceOf(eng::Scene& scene, eng::GameObject& chosen, eng::GameObject& replaced, const eng::Component& except);

}  // namespace game
