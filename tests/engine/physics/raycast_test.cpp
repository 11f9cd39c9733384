// Ray casts: nearest hit, length, layers, what is never hit, rays from inside, screen rays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/collision_mesh.h"
#include "support/engine_fixture.h"
#include "support/physics_scene.h"

using namespace testing_support;
using eng::Vec3;

namespace {

// Rays are cast into a scene with two unit boxes in line on the z axis, and the tests check which
// object is met first and where. Near has its front face at z = 4.5 and Far at 9.5, so a ray from
// the origin reaches Far when Near is moved, switched off or masked out. Members are initialised
// in the order they are declared: the fixture, its scene, the physics world, then the boxes, and
// each needs the ones before it. Position and layer changes are followed by a frame before
// casting, whereas active and enabled changes are tested without one. The ScreenRay test is pure
// projection arithmetic and uses no scene.
struct PhysicsRaycast : ::testing::Test {
    EngineFixture f;
    eng::Scene& scene = f.scene;
    eng::PhysicsWorld& world = scene.ensurePhysics();
    eng::GameObject& near = addBox(scene, "Near", {0, 0, 5});
    eng::GameObject& far = addBox(scene, "Far", {0, 0, 10});

    // Reduces a cast to the name of the object hit. The early return matters because a miss leaves
    // hit.object empty, so it must not be dereferenced. The defaults cast along +Z without a
    // length limit.
    std::string firstHit(Vec3 origin, Vec3 dir = {0, 0, 1}, float length = eng::kInfinity,
                         uint32_t mask = eng::kDefaultRaycastMask) {
        eng::RaycastHit hit;
        if (!world.raycast(origin, dir, hit, length, mask)) return "none";
        return hit.object->name();
    }
};

TEST_F(PhysicsRaycast, ReportsTheNearestHitWithinTheLength) {
    eng::RaycastHit hit;
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 2}, hit));  // the direction need not be unit length
    EXPECT_EQ(hit.object.get(), &near);
    EXPECT_EQ(hit.collider.get(), near.getComponent<eng::Collider>().get());
    // The distance is in world units, not in multiples of the direction's length: 5 - 0.5 = 4.5,
    // although the direction is 2 long.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    EXPECT_EQ(firstHit({0, 0, 0}, {0, 0, 1}, 4.4f), "none");
    EXPECT_EQ(firstHit({0, 0, 0}, {0, 0, 1}, 4.6f), "Near");
    EXPECT_EQ(firstHit({0, 0, 0}, {0, 0, -1}), "none");
    // A zero direction counts as a miss. The same hit still holds Near from the first cast, which
    // is what makes the clearing visible.
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(hit.object) << "a miss clears the hit";
}

TEST_F(PhysicsRaycast, LayerMasksChooseWhatIsHit) {
    struct Case {
        int nearLayer;
        uint32_t mask;
        const char* expect;
    };
    // A collider is hit when the bit for its layer is set in the mask. The default mask leaves out
    // the ignore-raycast layer, and ~0u brings it back. Layer 31 uses the top bit, hence the
    // unsigned literal, and an empty mask hits nothing.
    const Case cases[] = {
        {0, eng::kDefaultRaycastMask, "Near"},
        {eng::kIgnoreRaycastLayer, eng::kDefaultRaycastMask, "Far"},
        {eng::kIgnoreRaycastLayer, ~0u, "Near"},
        {9, ~(1u << 9), "Far"},
        {9, 1u << 9, "Near"},
        {31, 1u << 31, "Near"},
        {0, 0, "none"},
    };
    for (const Case& c : cases) {
        near.setLayer(c.nearLayer);
        f.frames(1);  // layer changes count from the next step
        EXPECT_EQ(firstHit({0, 0, 0}, {0, 0, 1}, eng::kInfinity, c.mask), c.expect) << "layer " << c.nearLayer;
    }
}

TEST_F(PhysicsRaycast, InactiveObjectsAndDisabledCollidersAreNeverHit) {
    // No frame runs between these changes and the casts, so switching an object or a collider off
    // or on must count at once.
    near.setActive(false);
    EXPECT_EQ(firstHit({0, 0, 0}), "Far");
    near.setActive(true);
    EXPECT_EQ(firstHit({0, 0, 0}), "Near");
    near.getComponent<eng::Collider>()->setEnabled(false);
    EXPECT_EQ(firstHit({0, 0, 0}), "Far");
    near.getComponent<eng::Collider>()->setEnabled(true);
    EXPECT_EQ(firstHit({0, 0, 0}), "Near");
}

