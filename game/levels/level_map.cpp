/*
 * Paints top-down map pictures of levels and works out the figures that go with them: group count,
 * time limit, fare distance, traffic. A Level read from text is measured by figuresOf and painted
 * by paintLevelMap on its cell grid, while paintSceneMap does both jobs for a built scene, working
 * in world metres. Both painters size an RGBA picture first and then draw on it through Canvas.
 * Nothing is blended, so the order of the drawing steps decides what stays visible: ground first,
 * then markers, with the taxi last.
 */
#include "game/levels/level_map.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace game::levels {

namespace {

using Rgb = std::array<uint8_t, 3>;

Rgb tileColour(Tile t, District d) {
    switch (t) {
        case Tile::Street: return {60, 60, 66};
        case Tile::Narrow: return {96, 96, 104};
        case Tile::Bridge: return {120, 100, 80};
        case Tile::Water: return {46, 108, 170};
        case Tile::Building:
            return d == District::Downtown ? Rgb{150, 160, 178} : d == District::Harbour ? Rgb{170, 110, 90} : Rgb{222, 200, 170};
        case Tile::Park: return {70, 140, 60};
        case Tile::Lawn: return {120, 180, 90};
        case Tile::Plaza: return {190, 188, 180};
        case Tile::Ramp: return {120, 120, 132};
        case Tile::Deck: return {150, 146, 160};
    }
    // Every Tile has a case above, so this is reached only by a value that is no enumerator.
    return {0, 0, 0};
}

// Digits 0-9, 3 x 5 pixels each, one row a 3-bit number (top row first).
constexpr uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
                                    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// Draws shapes into a picture it borrows: the picture must outlive the canvas and already have its
// width, height and pixel buffer set. Every shape ends in dot, which clips, so callers may let
// shapes hang over the edges.
class Canvas {
public:
    Canvas(eng::Picture& p) : p_(p) {}

    // Overwrites one pixel, fully opaque. Pixels are four bytes each, row by row from the top: in
    // a picture 100 wide, (5, 2) starts at byte (2 * 100 + 5) * 4 = 820.
    void dot(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= p_.width || y >= p_.height) return;
        uint8_t* px = &p_.rgba[static_cast<size_t>((y * p_.width + x) * 4)];
        px[0] = c[0];
        px[1] = c[1];
        px[2] = c[2];
        px[3] = 255;
    }
    // A width or height of zero or less draws nothing.
    void rect(int x0, int y0, int w, int h, Rgb c) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) dot(x, y, c);
    }
    // Fills the pixels whose centres lie within r of the centre. The scanned box is a pixel larger
    // on each side, because the casts cut fractions off and could otherwise lose the rim.
    void disc(float cx, float cy, float r, Rgb c) {
        for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y)
            for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x)
                if (std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) <= r) dot(x, y, c);
    }
    // Stamps a square of the given width at evenly spaced points. There are more steps than pixels
    // along the longer axis, so the stamps leave no gaps, and the + 1 keeps the division valid
    // when both ends are the same point.
    void line(float x0, float y0, float x1, float y1, Rgb c, int width = 1) {
        const int steps = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            rect(static_cast<int>(x0 + (x1 - x0) * t) - width / 2, static_cast<int>(y0 + (y1 - y0) * t) - width / 2, width, width, c);
        }
    }
    // Draws n centred on (cx, cy). A digit takes 3 columns and a gap of 1, and the last gap is
    // dropped: two digits at scale 2 are 2 * 4 * 2 - 2 = 14 pixels wide and 10 high. n must not be
    // negative, since a minus sign has no entry in kDigits.
    void number(int n, float cx, float cy, int scale, Rgb c) {
        const std::string s = std::to_string(n);
        const int w = static_cast<int>(s.size()) * 4 * scale - scale;
        int x = static_cast<int>(cx) - w / 2;
        const int y = static_cast<int>(cy) - 5 * scale / 2;
        for (char ch : s) {
            const auto& g = kDigits[ch - '0'];
            // The mask 4 >> b runs 4, 2, 1, so the highest of the three bits is the left column.
            for (int r = 0; r < 5; ++r)
                for (int b = 0; b < 3; ++b)
                    if (g[r] & (4 >> b)) rect(x + b * scale, y + r * scale, scale, scale, c);
            x += 4 * scale;
        }
    }

