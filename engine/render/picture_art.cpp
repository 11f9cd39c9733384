/*
 * Paints a set of small UI pictures into RGBA bytes. A painter makes a Canvas, lays
 * distance-function shapes on it from back to front, and turns the float pixels into a Picture at
 * the end. The helpers return closures that capture their arguments by value, so shapes can be
 * united, shifted or turned before a fill evaluates them. Lookup by name goes through one table
 * and then on to the front end's pictures, and the list of names follows the same order.
 */
#include "engine/render/picture_art.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/math.h"

namespace eng {

namespace {

/// Painting by signed distance: each shape is a function giving the distance in pixels from
/// the shape's edge (negative inside), which gives smooth edges at any size for free.
using Shape = std::function<float(Vec2)>;
using Paint = std::function<Vec4(Vec2)>;

// A sheet of float colours with straight alpha, wholly transparent at first. Each fill blends over
// what is already there and nothing can erase, so the order of the calls is the order of the
// layers.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h), Vec4(0)) {}

    void fill(const Shape& shape, const Paint& paint) {
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                // The distance is taken at the pixel's centre, so the edge fades over one pixel:
                // -0.5 or less covers it fully, 0 gives half, and 0.5 or more leaves it alone.
                const float cover = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
                if (cover <= 0) continue;
                Vec4 src = paint(p);
                src.a *= cover;
                Vec4& dst = px_[static_cast<size_t>(y * w_ + x)];
                // Source-over blending. With straight alpha the colours must be weighted by their
                // alphas and divided by the result: white at alpha 0.5 over opaque black gives a =
                // 1 and a grey of 0.5. The test before the division keeps a fully transparent
                // paint on an empty pixel from dividing by zero.
                const float a = src.a + dst.a * (1 - src.a);
                if (a <= 0) continue;
                const Vec3 rgb = (Vec3(src) * src.a + Vec3(dst) * dst.a * (1 - src.a)) / a;
                dst = Vec4(rgb, a);
            }
        }
    }
    void fill(const Shape& shape, const Vec4& colour) {
        fill(shape, [colour](Vec2) { return colour; });
    }

    Picture picture() const {
        Picture out{w_, h_, std::vector<uint8_t>(static_cast<size_t>(w_ * h_ * 4))};
        // Pixels are stored row by row from the top, as Picture wants them. Channels are clamped
        // before rounding so that they fit a byte; 0.5 becomes 128.
        for (size_t i = 0; i < px_.size(); ++i)
            for (int c = 0; c < 4; ++c)
                out.rgba[i * 4 + static_cast<size_t>(c)] =
                    static_cast<uint8_t>(std::lround(std::clamp(px_[i][c], 0.0f, 1.0f) * 255));
        return out;
    }

private:
    int w_, h_;
    std::vector<Vec4> px_;
};

// --- shapes ---------------------------------------------------------------------------------

