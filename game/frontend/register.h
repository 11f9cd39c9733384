#pragma once
// Registers the scripts of game/frontend/ (the front end: splash, menus, level selection, garage).
namespace game {
void registerFrontendScripts();
}
