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
    }
    return {0, 0, 0};
}

// Digits 0-9, 3 x 5 pixels each, one row a 3-bit number (top row first).
constexpr uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
                                    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

class Canvas {
public:
    Canvas(eng::Picture& p) : p_(p) {}

    void dot(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= p_.width || y >= p_.height) return;
        uint8_t* px = &p_.rgba[static_cast<size_t>((y * p_.width + x) * 4)];
        px[0] = c[0];
        px[1] = c[1];
        px[2] = c[2];
        px[3] = 255;
    }
    void rect(int x0, int y0, int w, int h, Rgb c) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) dot(x, y, c);
    }
    void disc(float cx, float cy, float r, Rgb c) {
        for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y)
            for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x)
                if (std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) <= r) dot(x, y, c);
    }
    void line(float x0, float y0, float x1, float y1, Rgb c, int width = 1) {
        const int steps = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            rect(static_cast<int>(x0 + (x1 - x0) * t) - width / 2, static_cast<int>(y0 + (y1 - y0) * t) - width / 2, width, width, c);
        }
    }
    void number(int n, float cx, float cy, int scale, Rgb c) {
        const std::string s = std::to_string(n);
        const int w = static_cast<int>(s.size()) * 4 * scale - scale;
        int x = static_cast<int>(cx) - w / 2;
        const int y = static_cast<int>(cy) - 5 * scale / 2;
        for (char ch : s) {
            const auto& g = kDigits[ch - '0'];
            for (int r = 0; r < 5; ++r)
                for (int b = 0; b < 3; ++b)
                    if (g[r] & (4 >> b)) rect(x + b * scale, y + r * scale, scale, scale, c);
            x += 4 * scale;
        }
    }

private:
    eng::Picture& p_;
};

int pathMetres(const Level& l, Cell a, Cell b) {
    const auto path = streetPath(l, a, b);
    return path.empty() ? 0 : static_cast<int>(path.size() - 1) * static_cast<int>(kCell);
}

}  // namespace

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
    for (const Circuit& c : level.traffic) f.trafficCars += c.cars;
    return f;
}

eng::Picture paintLevelMap(const Level& l, int px) {
    eng::Picture p;
    p.width = l.width * px;
    p.height = l.height * px;
    p.rgba.assign(static_cast<size_t>(p.width * p.height * 4), 255);
    Canvas c(p);
    const auto mid = [&](Cell cell) {
        return std::pair{(static_cast<float>(cell.col) + 0.5f) * static_cast<float>(px),
                         (static_cast<float>(cell.row) + 0.5f) * static_cast<float>(px)};
    };
    for (int r = 0; r < l.height; ++r)
        for (int col = 0; col < l.width; ++col) {
            const Tile t = l.at({col, r});
            c.rect(col * px, r * px, px, px, tileColour(t, l.district));
            if (t == Tile::Park) c.disc((static_cast<float>(col) + 0.5f) * static_cast<float>(px), (static_cast<float>(r) + 0.5f) * static_cast<float>(px), static_cast<float>(px) * 0.25f, {40, 100, 40});
            if (t == Tile::Building) {
                // A thin gap between blocks so single buildings read as such.
                c.rect(col * px, r * px, px, 1, {110, 110, 110});
                c.rect(col * px, r * px, 1, px, {110, 110, 110});
            }
        }
    const float fpx = static_cast<float>(px);
    for (const Zone& z : l.zones) {
        const Rgb paint = z.up ? Rgb{60, 220, 100} : Rgb{250, 150, 40};
        const int c0 = std::min(z.from.cell.col, z.to.cell.col), c1 = std::max(z.from.cell.col, z.to.cell.col);
        const int r0 = std::min(z.from.cell.row, z.to.cell.row), r1 = std::max(z.from.cell.row, z.to.cell.row);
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
            const auto [bx, by] = mid(loop.corners[(k + 1) % loop.corners.size()].cell);
            c.line(ax + 2, ay + 2, bx + 2, by + 2, {220, 50, 50}, 2);
        }
    for (const Thing& t : l.things) {
        const auto [x, y] = mid(t.spot.cell);
        const Rgb colour = t.kind == "pickup" ? Rgb{255, 255, 255} : t.kind == "bystander" ? Rgb{240, 200, 180} : Rgb{230, 60, 160};
        c.rect(static_cast<int>(x - fpx * 0.15f), static_cast<int>(y - fpx * 0.15f), std::max(2, px * 3 / 10), std::max(2, px * 3 / 10), colour);
    }
    for (size_t k = 0; k < l.checkpoints.size(); ++k) {
        const auto [x, y] = mid(l.checkpoints[k].cell);
        c.disc(x, y, fpx * 0.3f, {250, 250, 250});
        c.disc(x, y, fpx * 0.18f, {60, 60, 66});
    }
    // The finish: a chequered square.
    {
        const int x0 = l.finish.cell.col * px + px / 8, y0 = l.finish.cell.row * px + px / 8, s = px - px / 4;
        const int q = std::max(1, s / 4);
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) c.dot(x0 + x, y0 + y, ((x / q + y / q) % 2) ? Rgb{20, 20, 20} : Rgb{250, 250, 250});
    }
    const int scale = std::max(1, px / 10);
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
        float dx = 0, dy = -1;
        if (l.facing == Facing::East) dx = 1, dy = 0;
        if (l.facing == Facing::South) dx = 0, dy = 1;
        if (l.facing == Facing::West) dx = -1, dy = 0;
        c.disc(x, y, fpx * 0.42f, {20, 20, 20});
        for (float t = -0.3f; t <= 0.35f; t += 0.02f) {
            const float w = (0.35f - t) * 0.6f * fpx;
            const float cx = x + dx * t * fpx, cy = y + dy * t * fpx;
            c.line(cx - dy * w * 0.5f, cy + dx * w * 0.5f, cx + dy * w * 0.5f, cy - dx * w * 0.5f, {255, 220, 0});
        }
    }
    return p;
}

}  // namespace game::levels
