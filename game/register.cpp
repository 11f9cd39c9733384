#include "game/register.h"

#include "engine/core/engine_types.h"
#include "game/controls/MouseOrbitScript.h"
#include "game/controls/SmoothFollowCSharp.h"
#include "game/controls/lerpcamera.h"
#include "game/level/CollisionWarning.h"
#include "game/level/DestroyTimerController.h"
#include "game/level/FinalGameOver.h"
#include "game/level/FreeModeGameManager.h"
#include "game/level/GameCompleted.h"
#include "game/level/GameOver.h"
#include "game/level/LevelUpSound.h"
#include "game/level/PlayerTriger.h"
#include "game/level/PlayerTriggerController.h"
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
    eng::registerType<MouseOrbitScript>("MouseOrbitScript", true, &MouseOrbitScript::describe);
    eng::registerType<MouseOrbitScriptGamePlay>("MouseOrbitScriptGamePlay", true, &MouseOrbitScriptGamePlay::describe);
    eng::registerType<lerpcamera>("lerpcamera", true, &lerpcamera::describe);
    // Level flow.
    eng::registerType<FreeModeGameManager>("FreeModeGameManager", true, &FreeModeGameManager::describe);
    eng::registerType<PlayerTriger>("PlayerTriger", true, &PlayerTriger::describe);
    eng::registerType<GameOver>("GameOver", true, &GameOver::describe);
    eng::registerType<CollisionWarning>("CollisionWarning", true, &CollisionWarning::describe);
    eng::registerType<LevelUpSound>("LevelUpSound", true, &LevelUpSound::describe);
    eng::registerType<DestroyTimerController>("DestroyTimerController", true, &DestroyTimerController::describe);
    eng::registerType<PlayerTriggerController>("PlayerTriggerController", true, &PlayerTriggerController::describe);
    eng::registerType<FinalGameOver>("FinalGameOver", true, &FinalGameOver::describe);
    eng::registerType<GameCompleted>("GameCompleted", true, &GameCompleted::describe);
}

}  // namespace game
