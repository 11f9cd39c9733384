/*
 * Enters the props scripts in the engine's type table, pairing each class with its name and, where
 * it has fields to list, its describe function.
 */
#include "game/props/props_types.h"

#include "game/props/FlyApart.h"
#include "game/props/GetPoints.h"
#include "game/props/HelecopterLogic.h"
#include "game/props/PointsHud.h"
#include "game/props/items.h"

namespace game {

void registerPropsTypes() {
    eng::registerType<GetPoints>("GetPoints", true, &GetPoints::describe);
    // The names are what scenes use, so their spelling must stay as it is, "bottlle" included.
    // This type and the next have no fields, hence no describe.
    eng::registerType<items>("items", true);
    eng::registerType<bottlle>("bottlle", true);
    eng::registerType<FlyApart>("FlyApart", true, &FlyApart::describe);
    eng::registerType<PointsHud>("PointsHud", true, &PointsHud::describe);
    eng::registerType<HelecopterLogic>("HelecopterLogic", true, &HelecopterLogic::describe);
    eng::registerType<Helefan>("Helefan", true, &Helefan::describe);
    eng::registerType<HeleSmallFan>("HeleSmallFan", true, &HeleSmallFan::describe);
    eng::registerType<ObjectRotation>("ObjectRotation", true, &ObjectRotation::describe);
}

}  // namespace game
