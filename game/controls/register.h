#pragma once
// Registers the scripts of game/controls/ (cameras and on-screen controls).
namespace game {
void registerControlsScripts();
}
