// The front end's pictures: menu backdrops, glossy buttons and their icons (the driving HUD's
// pause and camera glyphs too), dialogs, the lock, the loading spinner, the focus ring, the
// numbered level cards and the frames of the desktop's rewarded video.
// One palette for all of them: night blue, taxi yellow, a warm orange, white.
//
// Painted by signed distance like picture_art.cpp, but every shape is painted only inside
// its own bounds, so the big backdrops paint in a moment.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/picture_art.h"

namespace eng {

namespace {

// The icons paint their inner marks in kNight over the white, as a sheet has no way to cut a hole
// in what is already painted.
constexpr Vec4 kNight{0.08f, 0.13f, 0.24f, 1};
constexpr Vec4 kNightLight{0.16f, 0.25f, 0.42f, 1};
constexpr Vec4 kYellow{1.0f, 0.78f, 0.1f, 1};
constexpr Vec4 kOrange{1.0f, 0.52f, 0.12f, 1};
constexpr Vec4 kWhite{1, 1, 1, 1};

// Bounds in pixels with y down. They limit where fill looks, not what the shape looks like.
struct Box {
    float x0, y0, x1, y1;
};

// The sheet each picture here is painted on. Shapes carry a box beside their distance function,
// `put` hands both to fill, and fill blends the result over earlier layers. It starts transparent,
// so whatever no shape touches stays clear, as the middles of the frames and rings do.
class Paper {
public:
    Paper(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h), Vec4(0)) {}
    int width() const { return w_; }
    int height() const { return h_; }

    /// Paints `paint` where `dist` (pixels from the shape's edge, negative inside) is inside,
    /// looking only at the pixels of `b`.
    template <class D, class P>
    void fill(Box b, D dist, P paint) {
        // One pixel is added all round because a soft edge reaches half a pixel past the shape.
        // Clamping to the sheet lets shapes hang over its sides; one that lies wholly outside
        // gives an empty loop. A box from 10.2 to 20.7 visits pixels 9 to 21.
        const int x0 = std::max(0, static_cast<int>(std::floor(b.x0 - 1))), x1 = std::min(w_, static_cast<int>(std::ceil(b.x1 + 1)));
        const int y0 = std::max(0, static_cast<int>(std::floor(b.y0 - 1))), y1 = std::min(h_, static_cast<int>(std::ceil(b.y1 + 1)));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                // Half cover exactly on the edge, full from half a pixel inside. The paint
                // function runs only for pixels that are touched.
                const float cover = std::clamp(0.5f - dist(p), 0.0f, 1.0f);
                if (cover > 0) blend(x, y, paint(p), cover);
            }
    }
    // A Vec4 fits both templates, and this one is chosen as the more specialised. The lambda it
    // passes on is not a Vec4, so the call goes to the general fill and does not recurse.
    template <class D>
    void fill(Box b, D dist, Vec4 colour) {
        fill(b, dist, [colour](Vec2) { return colour; });
    }
    /// The whole sheet.
    template <class P>
    void wash(P paint) {
        // A constant distance of -1 means full cover everywhere. An opaque paint therefore
        // replaces all that was on the sheet, so a wash has to come first.
        fill({0, 0, static_cast<float>(w_), static_cast<float>(h_)}, [](Vec2) { return -1.0f; }, paint);
    }

    Picture picture() const {
        Picture out{w_, h_, std::vector<uint8_t>(static_cast<size_t>(w_ * h_ * 4))};
        for (size_t i = 0; i < px_.size(); ++i)
            for (int c = 0; c < 4; ++c)
                out.rgba[i * 4 + static_cast<size_t>(c)] = static_cast<uint8_t>(std::lround(std::clamp(px_[i][c], 0.0f, 1.0f) * 255));
        return out;
    }

private:
    // Source-over with straight alpha, cover scaling the source's alpha. There is no range check:
    // x and y must already be on the sheet, as fill's clamped loops ensure.
    void blend(int x, int y, Vec4 src, float cover) {
        src.a *= cover;
        Vec4& dst = px_[static_cast<size_t>(y * w_ + x)];
        const float a = src.a + dst.a * (1 - src.a);
        if (a <= 0) return;
        dst = Vec4((Vec3(src) * src.a + Vec3(dst) * dst.a * (1 - src.a)) / a, a);
    }
    int w_, h_;
    std::vector<Vec4> px_;
};

