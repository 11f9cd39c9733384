#pragma once
// Registers the scripts of game/props/ (smashable props, pickups and spinners).
namespace game {
void registerPropsScripts();
}
