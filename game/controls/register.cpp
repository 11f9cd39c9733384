#include "game/controls/register.h"

#include "engine/core/types.h"
#include "game/controls/MouseOrbitScript.h"
#include "game/controls/SmoothFollowCSharp.h"
#include "game/controls/lerpcamera.h"

namespace game {

void registerControlsScripts() {
    ENG_REGISTER_SCRIPTS(SmoothFollowCSharp, MouseOrbitScript, MouseOrbitScriptGamePlay, lerpcamera);
}

}  // namespace game
