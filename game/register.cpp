#include "game/register.h"

#include "engine/core/engine_types.h"
#include "game/controls/BtnScript.h"
#include "game/controls/HudBtnScript.h"
#include "game/controls/Multires.h"
#include "game/controls/MultiresolutionObject.h"
#include "game/controls/Rotation.h"
#include "game/controls/SmoothFollowCSharp.h"
#include "game/controls/VehicleSpec.h"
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
    // Controls and cameras.
    eng::registerType<SmoothFollowCSharp>("SmoothFollowCSharp", true, &SmoothFollowCSharp::describe);
    eng::registerType<Rotation>("Rotation", true, &Rotation::describe);
    eng::registerType<VehicleSpec>("VehicleSpec", true, &VehicleSpec::describe);
    eng::registerType<BtnScript>("BtnScript", true, &BtnScript::describe);
    eng::registerType<HudBtnScript>("HudBtnScript", true, &HudBtnScript::describe);
    eng::registerType<Multires>("Multires", true, &Multires::describe);
    eng::registerType<MultiresolutionObject>("MultiresolutionObject", true, &MultiresolutionObject::describe);
}

}  // namespace game