Shape circle(Vec2 c, float r) {
    return [=](Vec2 p) { return glm::length(p - c) - r; };
}
Shape ring(Vec2 c, float r, float thickness) {
    // `r` is the middle of the band, so radius 108 with thickness 30 covers 93 to 123.
    return [=](Vec2 p) { return std::abs(glm::length(p - c) - r) - thickness / 2; };
}
Shape roundedRect(Vec2 c, Vec2 half, float radius) {
    return [=](Vec2 p) {
        // `half` reaches the outer edge, corners included. With half (58, 90) and radius 18, a
        // point 58 to the right of the centre has q = (18, -72) and distance 18 + 0 - 18 = 0. The
        // min term counts only inside, where both parts of q are negative.
        const Vec2 q = glm::abs(p - c) - half + radius;
        return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}
Shape segment(Vec2 a, Vec2 b, float thickness) {
    return [=](Vec2 p) {
        const Vec2 ab = b - a;
        // Clamping t to the two ends gives the round caps. The ends must differ, because the
        // division is by the squared length.
        const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        return glm::length(p - (a + ab * t)) - thickness / 2;
    };
}
/// Convex polygon, corners in either order.
Shape polygon(std::vector<Vec2> pts) {
    // The mean of the corners lies inside a convex polygon, which is what lets the normals below
    // be pointed outwards whichever way the corners run.
    Vec2 mid(0);
    for (Vec2 q : pts) mid += q;
    mid /= static_cast<float>(pts.size());
    return [pts, mid](Vec2 p) {
        float d = -1e9f;
        for (size_t i = 0; i < pts.size(); ++i) {
            const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
            Vec2 n = glm::normalize(Vec2(b.y - a.y, a.x - b.x));
            if (glm::dot(n, mid - a) > 0) n = -n;
            // The largest distance to the edge lines is negative only when the point is behind
            // every one of them. That holds for convex outlines only; others have to be built from
            // several polygons.
            d = std::max(d, glm::dot(p - a, n));
        }
        return d;
    };
}
/// Part of a ring from angle `from` to `to` (degrees, y down: 90 is straight down), round ends.
Shape arc(Vec2 c, float r, float thickness, float from, float to) {
    return [=](Vec2 p) {
        const Vec2 d = p - c;
        // atan2 gives -180 to 180, and inRange only ever adds turns. For the sweep 258 to 282,
        // straight up comes out as -90, is raised to 270 and so counts as inside.
        float a = glm::degrees(std::atan2(d.y, d.x));
        auto inRange = [&](float x) {
            while (x < from) x += 360;
            return x <= to;
        };
        if (inRange(a)) return std::abs(glm::length(d) - r) - thickness / 2;
        // Outside the sweep the nearest part is one of the end caps, each a disc half the
        // thickness in radius.
        const Vec2 e0 = c + r * Vec2(std::cos(glm::radians(from)), std::sin(glm::radians(from)));
        const Vec2 e1 = c + r * Vec2(std::cos(glm::radians(to)), std::sin(glm::radians(to)));
        return std::min(glm::length(p - e0), glm::length(p - e1)) - thickness / 2;
    };
}
Shape unite(Shape a, Shape b) {
    return [=](Vec2 p) { return std::min(a(p), b(p)); };
}
/// The shape turned by `degrees` (clockwise on screen) about `pivot`.
Shape turned(Shape s, Vec2 pivot, float degrees) {
    // Turning the shape one way is the same as turning the sampled point the other way, hence the
    // minus. The sine and cosine are worked out once here, not for each pixel.
    const float c = std::cos(glm::radians(-degrees)), sn = std::sin(glm::radians(-degrees));
    return [=](Vec2 p) {
        const Vec2 d = p - pivot;
        return s(pivot + Vec2(d.x * c - d.y * sn, d.x * sn + d.y * c));
    };
}
/// Light at the top, darker at the bottom, for buttons that look pressable.
Paint verticalGradient(Vec4 top, Vec4 bottom, float y0, float y1) {
    // Holds the end colours above y0 and below y1, which must differ.
    return [=](Vec2 p) { return glm::mix(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

Vec4 rgba(float r, float g, float b, float a = 1) { return {r, g, b, a}; }

// Fits a square of side `size` with its corner at the origin. The shaft starts at 0.46 of the size
// and the head ends at 0.5, so the two overlap and no seam shows.
Shape upArrow(float size) {
    const float s = size;
    return unite(polygon({{s * 0.5f, s * 0.12f}, {s * 0.86f, s * 0.5f}, {s * 0.14f, s * 0.5f}}),
                 roundedRect({s * 0.5f, s * 0.66f}, {s * 0.14f, s * 0.2f}, s * 0.03f));
}

// --- pictures ---------------------------------------------------------------------------------

Picture white() {
    Canvas c(4, 4);
    c.fill([](Vec2) { return -1.0f; }, Vec4(1));
    return c.picture();
}

Picture steeringWheel() {
    Canvas c(256, 256);
    const Vec2 m(128, 128);
    const Vec4 dark = rgba(0.16f, 0.16f, 0.18f), grip = rgba(0.28f, 0.28f, 0.31f);
    // The grip is a narrower ring on the same middle line, which leaves 7 pixels of the dark rim
    // on either side. The hub comes after the spokes to hide where they meet.
    c.fill(ring(m, 108, 30), dark);
    c.fill(ring(m, 108, 16), grip);
    for (float a : {0.0f, 180.0f, 90.0f})
        c.fill(segment(m, m + 100.0f * Vec2(std::cos(glm::radians(a)), std::sin(glm::radians(a))), 20), dark);
    c.fill(circle(m, 32), dark);
    c.fill(circle(m, 20), rgba(0.75f, 0.75f, 0.78f));
    // A mark at the top shows how far the wheel is turned.
    c.fill(arc(m, 108, 14, 258, 282), rgba(0.95f, 0.3f, 0.15f));
    return c.picture();
}

Picture pedal(bool gas) {
    Canvas c(128, 192);
    c.fill(roundedRect({64, 96}, {58, 90}, 18), verticalGradient(rgba(0.34f, 0.34f, 0.37f), rgba(0.15f, 0.15f, 0.17f), 6, 186));
    for (int i = 0; i < 5; ++i) c.fill(roundedRect({64, 30 + 33.0f * static_cast<float>(i)}, {42, 4}, 3), rgba(0.45f, 0.45f, 0.48f, 0.6f));
    const Vec4 arrowColour = gas ? rgba(0.3f, 0.85f, 0.35f) : rgba(0.92f, 0.25f, 0.2f);
    // Subtracting from the point moves the shape right and down. The 96-pixel arrow then fills
    // (16, 48) to (112, 144), centred on (64, 96), so the half turn for the brake leaves it in
    // place.
    Shape arrow = [a = upArrow(96)](Vec2 p) { return a(p - Vec2(16, 48)); };
    if (!gas) arrow = turned(arrow, {64, 96}, 180);
    c.fill(arrow, arrowColour);
    return c.picture();
}

Picture arrow(float degrees) {
    Canvas c(128, 128);
    c.fill(turned(upArrow(128), {64, 64}, degrees), Vec4(1));
    return c.picture();
}

Picture dollar() {
    Canvas c(128, 128);
    const Vec2 m(64, 64);
    c.fill(circle(m, 60), verticalGradient(rgba(1.0f, 0.86f, 0.3f), rgba(0.85f, 0.6f, 0.1f), 4, 124));
    c.fill(ring(m, 52, 4), rgba(0.7f, 0.48f, 0.08f));
    const Vec4 ink = rgba(0.3f, 0.45f, 0.12f);
    c.fill(segment({64, 22}, {64, 106}, 8), ink);
    // The S is two arcs. The upper runs from its bottom (y = 65) by the left and top to the upper
    // right; the lower runs from its top (y = 63) by the right and bottom to the lower left. At 10
    // pixels thick they merge in the middle.
    c.fill(arc({64, 50}, 15, 10, 90, 340), ink);
    c.fill(arc({64, 78}, 15, 10, -90, 160), ink);
    return c.picture();
}

Picture logo() {
    Canvas c(512, 256);
    const Vec4 yellow = rgba(1.0f, 0.8f, 0.1f), black = rgba(0.08f, 0.08f, 0.09f);
    c.fill(roundedRect({256, 128}, {250, 122}, 36), black);
    c.fill(roundedRect({256, 128}, {238, 110}, 28), yellow);
    // Two rows of 18-pixel squares, alternately black and left yellow. Their edges fall on whole
    // pixels, so they come out sharp and do not bleed into their neighbours.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 24; ++col)
            if ((row + col) % 2 == 0)
                c.fill(roundedRect({40 + 18.0f * static_cast<float>(col) + 9, 196 + 18.0f * static_cast<float>(row)}, {9, 9}, 0), black);
    // A side view of the taxi.
    c.fill(roundedRect({256, 128}, {150, 30}, 16), black);
    c.fill(roundedRect({246, 82}, {84, 28}, 18), black);
    c.fill(roundedRect({246, 86}, {70, 18}, 10), rgba(0.55f, 0.75f, 0.9f));
    c.fill(segment({246, 70}, {246, 104}, 8), black);
    c.fill(roundedRect({246, 46}, {26, 10}, 4), black);
    for (float x : {166.0f, 346.0f}) {
        c.fill(circle({x, 160}, 30), black);
        c.fill(circle({x, 160}, 13), rgba(0.7f, 0.7f, 0.72f));
    }
    c.fill(roundedRect({396, 120}, {8, 6}, 3), rgba(1, 1, 0.8f));
    return c.picture();
}

Picture button() {
    Canvas c(256, 96);
    c.fill(roundedRect({128, 48}, {126, 46}, 24), rgba(0.55f, 0.55f, 0.58f));
    // Inset by 4 pixels, so the grey beneath stays visible as a rim; the gradient runs over
    // exactly this face, from 48 - 42 to 48 + 42.
    c.fill(roundedRect({128, 48}, {122, 42}, 21), verticalGradient(Vec4(1), rgba(0.8f, 0.8f, 0.83f), 6, 90));
    return c.picture();
}

Picture buttonRound() {
    Canvas c(128, 128);
    c.fill(circle({64, 64}, 62), rgba(0.55f, 0.55f, 0.58f));
    c.fill(circle({64, 64}, 58), verticalGradient(Vec4(1), rgba(0.8f, 0.8f, 0.83f), 6, 122));
    return c.picture();
}

Picture panel() {
    Canvas c(64, 64);
    c.fill(roundedRect({32, 32}, {32, 32}, 12), Vec4(1));
    return c.picture();
}

Picture sliderTrack() {
    Canvas c(256, 32);
    c.fill(roundedRect({128, 16}, {126, 10}, 10), Vec4(1));
    return c.picture();
}

Picture sliderHandle() {
    Canvas c(64, 64);
    c.fill(circle({32, 32}, 30), rgba(0.45f, 0.45f, 0.48f));
    c.fill(circle({32, 32}, 26), verticalGradient(Vec4(1), rgba(0.85f, 0.85f, 0.88f), 6, 58));
    return c.picture();
}

Picture softCircle() {
    Canvas c(64, 64);
    c.fill(circle({32, 32}, 30), [](Vec2 p) {
        // Opaque up to a fifth of the radius (6 pixels), then fading to alpha 0.2 at 30 pixels,
        // where the circle's own edge ends it.
        const float d = glm::length(p - Vec2(32, 32)) / 30;
        return Vec4(1, 1, 1, std::clamp(1.2f - d, 0.0f, 1.0f));
    });
    return c.picture();
}

Picture markerArrow() {
    Canvas c(128, 128);
    const Shape down = turned(upArrow(128), {64, 64}, 180);
    // Taking 5 from the distance moves the edge out by 5 pixels. The white arrow painted on top
    // leaves that much showing as a dark outline.
    c.fill([down](Vec2 p) { return down(p) - 5; }, rgba(0.1f, 0.1f, 0.1f));
    c.fill(down, Vec4(1));
    return c.picture();
}

using Painter = Picture (*)();
// Lambdas without captures convert to plain function pointers, which is how one painter serves
// several names with different arguments.
const std::pair<const char*, Painter> kPictures[] = {
    {"white", white},
    {"steering_wheel", steeringWheel},
    {"pedal_gas", [] { return pedal(true); }},
    {"pedal_brake", [] { return pedal(false); }},
    {"arrow_up", [] { return arrow(0); }},
    {"arrow_right", [] { return arrow(90); }},
    {"arrow_down", [] { return arrow(180); }},
    {"arrow_left", [] { return arrow(270); }},
    {"dollar", dollar},
    {"logo", logo},
    {"button", button},
    {"button_round", buttonRound},
    {"panel", panel},
    {"slider_track", sliderTrack},
    {"slider_handle", sliderHandle},
    {"circle", softCircle},
    {"marker_arrow", markerArrow},
};

}  // namespace

// The front end's pictures live in pictures_frontend.cpp.
bool paintFrontendPicture(std::string_view name, Picture& out);
// Both functions are defined in pictures_frontend.cpp and declared by hand here, so the two places
// must be kept in step.
const std::vector<std::string>& frontendPictureNames();

// This table is searched first, so a name found in both would get the picture from here. On an
// unknown name `out` keeps its old contents.
bool paintPicture(std::string_view name, Picture& out) {
    for (const auto& [n, paint] : kPictures) {
        if (name == n) {
            out = paint();
            return true;
        }
    }
    return paintFrontendPicture(name, out);
}

// Built on the first call and kept for the life of the program, so the reference stays valid.
// Numbered "level_thumb_N" names can be painted but are not listed.
const std::vector<std::string>& pictureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& p : kPictures) v.emplace_back(p.first);
        for (const auto& n : frontendPictureNames()) v.push_back(n);
        return v;
    }();
    return names;
}

}  // namespace eng
