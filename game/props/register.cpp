/*
 * Registers the props scripts through the engine's script macro. The list holds the same nine
 * classes as registerPropsTypes, so a new script belongs in both.
 */
#include "game/props/register.h"

#include "engine/core/types.h"
#include "game/props/FlyApart.h"
#include "game/props/GetPoints.h"
#include "game/props/HelecopterLogic.h"
#include "game/props/PointsHud.h"
#include "game/props/items.h"

namespace game {

void registerPropsScripts() {
    ENG_REGISTER_SCRIPTS(GetPoints, items, bottlle, FlyApart, PointsHud, HelecopterLogic, Helefan, HeleSmallFan,
                         ObjectRotation);
}

}  // namespace game
