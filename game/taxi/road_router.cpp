/*
 * Turns a scene's road tiles into a graph and searches it for the shortest drivable route. The
 * constructor links tiles that share an edge; plan then finds the tiles under both ends, lets path
 * search between them, and converts the tile sequence into world points. After construction only
 * the closed flags change: avoid sets them, and they hold for every later plan until the next
 * avoid.
 */
#include "game/taxi/road_router.h"

#include <algorithm>
#include <limits>
#include <queue>
#include <string_view>

#include "engine/core/scene.h"
#include "engine/render/components.h"
#include "engine/render/model_library.h"

namespace game {

namespace {
// The street tile model; levels lay their streets out of it.
constexpr std::string_view kRoadModel = "road";
// Tiles closer than this count as touching; shared edges shorter than this are corners only.
constexpr float kTouch = 0.5f;
// Two tiles meeting only at a corner overlap by about 0 on both axes, so this minimum leaves them
// unlinked.
constexpr float kMinEdge = 2.0f;

// World z becomes the y of the 2D vector, so min.y and max.y of a tile are z values.
eng::Vec2 flat(const eng::Vec3& v) { return {v.x, v.z}; }

float distanceTo(const RoadTile& t, eng::Vec2 p) {
    const eng::Vec2 c = glm::clamp(p, t.min, t.max);
    return glm::distance(c, p);
}

/// Like distanceTo, but negative inside: minus the distance to the nearest edge.
float signedDistanceTo(const RoadTile& t, eng::Vec2 p) {
    // For a tile from 0 to 10 on both axes, the point (3, 5) gives -3 and (12, 5) gives 2.
    if (!t.contains(p)) return distanceTo(t, p);
    return -std::min({p.x - t.min.x, t.max.x - p.x, p.y - t.min.y, t.max.y - p.y});
}

/// The road model's footprint in its own space.
void modelBounds(eng::Vec3& lo, eng::Vec3& hi) {
    static eng::Vec3 min{-5, 0, -5}, max{5, 0, 5};
    static bool read = false;
    if (!read) {
        // Set before the attempt, so a model that can't be built is tried once and the 10 by 10
        // default stays in use.
        read = true;
        eng::Mesh mesh;
        if (eng::buildModel(kRoadModel, mesh) && !mesh.vertices.empty()) mesh.bounds(min, max);
    }
    lo = min;
    hi = max;
}
}  // namespace

// The sizes are read from tiles_, not from the moved-from parameter, which relies on tiles_ being
// declared first.
RoadRouter::RoadRouter(std::vector<RoadTile> tiles)
    : tiles_(std::move(tiles)), links_(tiles_.size()), closed_(tiles_.size(), false) {
    for (size_t a = 0; a < tiles_.size(); ++a)
        for (size_t b = a + 1; b < tiles_.size(); ++b) {
            const RoadTile& s = tiles_[a];
            const RoadTile& t = tiles_[b];
            const float overlapX = std::min(s.max.x, t.max.x) - std::max(s.min.x, t.min.x);
            const float overlapZ = std::min(s.max.y, t.max.y) - std::max(s.min.y, t.min.y);
            // Tiles spanning x 0 to 10 and 10 to 20 with the same 10 m of z overlap by 0 and 10,
            // and are linked. A gap of 0.4 between them still passes, as -0.4 is above -kTouch.
            if ((overlapX >= -kTouch && overlapZ >= kMinEdge) || (overlapZ >= -kTouch && overlapX >= kMinEdge)) {
                links_[a].push_back(static_cast<int>(b));
                links_[b].push_back(static_cast<int>(a));
            }
        }
}

RoadRouter RoadRouter::fromScene(const eng::Scene& scene) {
    eng::Vec3 lo, hi;
    modelBounds(lo, hi);
    std::vector<RoadTile> tiles;
    for (const eng::GameObject* o : scene.allObjects()) {
        if (!o->activeInHierarchy()) continue;
        const eng::MeshRenderer* r = o->getComponent<eng::MeshRenderer>().get();
        if (!r || r->mesh != kRoadModel) continue;
        RoadTile t;
        // Starts inside out, so the first corner replaces both limits.
        t.min = eng::Vec2(std::numeric_limits<float>::max());
        t.max = eng::Vec2(std::numeric_limits<float>::lowest());
        // All four corners are needed because a rotated tile may have any of them outermost. The
        // result is an axis-aligned box: a 10 by 10 tile turned 45 degrees gets one about 14.1
        // wide.
        for (float x : {lo.x, hi.x})
            for (float z : {lo.z, hi.z}) {
                const eng::Vec2 p = flat(o->transformPoint({x, 0, z}));
                t.min = glm::min(t.min, p);
                t.max = glm::max(t.max, p);
            }
        t.y = o->position().y;
        tiles.push_back(t);
    }
    return RoadRouter(std::move(tiles));
}

int RoadRouter::tileAt(eng::Vec2 p) const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < tiles_.size(); ++i) {
        // Inside counts as distance 0; among overlapping tiles the one whose centre is nearest.
        const float d = distanceTo(tiles_[i], p) * 1000 + glm::distance(tiles_[i].centre(), p);
        // A NaN distance fails this comparison for every tile and leaves best at -1, which plan
        // checks for.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

eng::Vec2 RoadRouter::portal(int a, int b) const {
    const RoadTile& s = tiles_[static_cast<size_t>(a)];
    const RoadTile& t = tiles_[static_cast<size_t>(b)];
    // If the tiles have a small gap, lo exceeds hi on that axis, yet the average still lands
    // mid-gap.
    const eng::Vec2 lo = glm::max(s.min, t.min), hi = glm::min(s.max, t.max);
    return (lo + hi) * 0.5f;
}

std::vector<int> RoadRouter::path(int start, int goal, eng::Vec2 from, eng::Vec2 heading, eng::Vec2 to,
                                  bool keepOff) const {
    // A target on the car's own tile but behind it falls through to the search, which leads out
    // and back in.
    if (start == goal && glm::dot(to - from, heading) >= 0) return {start};
    // Dijkstra over (tile, tile it was entered from); a state's point is where it was entered.
    const int n = static_cast<int>(tiles_.size());
    // The + 1 gives "no previous tile" (-1) column 0. With 4 tiles, tile 2 entered from 1 is 2 * 5
    // + 1 + 1 = 12, and decoding gives 12 / 5 = 2 and 12 % 5 - 1 = 1.
    const auto id = [n](int tile, int cameFrom) { return static_cast<size_t>(tile * (n + 1) + cameFrom + 1); };
    const size_t states = static_cast<size_t>(n) * static_cast<size_t>(n + 1);
    std::vector<float> cost(states, std::numeric_limits<float>::max());
    std::vector<int> previous(states, -1);  // the state before, as an id
    using Item = std::pair<float, int>;
    // std::greater puts the cheapest state on top.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    cost[id(start, -1)] = 0;
    open.push({0, static_cast<int>(id(start, -1))});
    int best = -1;
    float bestCost = std::numeric_limits<float>::max();
    while (!open.empty()) {
        const auto [c, state] = open.top();
        open.pop();
        // Skips entries outdated by a cheaper push, and states that can't beat the best total
        // since distances never shrink a cost.
        if (c > cost[static_cast<size_t>(state)] || c >= bestCost) continue;
        const int tile = state / (n + 1), cameFrom = state % (n + 1) - 1;
        const eng::Vec2 at = cameFrom < 0 ? from : portal(cameFrom, tile);
        // The first arrival need not win: the last leg depends on the gate used, so other entries
        // to the goal are still compared. The cameFrom test lets a start on the goal tile be
        // expanded.
        if (tile == goal && cameFrom >= 0) {
            const float total = c + glm::distance(at, to);
            if (total < bestCost) {
                bestCost = total;
                best = state;
            }
            continue;
        }
        for (int next : links_[static_cast<size_t>(tile)]) {
            if (next == cameFrom) continue;
            // The goal is exempt, and the start is expanded without this test, so closed tiles can
            // still hold either end.
            if (keepOff && next != goal && closed_[static_cast<size_t>(next)]) continue;
            const eng::Vec2 gate = portal(tile, next);
            // Applies to the first step only; a gate exactly abeam gives 0 and is refused too.
            if (cameFrom < 0 && glm::dot(gate - from, heading) <= 0) continue;
            const float step = c + glm::distance(at, gate);
            const size_t s = id(next, tile);
            if (step < cost[s]) {
                cost[s] = step;
                previous[s] = state;
                open.push({step, static_cast<int>(s)});
            }
        }
    }
    std::vector<int> out;
    // Walks back to the start state, whose previous is -1. If the goal was never reached, best is
    // -1 and the list stays empty.
    for (int state = best; state >= 0; state = previous[static_cast<size_t>(state)]) out.push_back(state / (n + 1));
    std::reverse(out.begin(), out.end());
    return out;
}

size_t RoadRouter::avoid(const std::vector<eng::Vec2>& hazards, float margin) {
    size_t n = 0;
    for (size_t i = 0; i < tiles_.size(); ++i) {
        // Each call overwrites every flag, so an empty hazard list reopens all tiles. With margin
        // -2, a hazard 3 m inside an edge (-3) closes the tile, while one 1 m inside (-1) doesn't.
        closed_[i] = std::any_of(hazards.begin(), hazards.end(),
                                 [&](eng::Vec2 h) { return signedDistanceTo(tiles_[i], h) <= margin; });
        n += closed_[i] ? 1 : 0;
    }
    return n;
}

RoadRoute RoadRouter::plan(const eng::Vec3& from, const eng::Vec3& heading, const eng::Vec3& to) const {
    RoadRoute route;
    if (tiles_.empty()) return route;
    const eng::Vec2 start = flat(from), goal = flat(to);
    // A point with no place (a broken position) lies on no tile: no route rather than a crash.
    const int first = tileAt(start), last = tileAt(goal);
    if (first < 0 || last < 0) return route;
    std::vector<int> tiles = path(first, last, start, flat(heading), goal, true);
    // No way round the hazards: better through them than not at all.
    if (tiles.empty()) tiles = path(first, last, start, flat(heading), goal, false);
    if (tiles.empty()) return route;
    // Tiles A, B, C give edge AB, centre of B, edge BC, then the target. The last tile's centre is
    // left out, and a single tile gives the target alone.
    for (size_t i = 0; i + 1 < tiles.size(); ++i) {
        const RoadTile& next = tiles_[static_cast<size_t>(tiles[i + 1])];
        const eng::Vec2 edge = portal(tiles[i], tiles[i + 1]);
        route.points.push_back({edge.x, next.y, edge.y});
        if (i + 2 < tiles.size()) route.points.push_back({next.centre().x, next.y, next.centre().y});
    }
    route.points.push_back(to);
    eng::Vec3 at = from;
    for (const eng::Vec3& p : route.points) {
        // Measured on the ground plane from the car's position, so height differences add nothing.
        route.length += glm::distance(flat(at), flat(p));
        at = p;
    }
    route.found = true;
    return route;
}

}  // namespace game