private:
    eng::Picture& p_;
};

// The path counts both end cells, so the distance is one cell less: 4 cells are 30 m. The empty
// case is needed because size() - 1 would wrap round; a leg no street covers therefore adds 0 to
// the totals.
int pathMetres(const Level& l, Cell a, Cell b) {
    const auto path = streetPath(l, a, b);
    return path.empty() ? 0 : static_cast<int>(path.size() - 1) * static_cast<int>(kCell);
}

}  // namespace

// Follows the taxi through the groups in file order, each destination being the start of the next
// leg, and ends at the finish. With 50 m to the only pickup, a 120 m fare and 30 m on to the
// finish, fareMetres is 120 and routeMetres 200.
LevelFigures figuresOf(const Level& level) {
    LevelFigures f;
    f.groups = static_cast<int>(level.groups.size());
    f.timeLimit = level.timeLimit;
    Cell at = level.taxi.cell;
    for (const Group& g : level.groups) {
        const int fare = pathMetres(level, g.pickup.cell, g.destination.cell);
        f.fareMetres += fare;
        f.routeMetres += pathMetres(level, at, g.pickup.cell) + fare;
        at = g.destination.cell;
    }
    f.routeMetres += pathMetres(level, at, level.finish.cell);
    // Only cars on loops are summed; one-way cars are not part of this figure.
    for (const Circuit& c : level.traffic) f.trafficCars += c.cars;
    return f;
}

