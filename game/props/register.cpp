#include "game/props/register.h"

#include "engine/core/types.h"

namespace game {

void registerPropsScripts() {
    // New scripts of this folder go in this list: ENG_REGISTER_SCRIPTS(TheScript, TheOther);
}

}  // namespace game