TEST_F(PhysicsRaycast, RaysHitTriggersButNotTheColliderTheyStartIn) {
    near.getComponent<eng::Collider>()->setTrigger(true);
    EXPECT_EQ(firstHit({0, 0, 0}), "Near");
    EXPECT_EQ(firstHit({0, 0, 5}), "Far") << "starts inside Near";
    // The start lies inside Far with nothing beyond it, so leaving a collider from within is not a
    // hit either.
    EXPECT_EQ(firstHit({0, 0, 10}), "none");

    // The taxi's ground probe: from inside its own body down to the marker below it.
    addGround(scene);
    TestCar taxi = addCar(scene, {20, 0.3f, 0});
    eng::GameObject& marker = addBox(scene, "Marker", {20, 0.05f, 0}, {3, 0.1f, 3});
    marker.getComponent<eng::Collider>()->setTrigger(true);
    eng::GameObject& ball = scene.createObject("Ball");
    ball.setPosition({-20, 1, 0});
    // The ball spans y = 0 to 2, so the ray from y = 1.5 starts inside it and must pass through to
    // the ground.
    ball.addComponent<eng::SphereCollider>().radius = 1;
    eng::GameObject& pill = scene.createObject("Pill");
    pill.setPosition({-30, 1, 0});
    // Direction 2 lays the capsule along z, the axis on which the casts below probe its ends.
    pill.addComponent<eng::CapsuleCollider>().direction = 2;
    f.frames(1);
    EXPECT_EQ(firstHit(taxi.object->position() + Vec3(0, 0.8f, 0), {0, -1, 0}), "Marker");
    EXPECT_EQ(firstHit({-20, 1.5f, 0}, {0, -1, 0}), "Ground");
    EXPECT_EQ(firstHit({-30, 1, 0.9f}, {0, -1, 0}), "Ground") << "inside the capsule's end cap";
    EXPECT_EQ(firstHit({-30, 1, 1.6f}, {0, -1, 0}), "Ground");
    // This cast shows that 1.6 from the centre is outside the capsule: from within, the ray would
    // not report Pill.
    EXPECT_EQ(firstHit({-30, 1, -1.6f}, {0, 0, 1}), "Pill");
}

