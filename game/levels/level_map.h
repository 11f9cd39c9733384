#pragma once
// A level seen from above, for designers and the level docs: the tile map in colour, the taxi's
// start and heading, each fare's pickup (yellow) and destination (green) with its number, the
// finish (chequered), traffic loops (red), speed zones and props.
#include "engine/core/scene.h"
#include "engine/render/picture_art.h"
#include "game/levels/level_file.h"

namespace game::levels {

/// The level's numbers the docs show.
struct LevelFigures {
    int groups = 0;
    int fareMetres = 0;    // pickup to destination along the streets, all fares together
    int routeMetres = 0;   // the whole drive: start, every fare in file order, the finish
    int trafficCars = 0;
    int timeLimit = 0;     // seconds, 0 for none
};

LevelFigures figuresOf(const Level& level);

/// `pixels` a cell, north up.
eng::Picture paintLevelMap(const Level& level, int pixels = 20);

/// A scene written by hand (not from a level file), drawn from what it holds: road tiles,
/// water, solid blocks, the stops of its roster, the finish, the taxi and the traffic; with its
/// figures. 2 pixels a metre, north up.
eng::Picture paintSceneMap(const eng::Scene& scene, LevelFigures& figures);

}  // namespace game::levels
