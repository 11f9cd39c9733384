#include "game/frontend/register.h"

#include "engine/core/types.h"

namespace game {

void registerFrontendScripts() {
    // New scripts of this folder go in this list: ENG_REGISTER_SCRIPTS(TheScript, TheOther);
}

}  // namespace game
