#pragma once
// Registers the scripts of game/taxi/ (the taxi job: the taxi, its passengers, the roster HUD and the level autopilot).
namespace game {
void registerTaxiScripts();
}
