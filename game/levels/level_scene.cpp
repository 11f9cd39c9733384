/*
 * Turns a parsed level into the JSON of a scene: a tree of objects, many of them copies of
 * templates with their own position, scale and component fields. A single-use builder runs one
 * pass per layer over the tile grid and the placement lists, and the passes append to one shared
 * object list. Some passes lean on earlier ones: the HUD's roster comes from the names the
 * passenger groups were given, and the closing log line from the pieces found absent on the way.
 * Objects find one another by name path, so names written in one pass are repeated as text in
 * others. A caller may also ask for the key ground points, and a registered format handler runs
 * the same build whenever a .level source is loaded.
 */
#include "game/levels/level_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "engine/core/log.h"
#include "engine/render/models_ramps.h"
#include "engine/scene/scene_formats.h"
#include "game/levels/level_pieces.h"
#include "game/state/contract.h"
#include "game/taxi/DriveScript.h"
#include "game/taxi/HudCameraScript.h"

namespace game::levels {

using eng::Json;

namespace {

constexpr const char* kLog = "level";
// Flat surfaces are stacked a few millimetres apart so that they don't flicker through each other:
// ground at 0, pavement at 0.005, road at 0.01, zone bands at 0.012, crossings at 0.014 and water
// at 0.015. Moving one of these heights means checking it against its neighbours in that list.
constexpr float kRoadY = 0.01f;
constexpr float kPaveY = 0.005f;
constexpr float kNarrow = 0.6f;  // a narrow street's width, as a share of a cell
constexpr float kTaxiY = 0.62f;  // the taxi's origin above the road (see its template)

using Rgb = std::array<float, 3>;

Json colour(const Rgb& c) { return Json::array({c[0], c[1], c[2], 1}); }
Json vec(float x, float y, float z) { return Json::array({x, y, z}); }

/// A stable pseudo-random number in [0, 1) for a cell, so a level looks the same every load.
float noise(int a, int b, int salt = 0) {
    // The arithmetic is unsigned on purpose: it wraps round on overflow, where signed
    // multiplication would be undefined. The salt gives one cell several unrelated numbers, so a
    // new use should take a salt of its own or it will move in step with an old one.
    uint32_t h = static_cast<uint32_t>(a) * 73856093u ^ static_cast<uint32_t>(b) * 19349663u ^
                 static_cast<uint32_t>(salt) * 83492791u;
    // The shifts fold the high bits down, because the result keeps just the low 16.
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The largest result is 65535 / 65536, just under 1. Callers count on that when they multiply
    // by a table's size and truncate to get an index: with 5 colours the highest index is 4.
    return static_cast<float>(h & 0xffffu) / 65536.0f;
}

struct Style {
    Rgb ground, pavement, park, lawn;
    std::vector<Rgb> walls;  // building colours
};

// The braces fill Style by position: ground, pavement, park, lawn, then the list of wall colours.
// The first four have the same type, so reordering the fields would swap colours without a compile
// error.
Style styleOf(District d) {
    switch (d) {
        case District::Downtown:
            return {{0.5f, 0.52f, 0.5f}, {0.66f, 0.66f, 0.64f}, {0.33f, 0.55f, 0.28f}, {0.45f, 0.66f, 0.36f},
                    {{0.7f, 0.76f, 0.84f}, {0.86f, 0.8f, 0.7f}, {0.6f, 0.66f, 0.74f}, {0.8f, 0.82f, 0.86f},
                     {0.92f, 0.7f, 0.55f}}};
        case District::Harbour:
            return {{0.52f, 0.5f, 0.45f}, {0.62f, 0.6f, 0.55f}, {0.36f, 0.52f, 0.3f}, {0.48f, 0.6f, 0.38f},
                    {{0.72f, 0.4f, 0.3f}, {0.35f, 0.55f, 0.6f}, {0.8f, 0.7f, 0.5f}, {0.55f, 0.6f, 0.65f}}};
        case District::Suburb:
            return {{0.4f, 0.62f, 0.32f}, {0.7f, 0.68f, 0.62f}, {0.3f, 0.55f, 0.25f}, {0.46f, 0.7f, 0.36f},
                    {{0.95f, 0.9f, 0.75f}, {0.85f, 0.65f, 0.55f}, {0.7f, 0.82f, 0.9f}, {0.95f, 0.8f, 0.85f},
                     {0.8f, 0.88f, 0.7f}}};
    }
    return {};
}

const Rgb kAsphalt = {0.23f, 0.23f, 0.25f};  // the road model's own grey
const Rgb kContainers[] = {{0.75f, 0.25f, 0.15f}, {0.2f, 0.45f, 0.7f}, {0.2f, 0.6f, 0.35f}, {0.9f, 0.7f, 0.15f}};

/// Builds the object list; one method per layer of the level.
class Builder {
public:
    // The level is held by reference and must outlive the builder. The layout may be null, and the
    // passes that fill it test for that first.
    Builder(const Level& level, LevelLayout* layout) : l_(level), style_(styleOf(level.district)), layout_(layout) {}

    // The order matters in places. groups() must run before hud(), which copies the names it
    // collected; flow() comes after hud() for the drawing order; missing() comes last so that it
    // sees the pieces the other passes noted as absent. The object list is moved out at the end,
    // so a builder can be used once.
    Json build() {
        ground();
        streets();
        blocks();
        water();
        edge();
        zones();
        barriers();
        groups();
        taxi();
        people();
        hud();
        camera();
        light();
        finish();
        roadside();
        ponds();
        closures();
        traffic();
        oneWays();
        lights();
        streetThings();
        checkpoints();
        helicopter();
        flow();
        missing();
        return Json{{"objects", std::move(objects_)}};
    }

private:
    // --- helpers ------------------------------------------------------------------------------

    float x(float col) const { return l_.worldX(col); }
    float z(float row) const { return l_.worldZ(row); }
    // A Vec2 in this class is a point or direction on the ground: its x is world x and its y is
    // world z. That is why positions are written as vec(at.x, height, at.y).
    eng::Vec2 centre(Cell c) const { return {x(static_cast<float>(c.col)), z(static_cast<float>(c.row))}; }

    /// A copy of the template of `piece`; null when the piece has no template yet.
    Json copy(std::string_view piece, const std::string& name) {
        // An empty name means that the piece is not in the table or has no template yet. Either
        // way it goes into a set, so missing() names it once however many copies were asked for.
        // Passes that can do without the piece, such as roadside() and ponds(), test for null
        // before they fill in any field.
        const std::string_view t = templateOf(piece);
        if (t.empty()) {
            absent_.insert(std::string(piece));
            return nullptr;
        }
        return Json{{"template", std::string(t)}, {"name", name}};
    }

    bool street(int col, int row) const { return l_.streetAt({col, row}); }
    // The bounds test stands first, so a neighbour beyond the map's edge counts as no match and
    // its tile is never read.
    bool tileIs(int col, int row, Tile t) const { return l_.inside({col, row}) && l_.at({col, row}) == t; }

