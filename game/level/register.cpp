#include "game/level/register.h"

#include "engine/core/types.h"
#include "game/level/AutoPause.h"
#include "game/level/GameMusic.h"

namespace game {

void registerLevelScripts() {
    // New scripts of this folder go in this list: ENG_REGISTER_SCRIPTS(TheScript, TheOther);
    // Pause on focus loss, the scene's music.
    ENG_REGISTER_SCRIPTS(AutoPause, GameMusic);
}

}  // namespace game
