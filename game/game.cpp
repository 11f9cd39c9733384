/*
 * Makes the engine's and the game's types known through a single call, engine types first, then
 * the scripts area by area. Call it before loading a scene that uses them.
 */
#include "game/game.h"

#include "engine/scene/engine_types.h"
#include "game/controls/register.h"
#include "game/frontend/register.h"
#include "game/level/register.h"
#include "game/levels/register.h"
#include "game/props/register.h"
#include "game/taxi/register.h"
#include "game/traffic/register.h"

namespace game {

void registerGameTypes() {
    eng::registerEngineTypes();
    registerTaxiScripts();
    registerControlsScripts();
    registerLevelScripts();
    registerTrafficScripts();
    registerPropsScripts();
    registerFrontendScripts();
    registerLevelFiles();
}

}  // namespace game