// --- shapes: each gives its distance function and its bounds ------------------------------------

struct Shape {
    // The box must enclose everything where `dist` is negative. Too small a box cuts the shape
    // off; too large a one only costs time. Helpers that change the distance must change the box
    // with it.
    Box box;
    std::function<float(Vec2)> dist;
};

Shape disc(Vec2 c, float r) {
    return {{c.x - r, c.y - r, c.x + r, c.y + r}, [=](Vec2 p) { return glm::length(p - c) - r; }};
}
// `half` includes the rounded corners, and `radius` should not exceed its smaller side. Radius 0
// gives a plain rectangle.
Shape rounded(Vec2 c, Vec2 half, float radius) {
    return {{c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y}, [=](Vec2 p) {
                const Vec2 q = glm::abs(p - c) - half + radius;
                return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
            }};
}
// The line straddles the old edge, half inside and half outside. A disc of radius 29 with
// thickness 20 becomes a ring from 19 to 39.
Shape outline(Shape s, float thickness) {
    const float t = thickness / 2;
    return {{s.box.x0 - t, s.box.y0 - t, s.box.x1 + t, s.box.y1 + t}, [d = s.dist, t](Vec2 p) { return std::abs(d(p)) - t; }};
}
Shape stroke(Vec2 a, Vec2 b, float thickness) {
    const float t = thickness / 2;
    return {{std::min(a.x, b.x) - t, std::min(a.y, b.y) - t, std::max(a.x, b.x) + t, std::max(a.y, b.y) + t}, [=](Vec2 p) {
                const Vec2 ab = b - a;
                // The floor on the divisor lets both ends be the same point: k is then 0 and the
                // stroke is a round dot.
                const float k = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
                return glm::length(p - (a + ab * k)) - t;
            }};
}
/// Convex polygon, corners in either order.
Shape poly(std::vector<Vec2> pts) {
    // Starts inside out, so that the first corner sets all four sides.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    Vec2 mid(0);
    for (Vec2 q : pts) {
        b = {std::min(b.x0, q.x), std::min(b.y0, q.y), std::max(b.x1, q.x), std::max(b.y1, q.y)};
        mid += q;
    }
    mid /= static_cast<float>(pts.size());
    return {b, [pts, mid](Vec2 p) {
                // The greatest distance to the edge lines, each normal flipped to point away from
                // `mid`. Two equal neighbouring corners would leave an edge with no direction, so
                // corners must differ.
                float d = -1e9f;
                for (size_t i = 0; i < pts.size(); ++i) {
                    const Vec2 a = pts[i], e = pts[(i + 1) % pts.size()];
                    Vec2 n = glm::normalize(Vec2(e.y - a.y, a.x - e.x));
                    if (glm::dot(n, mid - a) > 0) n = -n;
                    d = std::max(d, glm::dot(p - a, n));
                }
                return d;
            }};
}
Shape grown(Shape s, float by) {
    return {{s.box.x0 - by, s.box.y0 - by, s.box.x1 + by, s.box.y1 + by}, [d = s.dist, by](Vec2 p) { return d(p) - by; }};
}

// With a plain Vec4 this overload beats the template below, so a colour and a paint function can
// be passed in the same way.
void put(Paper& c, const Shape& s, Vec4 colour) { c.fill(s.box, s.dist, colour); }
template <class P>
void put(Paper& c, const Shape& s, P paint) {
    c.fill(s.box, s.dist, paint);
}

