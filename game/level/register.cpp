#include "game/level/register.h"

#include "engine/core/types.h"
#include "game/level/AutoPause.h"
#include "game/level/CollisionWarning.h"
#include "game/level/DestroyTimerController.h"
#include "game/level/FinalGameOver.h"
#include "game/level/FreeModeGameManager.h"
#include "game/level/GameCompleted.h"
#include "game/level/GameMusic.h"
#include "game/level/GameOver.h"
#include "game/level/HudVeil.h"
#include "game/level/LevelSummary.h"
#include "game/level/StartCameraView.h"
#include "game/level/LevelUpSound.h"
#include "game/level/PlayerTriger.h"
#include "game/level/PlayerTriggerController.h"

namespace game {

void registerLevelScripts() {
    // The level flow: the manager, the level triggers, the result screens.
    ENG_REGISTER_SCRIPTS(FreeModeGameManager, PlayerTriger, GameOver, CollisionWarning, LevelUpSound,
                         DestroyTimerController, PlayerTriggerController, FinalGameOver, GameCompleted);
    // Pause on focus loss, the scene's music.
    ENG_REGISTER_SCRIPTS(AutoPause, GameMusic, LevelSummary, StartCameraView);
    // The HUD makes way for the modal panels.
    ENG_REGISTER_SCRIPTS(HudVeil);
}

}  // namespace game
