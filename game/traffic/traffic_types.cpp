/*
 * Enters both traffic scripts in the type table under their class names, each with its describe
 * function.
 */
#include "game/traffic/traffic_types.h"

#include "game/traffic/TrafficScript.h"
#include "game/traffic/WayPointsCSharp.h"

namespace game {

void registerTrafficTypes() {
    eng::registerType<WayPointsCSharp>("WayPointsCSharp", true, &WayPointsCSharp::describe);
    eng::registerType<TrafficScript>("TrafficScript", true, &TrafficScript::describe);
}

}  // namespace game
