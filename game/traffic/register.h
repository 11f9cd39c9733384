#pragma once
// Registers the scripts of game/traffic/ (traffic: waypoints and the cars that follow them).
namespace game {
void registerTrafficScripts();
}
