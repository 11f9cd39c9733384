#include "game/level/register.h"

#include "engine/core/types.h"
#include "game/level/CollisionWarning.h"
#include "game/level/DestroyTimerController.h"
#include "game/level/FinalGameOver.h"
#include "game/level/FreeModeGameManager.h"
#include "game/level/GameCompleted.h"
#include "game/level/GameOver.h"
#include "game/level/LevelUpSound.h"
#include "game/level/PlayerTriger.h"
#include "game/level/PlayerTriggerController.h"

namespace game {

void registerLevelScripts() {
    ENG_REGISTER_SCRIPTS(FreeModeGameManager, PlayerTriger, GameOver, CollisionWarning, LevelUpSound,
                         DestroyTimerController, PlayerTriggerController, FinalGameOver, GameCompleted);
}

}  // namespace game