TEST_F(PhysicsRaycast, MovedCollidersAreFoundAtTheirNewPlaceFromTheNextStep) {
    near.setPosition({0, 5, 5});
    f.frames(1);
    // Near has left the line, so the old ray goes on to Far, and the ray at y = 5 finds Near in
    // its new place.
    EXPECT_EQ(firstHit({0, 0, 0}), "Far");
    EXPECT_EQ(firstHit({0, 5, 0}), "Near");
    near.setLocalScale({1, 1, 5});  // now reaches from z = 2.5
    f.frames(1);
    eng::RaycastHit hit;
    ASSERT_TRUE(world.raycast({0, 5, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

TEST_F(PhysicsRaycast, BodyChildrenAreHitOneByOneWithTheirOwnLayers) {
    eng::GameObject& car = scene.createObject("Car");
    // The car stands beyond Far, and the rays start at z = 12, so neither fixture box can get in
    // the way. Front sits at z = 18 and Back at 22.
    car.setPosition({0, 0, 20});
    auto& body = car.addComponent<eng::RigidBody>();
    body.setKinematic(true);
    eng::GameObject& front = scene.createObject("Front", &car);
    front.setLocalPosition({0, 0, -2});
    front.addComponent<eng::BoxCollider>();
    front.setLayer(eng::kIgnoreRaycastLayer);
    eng::GameObject& back = scene.createObject("Back", &car);
    back.setLocalPosition({0, 0, 2});
    back.addComponent<eng::BoxCollider>();
    f.frames(1);
    // Both colliders belong to one body, yet the default mask skips Front for its own layer and
    // still finds Back behind it.
    EXPECT_EQ(firstHit({0, 0, 12}), "Back");
    EXPECT_EQ(firstHit({0, 0, 12}, {0, 0, 1}, eng::kInfinity, ~0u), "Front");
}

TEST_F(PhysicsRaycast, MeshCollidersComeFromTheCollisionMeshLibrary) {
    // A one-triangle wall facing -Z, 3 m wide at the base, from the model library.
    ASSERT_TRUE(eng::registerCollisionMesh("test-wall", {{-1.5f, 0, 0}, {1.5f, 0, 0}, {0, 3, 0}}, {0, 1, 2}));
    EXPECT_FALSE(eng::registerCollisionMesh("test-bad", {{0, 0, 0}}, {0, 1, 2})) << "index out of range";
    eng::GameObject& wall = scene.createObject("Wall");
    // The wall's base is at y = -1 and its tip at 2. At y = 0, a third of the way up, the half
    // width is 1.5 * 2 / 3 = 1, doubled to 2 by the scale; so x = 1.8 hits and 2.2 misses.
    wall.setPosition({0, -1, 3});
    wall.setLocalScale({2, 1, 1});
    wall.addComponent<eng::MeshCollider>().mesh = "test-wall";
    eng::GameObject& crate = scene.createObject("Crate");
    crate.setPosition({10, 0, 0});
    crate.setLocalScale({4, 4, 4});
    crate.addComponent<eng::MeshCollider>().mesh = "cube";
    eng::GameObject& lost = scene.createObject("Lost");
    lost.setPosition({0, 0, 1});
    lost.addComponent<eng::MeshCollider>().mesh = "no-such-mesh";
    // The captured log is emptied before the first cast, so the count at the end covers the casts
    // alone. The unknown mesh must be reported once, not again for each ray.
    eng::log().clearCaptured();
    EXPECT_EQ(firstHit({1.8f, 0, 0}), "Wall") << "the scale widens the triangle";
    EXPECT_EQ(firstHit({2.2f, 0, 0}), "none");
    EXPECT_EQ(firstHit({0, 3, 0}), "none") << "above the tip";
    eng::RaycastHit hit;
    ASSERT_TRUE(world.raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.object.get(), &crate);
    // The crate's centre is at x = 10 and its scale of 4 makes it reach 2 towards the ray, so the
    // hit is at 8.
    EXPECT_NEAR(hit.distance, 8, 1e-3f);
    const auto& lines = eng::log().captured();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("no-such-mesh") != std::string::npos; }),
              1);
}

TEST(ScreenRay, GoesThroughTheScreenPointWithTheRenderersProjection) {
    const eng::Vec2 screen{1280, 720};
    const float fov = 60;
    const float tanHalf = std::tan(glm::radians(fov / 2));
    eng::Ray center = eng::screenPointToRay({1, 2, 3}, eng::kIdentity, fov, screen, {640, 360});
    EXPECT_EQ(center.origin, Vec3(1, 2, 3));
    EXPECT_NEAR(center.direction.z, 1, 1e-6f);
    // Screen y grows upwards: 720 is the top edge and 0 the bottom. The field of view is vertical,
    // so the top edge has the slope tan(30°), and the side edges have that times 1280 / 720.
    eng::Ray top = eng::screenPointToRay({}, eng::kIdentity, fov, screen, {640, 720});
    EXPECT_NEAR(top.direction.y / top.direction.z, tanHalf, 1e-5f);
    eng::Ray corner = eng::screenPointToRay({}, eng::kIdentity, fov, screen, {0, 0});
    EXPECT_NEAR(corner.direction.x / corner.direction.z, -tanHalf * 1280 / 720, 1e-5f) << "left edge";
    EXPECT_NEAR(corner.direction.y / corner.direction.z, -tanHalf, 1e-5f) << "bottom edge";
    // A camera turned to look along +X has -Z on its right.
    eng::Ray turned = eng::screenPointToRay({}, eng::euler(0, 90, 0), fov, screen, {1280, 360});
    EXPECT_GT(turned.direction.x, 0.5f);
    EXPECT_LT(turned.direction.z, -0.5f);

    // Back from the world to the screen: a point along each ray lands on its screen point.
    const eng::Quat rot = eng::euler(10, 35, 0);
    for (eng::Vec2 p : {eng::Vec2{640, 360}, eng::Vec2{10, 700}, eng::Vec2{1200, 40}}) {
        const eng::Ray r = eng::screenPointToRay({4, 5, 6}, rot, fov, screen, p);
        // The start value of -1 matches none of the points, so an output that was never written
        // would fail the comparison.
        eng::Vec2 back{-1};
        ASSERT_TRUE(eng::worldToScreenPoint({4, 5, 6}, rot, fov, screen, r.origin + r.direction * 17.0f, back));
        EXPECT_NEAR(back.x, p.x, 1e-2f);
        EXPECT_NEAR(back.y, p.y, 1e-2f);
    }
    eng::Vec2 behind;
    // A point behind the camera has to be refused, because dividing by its negative depth would
    // give a mirrored but plausible pixel.
    EXPECT_FALSE(eng::worldToScreenPoint({}, eng::kIdentity, fov, screen, {0, 0, -3}, behind));
}

TEST_F(PhysicsRaycast, AScreenRayPicksTheObjectUnderThePointer) {
    eng::GameObject& right = addBox(scene, "Right", {3, 0, 10});
    const eng::Vec2 screen{800, 600};
    // Project Right's centre the way the renderer does, then cast back through that pixel.
    const float tanHalf = std::tan(glm::radians(30.0f));
    // The slope to Right is 3 / 10 = 0.3 and the half width of the view at depth 1 is about 0.770,
    // which gives 0.39 of the half screen, or px of about 556. Right's centre is at eye height, so
    // y is the middle row, 300.
    const float px = (3.0f / 10 / (tanHalf * 800 / 600) + 1) / 2 * 800;
    eng::Ray r = eng::screenPointToRay({0, 0, 0}, eng::kIdentity, 60, screen, {px, 300});
    eng::RaycastHit hit;
    ASSERT_TRUE(world.raycast(r.origin, r.direction, hit));
    EXPECT_EQ(hit.object.get(), &right);
}

}  // namespace
