#pragma once
// Registers the scripts of game/level/ (the level flow: managers, triggers, timers, result panels).
namespace game {
void registerLevelScripts();
}
