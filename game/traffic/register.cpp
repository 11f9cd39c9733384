/*
 * Hands both traffic scripts to the engine's registration macro in a single call.
 */
#include "game/traffic/register.h"

#include "engine/core/types.h"
#include "game/traffic/TrafficScript.h"
#include "game/traffic/WayPointsCSharp.h"

namespace game {

void registerTrafficScripts() { ENG_REGISTER_SCRIPTS(WayPointsCSharp, TrafficScript); }

}  // namespace game
