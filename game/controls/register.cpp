#include "game/controls/register.h"

#include "engine/core/types.h"
#include "game/controls/BtnScript.h"
#include "game/controls/HudBtnScript.h"
#include "game/controls/Multires.h"
#include "game/controls/MultiresolutionObject.h"
#include "game/controls/Rotation.h"
#include "game/controls/SmoothFollowCSharp.h"
#include "game/controls/VehicleSpec.h"

namespace game {

void registerControlsScripts() {
    ENG_REGISTER_SCRIPTS(SmoothFollowCSharp, Rotation, VehicleSpec, BtnScript, HudBtnScript, Multires, MultiresolutionObject);
}

}  // namespace game
