// Each vehicle is a side profile (z, y) pushed out across its width for the body, a narrower
// glass greenhouse with a painted roof and pillars on top, wheels, lights and a few parts that
// give it its character (spoiler, roof rails, scoop, wing). Paint is white so that the
// material colour makes it the garage's colour; glass, tyres and trim are dark, so the tint
// changes them little.
#include "engine/render/models_vehicles.h"

#include <cstdint>
#include <utility>

namespace eng {

namespace {

Vec4 rgb(float r, float g, float b) { return {r, g, b, 1}; }

const Vec4 kPaint = rgb(1, 1, 1);
const Vec4 kTyre = rgb(0.06f, 0.06f, 0.07f);
const Vec4 kHub = rgb(0.72f, 0.72f, 0.75f);
const Vec4 kGlass = rgb(0.1f, 0.13f, 0.18f);
const Vec4 kTrim = rgb(0.12f, 0.12f, 0.13f);
const Vec4 kChrome = rgb(0.85f, 0.86f, 0.9f);
const Vec4 kHeadlight = rgb(1.0f, 0.98f, 0.88f);
const Vec4 kTailLight = rgb(0.9f, 0.06f, 0.05f);

/// A convex side profile, points (z, y) in order round the edge, pushed out from x0 to x1.
void extrude(MeshBuilder& b, std::initializer_list<Vec2> profile, float x0, float x1) {
    const std::vector<Vec2> p(profile);
    Vec2 mid(0);
    for (const Vec2& q : p) mid += q;
    mid /= static_cast<float>(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2 a = p[i], c = p[(i + 1) % p.size()];
        // Caps: a fan from the middle on both sides.
        b.triangle({x0, mid.y, mid.x}, {x0, a.y, a.x}, {x0, c.y, c.x}, {-1, 0, 0});
        b.triangle({x1, mid.y, mid.x}, {x1, a.y, a.x}, {x1, c.y, c.x}, {1, 0, 0});
        // Round the edge: the face looks away from the middle.
        const Vec2 e = c - a;
        Vec2 n(e.y, -e.x);
        if (glm::dot(n, (a + c) * 0.5f - mid) < 0) n = -n;
        const float len = glm::length(n);
        if (len <= 0) continue;
        n /= len;
        b.quad({x0, a.y, a.x}, {x1, a.y, a.x}, {x1, c.y, c.x}, {x0, c.y, c.x}, {0, n.y, n.x});
    }
}

void extrudeCentred(MeshBuilder& b, std::initializer_list<Vec2> profile, float width) {
    extrude(b, profile, -width / 2, width / 2);
}

struct Wheels {
    float front = 1.35f, rear = -1.3f;  // axle z
    float track = 0.78f;                // tyre centre x
    float radius = 0.34f;
    float width = 0.24f;
};

void wheels(MeshBuilder& b, const Wheels& w) {
    for (float sx : {-1.0f, 1.0f}) {
        for (float z : {w.front, w.rear}) {
            b.setColor(kTyre);
            b.wheel({sx * w.track, w.radius, z}, w.radius, w.width, 14);
            b.setColor(kHub);
            b.wheel({sx * (w.track + w.width * 0.5f + 0.005f), w.radius, z}, w.radius * 0.58f, 0.02f, 10);
            b.setColor(kTrim);
            b.wheel({sx * (w.track + w.width * 0.5f + 0.012f), w.radius, z}, w.radius * 0.18f, 0.02f, 6);
        }
    }
}

/// The glass greenhouse: base from z0 to z1 at height y0, roof from z2 to z3 at y1; a painted
/// roof slab on top and painted pillars at the given z positions.
struct Cabin {
    float z0, z1, y0, z2, z3, y1, width;
};

void cabin(MeshBuilder& b, const Cabin& c, std::initializer_list<float> pillars) {
    b.setColor(kGlass);
    extrudeCentred(b, {{c.z0, c.y0}, {c.z2, c.y1}, {c.z3, c.y1}, {c.z1, c.y0}}, c.width);
    b.setColor(kPaint);
    extrudeCentred(b, {{c.z2 - 0.02f, c.y1 - 0.01f}, {c.z2 + 0.04f, c.y1 + 0.06f}, {c.z3 - 0.04f, c.y1 + 0.06f}, {c.z3 + 0.02f, c.y1 - 0.01f}},
                   c.width + 0.04f);
    for (float z : pillars) {
        // Along the glass side, from the belt to the roof, following a straight slant.
        const float t0 = (z - c.z0) / (c.z1 - c.z0);
        const float zTop = c.z2 + (c.z3 - c.z2) * t0;
        extrudeCentred(b, {{z - 0.06f, c.y0}, {zTop - 0.06f, c.y1}, {zTop + 0.06f, c.y1}, {z + 0.06f, c.y0}}, c.width + 0.03f);
    }
}

void lights(MeshBuilder& b, float front, float rear, float y, float x, Vec2 headSize, Vec2 tailSize) {
    for (float sx : {-x, x}) {
        b.setColor(kHeadlight);
        b.box({sx, y, front + 0.01f}, {headSize.x, headSize.y, 0.04f});
        b.setColor(kTailLight);
        b.box({sx, y, rear - 0.01f}, {tailSize.x, tailSize.y, 0.04f});
    }
}

void bumpers(MeshBuilder& b, float front, float rear, float y, float width, const Vec4& colour) {
    b.setColor(colour);
    b.box({0, y, front}, {width, 0.16f, 0.12f});
    b.box({0, y, rear}, {width, 0.16f, 0.12f});
}

// --- the vehicles -------------------------------------------------------------------------------

// A short city car: tall cabin running to an upright hatch.
void hatchback(MeshBuilder& b, Mesh&) {
    wheels(b, {1.2f, -1.2f, 0.72f, 0.32f, 0.22f});
    b.setColor(kPaint);
    extrudeCentred(b, {{-1.95f, 0.26f}, {-1.95f, 0.88f}, {1.45f, 0.84f}, {1.95f, 0.66f}, {1.95f, 0.26f}}, 1.7f);
    cabin(b, {-1.88f, 1.02f, 0.86f, -1.78f, 0.18f, 1.46f, 1.54f}, {-0.35f});
    bumpers(b, 1.96f, -1.96f, 0.36f, 1.66f, kTrim);
    lights(b, 1.95f, -1.95f, 0.68f, 0.58f, {0.32f, 0.14f}, {0.26f, 0.22f});
    b.setColor(kTrim);
    b.box({0, 1.5f, -1.7f}, {1.2f, 0.05f, 0.2f});  // roof spoiler over the hatch
}

// A people carrier: long tall box, short sloping nose, sliding-door line.
void minivan(MeshBuilder& b, Mesh&) {
    wheels(b, {1.6f, -1.5f, 0.8f, 0.35f, 0.24f});
    b.setColor(kPaint);
    extrudeCentred(b, {{-2.4f, 0.3f}, {-2.4f, 1.02f}, {1.55f, 1.0f}, {2.4f, 0.72f}, {2.4f, 0.3f}}, 1.86f);
    cabin(b, {-2.32f, 1.65f, 1.0f, -2.26f, 0.85f, 1.9f, 1.74f}, {0.45f, -0.75f});
    bumpers(b, 2.41f, -2.41f, 0.4f, 1.82f, kTrim);
    lights(b, 2.4f, -2.4f, 0.8f, 0.65f, {0.38f, 0.16f}, {0.2f, 0.5f});
    b.setColor(kTrim);
    b.box({0.95f, 0.62f, -0.3f}, {0.02f, 0.04f, 2.0f});   // door rail
    b.box({-0.95f, 0.62f, -0.3f}, {0.02f, 0.04f, 2.0f});
}

// Low and wide with a long bonnet, the cabin set back and a spoiler.
void sport(MeshBuilder& b, Mesh&) {
    wheels(b, {1.4f, -1.35f, 0.8f, 0.34f, 0.26f});
    b.setColor(kPaint);
    extrudeCentred(b, {{-2.2f, 0.28f}, {-2.2f, 0.78f}, {-1.5f, 0.84f}, {1.1f, 0.72f}, {2.2f, 0.52f}, {2.2f, 0.28f}}, 1.86f);
    cabin(b, {-1.35f, 0.95f, 0.8f, -0.85f, 0.15f, 1.2f, 1.56f}, {});
    bumpers(b, 2.21f, -2.21f, 0.34f, 1.8f, kTrim);
    lights(b, 2.2f, -2.2f, 0.5f, 0.62f, {0.42f, 0.1f}, {0.46f, 0.1f});
    b.setColor(kTrim);
    for (float x : {-0.6f, 0.6f}) b.box({x, 0.92f, -1.95f}, {0.06f, 0.16f, 0.12f});
    b.setColor(kPaint);
    b.box({0, 1.02f, -1.98f}, {1.7f, 0.05f, 0.34f});
    b.setColor(kTrim);
    for (float x : {-0.94f, 0.94f}) b.box({x, 0.5f, -0.35f}, {0.02f, 0.16f, 0.6f});  // side intakes
}

// A stretched saloon: long glasshouse with three pillars a side and chrome trim.
void limo(MeshBuilder& b, Mesh&) {
    wheels(b, {2.25f, -2.15f, 0.8f, 0.34f, 0.24f});
    b.setColor(kPaint);
    extrudeCentred(b, {{-3.1f, 0.3f}, {-3.1f, 0.86f}, {2.35f, 0.86f}, {3.1f, 0.7f}, {3.1f, 0.3f}}, 1.86f);
    cabin(b, {-2.55f, 1.75f, 0.86f, -2.25f, 1.1f, 1.4f, 1.68f}, {-1.2f, 0.1f, 0.9f});
    bumpers(b, 3.11f, -3.11f, 0.38f, 1.82f, kChrome);
    lights(b, 3.1f, -3.1f, 0.7f, 0.62f, {0.36f, 0.12f}, {0.34f, 0.14f});
    b.setColor(kChrome);
    for (float x : {-0.94f, 0.94f}) b.box({x, 0.84f, -0.2f}, {0.02f, 0.03f, 5.6f});
    b.box({0, 0.62f, 3.11f}, {0.7f, 0.2f, 0.03f});  // grille
}

// An off-roader: high on big wheels, black cladding, roof rails, spare wheel on the tail.
void suv(MeshBuilder& b, Mesh&) {
    wheels(b, {1.5f, -1.45f, 0.82f, 0.42f, 0.3f});
    b.setColor(kPaint);
    extrudeCentred(b, {{-2.3f, 0.5f}, {-2.3f, 1.18f}, {1.6f, 1.16f}, {2.3f, 1.0f}, {2.3f, 0.5f}}, 1.9f);
    cabin(b, {-2.22f, 1.45f, 1.16f, -2.18f, 0.78f, 1.86f, 1.78f}, {-0.45f});
    b.setColor(kTrim);
    for (float x : {-0.96f, 0.96f}) b.box({x, 0.6f, 0}, {0.04f, 0.22f, 4.5f});
    bumpers(b, 2.33f, -2.33f, 0.58f, 1.9f, kTrim);
    lights(b, 2.3f, -2.3f, 0.98f, 0.64f, {0.34f, 0.16f}, {0.18f, 0.36f});
    for (float x : {-0.7f, 0.7f}) b.box({x, 1.98f, -0.7f}, {0.05f, 0.06f, 2.6f});  // roof rails
    b.setColor(kTyre);
    b.cylinder({0, 0.7f, -2.3f}, 0.36f, 0.01f, 14);
    b.setTransform(glm::translate(Mat4(1), Vec3(0, 0.9f, -2.42f)) * glm::rotate(Mat4(1), glm::radians(90.0f), Vec3(1, 0, 0)));
    b.cylinder({0, 0, 0}, 0.36f, 0.22f, 14);  // spare wheel
    b.resetTransform();
    b.setColor(kHub);
    b.box({0, 0.9f, -2.54f}, {0.3f, 0.3f, 0.02f});
}

// A long-bonnet coupe with a fastback, a bonnet scoop and twin stripes.
void muscle(MeshBuilder& b, Mesh&) {
    wheels(b, {1.5f, -1.45f, 0.82f, 0.36f, 0.28f});
    b.setColor(kPaint);
    extrudeCentred(b, {{-2.35f, 0.3f}, {-2.35f, 0.82f}, {-1.9f, 0.86f}, {2.05f, 0.82f}, {2.35f, 0.7f}, {2.35f, 0.3f}}, 1.9f);
    cabin(b, {-1.95f, 0.75f, 0.84f, -0.85f, 0.05f, 1.3f, 1.6f}, {});
    bumpers(b, 2.36f, -2.36f, 0.36f, 1.9f, kChrome);
    lights(b, 2.35f, -2.35f, 0.62f, 0.66f, {0.3f, 0.16f}, {0.6f, 0.1f});
    b.setColor(kTrim);
    b.box({0, 0.9f, 1.25f}, {0.6f, 0.12f, 0.8f});  // scoop
    b.box({0, 0.93f, 1.62f}, {0.5f, 0.08f, 0.04f});
    for (float x : {-0.22f, 0.22f}) {
        b.box({x, 0.83f, 0.85f}, {0.16f, 0.02f, 2.4f});
        b.box({x, 1.37f, -0.4f}, {0.16f, 0.02f, 0.9f});
        b.box({x, 0.87f, -2.1f}, {0.16f, 0.02f, 0.5f});
    }
    b.box({0, 0.92f, -2.22f}, {1.6f, 0.06f, 0.18f});  // ducktail
}

// A mid-engined wedge: very low, wide, a canopy and a big rear wing.
void supercar(MeshBuilder& b, Mesh&) {
    wheels(b, {1.45f, -1.4f, 0.86f, 0.35f, 0.3f});
    b.setColor(kPaint);
    extrudeCentred(b, {{-2.25f, 0.26f}, {-2.25f, 0.82f}, {-1.25f, 0.88f}, {0.95f, 0.68f}, {2.25f, 0.4f}, {2.25f, 0.26f}}, 1.98f);
    cabin(b, {-1.45f, 1.15f, 0.78f, -0.95f, -0.05f, 1.12f, 1.46f}, {});
    b.setColor(kTrim);
    b.box({0, 0.3f, 2.22f}, {1.9f, 0.1f, 0.1f});  // splitter
    b.box({0, 0.34f, -2.26f}, {1.7f, 0.2f, 0.06f});  // diffuser
    for (float x : {-0.99f, 0.99f}) b.box({x, 0.55f, -0.7f}, {0.02f, 0.28f, 0.9f});  // side intakes
    lights(b, 2.25f, -2.25f, 0.42f, 0.68f, {0.46f, 0.06f}, {0.7f, 0.06f});
    for (float x : {-0.55f, 0.55f}) b.box({x, 1.0f, -2.0f}, {0.06f, 0.3f, 0.1f});
    b.setColor(kPaint);
    b.box({0, 1.17f, -2.05f}, {2.0f, 0.05f, 0.42f});
    b.box({-1.0f, 1.1f, -2.05f}, {0.04f, 0.2f, 0.46f});
    b.box({1.0f, 1.1f, -2.05f}, {0.04f, 0.2f, 0.46f});
}

using Maker = void (*)(MeshBuilder&, Mesh&);
const std::pair<const char*, Maker> kVehicles[] = {
    {"hatchback", hatchback}, {"minivan", minivan}, {"sport", sport},       {"limo", limo},
    {"suv", suv},             {"muscle", muscle},   {"supercar", supercar},
};

}  // namespace

namespace {
/// Keeps the triangles whose paint flag is `paint` (a triangle is paint when its first corner
/// is the paint colour).
void keepPart(Mesh& m, bool paint) {
    Mesh part;
    std::vector<int64_t> moved(m.vertices.size(), -1);
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        if ((m.vertices[m.indices[t]].color == kPaint) != paint) continue;
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t i = m.indices[t + k];
            if (moved[i] < 0) {
                moved[i] = static_cast<int64_t>(part.vertices.size());
                part.vertices.push_back(m.vertices[i]);
            }
            part.indices.push_back(static_cast<uint32_t>(moved[i]));
        }
    }
    m = std::move(part);
}

constexpr std::string_view kPaintSuffix = "_paint", kTrimSuffix = "_trim";
}  // namespace

bool buildVehicleModel(std::string_view name, Mesh& out) {
    std::string_view base = name;
    int part = 0;  // 0 whole, 1 paint, 2 trim
    if (base.ends_with(kPaintSuffix)) {
        base.remove_suffix(kPaintSuffix.size());
        part = 1;
    } else if (base.ends_with(kTrimSuffix)) {
        base.remove_suffix(kTrimSuffix.size());
        part = 2;
    }
    for (const auto& [n, make] : kVehicles) {
        if (base != n) continue;
        out = Mesh{};
        MeshBuilder b(out);
        make(b, out);
        if (part != 0) keepPart(out, part == 1);
        return true;
    }
    return false;
}

const std::vector<std::string>& vehicleModelNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& m : kVehicles) {
            v.emplace_back(m.first);
            v.push_back(std::string(m.first) + std::string(kPaintSuffix));
            v.push_back(std::string(m.first) + std::string(kTrimSuffix));
        }
        return v;
    }();
    return names;
}

}  // namespace eng