// Paints the level with px pixels to a cell. Row 0 is the north edge and the picture's top row, so
// north is up without any flip.
eng::Picture paintLevelMap(const Level& l, int px) {
    eng::Picture p;
    p.width = l.width * px;
    p.height = l.height * px;
    p.rgba.assign(static_cast<size_t>(p.width * p.height * 4), 255);
    Canvas c(p);
    // Centre of a cell in pixels: with px 20, column 2, row 1 gives (50, 30). The decimals of a
    // Spot (dc, dr) are not used, so things stand in the middle of their cell on the map.
    const auto mid = [&](Cell cell) {
        return std::pair{(static_cast<float>(cell.col) + 0.5f) * static_cast<float>(px),
                         (static_cast<float>(cell.row) + 0.5f) * static_cast<float>(px)};
    };
    for (int r = 0; r < l.height; ++r)
        for (int col = 0; col < l.width; ++col) {
            const Tile t = l.at({col, r});
            c.rect(col * px, r * px, px, px, tileColour(t, l.district));
            if (t == Tile::Park) c.disc((static_cast<float>(col) + 0.5f) * static_cast<float>(px), (static_cast<float>(r) + 0.5f) * static_cast<float>(px), static_cast<float>(px) * 0.25f, {40, 100, 40});
            if (t == Tile::Deck) {
                // Parapets along the deck's sides.
                const bool alongX = l.streetAt({col - 1, r}) || l.streetAt({col + 1, r});
                // A street to the east or west makes the deck run along x, with parapets on its
                // top and bottom edges; otherwise they go left and right. A deck with streets on
                // both axes counts as running along x.
                if (alongX) c.rect(col * px, r * px, px, 2, {235, 235, 230}), c.rect(col * px, (r + 1) * px - 2, px, 2, {235, 235, 230});
                else c.rect(col * px, r * px, 2, px, {235, 235, 230}), c.rect((col + 1) * px - 2, r * px, 2, px, {235, 235, 230});
            }
            if (t == Tile::Ramp) {
                // A chevron pointing up the slope, towards the deck.
                int dx = 0, dy = 0;
                // inside must come before at, which does no bounds check of its own. East, west
                // and south are tried in that order, and north is the fallback whether or not a
                // deck lies there. Rows grow southwards, so dy = 1 points down the picture.
                if (l.inside({col + 1, r}) && l.at({col + 1, r}) == Tile::Deck) dx = 1;
                else if (l.inside({col - 1, r}) && l.at({col - 1, r}) == Tile::Deck) dx = -1;
                else if (l.inside({col, r + 1}) && l.at({col, r + 1}) == Tile::Deck) dy = 1;
                else dy = -1;
                const float cx = (static_cast<float>(col) + 0.5f) * static_cast<float>(px), cy = (static_cast<float>(r) + 0.5f) * static_cast<float>(px);
                const float s = static_cast<float>(px) * 0.3f;
                // Two strokes run from the tip back to either side. For px 20 and a deck to the
                // east, s is 6: the tip is 6 pixels right of the centre and the tails are 1.2 left
                // of it, 6 above and 6 below.
                for (float side : {-1.0f, 1.0f})
                    c.line(cx + static_cast<float>(dx) * s, cy + static_cast<float>(dy) * s, cx - static_cast<float>(dx) * s * 0.2f + static_cast<float>(dy) * s * side,
                           cy - static_cast<float>(dy) * s * 0.2f + static_cast<float>(dx) * s * side, {245, 245, 240}, 2);
            }
            if (t == Tile::Building) {
                // A thin gap between blocks so single buildings read as such.
                c.rect(col * px, r * px, px, 1, {110, 110, 110});
                // Only the top and left edges are drawn, so two adjoining blocks are parted by one
                // line, not two.
                c.rect(col * px, r * px, 1, px, {110, 110, 110});
            }
        }
    const float fpx = static_cast<float>(px);
    for (const Zone& z : l.zones) {
        const Rgb paint = z.up ? Rgb{60, 220, 100} : Rgb{250, 150, 40};
        // The two corners may be written in any order, so they are sorted first. Both belong to
        // the zone, hence the + 1 in the sizes below.
        const int c0 = std::min(z.from.cell.col, z.to.cell.col), c1 = std::max(z.from.cell.col, z.to.cell.col);
        const int r0 = std::min(z.from.cell.row, z.to.cell.row), r1 = std::max(z.from.cell.row, z.to.cell.row);
        // Two nested frames make a border 2 pixels thick inside the zone. For columns 2 to 4 at px
        // 20 the outer one spans pixels 40 to 99 and the inner one 41 to 98.
        for (int k = 0; k < 2; ++k) {
            c.rect(c0 * px + k, r0 * px + k, (c1 - c0 + 1) * px - 2 * k, 1, paint);
            c.rect(c0 * px + k, (r1 + 1) * px - 1 - k, (c1 - c0 + 1) * px - 2 * k, 1, paint);
            c.rect(c0 * px + k, r0 * px + k, 1, (r1 - r0 + 1) * px - 2 * k, paint);
            c.rect((c1 + 1) * px - 1 - k, r0 * px + k, 1, (r1 - r0 + 1) * px - 2 * k, paint);
        }
    }
    for (const Circuit& loop : l.traffic)
        for (size_t k = 0; k < loop.corners.size(); ++k) {
            const auto [ax, ay] = mid(loop.corners[k].cell);
            // The modulo joins the last corner back to the first. Lines go straight from corner to
            // corner; no street path is looked up here.
            const auto [bx, by] = mid(loop.corners[(k + 1) % loop.corners.size()].cell);
            c.line(ax + 2, ay + 2, bx + 2, by + 2, {220, 50, 50}, 2);
        }
    for (const Pond& pond : l.ponds) {
        const int c0 = std::min(pond.from.cell.col, pond.to.cell.col), c1 = std::max(pond.from.cell.col, pond.to.cell.col);
        const int r0 = std::min(pond.from.cell.row, pond.to.cell.row), r1 = std::max(pond.from.cell.row, pond.to.cell.row);
        // Inset by a tenth of a cell on each side, so the ground still shows round the water.
        c.rect(c0 * px + px / 10, r0 * px + px / 10, (c1 - c0 + 1) * px - px / 5, (r1 - r0 + 1) * px - px / 5, {46, 108, 170});
    }
    for (const OneWay& w : l.oneWays) {
        const auto [ax, ay] = mid(w.from.cell);
        const auto [bx, by] = mid(w.to.cell);
        c.line(ax, ay, bx, by, {220, 50, 50}, 2);
        c.disc(bx, by, fpx * 0.15f, {220, 50, 50});
    }
    for (const Thing& t : l.things) {
        if (t.kind == "lights") continue;  // looks only
        const auto [x, y] = mid(t.spot.cell);
        const Rgb colour = t.kind == "pickup" ? Rgb{255, 255, 255} : t.kind == "bystander" ? Rgb{240, 200, 180} : Rgb{230, 60, 160};
        // About 0.3 of a cell across, but at least 2 pixels so it does not vanish on small maps.
        c.rect(static_cast<int>(x - fpx * 0.15f), static_cast<int>(y - fpx * 0.15f), std::max(2, px * 3 / 10), std::max(2, px * 3 / 10), colour);
    }
    for (size_t k = 0; k < l.checkpoints.size(); ++k) {
        const auto [x, y] = mid(l.checkpoints[k].cell);
        c.disc(x, y, fpx * 0.3f, {250, 250, 250});
        // The smaller dark disc turns the white one into a ring.
        c.disc(x, y, fpx * 0.18f, {60, 60, 66});
    }
    // The finish: a chequered square.
    {
        // With px 20 the square is inset 2 pixels and 15 wide, and q is 3, giving five checks each
        // way. The lower limit of 1 on q prevents a division by zero on tiny cells.
        const int x0 = l.finish.cell.col * px + px / 8, y0 = l.finish.cell.row * px + px / 8, s = px - px / 4;
        const int q = std::max(1, s / 4);
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) c.dot(x0 + x, y0 + y, ((x / q + y / q) % 2) ? Rgb{20, 20, 20} : Rgb{250, 250, 250});
    }
    const int scale = std::max(1, px / 10);
    // Pickup and destination carry the same number, counted from 1. Later groups paint over
    // earlier ones: where group 1 is dropped on the cell where group 2 waits, the map shows the 2.
    for (size_t k = 0; k < l.groups.size(); ++k) {
        const Group& g = l.groups[k];
        const auto [ax, ay] = mid(g.pickup.cell);
        const auto [bx, by] = mid(g.destination.cell);
        c.disc(ax, ay, fpx * 0.45f, {250, 200, 30});
        c.number(static_cast<int>(k + 1), ax, ay, scale, {30, 30, 30});
        c.disc(bx, by, fpx * 0.45f, {60, 200, 90});
        c.number(static_cast<int>(k + 1), bx, by, scale, {255, 255, 255});
    }
    // The taxi: a yellow arrow along its heading.
    {
        const auto [x, y] = mid(l.taxi.cell);
        // North is the default, and it is negative because picture y grows downwards.
        float dx = 0, dy = -1;
        if (l.facing == Facing::East) dx = 1, dy = 0;
        if (l.facing == Facing::South) dx = 0, dy = 1;
        if (l.facing == Facing::West) dx = -1, dy = 0;
        c.disc(x, y, fpx * 0.42f, {20, 20, 20});
        // Builds the arrow from strips laid across the heading, from the tail at -0.3 cells to the
        // tip near 0.35. The strips narrow from 0.39 of a cell to almost nothing. A step of 0.02
        // cells is at most one pixel for cells up to 50 pixels.
        for (float t = -0.3f; t <= 0.35f; t += 0.02f) {
            const float w = (0.35f - t) * 0.6f * fpx;
            const float cx = x + dx * t * fpx, cy = y + dy * t * fpx;
            c.line(cx - dy * w * 0.5f, cy + dx * w * 0.5f, cx + dy * w * 0.5f, cy - dx * w * 0.5f, {255, 220, 0});
        }
    }
    return p;
}

}  // namespace game::levels

