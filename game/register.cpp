#include "game/register.h"

#include "engine/core/engine_types.h"

namespace game {

void registerGameTypes() {
    eng::registerEngineTypes();
}

}  // namespace game
