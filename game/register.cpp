/*
 * Fills the engine's type table in one call: the engine's own types first, then the game's scripts
 * for the taxi job, route markers, traffic, props and camera. Traffic and props are left to their
 * own functions, so a new script there is added in those and not here.
 */
#include "game/register.h"

#include "engine/core/engine_types.h"
#include "game/controls/SmoothFollowCSharp.h"
#include "game/props/props_types.h"
#include "game/state/contract.h"
#include "game/taxi/DriveScript.h"
#include "game/taxi/HudCameraScript.h"
#include "game/taxi/level_autopilot.h"
#include "game/taxi/PassangerScript.h"
#include "game/taxi/Passenger.h"
#include "game/taxi/PassengerEnterAI.h"
#include "game/taxi/PassengerExitAI.h"
#include "game/taxi/arrow.h"
#include "game/taxi/arrow1.h"
#include "game/taxi/chkpointsenable.h"
#include "game/traffic/traffic_types.h"

namespace game {

void registerGameTypes() {
    eng::registerEngineTypes();
    // Taxi job.
    eng::registerType<DriveScript>(types::DriveScript.data(), true, &DriveScript::describe);
    // data() passes on a bare pointer without a length, so these name constants must end in a null
    // character, as string literals do.
    eng::registerType<HudCameraScript>(types::HudCameraScript.data(), true, &HudCameraScript::describe);
    eng::registerType<Passenger>(types::Passenger.data(), true, &Passenger::describe);
    eng::registerType<PassengerEnterAI>("PassengerEnterAI", true, &PassengerEnterAI::describe);
    eng::registerType<PassengerExitAI>("PassengerExitAI", true, &PassengerExitAI::describe);
    eng::registerType<PassangerScript>("PassangerScript", true, &PassangerScript::describe);
    // With no describe function given, this call supplies no field list for the type.
    eng::registerType<LevelAutopilot>("LevelAutopilot", true);
    // Route markers.
    eng::registerType<arrow>("arrow", true, &arrow::describe);
    eng::registerType<arrow1>("arrow1", true, &arrow1::describe);
    eng::registerType<chkpointsenable>("chkpointsenable", true, &chkpointsenable::describe);
    eng::registerType<ChekPoint>("ChekPoint", true);
    // This type name is spelled like the tag tags::EndPoint, but a tag and a script type are
    // separate things: renaming one does not rename the other.
    eng::registerType<EndPoint>("EndPoint", true);
    // Traffic; props, pickups and set pieces.
    registerTrafficTypes();
    // Adds the nine scripts of game/props, from GetPoints to ObjectRotation.
    registerPropsTypes();
    // Controls and cameras.
    eng::registerType<SmoothFollowCSharp>("SmoothFollowCSharp", true, &SmoothFollowCSharp::describe);
}

}  // namespace game
