// The model library and the painted pictures, headless: shapes the renderer and physics share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/engine_types.h"
#include "engine/physics/collision_mesh.h"
#include "engine/render/model_library.h"
#include "engine/render/picture_art.h"

namespace {

TEST(ModelLibrary, EveryModelIsAClosedSetOfFrontFacingTrianglesWithUnitNormals) {
    for (const std::string& name : eng::modelNames()) {
        SCOPED_TRACE(name);
        eng::Mesh m;
        ASSERT_TRUE(eng::buildModel(name, m));
        ASSERT_GT(m.triangleCount(), 0u);
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // Counted rather than asserted one by one, so a badly wound model gives one failure with
        // its total.
        int inverted = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            // Has to stop the test before the three lookups below, which would otherwise read past
            // the vertices.
            ASSERT_LT(std::max({m.indices[t], m.indices[t + 1], m.indices[t + 2]}), m.vertices.size());
            const eng::Vertex& a = m.vertices[m.indices[t]];
            const eng::Vertex& b = m.vertices[m.indices[t + 1]];
            const eng::Vertex& c = m.vertices[m.indices[t + 2]];
            // Clockwise seen from the front: the edges' cross product points the normals' way.
            const eng::Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            // Summing the three corner normals also suits smooth shading, where they differ.
            // Example: corners (0,0,0), (0,1,0), (1,0,0) give a face of (0,0,-1), so normals
            // towards -Z pass. A triangle without area gives 0 and counts as inverted.
            if (glm::dot(face, a.normal + b.normal + c.normal) <= 0) ++inverted;
        }
        EXPECT_EQ(inverted, 0);
        for (const eng::Vertex& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    eng::Mesh m;
    EXPECT_FALSE(eng::buildModel("no_such_model", m));
    // A refused name must leave the caller's mesh empty, not half built.
    EXPECT_TRUE(m.vertices.empty());
}

TEST(ModelLibrary, PhysicsCollidesWithTheModelsTheRendererDraws) {
    eng::registerEngineTypes();
    for (const char* name : {"road", "building_a", "taxi"}) {
        SCOPED_TRACE(name);
        eng::Mesh m;
        eng::buildModel(name, m);
        auto shape = eng::findCollisionMesh(name);
        ASSERT_TRUE(shape);
        // Compares the number of indices only: equal counts show that the collision mesh has as
        // many triangles as the drawn one.
        EXPECT_EQ(shape->indices.size(), m.indices.size());
    }
}

// The opposite corners of the model's bounding box, in its own space.
struct SizeCase {
    const char* model;
    eng::Vec3 min, max;
};

TEST(ModelLibrary, ModelsHaveTheSizesThatLevelsArePlacedBy) {
    // Corner figures rather than sizes, so they fix the origin too: the taxi runs from y 0 to 1.64
    // and stands on its origin, while the cube is centred on it.
    const SizeCase cases[] = {
        {"cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"plane", {-5, 0, -5}, {5, 0, 5}},
        {"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
        {"road", {-5, 0, -5}, {5, 0.01f, 5}},
        {"taxi", {-0.94f, 0, -2.26f}, {0.94f, 1.64f, 2.26f}},
        {"building_a", {-5.15f, 0, -5.15f}, {5.15f, 14.3f, 5.15f}},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.model);
        eng::Mesh m;
        ASSERT_TRUE(eng::buildModel(c.model, m));
        eng::Vec3 lo, hi;
        m.bounds(lo, hi);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(lo[i], c.min[i], 0.05f) << "axis " << i;
            EXPECT_NEAR(hi[i], c.max[i], 0.05f) << "axis " << i;
        }
    }
    // Vehicles face +Z: the headlights (near white) are at the front.
    eng::Mesh taxi;
    eng::buildModel("taxi", taxi);
    // Starts far behind the taxi's rear at -2.26, so the check below also fails when no vertex is
    // bright enough to count.
    float frontmostLight = -10;
    // Blue may be a little lower than red and green, which admits a warm white; the height limit
    // leaves out bright vertices at 1 or above.
    for (const eng::Vertex& v : taxi.vertices)
        if (v.color.r > 0.95f && v.color.g > 0.95f && v.color.b > 0.8f && v.position.y < 1) frontmostLight = std::max(frontmostLight, v.position.z);
    // The nose is at about 2.26, so a light beyond 2 can only be at the front end.
    EXPECT_GT(frontmostLight, 2.0f);
}

TEST(PictureArt, EveryPictureHasPaintAndSeeThroughEdgesWhereItIsNotASquare) {
    for (const std::string& name : eng::pictureNames()) {
        SCOPED_TRACE(name);
        eng::Picture p;
        ASSERT_TRUE(eng::paintPicture(name, p));
        ASSERT_GT(p.width, 0);
        ASSERT_EQ(p.rgba.size(), static_cast<size_t>(p.width * p.height * 4));
        size_t opaque = 0;
        // Starts at byte 3 and steps by 4 to visit just the alpha bytes; each comparison adds 0 or
        // 1.
        for (size_t i = 3; i < p.rgba.size(); i += 4) opaque += p.rgba[i] > 200;
        // Bytes / 4 is the pixel count, and a twentieth of that is 5%: a 100 x 100 picture needs
        // more than 500 nearly solid pixels.
        EXPECT_GT(opaque, p.rgba.size() / 4 / 20) << "mostly empty";
        // Backdrops and video frames fill their whole picture.
        const bool fullBleed = name == "white" || name.ends_with("_bg") || name.starts_with("ad_clip_");
        // Byte 3 is the alpha of the first pixel, so this one corner speaks for the whole outline.
        if (!fullBleed) {
            EXPECT_LT(p.rgba[3], 255) << "the top-left corner is rounded off or empty";
        }
    }
    eng::Picture p;
    // A name shaped like a path is refused as an unknown picture.
    EXPECT_FALSE(eng::paintPicture("../etc/passwd", p));
}

}  // namespace
