/*
 * Passes the game's level file registration on to the levels module, so callers need only this
 * header.
 */
#include "game/levels/register.h"

#include "game/levels/level_scene.h"

namespace game {

void registerLevelFiles() { levels::registerLevelFormat(); }

}  // namespace game
