#include "game/controls/register.h"

#include "engine/core/types.h"
#include "game/controls/CrashSound.h"
#include "game/controls/Horn.h"
#include "game/controls/MouseOrbitScript.h"
#include "game/controls/SmoothFollowCSharp.h"
#include "game/controls/Speedometer.h"
#include "game/controls/lerpcamera.h"

namespace game {

void registerControlsScripts() {
    ENG_REGISTER_SCRIPTS(SmoothFollowCSharp);
    // The driver's speed, horn and crash sound.
    ENG_REGISTER_SCRIPTS(Speedometer, Horn, CrashSound);
    // The orbit cameras and the turning camera.
    ENG_REGISTER_SCRIPTS(MouseOrbitScript, MouseOrbitScriptGamePlay, lerpcamera);
}

}  // namespace game
