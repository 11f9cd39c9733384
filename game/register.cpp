#include "game/register.h"

#include "engine/core/engine_types.h"
#include "game/controls/SmoothFollowCSharp.h"
#include "game/controls/CrashSound.h"
#include "game/controls/Horn.h"
#include "game/controls/Speedometer.h"
#include "game/level/AutoPause.h"
#include "game/level/GameMusic.h"
#include "game/taxi/FareMeter.h"
#include "game/taxi/HoldRing.h"
#include "game/taxi/TaxiGuide.h"
#include "game/state/contract.h"
#include "game/taxi/DriveScript.h"
#include "game/taxi/HudCameraScript.h"
#include "game/taxi/level_autopilot.h"
#include "game/taxi/PassangerScript.h"
#include "game/taxi/Passenger.h"
#include "game/taxi/PassengerEnterAI.h"
#include "game/taxi/PassengerExitAI.h"

namespace game {

void registerGameTypes() {
    eng::registerEngineTypes();
    // Taxi job.
    eng::registerType<DriveScript>(types::DriveScript.data(), true, &DriveScript::describe);
    eng::registerType<HudCameraScript>(types::HudCameraScript.data(), true, &HudCameraScript::describe);
    eng::registerType<Passenger>(types::Passenger.data(), true, &Passenger::describe);
    eng::registerType<PassengerEnterAI>("PassengerEnterAI", true, &PassengerEnterAI::describe);
    eng::registerType<PassengerExitAI>("PassengerExitAI", true, &PassengerExitAI::describe);
    eng::registerType<PassangerScript>("PassangerScript", true, &PassangerScript::describe);
    eng::registerType<LevelAutopilot>("LevelAutopilot", true);
    // The driver's HUD around the taxi job: guidance, fare meter, hold ring.
    eng::registerType<TaxiGuide>("TaxiGuide", true, &TaxiGuide::describe);
    eng::registerType<FareMeter>("FareMeter", true, &FareMeter::describe);
    eng::registerType<HoldRing>("HoldRing", true, &HoldRing::describe);
    // Level flow.
    eng::registerType<AutoPause>("AutoPause", true, &AutoPause::describe);
    eng::registerType<GameMusic>("GameMusic", true, &GameMusic::describe);
    // Controls and cameras.
    eng::registerType<SmoothFollowCSharp>("SmoothFollowCSharp", true, &SmoothFollowCSharp::describe);
    eng::registerType<Speedometer>("Speedometer", true, &Speedometer::describe);
    eng::registerType<Horn>("Horn", true, &Horn::describe);
    eng::registerType<CrashSound>("CrashSound", true, &CrashSound::describe);
}

}  // namespace game
