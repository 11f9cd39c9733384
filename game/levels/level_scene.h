#pragma once
// Turns a checked level into the scene document the engine's scene builder reads: streets,
// blocks, water, parks and the map's walls from the tile map; the taxi, the passenger groups,
// the HUD, the cameras and the light; then every placement, each copied from its template
// (game/levels/level_pieces.h). The ".level" scene format registered here does it while the
// scene loads, so no generated scene file is kept anywhere.
#include "engine/core/math.h"
#include "engine/core/types.h"
#include "game/levels/level_file.h"

namespace game::levels {

/// Where each piece of the level went, for the map picture and the level's figures.
struct LevelLayout {
    eng::Vec2 taxi{0};
    struct Fare {
        eng::Vec2 pickup{0}, destination{0};
    };
    std::vector<Fare> fares;
    eng::Vec2 finish{0};
};

/// The scene document of `level` ({"objects": [...]}).
eng::Json buildLevelScene(const Level& level, LevelLayout* layout = nullptr);

/// Scene files ending in ".level" are level files from now on.
void registerLevelFormat();

}  // namespace game::levels