    /// The direction (unit cell step) towards a pavement beside `c`, across its street first.
    std::optional<std::pair<int, int>> pavementSide(Cell c) const {
        // A street neighbour to the east or west makes this count as running along x, and so does
        // a crossing. The sides are then tried south, north, east, west; for a street running
        // north to south it is east, west, south, north. Where both sides are paved, the first in
        // that order wins.
        const bool alongX = street(c.col - 1, c.row) || street(c.col + 1, c.row);
        std::vector<std::pair<int, int>> order = alongX ? std::vector<std::pair<int, int>>{{0, 1}, {0, -1}, {1, 0}, {-1, 0}}
                                                        : std::vector<std::pair<int, int>>{{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (auto [dc, dr] : order)
            if (l_.inside({c.col + dc, c.row + dr}) && isPavement(l_.at({c.col + dc, c.row + dr}))) return std::pair{dc, dr};
        return std::nullopt;
    }

    /// The pavement a spot stands on: the side its line names, else pavementSide of its cell.
    std::optional<std::pair<int, int>> pavementSide(const Spot& s) const {
        // Indexed by the number behind the side's enum value, so the order here must stay that of
        // the enum: north, east, south, west. Rows grow southwards, which makes north a row step
        // of -1. A side named in the level is taken as it stands, without a look at the tile
        // there.
        static constexpr std::pair<int, int> steps[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        if (s.side) return steps[static_cast<int>(*s.side)];
        return pavementSide(s.cell);
    }

    /// The spot's point on its street: its cell's centre moved along the street by the decimals
    /// its COLUMN,ROW carries (at a crossing, either way).
    eng::Vec2 point(const Spot& s) const {
        // On a street along x the row's decimals are dropped, on one along z the column's, so a
        // spot can't slide sideways off its street. With dc = 0.3 on a street along x the point
        // moves 0.3 of a cell east; with dr = 0.3 on one along z it moves 0.3 of a cell south,
        // hence the minus sign.
        const Run run = runOf(s.cell);
        const float dx = run == Run::AlongZ ? 0 : s.dc * kCell, dz = run == Run::AlongX ? 0 : -s.dr * kCell;
        return centre(s.cell) + eng::Vec2(dx, dz);
    }

    /// World direction of a cell step (rows grow southwards, z northwards).
    static eng::Vec2 step(std::pair<int, int> d) { return {static_cast<float>(d.first), -static_cast<float>(d.second)}; }
    // Degrees clockwise from north: (0, 1) gives 0, east (1, 0) gives 90, south 180 and west -90.
    // The arguments are x first, then z, the reverse of the usual atan2 order, because yaw is
    // measured from the z axis. The factor turns radians into degrees.
    static float yawOf(eng::Vec2 dir) { return std::atan2(dir.x, dir.y) * 57.29578f; }

    /// Half the asphalt's width in the cell.
    float halfRoad(Cell c) const { return l_.at(c) == Tile::Narrow ? kCell * kNarrow * 0.5f : kCell * 0.5f; }

    // --- the ground and the streets -----------------------------------------------------------

    void ground() {
        const float margin = 4;  // cells of ground beyond the walls, so the edge never shows
        // The walls of edge() stand evenly round the origin and no position is set here, so the
        // margin is shared between opposite sides: a map of 30 x 20 cells gets a plane of 34 x 24,
        // two cells more on each side. The collider is a metre thick and sunk by half of that,
        // which puts its top at height 0, level with the plane.
        objects_.push_back({{"name", "Ground"},
                            {"scale", vec(static_cast<float>(l_.width) + margin, 1, static_cast<float>(l_.height) + margin)},
                            {"components", Json::array({{{"type", "MeshRenderer"}, {"mesh", "plane"},
                                                         {"material", {{"color", colour(style_.ground)}}}},
                                                        {{"type", "BoxCollider"}, {"size", vec(10, 1, 10)},
                                                         {"center", vec(0, -0.5f, 0)}}})}});
    }

    enum class Run { AlongX, AlongZ, Node };

    // Node covers three cases: a crossing, a corner and a lone cell with no street beside it. A
    // dead end still counts as straight, since it has neighbours on one axis. A street two cells
    // wide has neighbours on both axes in its cells, so it comes out as nodes and is not merged
    // into stretches.
    Run runOf(Cell c) const {
        const bool ex = street(c.col - 1, c.row) || street(c.col + 1, c.row);
        const bool ez = street(c.col, c.row - 1) || street(c.col, c.row + 1);
        if (ex && !ez) return Run::AlongX;
        if (ez && !ex) return Run::AlongZ;
        return Run::Node;
    }

    /// Streets as few road tiles as the map allows: one per straight stretch of one kind, one
    /// per crossing or corner. The autopilot's router links tiles that touch.
    void streets() {
        Json list = Json::array();
        int n = 0;
        // One flag per cell, row after row, marking cells that already have their tile. Without it
        // the second cell of a stretch would start another tile on top of the first.
        std::vector<bool> done(l_.tiles.size(), false);
        const auto idx = [&](int c, int r) { return static_cast<size_t>(r * l_.width + c); };
        for (int r = 0; r < l_.height; ++r)
            for (int c = 0; c < l_.width; ++c) {
                if (done[idx(c, r)] || !street(c, r)) continue;
                const Tile kind = l_.at({c, r});
                // Ramps and decks are never merged, because each cell carries a solid model of its
                // own. They share the counter n with the flat tiles, so no number is used twice.
                if (isRaised(kind)) {
                    done[idx(c, r)] = true;
                    list.push_back(raised({c, r}, ++n));
                    continue;
                }
                const Run run = runOf({c, r});
                int len = 1;
                // The scan goes east along a row and then south, so the first cell met in a
                // stretch is its west or north end, and growing it east or south is enough to take
                // in the whole of it. A change of tile kind or a node ends the stretch.
                if (run != Run::Node) {
                    const int dc = run == Run::AlongX, dr = run == Run::AlongZ;
                    while (street(c + dc * len, r + dr * len) && l_.at({c + dc * len, r + dr * len}) == kind &&
                           runOf({c + dc * len, r + dr * len}) == run)
                        ++len;
                    for (int k = 0; k < len; ++k) done[idx(c + dc * k, r + dr * k)] = true;
                } else {
                    done[idx(c, r)] = true;
                }
                // Half the distance from the first cell to the last, in cells. A stretch of 4
                // cells starting at column 2 covers columns 2 to 5; mid is 1.5 and its centre is
                // column 3.5.
                const float mid = (static_cast<float>(len) - 1) * 0.5f;
                const float cx = run == Run::AlongX ? x(static_cast<float>(c) + mid) : x(static_cast<float>(c));
                const float cz = run == Run::AlongZ ? z(static_cast<float>(r) + mid) : z(static_cast<float>(r));
                // A narrow street widens to the full cell at a crossing or corner, so that its
                // tile still reaches the tiles on the sides.
                const float width = kind == Tile::Narrow && run != Run::Node ? kNarrow : 1;
                Json road = copy("road", "Street " + std::to_string(++n));
                road["position"] = vec(cx, kRoadY, cz);
                // The tile's length is its local z axis. A stretch along x is turned by 90
                // degrees, and the scale below can put the length in z for both directions.
                if (run == Run::AlongX) road["rotation"] = vec(0, 90, 0);
                road["scale"] = vec(width, 1, static_cast<float>(len));
                list.push_back(std::move(road));
                if (run == Run::Node) {
                    // Plain asphalt over a crossing, so the street's lines stop at its edges.
                    list.push_back({{"name", "Crossing " + std::to_string(n)},
                                    {"position", vec(cx, kRoadY + 0.004f, cz)},
                                    {"scale", vec(0.99f, 1, 0.99f)},
                                    {"components", Json::array({{{"type", "MeshRenderer"}, {"mesh", "plane"},
                                                                 {"material", {{"color", colour(kAsphalt)}}}}})}});
                }
                // A full-width strip of pavement lies under the narrow asphalt, 5 mm lower. With
                // the road at 0.6 of the cell, a strip of 0.2 shows on either side. A node needs
                // none, as its asphalt fills the cell.
                if (kind == Tile::Narrow && run != Run::Node) {
                    Json pave = copy("pavement", "Kerb " + std::to_string(n));
                    pave["position"] = vec(cx, kPaveY, cz);
                    if (run == Run::AlongX) pave["rotation"] = vec(0, 90, 0);
                    pave["scale"] = vec(1, 1, static_cast<float>(len));
                    pave["components"] = Json::array({{{"type", "MeshRenderer"}, {"material", {{"color", colour(style_.pavement)}}}}});
                    list.push_back(std::move(pave));
                }
                if (kind == Tile::Bridge) railings({c, r}, run, len, list);
            }
        objects_.push_back({{"name", "Streets"}, {"children", std::move(list)}});
    }

    /// A ramp (a wedge rising towards its deck) or a cell of raised deck, each its own solid
    /// model, with a road tile on its surface that the autopilot's router links like any other.
    Json raised(Cell c, int n) {
        const bool ramp = l_.at(c) == Tile::Ramp;
        const eng::Vec2 at = centre(c);
        // Direction is judged by east and west neighbours alone, so a raised cell with a street on
        // one of those sides is taken to run along x even if it has others to the north or south.
        const bool alongX = street(c.col - 1, c.row) || street(c.col + 1, c.row);
        float yaw = alongX ? 90.0f : 0.0f;
        Json surface = copy("road", "Surface");
        if (ramp) {
            // Facing up the slope: towards the deck at its top.
            const std::pair<int, int> up = alongX ? (tileIs(c.col + 1, c.row, Tile::Deck) ? std::pair{1, 0} : std::pair{-1, 0})
                                                  : (tileIs(c.col, c.row - 1, Tile::Deck) ? std::pair{0, -1} : std::pair{0, 1});
            // The whole object is turned to face uphill, so the surface below can be tilted about
            // its own x axis without regard to the compass direction.
            yaw = yawOf(step(up));
            // The tile has to lie along the slope, so it is tilted by the ramp's angle, lifted to
            // half its height and stretched to the length of the incline. With a height of 3 and a
            // cell of 4, for example, the incline would be 5 long, the stretch 1.25 and the angle
            // about 37 degrees. The extra 2 cm keep the tile clear of the wedge.
            const float slope = std::atan2(eng::kRampHeight, kCell) * 57.29578f;
            surface["position"] = vec(0, eng::kRampHeight * 0.5f + 0.02f, 0);
            surface["rotation"] = vec(-slope, 0, 0);
            surface["scale"] = vec(1, 1, std::hypot(eng::kRampHeight, kCell) / kCell);
        } else {
            surface["position"] = vec(0, 0.01f, 0);
        }
        const char* model = ramp ? "ramp" : "deck";
        // A ramp has its origin at ground level, a deck at the height of its driving surface. That
        // is why the deck's road tile sits just 0.01 above its parent, and why the water below has
        // to be moved down by the full ramp height.
        Json o = {{"name", std::string(ramp ? "Ramp " : "Deck ") + std::to_string(n)},
                  {"position", vec(at.x, ramp ? 0.0f : eng::kRampHeight, at.y)},
                  {"rotation", vec(0, yaw, 0)},
                  {"components", Json::array({{{"type", "MeshRenderer"}, {"mesh", model}, {"material", {{"color", colour({1, 1, 1})}}}},
                                              {{"type", "MeshCollider"}, {"mesh", model}}})},
                  {"children", Json::array({std::move(surface)})}};
        // The canal or the lake runs on under a deck that spans it.
        const bool overWater = alongX ? tileIs(c.col, c.row - 1, Tile::Water) || tileIs(c.col, c.row + 1, Tile::Water)
                                      : tileIs(c.col - 1, c.row, Tile::Water) || tileIs(c.col + 1, c.row, Tile::Water);
        // The water is a child of the deck, so its height is relative: the ramp height taken off
        // again leaves 0.015 above the ground, the level at which water() lays its own planes.
        if (!ramp && overWater)
            o["children"].push_back({{"name", "Water Below"},
                                     {"position", vec(0, 0.015f - eng::kRampHeight, 0)},
                                     {"components", Json::array({{{"type", "MeshRenderer"}, {"mesh", "water"}}})}});
        return o;
    }

    /// Railings along a bridge's open sides keep the taxi out of the water.
    void railings(Cell first, Run run, int len, Json& list) {
        // For a node both steps are 0, which works because its length is 1: the loop sees just the
        // one cell. A side with a street next to it stays open, so the ends of the bridge and any
        // branch can be driven through.
        const int dc = run == Run::AlongX, dr = run == Run::AlongZ;
        for (int k = 0; k < len; ++k) {
            const Cell c{first.col + dc * k, first.row + dr * k};
            for (auto [sc, sr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                if (street(c.col + sc, c.row + sr)) continue;
                const eng::Vec2 d = step({sc, sr});
                const eng::Vec2 at = centre(c) + d * (kCell * 0.5f - 0.2f);
                // The counter is a member and not a local, because this method runs once per
                // bridge stretch and the numbers must go on from one to the next.
                Json rail = copy("wall", "Railing " + std::to_string(++railings_));
                rail["position"] = vec(at.x, 0.45f, at.y);
                // A rail on the east or west side is thin in x and as long as the cell in z; on
                // the north or south side it is the other way round. Its height of 0.9 with the
                // centre at 0.45 puts its foot on the ground.
                rail["scale"] = sc != 0 ? vec(0.3f, 0.9f, kCell) : vec(kCell, 0.9f, 0.3f);
                rail["components"] = Json::array({{{"type", "MeshRenderer"}, {"material", {{"color", colour({0.85f, 0.85f, 0.8f})}}}}});
                list.push_back(std::move(rail));
            }
        }
    }

    // --- blocks: pavements, buildings, parks ----------------------------------------------------

    /// Row runs of cells for which `want` holds, as (row, first column, length).
    template <class F>
    std::vector<std::array<int, 3>> rowRuns(F want) const {
        // Runs stop at the end of a row and are never joined with the row below. For tiles B B . B
        // and a test for B, the row gives two entries: first column 0 with length 2, and first
        // column 3 with length 1. Together the runs cover each matching cell exactly once.
        std::vector<std::array<int, 3>> out;
        for (int r = 0; r < l_.height; ++r)
            for (int c = 0; c < l_.width;) {
                if (!want(l_.at({c, r}))) {
                    ++c;
                    continue;
                }
                int len = 1;
                while (c + len < l_.width && want(l_.at({c + len, r}))) ++len;
                out.push_back({r, c, len});
                c += len;
            }
        return out;
    }

    void surface(Json& list, const std::string& name, const std::array<int, 3>& run, const Rgb& rgb) {
        // The plane is one cell wide at scale 1, so the run's length serves as the scale. Its
        // centre lies half of (length - 1) past the first column: 3 cells from column 4 are
        // centred on column 5.
        const auto [r, c, len] = run;
        list.push_back({{"name", name},
                        {"position", vec(x(static_cast<float>(c) + (static_cast<float>(len) - 1) * 0.5f), kPaveY, z(static_cast<float>(r)))},
                        {"scale", vec(static_cast<float>(len), 1, 1)},
                        {"components", Json::array({{{"type", "MeshRenderer"}, {"mesh", "plane"},
                                                     {"material", {{"color", colour(rgb)}}}}})}});
    }

    void blocks() {
        // Plazas share the pavement strip with buildings, so a run goes on across both. The
        // counter also goes on from pavements to parks to lawns, which keeps the numbers of the
        // surfaces distinct.
        Json list = Json::array();
        int n = 0;
        for (const auto& run : rowRuns([](Tile t) { return t == Tile::Building || t == Tile::Plaza; }))
            surface(list, "Pavement " + std::to_string(++n), run, style_.pavement);
        for (const auto& run : rowRuns([](Tile t) { return t == Tile::Park; }))
            surface(list, "Park " + std::to_string(++n), run, style_.park);
        for (const auto& run : rowRuns([](Tile t) { return t == Tile::Lawn; }))
            surface(list, "Lawn " + std::to_string(++n), run, style_.lawn);
        buildings(list);
        blockWalls(list);
        trees(list);
        lamps(list);
        objects_.push_back({{"name", "Blocks"}, {"children", std::move(list)}});
    }

    /// Whole 2 x 2 squares of building cells take one big building, the rest one each.
    void buildings(Json& list) {
        std::vector<bool> used(l_.tiles.size(), false);
        // The tile test comes first, as it includes the bounds check: the flag is then read just
        // for cells on the map. That lets the callers probe one column or row past the edge.
        const auto free = [&](int c, int r) {
            return tileIs(c, r, Tile::Building) && !used[static_cast<size_t>(r * l_.width + c)];
        };
        int n = 0;
        for (int r = 0; r < l_.height; ++r)
            for (int c = 0; c < l_.width; ++c) {
                if (!free(c, r)) continue;
                // About four in five free squares become one big building; the noise breaks up the
                // rest so that large blocks don't look uniform. If the draw fails, this cell gets
                // a small building and the next cell tries for a square of its own.
                const bool big = free(c + 1, r) && free(c, r + 1) && free(c + 1, r + 1) && noise(c, r, 7) < 0.8f;
                const int size = big ? 2 : 1;
                for (int dr = 0; dr < size; ++dr)
                    for (int dc = 0; dc < size; ++dc) used[static_cast<size_t>((r + dr) * l_.width + c + dc)] = true;
                // The middle of a 2 x 2 square lies half a cell east and south of its first cell's
                // centre.
                const float off = big ? 0.5f : 0;
                building(list, ++n, x(static_cast<float>(c) + off), z(static_cast<float>(r) + off), big, c, r);
            }
    }

    /// One invisible box per rectangle of building cells, a metre inside its pavement: a few
    /// dozen static colliders instead of one a building, which keeps the physics step short.
    void blockWalls(Json& list) {
        std::vector<bool> used(l_.tiles.size(), false);
        const auto free = [&](int c, int r) {
            return tileIs(c, r, Tile::Building) && !used[static_cast<size_t>(r * l_.width + c)];
        };
        int n = 0;
        for (int r = 0; r < l_.height; ++r)
            for (int c = 0; c < l_.width; ++c) {
                if (!free(c, r)) continue;
                // The rectangle first grows east as far as it can, then south while the whole
                // width is free in the next row. Take three building cells in one row and a fourth
                // below the first: the row becomes a box of 3 x 1, as the next row isn't free
                // across its width, and the fourth cell gets its own box.
                int w = 1, h = 1;
                while (free(c + w, r)) ++w;
                const auto rowFree = [&](int row) {
                    for (int k = 0; k < w; ++k)
                        if (!free(c + k, row)) return false;
                    return true;
                };
                while (rowFree(r + h)) ++h;
                for (int dr = 0; dr < h; ++dr)
                    for (int dc = 0; dc < w; ++dc) used[static_cast<size_t>((r + dr) * l_.width + c + dc)] = true;
                const float fw = static_cast<float>(w), fh = static_cast<float>(h);
                // Taking 2 m off either dimension leaves a metre on each side. The box is 20 m
                // high and centred at 10, so it stands on the ground and is far too tall to get
                // over.
                list.push_back({{"name", "Block " + std::to_string(++n)},
                                {"position", vec(x(static_cast<float>(c) + (fw - 1) * 0.5f), 0, z(static_cast<float>(r) + (fh - 1) * 0.5f))},
                                {"components", Json::array({{{"type", "BoxCollider"},
                                                             {"size", vec(fw * kCell - 2, 20, fh * kCell - 2)},
                                                             {"center", vec(0, 10, 0)}}})}});
            }
    }

    void building(Json& list, int n, float bx, float bz, bool big, int c, int r) {
        // Salts 1, 2 and 3 give height, turn and colour their own numbers. The turn is a whole
        // quarter: 0, 90, 180 or 270 degrees, since the noise times 4 stays below 4.
        const float h = noise(c, r, 1), turn = std::floor(noise(c, r, 2) * 4) * 90;
        const Rgb& wall = style_.walls[static_cast<size_t>(noise(c, r, 3) * static_cast<float>(style_.walls.size()))];
        std::string piece;
        Json scale;
        // The height scale grows with h, so neighbours differ. Downtown, a tower ranges from 1.0
        // to 1.9 and an office from 1.1 to 2.3; suburban buildings all stay below 1.
        switch (l_.district) {
            case District::Downtown:
                piece = big ? "tower" : "office";
                scale = big ? vec(1.45f, 1.0f + h * 0.9f, 1.45f) : vec(0.8f, 1.1f + h * 1.2f, 0.8f);
                break;
            case District::Harbour:
                // About half of the harbour's single cells become container stacks instead. Since
                // h is at least 0.5 for those that pass, a small harbour building has a height
                // scale from 1.15 to 1.4, not from 0.9.
                if (!big && h < 0.5f) return containers(list, n, bx, bz, c, r);
                piece = "low building";
                scale = big ? vec(1.75f, 1.0f + h * 0.4f, 1.75f) : vec(0.8f, 0.9f + h * 0.5f, 0.8f);
                break;
            case District::Suburb:
                piece = big ? "office" : "low building";
                scale = big ? vec(1.3f, 0.55f + h * 0.3f, 1.3f) : vec(0.55f, 0.7f + h * 0.25f, 0.55f);
                break;
        }
        Json b = copy(piece, "Building " + std::to_string(n));
        b["position"] = vec(bx, 0, bz);
        b["rotation"] = vec(0, turn, 0);
        b["scale"] = std::move(scale);
        // The block around it is solid as a whole (blockWalls), so the building's own box is off.
        b["components"] = Json::array({{{"type", "MeshRenderer"}, {"material", {{"color", colour(wall)}}}},
                                       {{"type", "BoxCollider"}, {"enabled", false}}});
        list.push_back(std::move(b));
        if (l_.district == District::Suburb && !big) {
            // A house's garden tree, in the corner away from the street.
            Json t = copy("tree", "Garden Tree " + std::to_string(n));
            const float sx = noise(c, r, 4) < 0.5f ? -3.6f : 3.6f, sz = noise(c, r, 5) < 0.5f ? -3.6f : 3.6f;
            t["position"] = vec(bx + sx, 0, bz + sz);
            list.push_back(std::move(t));
        }
    }

    /// Containers stacked on a quay cell.
    void containers(Json& list, int n, float bx, float bz, int c, int r) {
        const int stacks = 2;
        for (int s = 0; s < stacks; ++s) {
            // One to three boxes high, as the noise times 3 truncates to 0, 1 or 2.
            const int high = 1 + static_cast<int>(noise(c, r, 10 + s) * 3);
            for (int k = 0; k < high; ++k) {
                // With at most three boxes in a stack, s * 4 + k gives 0 to 2 for the first stack
                // and 4 to 6 for the second, so names within a cell don't clash. A higher stack
                // would need a larger factor.
                Json box = copy("container", "Container " + std::to_string(n) + "." + std::to_string(s * 4 + k));
                const Rgb& rgb = kContainers[static_cast<size_t>(noise(c + k, r + s, 11) * 4)];
                // The first centre is half of the 2.6 m height, so the box rests on the ground.
                // The step of 2.65 leaves a gap of 5 cm between boxes and so keeps their faces
                // apart.
                box["position"] = vec(bx, 1.3f + 2.65f * static_cast<float>(k), bz + (s == 0 ? -1.8f : 1.8f));
                box["scale"] = vec(7.5f, 2.6f, 3.2f);
                box["components"] = Json::array({{{"type", "MeshRenderer"}, {"material", {{"color", colour(rgb)}}}}});
                list.push_back(std::move(box));
            }
        }
    }

    void trees(Json& list) {
        int n = 0;
        for (int r = 0; r < l_.height; ++r)
            for (int c = 0; c < l_.width; ++c) {
                if (!tileIs(c, r, Tile::Park)) continue;
                for (int k = 0; k < 2; ++k) {
                    // The noise moves a tree by up to 2.5 m either way. With the shift of 1.5 m
                    // below, the first tree lands between 4 m west and 1 m east of the cell's
                    // middle and the second between 1 m west and 4 m east, so the two rarely meet.
                    const float ox = (noise(c, r, 20 + k) - 0.5f) * 5, oz = (noise(c, r, 30 + k) - 0.5f) * 5;
                    Json t = copy("tree", "Tree " + std::to_string(++n));
                    t["position"] = vec(x(static_cast<float>(c)) + ox + (k ? 1.5f : -1.5f), 0, z(static_cast<float>(r)) + oz);
                    t["rotation"] = vec(0, noise(c, r, 40 + k) * 360, 0);
                    list.push_back(std::move(t));
                }
            }
    }

    /// Lamps on the pavement where it meets a street, every other cell.
    void lamps(Json& list) {
        // A suburb by day has no lamps at all; in the other districts they stand by day as well.
        if (l_.district == District::Suburb && l_.lighting == Lighting::Day) return;
        int n = 0;
        for (int r = 0; r < l_.height; ++r)
            for (int c = 0; c < l_.width; ++c) {
                if (!tileIs(c, r, Tile::Building) && !tileIs(c, r, Tile::Plaza)) continue;
                // Skipping odd sums of column and row leaves a chequered pattern, which gives
                // every other cell along a street in either direction.
                if ((c + r) % 2) continue;
                for (auto [dc, dr] : {std::pair{0, 1}, {1, 0}, {0, -1}, {-1, 0}}) {
                    // The lamp stands in the pavement's own cell, so it looks at the four
                    // neighbours for a street. Narrow streets and raised cells don't count. The
                    // street test comes before the tile is read.
                    if (!street(c + dc, r + dr) || l_.at({c + dc, r + dr}) == Tile::Narrow || isRaised(l_.at({c + dc, r + dr}))) continue;
                    const eng::Vec2 d = step({dc, dr});
                    // Half a metre back from the edge facing the street and turned towards it. The
                    // break below stops at the first side that fits, so a corner cell gets one
                    // lamp.
                    const eng::Vec2 at = centre({c, r}) + d * (kCell * 0.5f - 0.5f);
                    Json lamp = copy("lamp", "Lamp " + std::to_string(++n));
                    lamp["position"] = vec(at.x, 0, at.y);
                    lamp["rotation"] = vec(0, yawOf(d), 0);
                    list.push_back(std::move(lamp));
                    break;
                }
            }
    }

    // --- water and the edge ---------------------------------------------------------------------

    void water() {
        Json list = Json::array();
        int n = 0;
        for (const auto& [r, c, len] : rowRuns([](Tile t) { return t == Tile::Water; })) {
            // The collider is scaled with its object, so the metre taken off its width has to be
            // divided by the length first. For a run of 4 cells, (kCell - 0.25) * 4 is four cells
            // less 1 m, half a metre at each end, just as for a run of 1. Depth is not scaled and
            // takes the plain metre.
            const float fl = static_cast<float>(len);
            // The deadly volume stops half a metre short of the quay, so brushing the edge is fair.
            list.push_back({{"name", "Water " + std::to_string(++n)},
                            {"tag", std::string(tags::Water)},
                            {"layer", 2},
                            {"position", vec(x(static_cast<float>(c) + (fl - 1) * 0.5f), 0.015f, z(static_cast<float>(r)))},
                            {"scale", vec(fl, 1, 1)},
                            {"components", Json::array({{{"type", "MeshRenderer"}, {"mesh", "water"}},
                                                        {{"type", "BoxCollider"},
                                                         {"size", vec(kCell - 1 / fl, 3, kCell - 1)},
                                                         {"center", vec(0, 1.5f, 0)},
                                                         {"isTrigger", true}}})}});
        }
        // As in the passes below that place optional things, the holder is left out when there is
        // nothing to put in it.
        if (!list.empty()) objects_.push_back({{"name", "Harbour Water"}, {"children", std::move(list)}});
    }

    void edge() {
        const float w = static_cast<float>(l_.width) * kCell, h = static_cast<float>(l_.height) * kCell;
        Json list = Json::array();
        const auto wall = [&](const char* name, float px, float pz, float sx, float sz) {
            Json o = copy("wall", name);
            o["position"] = vec(px, 0.75f, pz);
            o["scale"] = vec(sx, 1.5f, sz);
            list.push_back(std::move(o));
        };
        // The map is centred on the origin. Each wall is 1 m thick with its middle half a metre
        // outside the border, so its inner face lies exactly on it: for a map 100 m wide the east
        // wall is centred at 50.5 and starts at 50. The 2 m of extra length close the corners.
        wall("Wall North", 0, h * 0.5f + 0.5f, w + 2, 1);
        wall("Wall South", 0, -h * 0.5f - 0.5f, w + 2, 1);
        wall("Wall East", w * 0.5f + 0.5f, 0, 1, h + 2);
        wall("Wall West", -w * 0.5f - 0.5f, 0, 1, h + 2);
        objects_.push_back({{"name", "Edge"}, {"children", std::move(list)}});
    }

    // --- placements -----------------------------------------------------------------------------

    void zones() {
        Json list = Json::array();
        int n = 0;
        for (const Zone& zone : l_.zones) {
            // A zone's two corners may be written in either order and both cells belong to it.
            // From column 7 to column 3 gives c0 = 3 and c1 = 7, a width of 5 cells and a centre
            // at column 5.
            const int c0 = std::min(zone.from.cell.col, zone.to.cell.col), c1 = std::max(zone.from.cell.col, zone.to.cell.col);
            const int r0 = std::min(zone.from.cell.row, zone.to.cell.row), r1 = std::max(zone.from.cell.row, zone.to.cell.row);
            const float w = static_cast<float>(c1 - c0 + 1) * kCell, d = static_cast<float>(r1 - r0 + 1) * kCell;
            const Rgb paint = zone.up ? Rgb{0.25f, 0.8f, 0.4f} : Rgb{0.95f, 0.55f, 0.15f};
            // Bands cross the way the cars drive: the zone's longer side, or its street's.
            const bool alongX = w > d || (w == d && runOf(zone.from.cell) != Run::AlongZ);
            list.push_back(
                {{"name", std::string(zone.up ? "Speed Up " : "Slow Down ") + std::to_string(++n)},
                 {"tag", std::string(zone.up ? tags::SpeedUp : tags::SpeedDown)},
                 {"layer", 2},
                 {"position", vec(x((static_cast<float>(c0 + c1)) * 0.5f), 0, z((static_cast<float>(r0 + r1)) * 0.5f))},
                 {"components", Json::array({{{"type", "BoxCollider"}, {"size", vec(w, 3, d)}, {"center", vec(0, 1.5f, 0)},
                                              {"isTrigger", true}}})},
                 // Painted bands at the zone's edges tell the driver where it starts and ends.
                 {"children", Json::array({band(paint, w, d, -1, alongX), band(paint, w, d, 1, alongX)})}});
        }
        if (!list.empty()) objects_.push_back({{"name", "Speed Zones"}, {"children", std::move(list)}});
    }

    // Positions are relative to the zone's centre; side picks the end, and the band lies 1 m
    // inside it. With wide set the cars drive along x, so the band is thin in x and spans the
    // zone's depth; otherwise it is turned round. The scales are in cells because the plane is one
    // cell wide.
    static Json band(const Rgb& paint, float w, float d, float side, bool wide) {
        const Json at = wide ? vec(side * (w * 0.5f - 1), 0.012f, 0) : vec(0, 0.012f, side * (d * 0.5f - 1));
        const Json size = wide ? vec(0.15f, 1, d / kCell) : vec(w / kCell, 1, 0.15f);
        return {{"name", side < 0 ? "Band A" : "Band B"},
                {"position", at},
                {"scale", size},
                {"components", Json::array({{{"type", "MeshRenderer"}, {"mesh", "plane"},
                                             {"material", {{"color", colour(paint)}, {"unlit", true}}}}})}};
    }

    /// Road works stand on the pavement at the kerb, along the street: in sight, out of the way.
    void barriers() {
        Json list = Json::array();
        int n = 0;
        for (const Thing& t : l_.things) {
            if (t.kind != "barrier") continue;
            const auto side = pavementSide(t.spot);  // the file check made sure of one
            const eng::Vec2 d = step(*side);
            // One metre past the asphalt's edge. On a full-width street that lies in the next
            // cell, on a narrow one already on the strip of pavement in the street's own cell.
            const eng::Vec2 at = point(t.spot) + d * (halfRoad(t.spot.cell) + 1.0f);
            Json b = copy("barrier", "Barrier " + std::to_string(++n));
            b["position"] = vec(at.x, 0, at.y);
            b["rotation"] = vec(0, yawOf(d), 0);
            list.push_back(std::move(b));
        }
        if (!list.empty()) objects_.push_back({{"name", "Road Works"}, {"children", std::move(list)}});
    }

    /// A marker's place: beside the kerb towards `side`, else the cell's centre.
    eng::Vec2 kerb(const Spot& s, std::optional<std::pair<int, int>> side, float inset) const {
        // A positive inset moves back from the kerb onto the asphalt. Destinations can arrive here
        // without a side and then fall back to the spot on the street itself.
        if (!side) return point(s);
        return point(s) + step(*side) * (halfRoad(s.cell) - inset);
    }

    void groups() {
        int n = 0;
        for (const Group& g : l_.groups) {
            const std::string name = "Passenger Group " + std::to_string(++n);
            // hud() hands these names to the HUD as its passenger roster, in the order of the
            // file. The names must therefore be those of the objects themselves.
            groupNames_.push_back(name);
            const auto side = pavementSide(g.pickup);  // the file check made sure of one
            // The marker lies 2 m onto the road from the kerb and the walkers wait 2 m behind it
            // on the pavement, so they stand 4 m apart and the taxi can stop on the marker without
            // touching them.
            const eng::Vec2 pick = kerb(g.pickup, side, 2);
            const eng::Vec2 wait = point(g.pickup) + step(*side) * (halfRoad(g.pickup.cell) + 2);
            const eng::Vec2 drop = kerb(g.destination, pavementSide(g.destination), 2);
            Json o = copy("group", name);
            // The group itself gets no position, so the places of its parts are written as map
            // coordinates. The walkers are turned to face the road.
            Json walkers = {{"position", vec(wait.x, 0, wait.y)}, {"rotation", vec(0, yawOf(-step(*side)), 0)}};
            // The template brings two walkers. For one, the second is switched off and the first
            // moved to the middle; for three, another is added 1 m behind; for two, nothing
            // changes.
            if (g.walkers == 1) {
                o["override"]["Walkers/Walker 2"] = {{"active", false}};
                o["override"]["Walkers/Walker 1"] = {{"position", vec(0, 0, 0)}};
            }
            if (g.walkers == 3) {
                Json third = copy("walker", "Walker 3");
                third["position"] = vec(0, 0, -1.0f);
                walkers["children"] = Json::array({std::move(third)});
            }
            o["override"]["Pickup"] = {{"position", vec(pick.x, 0.02f, pick.y)}};
            o["override"]["Walkers"] = std::move(walkers);
            o["override"]["Destination"] = {{"position", vec(drop.x, 0.02f, drop.y)}};
            objects_.push_back(std::move(o));
            // The layout gets the marker points and not the walkers' place, in file order, so that
            // an entry's index matches the group's.
            if (layout_) layout_->fares.push_back({pick, drop});
        }
    }

    eng::Vec2 forward() const {
        switch (l_.facing) {
            case Facing::North: return {0, 1};
            case Facing::East: return {1, 0};
            case Facing::South: return {0, -1};
            case Facing::West: return {-1, 0};
        }
        return {0, 1};
    }

    eng::Vec2 taxiAt() const {
        const eng::Vec2 f = forward();
        // A quarter turn clockwise from the heading: facing north (0, 1), the right is east (1,
        // 0). The camera, the helicopter intro and the traffic spacing take the taxi's place from
        // here too, so a change of lane moves them along with it.
        const eng::Vec2 right{f.y, -f.x};
        return point(l_.taxi) + right * (halfRoad(l_.taxi.cell) * 0.5f);  // in the right-hand lane
    }

    void taxi() {
        const eng::Vec2 at = taxiAt();
        Json t = copy("taxi", "Player");
        t["position"] = vec(at.x, kTaxiY, at.y);
        t["rotation"] = vec(0, yawOf(forward()), 0);
        // The override goes into the template's child at this path and sets just the named
        // component's field. The count is of groups, not of the people in them, and equals the
        // length of the roster that hud() writes.
        t["override"] = {{std::string("Vehicles/") + std::string(names::PlayerCar),
                          {{"components", Json::array({{{"type", eng::typeName<DriveScript>()},
                                                        {"numberOfPassengers", static_cast<int>(l_.groups.size())}}})}}}};
        objects_.push_back(std::move(t));
        if (layout_) layout_->taxi = at;
    }

    /// The walker holder the taxi job looks for, with the level's bystanders; one stands at
    /// the start when the level places none.
    void people() {
        Json list = Json::array();
        int n = 0;
        const auto add = [&](eng::Vec2 at, float yaw) {
            Json b = copy("bystander", "Bystander " + std::to_string(++n));
            b["position"] = vec(at.x, 0, at.y);
            b["rotation"] = vec(0, yaw, 0);
            list.push_back(std::move(b));
        };
        // A placed bystander stands at the centre of its cell and faces a direction drawn from the
        // cell's position, so it is the same on each load.
        for (const Thing& t : l_.things)
            if (t.kind == "bystander") add(centre(t.spot.cell), noise(t.spot.cell.col, t.spot.cell.row) * 360);
        // Just for a level without bystanders, and then only if there is pavement beside the
        // taxi's cell. The one added stands 2.5 m behind the kerb, turned 45 degrees from facing
        // the street squarely.
        if (list.empty())
            if (const auto side = pavementSide(l_.taxi.cell))
                add(centre(l_.taxi.cell) + step(*side) * (halfRoad(l_.taxi.cell) + 2.5f), yawOf(-step(*side)) + 45);
        // Unlike the optional holders this one is added even when empty, since it is looked up by
        // its tag.
        objects_.push_back({{"name", "Passengers"}, {"tag", std::string(tags::Passengers)}, {"children", std::move(list)}});
    }

    void hud() {
        // Read from what groups() stored, so this pass yields an empty roster if it runs first.
        Json roster = Json::array();
        for (const std::string& g : groupNames_) roster.push_back(g);
        Json earnings = copy("earnings", "Earnings HUD");
        Json hudParts = Json::array({std::move(earnings)});
        // The living city's score pops, which the player's GetPoints finds at "Hud Camera/Points HUD".
        if (Json points = copy("points hud", "Points HUD"); !points.is_null()) hudParts.push_back(std::move(points));
        // Paths beginning with "./" lead to children of this object and depend on the name
        // "Earnings HUD" given above. The vehicle's path starts at the root and has to match the
        // names taxi() uses.
        objects_.push_back({{"name", std::string(names::HudCamera)},
                            {"components", Json::array({{{"type", eng::typeName<HudCameraScript>()},
                                                         {"EarningText", "./Earnings HUD/Earnings Panel/Earnings"},
                                                         {"dollarSign", "./Earnings HUD/Dollar Sign"},
                                                         {"Vehicle", "Player/Vehicles/" + std::string(names::PlayerCar)},
                                                         {"passengersArray", std::move(roster)}}})},
                            {"children", std::move(hudParts)}});
        // What GetPoints shows and clones, at the root as "City Effects".
        if (Json effects = copy("city effects", "City Effects"); !effects.is_null()) objects_.push_back(std::move(effects));
        // The driver's HUD (guidance, fare meter, speed, horn, hold ring) and the music.
        objects_.push_back(copy("taxi hud", "Taxi HUD"));
        objects_.push_back({{"name", "Music"},
                            {"components", Json::array({{{"type", "AudioSource"}, {"clip", "music_drive"}, {"volume", 0.5},
                                                         {"loop", true}, {"music", true}},
                                                        {{"type", "GameMusic"}}})}});
    }

    void camera() {
        // The camera starts 6 m behind the taxi, the same distance the follow script is told to
        // keep, so the drive doesn't open with a long catch-up move. The fog is complete at 190 or
        // 220 m, well before the far clip at 400, so nothing is seen being cut off.
        const eng::Vec2 f = forward(), at = taxiAt() - f * 6.0f;
        const bool dusk = l_.lighting == Lighting::Dusk;
        const Rgb sky = dusk ? Rgb{0.93f, 0.6f, 0.45f} : Rgb{0.53f, 0.72f, 0.88f};
        objects_.push_back({{"name", "Main Camera"},
                            {"tag", std::string(tags::MainCamera)},
                            {"position", vec(at.x, 2.7f, at.y)},
                            {"rotation", vec(10, yawOf(f), 0)},
                            {"components", Json::array({{{"type", "Camera"}, {"fieldOfView", 60}, {"farClip", 400},
                                                         {"clearColor", colour(sky)},
                                                         {"fogStart", dusk ? 50 : 60}, {"fogEnd", dusk ? 190 : 220}},
                                                        {{"type", "SmoothFollowCSharp"}, {"distance", 6}, {"height", 1.5}}})}});
    }

    void light() {
        // Dusk brings a sun 18 degrees above the horizon instead of 50, with a warmer and weaker
        // light. The camera makes the same test for its sky and fog, so the two should be changed
        // together.
        const bool dusk = l_.lighting == Lighting::Dusk;
        objects_.push_back({{"name", "Directional Light"},
                            {"rotation", dusk ? vec(18, 70, 0) : vec(50, -30, 0)},
                            {"components", Json::array({{{"type", "Light"},
                                                         {"color", dusk ? Json::array({1, 0.7, 0.5, 1}) : Json::array({1, 0.97, 0.9, 1})},
                                                         {"intensity", dusk ? 0.85 : 1.0},
                                                         {"ambient", dusk ? Json::array({0.52, 0.47, 0.58, 1})
                                                                          : Json::array({0.45, 0.47, 0.52, 1})}}})}});
    }

    void finish() {
        // The cell's centre is used here, without any decimals the spot carries.
        const eng::Vec2 at = centre(l_.finish.cell);
        if (layout_) layout_->finish = at;
        Json f = copy("finish", "Finish");
        if (f.is_null()) {
            // Until the level flow's finish gate exists: the trigger and a ring with a flag.
            f = {{"name", "Finish"},
                 {"tag", std::string(tags::CompletePoint)},
                 {"components", Json::array({{{"type", "BoxCollider"}, {"size", vec(8, 3, 8)}, {"center", vec(0, 1.5f, 0)},
                                              {"isTrigger", true}},
                                             {{"type", "MeshRenderer"}, {"mesh", "marker_ring"},
                                              {"material", {{"color", Json::array({0.2, 0.6, 1, 1})}, {"unlit", true}}}}})},
                 {"children", Json::array({{{"name", "Flag"}, {"position", vec(0, 1.5f, 0)}, {"scale", vec(0.1f, 3, 0.1f)},
                                            {"components", Json::array({{{"type", "MeshRenderer"}, {"mesh", "cube"},
                                                                         {"material", {{"color", colour({0.95f, 0.95f, 0.95f})}}}}})}}})}};
        }
        // Set after the branch, so the template's copy and the object built by hand both get it.
        // The names "Finish" and "End Point" form the path that checkpoints() gives to its last
        // gate.
        f["position"] = vec(at.x, 0, at.y);
        // What the end-point arrow turns to, and the last checkpoint switches on.
        if (Json end = copy("end point", "End Point"); !end.is_null()) f["children"] = Json::array({std::move(end)});
        objects_.push_back(std::move(f));
    }

    /// Things placed on a street cell that stand on its pavement, at the kerb, facing the road:
    /// hazards, bollards and walking pedestrians. Their pieces come from the level flow.
    void roadside() {
        Json list = Json::array();
        int n = 0;
        for (const Thing& t : l_.things) {
            const bool pedestrian = t.kind == "pedestrian";
            if (!pedestrian && t.kind != "hazard" && t.kind != "bollard") continue;
            const auto side = pavementSide(t.spot);  // the file check made sure of one
            const eng::Vec2 d = step(*side);
            // A quarter turn clockwise from the direction towards the pavement, so it runs
            // parallel to the kerb: with the pavement to the north it points east.
            const eng::Vec2 along{d.y, -d.x};
            // How far behind the kerb each kind stands: a bollard close to it at 0.3 m, a
            // pedestrian at 0.6 m and a hazard at 1 m.
            const float out = pedestrian ? 0.6f : t.kind == "hazard" ? 1.0f : 0.3f;
            // A pedestrian walks 12 m along the pavement and back: start 6 m before the cell's middle.
            const eng::Vec2 at = point(t.spot) + d * (halfRoad(t.spot.cell) + out) - (pedestrian ? along * 6.0f : eng::Vec2(0));
            Json o = copy(t.kind, std::string(pedestrian ? "Pedestrian " : t.kind == "hazard" ? "Hazard " : "Bollard ") +
                                      std::to_string(++n));
            if (o.is_null()) continue;
            o["position"] = vec(at.x, 0, at.y);
            // A pedestrian looks the way it will walk, the others look back at the road. The
            // heading and the 6 m taken off above use the same vector, which is what centres the
            // walk on the spot.
            o["rotation"] = vec(0, pedestrian ? yawOf(along) : yawOf(-d), 0);
            list.push_back(std::move(o));
        }
        if (!list.empty()) objects_.push_back({{"name", "Roadside"}, {"children", std::move(list)}});
    }

    /// The level manager with its panels, after the HUD so that they draw on top.
    void flow() {
        Json f = copy(l_.finalLevel ? "level flow final" : "level flow", "Level Flow");
        if (f.is_null()) return;
        // The controls and the camera are named by path, so these strings depend on the object
        // names "Player" and "Main Camera" from the earlier passes.
        Json manager = {{"type", "FreeModeGameManager"},
                        {"controls", "Player/Driving Controls"},
                        {"moreControls", Json::array({"Player/Steering Wheel"})},
                        {"smoothFollowScript", "Main Camera"}};
        // Left out when the level sets no limit, so the field then keeps whatever value the
        // component has by itself.
        if (l_.timeLimit > 0) manager["timeLimit"] = l_.timeLimit;
        f["components"] = Json::array({std::move(manager)});
        // A level without an objective shows its title on the opening card.
        const std::string text = l_.objective.empty() ? l_.title : l_.objective;
        f["override"]["Objective Dialog/Card/Objective"] = {{"components", Json::array({{{"type", "Text"}, {"text", text}}})}};
        objects_.push_back(std::move(f));
    }

    // --- the living city ---------------------------------------------------------------------

    /// Where a traffic loop's cars keep to: the right-hand lane, half a lane from the middle.
    float laneOffset(Cell c) const { return halfRoad(c) * 0.5f; }

    /// Each loop: a waypoint in the right-hand lane at every corner, a "signal" on the lane (at a
    /// corner 1.5 m past the turn: a car then turns within its own lane, neither cutting the corner
    /// nor swinging over the middle), and its cars spread along the loop, each heading for the
    /// corner ahead of it.
    void traffic() {
        // Both templates are needed: a loop without signals would be of no use to its cars. The
        // pass leaves before any copy is asked for, so missing() has to check for the traffic car
        // itself.
        if (l_.traffic.empty() || templateOf("traffic car").empty() || templateOf("signal").empty()) return;
        static const Rgb paints[] = {{0.15f, 0.4f, 0.9f}, {0.9f, 0.2f, 0.15f}, {0.95f, 0.95f, 0.95f}, {0.2f, 0.7f, 0.3f},
                                     {0.12f, 0.12f, 0.14f}, {0.6f, 0.3f, 0.8f}, {0.95f, 0.6f, 0.1f}};
        Json loops = Json::array(), signals = Json::array(), cars = Json::array();
        int carNo = 0;
        for (size_t k = 0; k < l_.traffic.size(); ++k) {
            const Circuit& loop = l_.traffic[k];
            const size_t n = loop.corners.size();
            const std::string loopName = "Traffic Loop " + std::to_string(k + 1);
            std::vector<eng::Vec2> points(n), dirs(n), signalsAt;
            for (size_t i = 0; i < n; ++i) {
                const eng::Vec2 a = centre(loop.corners[i].cell), b = centre(loop.corners[(i + 1) % n].cell);
                // The direction of the leg from corner i to the next, with the last corner leading
                // back to the first. Two corners in a row must be different cells, as a leg of no
                // length has no direction.
                dirs[i] = glm::normalize(b - a);
            }
            Json waypoints = Json::array();
            for (size_t i = 0; i < n; ++i) {
                const eng::Vec2 in = dirs[(i + n - 1) % n], out = dirs[i];
                const float o = laneOffset(loop.corners[i].cell);
                const eng::Vec2 right = [](eng::Vec2 d) { return eng::Vec2{d.y, -d.x}; }(in);
                const eng::Vec2 rightOut{out.y, -out.x};
                const bool straight = glm::dot(in, out) > 0.99f;
                // At a turn the point is moved to the right of both the incoming and the outgoing
                // leg, which puts it where the two lanes meet. Coming north and leaving east, it
                // lies o east and o south of the centre. Where the loop goes straight on, both
                // shifts are the same one, so it is added once.
                points[i] = centre(loop.corners[i].cell) + right * o + (straight ? eng::Vec2(0) : rightOut * o);
                waypoints.push_back({{"name", "Waypoint " + std::to_string(i)}, {"position", vec(points[i].x, 0, points[i].y)}});
                const eng::Vec2 sig = points[i] + (straight ? eng::Vec2(0) : in * 1.5f);
                signalsAt.push_back(sig);
                Json signal = copy("signal", loopName + " Signal " + std::to_string(i));
                signal["position"] = vec(sig.x, 0, sig.y);
                signals.push_back(std::move(signal));
            }
            loops.push_back({{"name", loopName}, {"children", std::move(waypoints)}});
            // The cars, evenly along the loop, none on top of the taxi's start, on a turn (a car
            // placed on its corner would turn on the spot there, over the street's middle) or in
            // a signal (a car starting inside one would skip a waypoint and cut across the blocks).
            std::vector<float> legs(n);
            float total = 0;
            // Lengths are measured between the lane points and not the cell centres, since that is
            // the line the cars are placed on.
            for (size_t i = 0; i < n; ++i) total += legs[i] = glm::distance(points[i], points[(i + 1) % n]);
            for (int c = 0; c < loop.cars; ++c) {
                // The half step keeps cars off the first corner: 4 cars on a loop of 400 m start
                // at 50, 150, 250 and 350.
                float s = (static_cast<float>(c) + 0.5f) * total / static_cast<float>(loop.cars);
                eng::Vec2 at{0};
                size_t leg = 0;
                for (int tries = 0; tries < 8; ++tries) {
                    // Wraps a position pushed past the end back to the loop's start, then walks
                    // the legs until the rest fits into one. The bound on leg lets the last leg
                    // take any rounding error instead of running past the array.
                    float rest = std::fmod(s, total);
                    for (leg = 0; leg + 1 < n && rest > legs[leg]; ++leg) rest -= legs[leg];
                    at = points[leg] + dirs[leg] * rest;
                    const bool clear = std::all_of(signalsAt.begin(), signalsAt.end(),
                                                   [&](eng::Vec2 sig) { return glm::distance(at, sig) > 6; });
                    // A place is good when it is over 6 m from the loop's signals, over 15 m from
                    // the taxi and over 6 m short of the corner ahead. Otherwise the car moves on,
                    // by 4 m near a signal and by 12 m in the other cases. After eight tries the
                    // last place tried is kept, even if it doesn't pass.
                    if (clear && glm::distance(at, taxiAt()) > 15 && legs[leg] - rest > 6) break;
                    s += clear ? 12.0f : 4.0f;
                }
                // Trucks take the odd places until their number is used up. With 6 cars and 2
                // trucks, cars 1 and 3 are trucks, car 5 is a hatchback, and 0, 2 and 4 are plain
                // traffic cars.
                const bool truck = c % 2 == 1 && c / 2 < loop.trucks && !templateOf("truck").empty();
                const std::string piece = truck ? "truck" : (c % 2 && !templateOf("hatchback").empty() ? "hatchback" : "traffic car");
                Json car = copy(piece, "Traffic " + std::to_string(++carNo));
                car["position"] = vec(at.x, 0, at.y);
                car["rotation"] = vec(0, yawOf(dirs[leg]), 0);
                Json route = Json::array();
                // The list starts at the corner ahead of the car and goes once round: on leg 2 of
                // a loop with four corners it is 3, 0, 1, 2. Starting at 0 instead would send the
                // car straight across the blocks.
                for (size_t i = 0; i < n; ++i) route.push_back(loopName + "/Waypoint " + std::to_string((leg + 1 + i) % n));
                // Trucks keep their own, slower speed; the cars behind them brake.
                car["components"] = Json::array({{{"type", "WayPointsCSharp"}, {"waypoints", std::move(route)}}});
                if (!truck) car["components"][0]["speedLimit"] = loop.speed;
                // The paint goes by the running number over the loops together, so neighbouring
                // loops don't start with the same colour. The 7 is the number of paints in the
                // table above and has to change with it.
                if (!truck)
                    car["override"]["Model"] = {{"components", Json::array({{{"type", "MeshRenderer"},
                                                                             {"material", {{"color", colour(paints[carNo % 7])}}}}})}};
                cars.push_back(std::move(car));
            }
        }
        // The loops go to the root one by one, not under a holder, because the routes name their
        // waypoints as "Traffic Loop 1/Waypoint 0".
        for (Json& l : loops) objects_.push_back(std::move(l));
        objects_.push_back({{"name", "Traffic Signals"}, {"children", std::move(signals)}});
        objects_.push_back({{"name", "Traffic"}, {"children", std::move(cars)}});
    }

    /// Things of one kind written on the same spot stand side by side along the kerb, 0.7 m apart.
    eng::Vec2 spread(const Thing& t) const {
        int before = 0, all = 0;
        bool seen = false;
        for (const Thing& o : l_.things) {
            // Compares addresses, so the argument must be the element of the level's own list and
            // not a copy. The flag is set before the filter, which keeps the thing itself out of
            // the count of those before it.
            if (&o == &t) seen = true;
            if (o.kind != t.kind || !(o.spot.cell == t.spot.cell) || o.spot.side != t.spot.side || o.spot.dc != t.spot.dc ||
                o.spot.dr != t.spot.dr)
                continue;
            ++all;
            if (!seen) ++before;
        }
        if (all < 2) return eng::Vec2(0);
        const eng::Vec2 along = runOf(t.spot.cell) == Run::AlongZ ? eng::Vec2(0, 1) : eng::Vec2(1, 0);
        // The row is centred on the spot: two things stand at -0.35 and 0.35 m, three at -0.7, 0
        // and 0.7 m. At a crossing the row runs along x.
        return along * ((static_cast<float>(before) - static_cast<float>(all - 1) * 0.5f) * 0.7f);
    }

    /// Smashable props at the kerb facing the road, coins in the middle of the street, balls and
    /// bottles by the kerb.
    void streetThings() {
        Json props = Json::array(), pickups = Json::array();
        int n = 0;
        for (const Thing& t : l_.things) {
            const eng::Vec2 mid = point(t.spot) + spread(t);
            if (t.kind == "prop") {
                // Props build their template name from a prefix and don't go through copy(), so
                // this check takes the place of its null result; missing() does the reporting.
                if (templateOf("prop").empty()) continue;
                std::string name = t.variant;
                // Template names are lower case while the level may spell the variant otherwise;
                // the object's name below keeps the level's spelling. The parameter is an unsigned
                // char because tolower is undefined for negative values.
                std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
                const auto side = pavementSide(t.spot);  // the file check made sure of one
                const eng::Vec2 d = step(*side), at = mid + d * (halfRoad(t.spot.cell) + 1.5f);
                props.push_back({{"template", std::string(templateOf("prop")) + name},
                                 {"name", "Prop " + std::to_string(++n) + " " + t.variant},
                                 {"position", vec(at.x, 0, at.y)},
                                 {"rotation", vec(0, yawOf(-d), 0)}});
            } else if (t.kind == "pickup" || t.kind == "football" || t.kind == "bottle") {
                Json o = copy(t.kind, (t.kind == "pickup" ? "Coin " : t.kind == "football" ? "Football " : "Bottle ") + std::to_string(++n));
                if (o.is_null()) continue;
                const auto side = pavementSide(t.spot);
                // Coins stay in the middle of the street. Balls and bottles go 1.5 m in from the
                // kerb, still on the asphalt, or to the middle as well where no pavement is found.
                const eng::Vec2 at = t.kind == "pickup" || !side ? mid : mid + step(*side) * (halfRoad(t.spot.cell) - 1.5f);
                o["position"] = vec(at.x, t.kind == "football" ? 0.35f : 0.0f, at.y);
                pickups.push_back(std::move(o));
            }
        }
        if (!props.empty()) objects_.push_back({{"name", "Street Props"}, {"children", std::move(props)}});
        if (!pickups.empty()) objects_.push_back({{"name", "Pickups"}, {"children", std::move(pickups)}});
    }

    /// The checkpoints in driving order under the route holder: the first on, each switching on
    /// the next as the car drives through it, the last the finish's end point.
    void checkpoints() {
        if (l_.checkpoints.empty()) return;
        // Asking for the copy first notes an absent holder for the log. Without the template of a
        // single gate there is nothing to hang under it, so the pass gives up in that case too.
        Json route = copy("checkpoints", "Route");
        if (route.is_null() || templateOf("checkpoint").empty()) return;
        Json list = Json::array();
        for (size_t i = 0; i < l_.checkpoints.size(); ++i) {
            const Cell c = l_.checkpoints[i].cell;
            const eng::Vec2 at = point(l_.checkpoints[i]);
            Json gate = copy("checkpoint", "Checkpoint " + std::to_string(i + 1));
            gate["position"] = vec(at.x, 0, at.y);
            // The gate stands across the street, so on a street along x it is turned by a quarter.
            gate["rotation"] = vec(0, runOf(c) == Run::AlongX ? 90.0f : 0.0f, 0);
            if (i > 0) gate["active"] = false;
            // Names count from 1 while i counts from 0, so gate i is "Checkpoint i + 1" and the
            // next one is i + 2. With three checkpoints the targets are "Route/Checkpoint 2",
            // "Route/Checkpoint 3" and "Finish/End Point". A target that starts switched off is
            // reached by this chain alone, so a wrong name would break the route there.
            const std::string next = i + 1 < l_.checkpoints.size() ? "Route/Checkpoint " + std::to_string(i + 2) : "Finish/End Point";
            gate["components"] = Json::array({{{"type", "chkpointsenable"}, {"chkpoint", next}}});
            list.push_back(std::move(gate));
        }
        route["children"] = std::move(list);
        objects_.push_back(std::move(route));
    }

    /// Ponds over a rectangle of cells, a metre of ground left round their kerbs.
    void ponds() {
        Json list = Json::array();
        int n = 0;
        for (const Pond& p : l_.ponds) {
            const int c0 = std::min(p.from.cell.col, p.to.cell.col), c1 = std::max(p.from.cell.col, p.to.cell.col);
            const int r0 = std::min(p.from.cell.row, p.to.cell.row), r1 = std::max(p.from.cell.row, p.to.cell.row);
            Json o = copy("pond", "Pond " + std::to_string(++n));
            if (o.is_null()) continue;
            o["position"] = vec(x(static_cast<float>(c0 + c1) * 0.5f), 0, z(static_cast<float>(r0 + r1) * 0.5f));
            // Scale 1 is one cell, so the size in metres, less a metre on each side, is divided by
            // the cell again. The corners may be given in either order, as with the speed zones.
            o["scale"] = vec((static_cast<float>(c1 - c0 + 1) * kCell - 2) / kCell, 1, (static_cast<float>(r1 - r0 + 1) * kCell - 2) / kCell);
            list.push_back(std::move(o));
        }
        if (!list.empty()) objects_.push_back({{"name", "Ponds"}, {"children", std::move(list)}});
    }

    /// A lane closed at the kerb: two road blocks across the lane that flash once touched, a
    /// bollard at either end setting off the proximity warning.
    void closures() {
        Json list = Json::array();
        int n = 0;
        for (const Thing& t : l_.things) {
            if (t.kind != "closure") continue;
            // The side names the lane to close, and the spot needs one: without a pavement beside
            // it there is no kerb to measure from.
            const eng::Vec2 d = step(*pavementSide(t.spot)), along{d.y, -d.x}, mid = point(t.spot);
            const float half = halfRoad(t.spot.cell);
            Json parts = Json::array();
            for (int k = 0; k < 2; ++k) {
                const float sign = k ? 1.0f : -1.0f;
                Json block = copy("road block", "Road Block " + std::to_string(k + 1));
                Json bollard = copy("bollard", "Bollard " + std::to_string(k + 1));
                if (block.is_null() || bollard.is_null()) continue;
                // Measured back from the kerb onto the asphalt, and to either side of the spot:
                // the blocks stand 1.5 m from the middle and the bollards 4.4 m, so a driver from
                // either direction comes to a bollard first.
                const eng::Vec2 b = mid + d * (half - 1.0f) + along * (1.5f * sign), p = mid + d * (half - 0.7f) + along * (4.4f * sign);
                block["position"] = vec(b.x, 0.5f, b.y);
                block["rotation"] = vec(0, yawOf(along), 0);
                block["layer"] = 10;  // the proximity warning's layer
                bollard["position"] = vec(p.x, 0, p.y);
                parts.push_back(std::move(block));
                parts.push_back(std::move(bollard));
            }
            if (!parts.empty()) list.push_back({{"name", "Lane Closure " + std::to_string(++n)}, {"children", std::move(parts)}});
        }
        if (!list.empty()) objects_.push_back({{"name", "Lane Closures"}, {"children", std::move(list)}});
    }

    /// One-way cars: each drives in the right-hand lane from its spot to its car park and stops
    /// there (the first trigger it meets switches it off; its goal lies just beyond).
    void oneWays() {
        Json list = Json::array();
        int n = 0;
        for (const OneWay& w : l_.oneWays) {
            const std::string k = std::to_string(++n);
            // One straight line from cell to cell, with no way round corners, so the two cells
            // should share a row or a column and must not be the same.
            const eng::Vec2 dir = glm::normalize(centre(w.to.cell) - centre(w.from.cell)), right{dir.y, -dir.x};
            const eng::Vec2 start = point(w.from) + right * laneOffset(w.from.cell), park = point(w.to) + right * laneOffset(w.to.cell);
            // The goal lies 5 m past the car park, so the car is still driving when it meets the
            // trigger there and doesn't halt just short of it.
            const eng::Vec2 goal = park + dir * 5.0f;
            Json car = copy("one-way car", "One-way Car " + k), stop = copy("car park", "Car Park " + k);
            if (car.is_null() || stop.is_null()) continue;
            car["position"] = vec(start.x, 0, start.y);
            car["rotation"] = vec(0, yawOf(dir), 0);
            // This path has to match the goal's name below and the holder's name at the end of the
            // pass.
            car["components"] = Json::array({{{"type", "TrafficScript"}, {"waypoints", Json::array({"One-way Cars/One-way Goal " + k})}}});
            stop["position"] = vec(park.x, 0, park.y);
            list.push_back(std::move(car));
            list.push_back({{"name", "One-way Goal " + k}, {"position", vec(goal.x, 0, goal.y)}});
            list.push_back(std::move(stop));
        }
        if (!list.empty()) objects_.push_back({{"name", "One-way Cars"}, {"children", std::move(list)}});
    }

    /// Traffic light poles at two opposite corners of each crossing named, facing its streets.
    void lights() {
        Json list = Json::array();
        int n = 0;
        for (const Thing& t : l_.things) {
            if (t.kind != "lights") continue;
            ++n;
            const eng::Vec2 c = centre(t.spot.cell);
            const float o = halfRoad(t.spot.cell) + 0.6f;
            for (int k = 0; k < 2; ++k) {
                Json pole = copy("traffic light", "Light " + std::to_string(n) + (k ? "b" : "a"));
                if (pole.is_null()) continue;
                const float sign = k ? 1.0f : -1.0f;
                // The first pole stands at the south-west corner facing north, the second at the
                // north-east facing south, each 0.6 m clear of the asphalt on both axes.
                pole["position"] = vec(c.x + o * sign, 0, c.y + o * sign);
                pole["rotation"] = vec(0, k ? 180.0f : 0.0f, 0);
                list.push_back(std::move(pole));
            }
        }
        if (!list.empty()) objects_.push_back({{"name", "Traffic Lights"}, {"children", std::move(list)}});
    }

    /// The helicopter intro opens the level over the taxi, which stands in its trigger; the one
    /// overhead circles the middle of the map.
    void helicopter() {
        // The two helicopters are separate switches and a level may have both. This one must be
        // dealt with before the return below, which leaves when there is no intro.
        if (l_.helicopterOverhead)
            if (Json h = copy("helicopter overhead", "Helicopter Orbit"); !h.is_null()) objects_.push_back(std::move(h));
        if (!l_.helicopter) return;
        Json h = copy("helicopter", "Helicopter Intro");
        if (h.is_null()) return;
        const eng::Vec2 at = taxiAt();
        h["position"] = vec(at.x, 0, at.y);
        h["rotation"] = vec(0, yawOf(forward()), 0);
        objects_.push_back(std::move(h));
    }

    /// Placements whose pieces have no template yet are left out; the log says which.
    void missing() {
        // Some passes return before they ask for a copy, so what they would have placed was never
        // noted. This goes over the level's contents once more to catch those; a piece noted twice
        // is still listed once.
        const auto want = [&](bool used, const char* piece) {
            if (used && templateOf(piece).empty()) absent_.insert(piece);
        };
        want(!l_.traffic.empty(), "traffic car");
        want(!l_.checkpoints.empty(), "checkpoints");
        want(l_.helicopter, "helicopter");
        want(l_.helicopterOverhead, "helicopter overhead");
        want(!l_.oneWays.empty(), "one-way car");
        want(!l_.ponds.empty(), "pond");
        // The kind in the file mostly doubles as the piece's name. "lights" and "closure" are the
        // two translated here, to the pole and the road block they are built from. Barriers and
        // bystanders are left out of this check because their passes call copy() for each one.
        for (const Thing& t : l_.things)
            if (t.kind != "barrier" && t.kind != "bystander")
                want(true, t.kind == "lights" ? "traffic light" : t.kind == "closure" ? "road block" : t.kind.c_str());
        want(true, l_.finalLevel ? "level flow final" : "level flow");
        // finish() makes its own gate when the template is absent, so the level is not without one
        // and the log shouldn't say so.
        absent_.erase("finish");  // built in place above
        if (absent_.empty()) return;
        std::string list;
        for (const std::string& a : absent_) list += (list.empty() ? "" : ", ") + a;
        eng::log().info(kLog, "{}: built without {} (no template yet)", l_.label, list);
    }

    const Level& l_;
    Style style_;
    LevelLayout* layout_;
    Json objects_ = Json::array();
    std::vector<std::string> groupNames_;
    // Filled by copy() and missing(), read once for the log. Being a sorted set, it gives the same
    // wording on each load.
    std::set<std::string> absent_;
    int railings_ = 0;
};

}  // namespace

// The layout is optional; when given, it receives the fares, the taxi's start and the finish as
// the passes compute them, so it agrees with the scene built.
Json buildLevelScene(const Level& level, LevelLayout* layout) { return Builder(level, layout).build(); }

// Has to run before the first .level source is loaded. The source is parsed and built afresh on
// each load and the result is handed on as an ordinary scene document; its label gains "(as
// built)" because the content is generated and no longer the text of the file. The load limits are
// not used here.
void registerLevelFormat() {
    eng::scene::registerSceneFormat(".level", [](const eng::scene::SourceText& src, const eng::scene::LoadLimits&) {
        const Level level = parseLevel(src);
        return eng::scene::SourceDoc{src.label + " (as built)", buildLevelScene(level)};
    });
}

}  // namespace game::levels
