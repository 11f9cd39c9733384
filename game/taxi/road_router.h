#pragma once
// Routes on a level's street grid. The streets are the road tiles the level is built from
// (objects drawn with the road model); two tiles are linked where they touch along an edge. A
// route runs through the middle of the shared edges and the centres of the tiles between, so it
// follows the streets and turns at the crossings. Routes never turn about: the first step leads
// ahead of the car and no step goes straight back into the tile it came from, so a target
// behind the car is reached round the block.
#include <vector>

#include "engine/core/math.h"

namespace eng {
class Scene;
}

namespace game {

/// A road tile's footprint on the ground plane (x, z) and its height.
struct RoadTile {
    eng::Vec2 min{0}, max{0};
    float y = 0;
    eng::Vec2 centre() const { return (min + max) * 0.5f; }
    bool contains(eng::Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

struct RoadRoute {
    bool found = false;
    std::vector<eng::Vec3> points;  ///< ends on the target
    float length = 0;               ///< metres
};

class RoadRouter {
public:
    explicit RoadRouter(std::vector<RoadTile> tiles);
    /// The active road tiles of `scene`.
    static RoadRouter fromScene(const eng::Scene& scene);

    /// From `from` (the car, facing `heading`) to `to`. Not found when no route leads there.
    RoadRoute plan(const eng::Vec3& from, const eng::Vec3& heading, const eng::Vec3& to) const;
    size_t tileCount() const { return tiles_.size(); }
    const std::vector<RoadTile>& tiles() const { return tiles_; }
    /// Keeps routes off the tiles within `margin` of any of `hazards` (ground plane x, z; a
    /// negative margin: that deep inside the tile),
    /// unless the route starts or ends there or no route leads round them. Returns how many
    /// tiles are closed.
    size_t avoid(const std::vector<eng::Vec2>& hazards, float margin);

private:
    int tileAt(eng::Vec2 p) const;  // the tile holding p, else the nearest
    eng::Vec2 portal(int a, int b) const;
    std::vector<int> path(int start, int goal, eng::Vec2 from, eng::Vec2 heading, eng::Vec2 to, bool keepOff) const;

    std::vector<RoadTile> tiles_;
    std::vector<std::vector<int>> links_;
    std::vector<bool> closed_;  // tiles routes keep off (see avoid)
};

}  // namespace game
