#include "game/controls/register.h"

#include "engine/core/types.h"
#include "game/controls/BtnScript.h"
#include "game/controls/CrashSound.h"
#include "game/controls/Horn.h"
#include "game/controls/HudBtnScript.h"
#include "game/controls/LoadingIndicator.h"
#include "game/controls/MouseOrbitScript.h"
#include "game/controls/Multires.h"
#include "game/controls/MultiresolutionObject.h"
#include "game/controls/Rotation.h"
#include "game/controls/SmoothFollowCSharp.h"
#include "game/controls/Speedometer.h"
#include "game/controls/SteeringSettings.h"
#include "game/controls/VehicleSpec.h"
#include "game/controls/lerpcamera.h"

namespace game {

void registerControlsScripts() {
    ENG_REGISTER_SCRIPTS(SmoothFollowCSharp);
    // The steering wheel, the garage's vehicles, sprite buttons and screen fitting.
    ENG_REGISTER_SCRIPTS(Rotation, VehicleSpec, BtnScript, HudBtnScript, Multires, MultiresolutionObject);
    // The driver's speed, horn and crash sound.
    ENG_REGISTER_SCRIPTS(Speedometer, Horn, CrashSound, SteeringSettings);
    // The orbit cameras and the turning camera.
    ENG_REGISTER_SCRIPTS(MouseOrbitScript, MouseOrbitScriptGamePlay, lerpcamera);
    // The loading overlays' spinner.
    ENG_REGISTER_SCRIPTS(LoadingIndicator);
}

}  // namespace game
