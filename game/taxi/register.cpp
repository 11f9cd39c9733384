/*
 * Registers the taxi job's scripts from one function, in three macro calls grouped by role. A
 * script class has to appear in one of these lists to be registered here.
 */
#include "game/taxi/register.h"

#include "engine/core/types.h"
#include "game/taxi/DriveScript.h"
#include "game/taxi/FareMeter.h"
#include "game/taxi/HoldRing.h"
#include "game/taxi/HudCameraScript.h"
#include "game/taxi/level_autopilot.h"
#include "game/taxi/PassangerScript.h"
#include "game/taxi/Passenger.h"
#include "game/taxi/PassengerEnterAI.h"
#include "game/taxi/PassengerExitAI.h"
#include "game/taxi/TaxiGuide.h"
#include "game/taxi/arrow.h"
#include "game/taxi/arrow1.h"
#include "game/taxi/chkpointsenable.h"

namespace game {

void registerTaxiScripts() {
    // The taxi and HUD camera scripts, the passengers with their enter and exit behaviour, and the
    // autopilot.
    ENG_REGISTER_SCRIPTS(DriveScript, HudCameraScript, Passenger, PassengerEnterAI, PassengerExitAI, PassangerScript, LevelAutopilot);
    // The driver's HUD around the job: guidance, fare meter, hold ring.
    ENG_REGISTER_SCRIPTS(TaxiGuide, FareMeter, HoldRing);
    // Route markers.
    ENG_REGISTER_SCRIPTS(arrow, arrow1, chkpointsenable, ChekPoint, EndPoint);
}

}  // namespace game
