/*
 * Turns a model name into a mesh and passes the same shapes on to physics. buildModel looks in the
 * table here first, then asks the vehicle, city and ramp builders in turn; modelNames joins the
 * names in that same order, and registration builds from that list. A maker sets a colour before
 * the parts that wear it, because the builder keeps the last one. Details such as glass, lamps and
 * road paint stand slightly proud of the surface behind them, since faces in one plane would
 * flicker.
 */
#include "engine/render/model_library.h"

#include <functional>
#include <utility>

#include "engine/physics/collision_mesh.h"
#include "engine/render/models_city.h"
#include "engine/render/models_ramps.h"
#include "engine/render/models_vehicles.h"

namespace eng {

namespace {

Vec4 rgb(float r, float g, float b) { return {r, g, b, 1}; }

const Vec4 kTyre = rgb(0.07f, 0.07f, 0.08f);
const Vec4 kHub = rgb(0.6f, 0.6f, 0.62f);
const Vec4 kGlass = rgb(0.13f, 0.18f, 0.26f);
const Vec4 kHeadlight = rgb(1.0f, 0.98f, 0.85f);
const Vec4 kTailLight = rgb(0.85f, 0.08f, 0.08f);
const Vec4 kTrim = rgb(0.16f, 0.16f, 0.17f);

// --- primitives -----------------------------------------------------------------------------

void cube(MeshBuilder& b, Mesh&) { b.box({0, 0, 0}, {1, 1, 1}); }
void sphere(MeshBuilder& b, Mesh&) { b.sphere({0, 0, 0}, 0.5f, 20, 12); }
// Starts at -1 with height 2, so the origin is in the middle, not at the foot.
void cylinder(MeshBuilder& b, Mesh&) { b.cylinder({0, -1, 0}, 0.5f, 2, 20); }

void capsule(MeshBuilder& b, Mesh&) {
    // The tube needs no caps, as the spheres close both ends. With their radius of 0.5 the whole
    // capsule reaches from y = -1 to 1.
    b.cylinder({0, -0.5f, 0}, 0.5f, 1, 20, false);
    b.sphere({0, 0.5f, 0}, 0.5f, 20, 10);
    b.sphere({0, -0.5f, 0}, 0.5f, 20, 10);
}

void plane(MeshBuilder& b, Mesh& m) {
    b.quad({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
    // Texture coordinates come from the positions: -5 gives 0 and 5 gives 1. The loop touches
    // every vertex of the mesh, which is right only because buildModel hands over an empty one.
    for (Vertex& v : m.vertices) v.uv = {v.position.x / 10 + 0.5f, v.position.z / 10 + 0.5f};
}

void quad(MeshBuilder& b, Mesh& m) {
    // Faces -Z, so it is seen from the front by a viewer looking along +Z.
    b.quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
    for (Vertex& v : m.vertices) v.uv = {v.position.x + 0.5f, v.position.y + 0.5f};
}

// --- vehicles ---------------------------------------------------------------------------------

struct CarShape {
    Vec4 body;
    float cabinLength = 2.2f;
    // Shift of the cabin's middle along Z; negative is towards the tail lights.
    float cabinOffset = -0.2f;
    float cabinHeight = 0.54f;
};

void wheels(MeshBuilder& b, float x, float z, float radius, float width) {
    for (float sx : {-1.0f, 1.0f}) {
        for (float sz : {-1.0f, 1.0f}) {
            b.setColor(kTyre);
            // The centre is one radius up, so the tyre just touches y = 0.
            b.wheel({sx * x, radius, sz * z}, radius, width, 12);
            b.setColor(kHub);
            // The hub is a thin disc half sunk into the tyre's outer face. For a car that face is
            // at x = 0.905 and the hub spans 0.90 to 0.92, so 0.015 of it shows.
            b.wheel({sx * (x + width * 0.5f + 0.005f), radius, sz * z}, radius * 0.5f, 0.02f, 8);
        }
    }
}

void car(MeshBuilder& b, const CarShape& s) {
    wheels(b, 0.78f, 1.35f, 0.34f, 0.25f);
    b.setColor(s.body);
    b.box({0, 0.62f, 0}, {1.8f, 0.56f, 4.4f});
    // The body box ends at y = 0.62 + 0.28 = 0.9, and the cabin stands on it.
    const float cabinY = 0.9f + s.cabinHeight / 2;
    b.box({0, cabinY, s.cabinOffset}, {1.6f, s.cabinHeight, s.cabinLength});
    b.setColor(kGlass);
    // Two glass boxes run right through the cabin. This one is 0.02 wider but 0.3 shorter, so it
    // shows only at the sides; the next is narrower but 0.02 longer, so it shows only at the front
    // and back.
    b.box({0, cabinY - 0.02f, s.cabinOffset}, {1.62f, s.cabinHeight - 0.16f, s.cabinLength - 0.3f});
    b.box({0, cabinY - 0.02f, s.cabinOffset}, {1.5f, s.cabinHeight - 0.16f, s.cabinLength + 0.02f});
    b.setColor(kTrim);
    b.box({0, 0.42f, 2.22f}, {1.84f, 0.14f, 0.08f});
    b.box({0, 0.42f, -2.22f}, {1.84f, 0.14f, 0.08f});
    for (float sx : {-0.6f, 0.6f}) {
        b.setColor(kHeadlight);
        b.box({sx, 0.72f, 2.2f}, {0.32f, 0.14f, 0.04f});
        b.setColor(kTailLight);
        b.box({sx, 0.72f, -2.2f}, {0.3f, 0.12f, 0.04f});
    }
}

void taxi(MeshBuilder& b, Mesh&) {
    car(b, CarShape{rgb(1.0f, 0.78f, 0.08f)});
    // Checker band along both sides and the roof sign make it read as a taxi from afar.
    b.setColor(kTrim);
    // Every second step of 0.4 leaves five dark blocks, at z = -1.9, -1.1, -0.3, 0.5 and 1.3. Each
    // box spans the body's width and comes out 0.01 on both sides.
    for (int i = 0; i < 10; i += 2) b.box({0, 0.8f, -1.9f + 0.4f * static_cast<float>(i)}, {1.82f, 0.1f, 0.2f});
    b.setColor(rgb(1, 1, 0.85f));
    // Tied to CarShape's defaults: the roof is at 0.9 + 0.54 = 1.44, which is the sign's
    // underside, and z is the cabin offset. Changing either default means moving the sign.
    b.box({0, 1.54f, -0.2f}, {0.7f, 0.2f, 0.28f});
}

// The values fill CarShape by position (colour, length, offset, height), so reordering its fields
// would change the car without an error.
void sedan(MeshBuilder& b, Mesh&) { car(b, CarShape{rgb(0.9f, 0.9f, 0.92f), 2.5f, -0.3f, 0.5f}); }

void bus(MeshBuilder& b, Mesh&) {
    wheels(b, 1.05f, 3.4f, 0.5f, 0.35f);
    b.setColor(rgb(0.8f, 0.16f, 0.12f));
    b.box({0, 1.85f, 0}, {2.5f, 2.7f, 10});
    b.setColor(kGlass);
    b.box({0, 2.35f, 0.2f}, {2.52f, 0.9f, 9.0f});
    // The windscreen is a block let into the nose: it ends at z = 5.01, just past the body's 5.
    b.box({0, 2.1f, 4.9f}, {2.2f, 1.4f, 0.22f});
    b.setColor(rgb(0.95f, 0.95f, 0.93f));
    b.box({0, 3.25f, 0}, {2.4f, 0.1f, 9.6f});
    b.setColor(rgb(1.0f, 0.7f, 0.1f));
    b.box({0, 3.0f, 5.01f}, {1.6f, 0.28f, 0.04f});
    for (float sx : {-0.9f, 0.9f}) {
        b.setColor(kHeadlight);
        b.box({sx, 0.9f, 5.01f}, {0.36f, 0.2f, 0.04f});
        b.setColor(kTailLight);
        b.box({sx, 0.9f, -5.01f}, {0.3f, 0.3f, 0.04f});
    }
}

void person(MeshBuilder& b, Mesh&) {
    const Vec4 shirt = rgb(0.25f, 0.55f, 0.85f), skin = rgb(0.93f, 0.74f, 0.6f);
    b.setColor(rgb(0.16f, 0.2f, 0.38f));
    b.box({-0.1f, 0.45f, 0}, {0.16f, 0.9f, 0.2f});
    b.box({0.1f, 0.45f, 0}, {0.16f, 0.9f, 0.2f});
    b.setColor(shirt);
    // The torso starts at 0.89, slightly below the tops of the legs at 0.9, so no gap shows
    // between them.
    b.box({0, 1.2f, 0}, {0.46f, 0.62f, 0.26f});
    b.box({-0.3f, 1.18f, 0}, {0.12f, 0.58f, 0.14f});
    b.box({0.3f, 1.18f, 0}, {0.12f, 0.58f, 0.14f});
    b.setColor(skin);
    b.sphere({0, 1.64f, 0}, 0.14f, 10, 6);
    b.setColor(rgb(0.3f, 0.2f, 0.12f));
    b.box({0, 1.74f, -0.02f}, {0.25f, 0.08f, 0.25f});
}

// --- street -----------------------------------------------------------------------------------

void tree(MeshBuilder& b, Mesh&) {
    b.setColor(rgb(0.45f, 0.3f, 0.18f));
    b.cylinder({0, 0, 0}, 0.18f, 2.2f, 8);
    b.setColor(rgb(0.2f, 0.52f, 0.22f));
    // The lower cone begins at 1.6, below the trunk's top at 2.2, and so hides it; the upper cone
    // overlaps the lower in the same way.
    b.cone({0, 1.6f, 0}, 1.5f, 2.3f, 8);
    b.setColor(rgb(0.26f, 0.62f, 0.27f));
    b.cone({0, 2.7f, 0}, 1.1f, 2.0f, 8);
}

void lamp(MeshBuilder& b, Mesh&) {
    b.setColor(rgb(0.3f, 0.31f, 0.33f));
    b.box({0, 0.15f, 0}, {0.3f, 0.3f, 0.3f});
    b.cylinder({0, 0, 0}, 0.08f, 5, 8);
    // The arm reaches along +Z, so that side of the lamp has to be turned to where the light
    // belongs.
    b.box({0, 4.9f, 0.6f}, {0.08f, 0.08f, 1.2f});
    b.box({0, 4.85f, 1.15f}, {0.3f, 0.12f, 0.5f});
    b.setColor(rgb(1.0f, 0.95f, 0.7f));
    b.box({0, 4.78f, 1.15f}, {0.26f, 0.03f, 0.44f});
}

void markerRing(MeshBuilder& b, Mesh&) {
    // Raised by 0.05 to stay clear of ground at y = 0. No colour is set, so the vertices stay
    // white and the material's colour shows unchanged.
    b.ring({0, 0.05f, 0}, 1.3f, 1.6f, 32);
    b.cylinder({0, 0, 0}, 1.6f, 0.3f, 32, false);
}

/// Windows on all four faces of a box building whose footprint is `halfX` by `halfZ`.
void windows(MeshBuilder& b, float halfX, float halfZ, int floors, float firstY, float floorHeight, int columns,
             Vec2 size) {
    const float out = 0.03f;
    for (int f = 0; f < floors; ++f) {
        const float y = firstY + floorHeight * static_cast<float>(f);
        for (int c = 0; c < columns; ++c) {
            // Spreads the column centres evenly between -1 and 1. With 4 columns t is -0.75,
            // -0.25, 0.25 and 0.75; on a half width of 5, scaled by 0.8, the windows centre on -3,
            // -1, 1 and 3.
            const float t = (static_cast<float>(c) + 0.5f) / static_cast<float>(columns) * 2 - 1;
            for (float s : {-1.0f, 1.0f}) {
                const float x = t * halfX * 0.8f, z = t * halfZ * 0.8f;
                const float zf = s * (halfZ + out), xf = s * (halfX + out);
                const float w = size.x / 2;
                // The same corner order serves both opposite walls, because quad sets the winding
                // from the normal. y is the window's lower edge.
                b.quad({x - w, y, zf}, {x - w, y + size.y, zf}, {x + w, y + size.y, zf}, {x + w, y, zf}, {0, 0, s});
                b.quad({xf, y, z - w}, {xf, y + size.y, z - w}, {xf, y + size.y, z + w}, {xf, y, z + w}, {s, 0, 0});
            }
        }
    }
}

void buildingA(MeshBuilder& b, Mesh&) {
    b.setColor(rgb(0.86f, 0.78f, 0.62f));
    b.box({0, 7, 0}, {10, 14, 10});
    b.setColor(rgb(0.6f, 0.52f, 0.42f));
    b.box({0, 14.15f, 0}, {10.3f, 0.3f, 10.3f});
    b.setColor(kGlass);
    // Window rows start at 2.4, 5.4, 8.4 and 11.4; the last ends at 13, under the roof at 14. More
    // floors would need a taller box.
    windows(b, 5, 5, 4, 2.4f, 3.0f, 4, {1.4f, 1.6f});
}

void buildingB(MeshBuilder& b, Mesh&) {
    b.setColor(rgb(0.58f, 0.64f, 0.72f));
    b.box({0, 13, 0}, {12, 26, 12});
    b.setColor(rgb(0.22f, 0.32f, 0.46f));
    // Each band is one box round the whole tower, 0.03 proud of every wall. The top one ends at
    // 24.25, below the roof at 26.
    for (int f = 0; f < 8; ++f) b.box({0, 2.4f + 3.0f * static_cast<float>(f), 0}, {12.06f, 1.7f, 12.06f});
    b.setColor(rgb(0.45f, 0.48f, 0.52f));
    b.box({0, 26.3f, 0}, {6, 0.6f, 6});
    // The mast stands on the roof box, whose top is at 26.6 and which reaches 3 out from the
    // middle.
    b.cylinder({2, 26.6f, 2}, 0.08f, 4, 6);
}

void buildingC(MeshBuilder& b, Mesh&) {
    b.setColor(rgb(0.7f, 0.33f, 0.25f));
    b.box({0, 4, 0}, {10, 8, 10});
    b.setColor(rgb(0.9f, 0.85f, 0.78f));
    b.box({0, 8.1f, 0}, {10.2f, 0.2f, 10.2f});
    b.setColor(rgb(0.32f, 0.46f, 0.56f));
    b.quad({-4, 0.8f, 5.03f}, {-4, 3.4f, 5.03f}, {2, 3.4f, 5.03f}, {2, 0.8f, 5.03f}, {0, 0, 1});
    b.setColor(rgb(0.36f, 0.22f, 0.14f));
    b.quad({2.8f, 0, 5.03f}, {2.8f, 2.4f, 5.03f}, {4.0f, 2.4f, 5.03f}, {4.0f, 0, 5.03f}, {0, 0, 1});
    b.setColor(rgb(0.15f, 0.5f, 0.3f));
    b.box({0, 4.0f, 5.6f}, {9, 0.15f, 1.2f});
    b.setColor(kGlass);
    // A single row from 5.2 to 6.7, clear above the awning at 4. It goes round all four walls,
    // while the shop window and door are on +Z only.
    windows(b, 5, 5, 1, 5.2f, 3.0f, 3, {1.4f, 1.5f});
}

void road(MeshBuilder& b, Mesh&) {
    b.setColor(rgb(0.23f, 0.23f, 0.25f));
    b.quad({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
    const float y = 0.01f;
    b.setColor(rgb(0.92f, 0.92f, 0.9f));
    for (float x : {-4.6f, 4.6f}) b.quad({x - 0.08f, y, -5}, {x - 0.08f, y, 5}, {x + 0.08f, y, 5}, {x + 0.08f, y, -5}, {0, 1, 0});
    b.setColor(rgb(0.95f, 0.78f, 0.2f));
    // Dashes of 2.5 start 1.25 from each end of the tile, so tiles laid end to end keep an even
    // gap of 2.5 across the joint.
    for (float z : {-3.75f, 1.25f})
        b.quad({-0.08f, y, z}, {-0.08f, y, z + 2.5f}, {0.08f, y, z + 2.5f}, {0.08f, y, z}, {0, 1, 0});
}

void water(MeshBuilder& b, Mesh&) {
    b.setColor(rgb(0.18f, 0.42f, 0.65f));
    b.quad({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
    b.setColor(rgb(0.35f, 0.6f, 0.8f));
    for (float z : {-3.0f, 0.5f, 3.2f})
        b.quad({-3, 0.01f, z}, {-3, 0.01f, z + 0.12f}, {2, 0.01f, z + 0.12f}, {2, 0.01f, z}, {0, 1, 0});
}

using Maker = void (*)(MeshBuilder&, Mesh&);
// An entry here is also listed by modelNames and gets a collision mesh unless registration skips
// its name. It wins over a model of the same name in the other libraries.
const std::pair<const char*, Maker> kModels[] = {
    {"cube", cube},         {"sphere", sphere},          {"cylinder", cylinder},       {"plane", plane},
    {"capsule", capsule},   {"quad", quad},              {"taxi", taxi},               {"sedan", sedan},
    {"bus", bus},           {"person", person},          {"tree", tree},               {"lamp", lamp},
    {"marker_ring", markerRing}, {"building_a", buildingA}, {"building_b", buildingB}, {"building_c", buildingC},
    {"road", road},         {"water", water},
};

}  // namespace

bool buildModel(std::string_view name, Mesh& out) {
    // The old contents go before the search, so they are lost even when the name is unknown.
    out = Mesh{};
    for (const auto& [n, make] : kModels) {
        if (name != n) continue;
        MeshBuilder b(out);
        make(b, out);
        return true;
    }
    // Stops at the first library that knows the name; false means none did.
    return buildVehicleModel(name, out) || buildCityModel(name, out) || buildRampModel(name, out);
}

const std::vector<std::string>& modelNames() {
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    // The same name in two lists would appear twice.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& m : kModels) v.emplace_back(m.first);
        for (const std::string& n : vehicleModelNames()) v.push_back(n);
        for (const std::string& n : cityModelNames()) v.push_back(n);
        for (const std::string& n : rampModelNames()) v.push_back(n);
        return v;
    }();
    return names;
}

void registerModelCollisionMeshes() {
    for (const std::string& name : modelNames()) {
        // Primitives get no collision mesh here. The names are spelled out, so a primitive added
        // to the table must be added here as well to be skipped.
        if (name == "cube" || name == "sphere" || name == "cylinder" || name == "capsule" || name == "plane" || name == "quad")
            continue;
        Mesh m;
        buildModel(name, m);
        std::vector<Vec3> points;
        points.reserve(m.vertices.size());
        // Positions are copied in vertex order without merging equal ones, because the indices
        // passed along refer to that order.
        for (const Vertex& v : m.vertices) points.push_back(v.position);
        registerCollisionMesh(name, std::move(points), std::move(m.indices));
    }
}

}  // namespace eng