// --- scenes written by hand ---------------------------------------------------------------------

#include "engine/physics/physics.h"
#include "game/level/FreeModeGameManager.h"
#include "game/state/contract.h"
#include "game/taxi/HudCameraScript.h"
#include "game/taxi/road_router.h"

namespace game::levels {

namespace {

// Scale of paintSceneMap. The marker sizes there are plain pixels and do not follow it, so a
// change here alters how large they look against the roads.
constexpr float kPixelsPerMetre = 2;

/// The ground-plane rectangle a box collider covers, in world metres.
void footprint(const eng::GameObject& o, const eng::BoxCollider& b, eng::Vec2& lo, eng::Vec2& hi) {
    // Starts inside out, so the first corner sets both bounds.
    lo = eng::Vec2(1e9f);
    hi = eng::Vec2(-1e9f);
    // Takes four corners through the object's transform and keeps their bounds along the world
    // axes, with world z stored as the Vec2's y. A turned box therefore gets a larger rectangle:
    // 10 by 10 m turned 45 degrees about the vertical covers about 14.1 by 14.1 m.
    for (float sx : {-0.5f, 0.5f})
        for (float sz : {-0.5f, 0.5f}) {
            const eng::Vec3 p = o.transformPoint(b.center + eng::Vec3(b.size.x * sx, 0, b.size.z * sz));
            lo = glm::min(lo, eng::Vec2(p.x, p.z));
            hi = glm::max(hi, eng::Vec2(p.x, p.z));
        }
}

// Looks at direct children only and returns the first match, or null when there is none.
eng::GameObject* childTagged(const eng::GameObject& g, std::string_view tag) {
    for (eng::GameObject* c : g.children())
        if (c->compareTag(tag)) return c;
    return nullptr;
}

}  // namespace

// Returns the picture and overwrites figures with what it counts along the way. The router
// supplies both the road tiles that set the map's extent and the fare lengths.
eng::Picture paintSceneMap(const eng::Scene& scene, LevelFigures& figures) {
    const RoadRouter router = RoadRouter::fromScene(scene);
    // The map spans the road tiles, with a margin.
    eng::Vec2 lo(1e9f), hi(-1e9f);
    for (const RoadTile& t : router.tiles()) {
        lo = glm::min(lo, t.min);
        hi = glm::max(hi, t.max);
    }
    // Without road tiles the bounds are still inside out and would give a negative size. Collapsed
    // to the origin, they grow by the margin to 30 by 30 m, a picture of 60 by 60 pixels.
    if (lo.x > hi.x) lo = hi = eng::Vec2(0);
    lo -= eng::Vec2(15);
    hi += eng::Vec2(15);
    eng::Picture p;
    p.width = static_cast<int>((hi.x - lo.x) * kPixelsPerMetre);
    p.height = static_cast<int>((hi.y - lo.y) * kPixelsPerMetre);
    p.rgba.assign(static_cast<size_t>(p.width * p.height * 4), 255);
    Canvas c(p);
    // World to pixels. z grows northwards but picture y downwards, so y is measured from the top
    // edge: with bounds 0 to 100 on both axes, (10, 90) lands on (20, 20).
    const auto px = [&](eng::Vec2 w) { return std::pair{(w.x - lo.x) * kPixelsPerMetre, (hi.y - w.y) * kPixelsPerMetre}; };
    // a is the low corner and b the high one. Because y is flipped, a gives the bottom edge and b
    // the top, which is why y1 comes from a and y0 from b.
    const auto fill = [&](eng::Vec2 a, eng::Vec2 b, Rgb colour) {
        const auto [x0, y1] = px(a);
        const auto [x1, y0] = px(b);
        c.rect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0), colour);
    };
    c.rect(0, 0, p.width, p.height, {110, 160, 90});
    // Solid blocks and water first, the roads over them.
    for (const eng::GameObject* o : scene.allObjects()) {
        // Objects with a rigid body are left out, as are inactive ones.
        if (!o->activeInHierarchy() || o->getComponent<eng::RigidBody>()) continue;
        for (const auto& col : o->components()) {
            const auto* b = dynamic_cast<const eng::BoxCollider*>(col.get());
            if (!b) continue;
            eng::Vec2 a, z;
            footprint(*o, *b, a, z);
            // Water is painted from any box, triggers included. Other boxes must be solid, over 3
            // m high after scaling and under 200 m wide in x: a box of height 4 at scale 0.5 is 2
            // m high and is skipped.
            if (o->compareTag(tags::Water)) fill(a, z, {46, 108, 170});
            else if (!b->isTrigger() && b->size.y * o->lossyScale().y > 3 && (z - a).x < 200) fill(a, z, {170, 150, 140});
        }
    }
    for (const RoadTile& t : router.tiles()) fill(t.min, t.max, {60, 60, 66});
    // Clears whatever the caller passed in. routeMetres is not computed for scenes and keeps its
    // initial value.
    figures = {};
    for (const eng::GameObject* o : scene.allObjects()) {
        if (!o->activeInHierarchy()) continue;
        // An object with both components still counts as one car.
        if (o->findComponent("WayPointsCSharp") || o->findComponent("TrafficScript")) {
            ++figures.trafficCars;
            const auto [x, y] = px({o->position().x, o->position().z});
            c.disc(x, y, 3, {220, 50, 50});
        }
        // The fraction is cut off, and if several active objects have a manager the last one
        // visited wins.
        if (const auto* m = o->getComponent<FreeModeGameManager>().get()) figures.timeLimit = static_cast<int>(m->timeLimit);
        if (o->compareTag(tags::CompletePoint)) {
            const auto [x, y] = px({o->position().x, o->position().z});
            // A 16 pixel square of 4 pixel checks. Adding 8 keeps the dividends from going
            // negative; integer division rounds towards zero, so without it the checks beside the
            // centre would merge.
            for (int dy = -8; dy < 8; ++dy)
                for (int dx = -8; dx < 8; ++dx)
                    c.dot(static_cast<int>(x) + dx, static_cast<int>(y) + dy, ((dx + 8) / 4 + (dy + 8) / 4) % 2 ? Rgb{20, 20, 20} : Rgb{250, 250, 250});
        }
    }
    const HudCameraScript* hud = HudCameraScript::instance.get();
    // A HUD camera object in the scene takes precedence over the shared instance. If that object
    // lacks the component, hud becomes null and no groups are drawn.
    if (const eng::GameObject* h = scene.find(names::HudCamera).get()) hud = h->getComponent<HudCameraScript>().get();
    if (hud) {
        int k = 0;
        for (const auto& g : hud->passengersArray) {
            // Counted before the checks, so numbers match the array slots: if only the first and
            // third entries are complete, the map shows 1 and 3 while figures.groups is 2.
            ++k;
            if (!g) continue;
            const eng::GameObject* start = childTagged(*g, tags::PassengerStart);
            const eng::GameObject* end = childTagged(*g, tags::PassengerEnd);
            if (!start || !end) continue;
            ++figures.groups;
            // The shortest of the four ways the taxi may leave the pickup.
            float best = 0;
            // best at 0 means no route yet, so a group that cannot be routed adds nothing to
            // fareMetres. Lengths of 340, none, 280 and 410 leave 280.
            for (const eng::Vec3 heading : {eng::Vec3(1, 0, 0), eng::Vec3(-1, 0, 0), eng::Vec3(0, 0, 1), eng::Vec3(0, 0, -1)})
                if (const RoadRoute r = router.plan(start->position(), heading, end->position()); r.found && (best == 0 || r.length < best))
                    best = r.length;
            figures.fareMetres += static_cast<int>(best);
            const auto [ax, ay] = px({start->position().x, start->position().z});
            const auto [bx, by] = px({end->position().x, end->position().z});
            c.disc(ax, ay, 9, {250, 200, 30});
            c.number(k, ax, ay, 2, {30, 30, 30});
            c.disc(bx, by, 9, {60, 200, 90});
            c.number(k, bx, by, 2, {255, 255, 255});
        }
    }
    // Painted last so that a pickup or destination disc cannot hide it; the marker is round and
    // shows no heading.
    if (const eng::GameObject* taxi = scene.find(names::PlayerCar).get()) {
        const auto [x, y] = px({taxi->position().x, taxi->position().z});
        c.disc(x, y, 8, {20, 20, 20});
        c.disc(x, y, 5, {255, 220, 0});
    }
    return p;
}

}  // namespace game::levels