// Returns the lambda with its own type, which the templated fill can call directly without a
// std::function in between.
auto vertical(Vec4 top, Vec4 bottom, float y0, float y1) {
    return [=](Vec2 p) { return glm::mix(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}
// Replaces the alpha, whatever `c` had, and does not multiply it.
Vec4 alpha(Vec4 c, float a) { return {c.r, c.g, c.b, a}; }

/// A small deterministic hash for windows and stars: the same picture every run.
float hash(int a, int b) {
    // Unsigned arithmetic wraps by definition, so the result is the same on every platform. It
    // runs from 0 to 1, both included, in steps of 1/65535. The order of the arguments matters.
    uint32_t h = static_cast<uint32_t>(a) * 374761393u + static_cast<uint32_t>(b) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// --- pieces ----------------------------------------------------------------------------------------

/// Seven-segment figures with round ends, `h` tall, centred on `c`.
void digit(Paper& p, int d, Vec2 c, float h, float thick, Vec4 colour) {
    // Bit s of an entry switches on stroke s of `ends`, so the order of the two tables must match.
    // `d` indexes this one unchecked and has to be 0 to 9.
    static const uint8_t kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    const float w = h * 0.5f, top = c.y - h / 2, mid = c.y, bottom = c.y + h / 2, l = c.x - w / 2, r = c.x + w / 2;
    const Vec2 ends[7][2] = {{{l, top}, {r, top}},     {{r, top}, {r, mid}},     {{r, mid}, {r, bottom}}, {{l, bottom}, {r, bottom}},
                             {{l, mid}, {l, bottom}}, {{l, top}, {l, mid}},     {{l, mid}, {r, mid}}};
    for (int s = 0; s < 7; ++s)
        if (kSegments[d] & (1 << s)) put(p, stroke(ends[s][0], ends[s][1], thick), colour);
}

void number(Paper& p, int n, Vec2 c, float h, float thick, Vec4 colour) {
    const std::string s = std::to_string(n);
    // At h = 96 and thick = 16 a figure is 64 wide with its round ends and the step is 73.6, so
    // 9.6 pixels stay free between figures.
    const float step = h * 0.5f + thick * 1.6f;
    // Centres the row: two figures sit half a step either side of c.x. `n` must not be negative,
    // since a minus sign would be looked up as a digit.
    float x = c.x - step * static_cast<float>(s.size() - 1) / 2;
    for (char ch : s) {
        digit(p, ch - '0', {x, c.y}, h, thick, colour);
        x += step;
    }
}

/// A side view of the taxi, `len` long, wheels on `ground`, nose to the right.
void taxiSide(Paper& p, float x, float ground, float len, Vec4 body, float wheelTurn) {
    // All sizes are in hundredths of the length, so the whole car scales with `len`.
    const float u = len / 100;
    const Vec4 dark{0.07f, 0.07f, 0.09f, 1};
    put(p, rounded({x + 50 * u, ground - 20 * u}, {50 * u, 12 * u}, 7 * u), body);
    put(p, rounded({x + 46 * u, ground - 36 * u}, {28 * u, 11 * u}, 8 * u), body);
    put(p, rounded({x + 40 * u, ground - 35 * u}, {8 * u, 7 * u}, 3 * u), Vec4(0.6f, 0.82f, 0.95f, 1));
    put(p, rounded({x + 59 * u, ground - 35 * u}, {8 * u, 7 * u}, 3 * u), Vec4(0.6f, 0.82f, 0.95f, 1));
    put(p, rounded({x + 46 * u, ground - 50 * u}, {9 * u, 3.5f * u}, 1.5f * u), dark);
    put(p, rounded({x + 97 * u, ground - 22 * u}, {3 * u, 3 * u}, 1.5f * u), Vec4(1, 1, 0.8f, 1));
    put(p, rounded({x + 3 * u, ground - 22 * u}, {2.5f * u, 3 * u}, 1.2f * u), Vec4(0.9f, 0.15f, 0.1f, 1));
    // The hub is 9 units above `ground` and the tyre 10 in radius, so it dips one unit below the
    // line and looks planted on the road.
    for (float wx : {22.0f, 78.0f}) {
        const Vec2 w(x + wx * u, ground - 9 * u);
        put(p, disc(w, 10 * u), dark);
        put(p, disc(w, 4.5f * u), Vec4(0.75f, 0.75f, 0.78f, 1));
        // The spoke runs right across the hub, so the wheel looks the same after half a turn.
        const Vec2 spoke = 4.5f * u * Vec2(std::cos(wheelTurn), std::sin(wheelTurn));
        put(p, stroke(w - spoke, w + spoke, 1.6f * u), dark);
    }
}

/// Night skyline: towers with lit windows, from x0 on, `shift` pixels to the left.
void skyline(Paper& p, float ground, float shift, float scale, Vec4 colour, Vec4 window, int seed) {
    const float w = static_cast<float>(p.width());
    // Starts one to two 90-unit slots left of the sheet, so that a tower can cross its left edge.
    // With scale 1.7 a slot is 153 pixels, and shift 40 gives x = -193 and i = 0. The number i,
    // not the position, decides a tower's size and the gap after it.
    float x = -std::fmod(shift, 90 * scale) - 90 * scale;
    int i = static_cast<int>(std::floor(shift / (90 * scale)));
    while (x < w + 10) {
        // Widths are 40 to 76 units and heights 60 to 210. The seed and the two numbers after it
        // are used up here, so layers whose seeds are less than three apart would share draws.
        const float bw = (40 + 36 * hash(i, seed)) * scale, bh = (60 + 150 * hash(i, seed + 1)) * scale;
        put(p, rounded({x + bw / 2, ground - bh / 2}, {bw / 2, bh / 2}, 2 * scale), colour);
        // Windows are 6 by 8 units on a 12 by 14 grid. The loop limits keep them at least 3 units
        // from the tower's right side and 4 above the ground; those whose hash passes 0.45, a
        // little over half, are lit.
        for (float wy = ground - bh + 10 * scale; wy < ground - 12 * scale; wy += 14 * scale)
            for (float wx = x + 7 * scale; wx < x + bw - 9 * scale; wx += 12 * scale)
                if (hash(static_cast<int>(wx * 7 + static_cast<float>(i)), static_cast<int>(wy)) > 0.45f)
                    put(p, rounded({wx + 3 * scale, wy + 4 * scale}, {3 * scale, 4 * scale}, 1), window);
        // The step is at least 46 units, so the loop ends for any positive scale.
        x += bw + (6 + 20 * hash(i, seed + 2)) * scale;
        ++i;
    }
}

void nightSky(Paper& p, float horizon) {
    // Covers the whole sheet and must be painted before anything else. Below the horizon the lower
    // colour simply goes on.
    p.wash(vertical(Vec4(0.05f, 0.08f, 0.2f, 1), Vec4(0.55f, 0.25f, 0.35f, 1), 0, horizon));
    // Stars keep to the top 60 percent of the sky, where the towers hide fewer of them. Their
    // hashes take no account of time, so they stand still from one video frame to the next.
    for (int s = 0; s < 70; ++s) {
        const Vec2 at(hash(s, 11) * static_cast<float>(p.width()), hash(s, 12) * horizon * 0.6f);
        put(p, disc(at, 0.6f + 1.2f * hash(s, 13)), alpha(kWhite, 0.5f + 0.5f * hash(s, 14)));
    }
}

void road(Paper& p, float top, float shift) {
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    // Half-widths go 2 pixels past the sheet on each side, which keeps the soft ends out of sight.
    put(p, rounded({w / 2, (top + h) / 2}, {w / 2 + 2, (h - top) / 2}, 0), Vec4(0.13f, 0.14f, 0.17f, 1));
    put(p, rounded({w / 2, top + 3}, {w / 2 + 2, 3}, 0), Vec4(0.5f, 0.52f, 0.56f, 1));
    const float mid = (top + h) / 2 + 4;
    // Dashes are 36 pixels long and repeat every 80, so a shift of 80 looks just like a shift of
    // 0. The loop starts at or left of the edge to let a dash slide out gradually.
    for (float x = -std::fmod(shift, 80.0f); x < w; x += 80) put(p, rounded({x + 20, mid}, {18, 3}, 3), kYellow);
}

// --- pictures ---------------------------------------------------------------------------------

Picture menuBackdrop() {
    Paper p(1024, 512);
    // Painted from far to near: sky, dim far towers, larger and brighter near ones, then the road
    // from the near towers' feet down.
    nightSky(p, 400);
    skyline(p, 404, 0, 1.25f, Vec4(0.1f, 0.12f, 0.22f, 1), Vec4(0.45f, 0.4f, 0.3f, 1), 3);
    skyline(p, 410, 40, 1.7f, Vec4(0.06f, 0.08f, 0.15f, 1), Vec4(1.0f, 0.82f, 0.45f, 1), 7);
    road(p, 410, 0);
    return p.picture();
}

/// The splash: a sunburst of taxi yellow behind the logo.
Picture splashBackdrop() {
    Paper p(1024, 512);
    const Vec2 c(512, 256);
    p.wash([c](Vec2 q) {
        const float a = std::atan2(q.y - c.y, q.x - c.x);
        // The cosine changes sign 24 times round the circle, giving 12 bright and 12 slightly
        // darker rays of 15 degrees each.
        const float ray = std::cos(a * 12) > 0 ? 1.0f : 0.9f;
        // The corners are about 572 pixels from the centre, so the fade is nearly complete there.
        const float fall = std::clamp(glm::length(q - c) / 600.0f, 0.0f, 1.0f);
        return Vec4(glm::mix(Vec3(1.0f, 0.83f, 0.2f), Vec3(0.95f, 0.55f, 0.1f), fall) * ray, 1);
    });
    return p.picture();
}

/// A glossy pill, light grey so that a tint gives its colour and a darker lip.
Picture glossyButton() {
    Paper p(256, 96);
    // Four layers: shadow, grey lip, face, highlight. The face sits higher than the lip, which
    // therefore shows 1 pixel at the top and 9 at the bottom, and that makes the button look
    // raised.
    put(p, rounded({128, 50}, {126, 45}, 30), Vec4(0.0f, 0.0f, 0.0f, 0.35f));
    put(p, rounded({128, 46}, {124, 42}, 28), Vec4(0.62f, 0.62f, 0.64f, 1));
    put(p, rounded({128, 42}, {120, 37}, 25), vertical(Vec4(1), Vec4(0.86f, 0.86f, 0.88f, 1), 6, 80));
    put(p, rounded({128, 22}, {104, 11}, 11), Vec4(1, 1, 1, 0.45f));
    return p.picture();
}

Picture glossyRound() {
    Paper p(128, 128);
    // The same layers as the pill. The lip shows 2 pixels above the face and 10 below, and the
    // shadow just reaches the bottom of the sheet.
    put(p, disc({64, 67}, 61), Vec4(0, 0, 0, 0.35f));
    put(p, disc({64, 63}, 60), Vec4(0.62f, 0.62f, 0.64f, 1));
    put(p, disc({64, 59}, 54), vertical(Vec4(1), Vec4(0.86f, 0.86f, 0.88f, 1), 6, 112));
    put(p, rounded({64, 30}, {34, 13}, 13), Vec4(1, 1, 1, 0.45f));
    return p.picture();
}

Picture dialogCard() {
    Paper p(512, 320);
    // The shadow's centre is 4 pixels lower than the card's, so it shows mostly underneath. The
    // thin line runs 8 pixels inside the card's edge.
    put(p, rounded({256, 164}, {252, 154}, 30), Vec4(0, 0, 0, 0.3f));
    put(p, rounded({256, 160}, {250, 154}, 28), Vec4(1));
    put(p, outline(rounded({256, 160}, {242, 146}, 22), 3), Vec4(0.82f, 0.82f, 0.88f, 1));
    return p.picture();
}

/// A thin frame round a level's picture.
Picture cardFrame() {
    Paper p(320, 192);
    // Half the line's 6 pixels fall outside the rectangle, so it ends 1 pixel short of the sheet's
    // sides. The inside stays clear for the picture behind.
    put(p, outline(rounded({160, 96}, {156, 92}, 8), 6), Vec4(1));
    return p.picture();
}

Picture focusRing() {
    Paper p(256, 112);
    // The 9-pixel line reaches 4.5 past its rectangle, leaving 1.5 pixels of margin for the soft
    // edge.
    put(p, outline(rounded({128, 56}, {122, 50}, 34), 9), Vec4(1));
    return p.picture();
}

Picture iconStar() {
    Paper p(128, 128);
    std::vector<Vec2> outer, inner;
    // Starts at -90 degrees, which is straight up with y down. inner[i] lies 36 degrees after
    // outer[i], so the inner corners beside tip i are inner[i] and the one before it, inner[(i +
    // 4) % 5].
    for (int i = 0; i < 5; ++i) {
        const float a = glm::radians(-90.0f + 72.0f * static_cast<float>(i));
        outer.push_back(Vec2(64, 68) + 56.0f * Vec2(std::cos(a), std::sin(a)));
        const float b = a + glm::radians(36.0f);
        inner.push_back(Vec2(64, 68) + 23.0f * Vec2(std::cos(b), std::sin(b)));
    }
    // Five triangles round a pentagon.
    for (int i = 0; i < 5; ++i) put(p, grown(poly({outer[i], inner[i], inner[(i + 4) % 5]}), 1.5f), kWhite);
    // poly handles convex outlines only, hence the separate pieces. All are grown by 1.5 pixels to
    // overlap: edges that merely touched would each cover their shared pixels by half and leave a
    // seam of alpha 0.75.
    put(p, grown(poly(inner), 1.5f), kWhite);
    return p.picture();
}

Picture iconShare() {
    Paper p(128, 128);
    const Vec2 a(36, 64), b(90, 32), c(90, 96);
    put(p, stroke(a, b, 10), kWhite);
    put(p, stroke(a, c, 10), kWhite);
    for (Vec2 q : {a, b, c}) put(p, disc(q, 17), kWhite);
    return p.picture();
}

Picture iconApps() {
    Paper p(128, 128);
    for (float x : {40.0f, 88.0f})
        for (float y : {40.0f, 88.0f}) put(p, rounded({x, y}, {19, 19}, 7), kWhite);
    return p.picture();
}

Picture iconSocial() {
    Paper p(128, 128);
    put(p, rounded({64, 56}, {50, 36}, 22), kWhite);
    // The tail starts 8 pixels above the bubble's lower edge, so the two join without a gap.
    put(p, poly({{40, 84}, {62, 84}, {34, 112}}), kWhite);
    for (float x : {40.0f, 64.0f, 88.0f}) put(p, disc({x, 56}, 7), kNight);
    return p.picture();
}

// The settings button's gear: eight teeth round a ring, the hole left clear.
Picture iconGear() {
    Paper p(128, 128);
    const Vec2 c(64, 64);
    // Covers radii 19 to 39. The middle is never painted, which is the only way to leave a hole.
    put(p, outline(disc(c, 29), 20), kWhite);
    for (int i = 0; i < 8; ++i) {
        const float a = glm::radians(45.0f * static_cast<float>(i));
        // `across` is `along` turned by a right angle. Each tooth begins at radius 34, within the
        // ring, so that it joins on, and narrows from 18 to 14 pixels at radius 54.
        const Vec2 along(std::cos(a), std::sin(a)), across(-along.y, along.x);
        put(p, poly({c + along * 34.0f - across * 9.0f, c + along * 54.0f - across * 7.0f, c + along * 54.0f + across * 7.0f,
                     c + along * 34.0f + across * 9.0f}),
            kWhite);
    }
    return p.picture();
}

Picture iconClose() {
    Paper p(128, 128);
    put(p, stroke({34, 34}, {94, 94}, 16), kWhite);
    put(p, stroke({94, 34}, {34, 94}, 16), kWhite);
    return p.picture();
}

Picture iconLock() {
    Paper p(128, 128);
    // Only the rounded top of this outline shows as the shackle; the body painted next covers its
    // lower part.
    put(p, outline(rounded({64, 46}, {24, 30}, 24), 12), kWhite);
    put(p, rounded({64, 80}, {40, 32}, 9), kWhite);
    put(p, disc({64, 74}, 8), kNight);
    put(p, stroke({64, 76}, {64, 94}, 7), kNight);
    return p.picture();
}

Picture iconPlay() {
    Paper p(128, 128);
    put(p, grown(poly({{40, 24}, {104, 64}, {40, 104}}), 4), kWhite);
    return p.picture();
}

Picture iconVideo() {
    Paper p(128, 128);
    put(p, rounded({54, 64}, {40, 30}, 10), kWhite);
    put(p, poly({{92, 56}, {120, 38}, {120, 90}, {92, 72}}), kWhite);
    put(p, poly({{42, 48}, {70, 64}, {42, 80}}), kNight);
    return p.picture();
}

// The driving HUD's round buttons: the font has no symbols, so their glyphs are pictures.
Picture iconPause() {
    Paper p(128, 128);
    for (float x : {46.0f, 82.0f}) put(p, rounded({x, 64}, {11, 38}, 5), kWhite);
    return p.picture();
}

/// A camera seen from the front: body, viewfinder bump and a lens with its glass left clear.
Picture iconCamera() {
    Paper p(128, 128);
    put(p, rounded({64, 70}, {50, 34}, 10), kWhite);
    put(p, rounded({50, 36}, {18, 9}, 4), kWhite);
    // White over the dark disc leaves a dark ring 8 pixels wide, so the order of these discs
    // matters.
    put(p, disc({64, 72}, 23), kNight);
    put(p, disc({64, 72}, 15), kWhite);
    put(p, disc({58, 66}, 5), kNight);
    put(p, disc({98, 50}, 5), kNight);
    return p.picture();
}

/// A loading spinner: twelve dots round a ring, fading from the head, turned a step at a time
/// as the wait goes on.
Picture spinner() {
    Paper p(128, 128);
    for (int i = 0; i < 12; ++i) {
        const float a = glm::radians(-90.0f + 30.0f * static_cast<float>(i));
        // Dividing by 11 makes the last dot exactly full: it has radius 11 and alpha 1, while the
        // first, at the top, has radius 6 and alpha 0.15. Turning the picture by 30 degrees moves
        // each dot to its neighbour's place.
        const float k = static_cast<float>(i) / 11.0f;
        put(p, disc(Vec2(64, 64) + 48.0f * Vec2(std::cos(a), std::sin(a)), 6.0f + 5.0f * k), alpha(kWhite, 0.15f + 0.85f * k));
    }
    return p.picture();
}

/// A dark veil with a padlock: the lock overlay of a level card.
Picture lockVeil() {
    Paper p(160, 120);
    // Fills the sheet to its edges, and at alpha 0.62 the picture underneath still shows through.
    put(p, rounded({80, 60}, {80, 60}, 14), Vec4(0.03f, 0.05f, 0.1f, 0.62f));
    put(p, outline(rounded({80, 44}, {15, 19}, 15), 8), kWhite);
    put(p, rounded({80, 67}, {25, 20}, 6), kWhite);
    put(p, disc({80, 63}, 5), kNight);
    put(p, stroke({80, 64}, {80, 76}, 4.5f), kNight);
    return p.picture();
}

/// The card a level shows until a picture of its scene is made: a street map in the level's
/// own colour with its number.
Picture levelCard(int n) {
    Paper p(320, 192);
    // 37 and 100 share no factor, so levels 1 to 99 all get different values and neighbours land
    // far apart: 0.37, 0.74, 0.11 for levels 1 to 3.
    const float hue = static_cast<float>((n * 37) % 100) / 100.0f;
    const Vec3 tint = glm::mix(Vec3(kNightLight), Vec3(0.2f + 0.3f * hue, 0.3f, 0.55f - 0.25f * hue), 0.6f);
    p.wash(vertical(Vec4(tint * 1.15f, 1), Vec4(tint * 0.7f, 1), 0, 192));
    for (int i = 0; i < 4; ++i) {
        // One street each way per step, moved by a hash of the level so that cards differ but stay
        // the same every run. The strokes run past the sheet to hide their round ends.
        const float x = 30 + 80 * static_cast<float>(i) + 20 * hash(n, i), y = 30 + 48 * static_cast<float>(i) + 10 * hash(i, n);
        put(p, stroke({x, -5}, {x, 197}, 12), Vec4(1, 1, 1, 0.1f));
        put(p, stroke({-5, y}, {325, y}, 12), Vec4(1, 1, 1, 0.1f));
    }
    // A faint dark copy 3 pixels right and 4 down goes first, as the shadow of the yellow number.
    number(p, n, {160, 96}, 96, 16, Vec4(0, 0, 0, 0.25f));
    number(p, n, {157, 92}, 96, 16, kYellow);
    return p.picture();
}

/// One frame of the desktop's rewarded video: the taxi racing through the night city while
/// coins rain, `t` from 0 to 1 over the loop.
Picture adFrame(int frame, int frames) {
    // Never reaches 1: the frame after the last is frame 0 again. `frames` must not be 0.
    const float t = static_cast<float>(frame) / static_cast<float>(frames);
    constexpr float k = 1.5f;  // laid out at 320 x 180, painted at 480 x 270
    Paper p(480, 270);
    nightSky(p, 132 * k);
    // Over one loop the far towers move 94.5 pixels and the near ones 135, which gives the street
    // its depth.
    skyline(p, 132 * k, t * 90 * 0.7f * k, 0.7f * k, Vec4(0.1f, 0.12f, 0.22f, 1), Vec4(0.45f, 0.4f, 0.3f, 1), 5);
    skyline(p, 136 * k, t * 90 * k, k, Vec4(0.06f, 0.08f, 0.15f, 1), Vec4(1.0f, 0.82f, 0.45f, 1), 9);
    road(p, 136 * k, t * 80);
    // The car lifts by up to 3 pixels. With 12 frames the sine lands on 0 and on its peaks in
    // turn, so the lift alternates between 0 and 3. It is taken from the ground line because y
    // points down.
    const float bounce = 2.0f * k * std::abs(std::sin(t * 6.2832f * 3));
    taxiSide(p, 90 * k, 166 * k - bounce, 120 * k, kYellow, -t * 6.2832f * 4);
    for (int i = 0; i < 6; ++i) {
        // The six coins are a sixth of the loop apart, and fmod sends each back to the top, just
        // above the sheet, when its fall is over.
        const float phase = std::fmod(t + static_cast<float>(i) / 6.0f, 1.0f);
        const Vec2 at = k * Vec2(30 + 50 * static_cast<float>(i) + 10 * std::sin(phase * 6.28f), -10 + 150 * phase);
        // Narrowing the coin by the cosine makes it seem to spin. The lower limits below keep it
        // from vanishing edge on, and the corner radius follows the half-width so it never exceeds
        // it.
        const float spin = std::abs(std::cos((phase * 3 + static_cast<float>(i)) * 3.14f));
        put(p, rounded(at, k * Vec2(9 * std::max(spin, 0.25f), 9), k * 9 * std::max(spin, 0.25f)), kOrange);
        put(p, rounded(at, k * Vec2(6 * std::max(spin, 0.2f), 6), k * 6 * std::max(spin, 0.2f)), kYellow);
    }
    return p.picture();
}

// Shared by the painter and the list of names, which therefore agree on "ad_clip_0" to
// "ad_clip_11".
constexpr int kAdFrames = 12;

using Painter = Picture (*)();
// Fixed names only. The numbered families are handled in paintFrontendPicture, so a new one needs
// a branch there, and a loop in frontendPictureNames if it is to be listed.
const std::pair<const char*, Painter> kFrontend[] = {
    {"menu_bg", menuBackdrop},   {"splash_bg", splashBackdrop}, {"btn_glossy", glossyButton}, {"btn_round_glossy", glossyRound},
    {"dialog", dialogCard},      {"card_frame", cardFrame},      {"focus_ring", focusRing},     {"icon_star", iconStar},      {"icon_gear", iconGear},      {"icon_share", iconShare},
    {"icon_apps", iconApps},     {"icon_social", iconSocial},   {"icon_close", iconClose},    {"icon_lock", iconLock},
    {"icon_play", iconPlay},        {"icon_video", iconVideo},    {"lock_veil", lockVeil},
    {"icon_pause", iconPause},   {"icon_camera", iconCamera},   {"spinner", spinner},
};

/// "PREFIXn" with n a plain decimal in [lo, hi]; -1 otherwise.
int numbered(std::string_view name, std::string_view prefix, int lo, int hi) {
    // Needs one to three characters after the prefix, which also keeps n below 1000 and out of
    // reach of overflow.
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix || name.size() > prefix.size() + 3) return -1;
    int n = 0;
    for (char ch : name.substr(prefix.size())) {
        if (ch < '0' || ch > '9') return -1;
        n = n * 10 + (ch - '0');
    }
    // Refuses leading zeros so that each number has a single name: "ad_clip_7" gives 7 and
    // "ad_clip_07" gives -1, while a lone "0" passes. Since -1 means failure, `lo` must not be
    // negative.
    if (name[prefix.size()] == '0' && name.size() > prefix.size() + 1) return -1;
    return n >= lo && n <= hi ? n : -1;
}

}  // namespace

// Tries the fixed names, then video frames, then level cards. `out` is written only on success,
// which paintPicture relies on when it passes its own result through.
bool paintFrontendPicture(std::string_view name, Picture& out) {
    for (const auto& [n, paint] : kFrontend)
        if (name == n) {
            out = paint();
            return true;
        }
    if (int f = numbered(name, "ad_clip_", 0, kAdFrames - 1); f >= 0) {
        out = adFrame(f, kAdFrames);
        return true;
    }
    // Level cards are painted only when their file is missing; the level pictures in
    // content/pictures come from tools/make_level_pictures.sh.
    if (int n = numbered(name, "level_thumb_", 1, 99); n >= 0) {
        out = levelCard(n);
        return true;
    }
    return false;
}

// Takes the same range as the "level_thumb_N" names, so both ways reach the same cards. Outside 1
// to 99 `out` is left as it was.
bool paintLevelCard(int level, Picture& out) {
    if (level < 1 || level > 99) return false;
    out = levelCard(level);
    return true;
}

// Built once, on the first call. Level cards are left out, so a caller that walks this list will
// not paint them.
const std::vector<std::string>& frontendPictureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& p : kFrontend) v.emplace_back(p.first);
        for (int i = 0; i < kAdFrames; ++i) v.push_back("ad_clip_" + std::to_string(i));
        return v;
    }();
    return names;
}

}  // namespace eng
