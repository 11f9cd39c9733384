#include "game/controls/register.h"

#include "engine/core/types.h"
#include "game/controls/SmoothFollowCSharp.h"

namespace game {

void registerControlsScripts() {
    ENG_REGISTER_SCRIPTS(SmoothFollowCSharp);
}

}  // namespace game
