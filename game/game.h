#pragma once
// The game as the app sees it: the one game header app/ includes.
#include <string>

#include "game/frontend/menu_autopilot.h"  // RunAutopilot: --autopilot from the splash, through the menus

namespace eng {
class Engine;
}

namespace game {

/// Registers the engine's component types and every game script by the name scenes use
/// (each game folder's register.cpp lists its own).
void registerGameTypes();

struct AutopilotReport {
    bool finished = false;  // the level is complete (or, without a finish, the job is done)
    bool failed = false;    // the level failed; `reason` says why
    std::string reason;
    bool endingShown = false;  // a failed level's ending is on screen (its panel or the result scene)
};

/// --autopilot: attaches the level driver to the current scene's taxi. False when the scene
/// has no taxi.
bool attachLevelAutopilot(eng::Engine& engine);
/// How the level driver's run went (the runner stops before --frames once it has ended).
AutopilotReport levelAutopilotStatus(eng::Engine& engine);

}  // namespace game
