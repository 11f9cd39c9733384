#pragma once
// The game as the app sees it: the one game header app/ includes.
namespace eng {
class Engine;
}

namespace game {

/// Registers the engine's component types and every game script by the name scenes use
/// (each game folder's register.cpp lists its own).
void registerGameTypes();

struct AutopilotReport {
    bool finished = false;  // every group served, parked, and the wait after it is over
};

/// --autopilot: attaches the level driver to the current scene's taxi. False when the scene
/// has no taxi.
bool attachLevelAutopilot(eng::Engine& engine);
/// Whether the level driver has finished its run (the runner then stops before --frames).
AutopilotReport levelAutopilotStatus(eng::Engine& engine);

}  // namespace game
