// What traffic needs of physics: kinematic bodies that meet only dynamic bodies and triggers,
// static colliders that are followed only when they move, and parallel ray bundles that see
// exactly what single rays see.
#include <gtest/gtest.h>

#include "support/engine_fixture.h"
#include "support/physics_scene.h"

using namespace testing_support;
using eng::Vec3;
using Lines = std::vector<std::string>;

namespace {

// Kinematic cars, static boxes and trigger zones are set up so that they overlap or stand in the
// way of rays, and the tests check which pairs report and what the rays meet. Events arrive
// through recorders that write to the shared log; rays go to the scene's physics directly. Many
// checks come in pairs, first with a special setting and then with the usual one, or before and
// after a change. A frame is run after each move, layer change or switch, as the rays and events
// that follow are expected to see the new state.
struct TrafficPhysics : ::testing::Test {
    EngineFixture f;
    Lines log;
    eng::Scene& scene = f.scene;

    // Makes a unit box that scripts move. The mass passed to addBox gives it the rigid body that
    // is looked up next, and staticContacts decides whether overlaps with solid static colliders
    // are reported.
    eng::GameObject& kinematic(const std::string& name, Vec3 pos, bool staticContacts) {
        eng::GameObject& o = addBox(scene, name, pos, Vec3(1), 1);
        auto& body = *o.getComponent<eng::RigidBody>();
        body.setKinematic(true);
        body.contactsWithStatic = staticContacts;
        return o;
    }
};

TEST_F(TrafficPhysics, AQuietKinematicBodyMeetsOnlyDynamicBodiesAndTriggers) {
    eng::GameObject& car = kinematic("Car", {0, 0, 0}, false);
    addBox(scene, "Wall", {0.8f, 0, 0}, Vec3(1));                  // static solid: overlapping
    // This car allows static contacts itself, so its silence shows that two kinematic solids do
    // not report to each other.
    kinematic("Other Car", {-0.8f, 0, 0}, true);                    // kinematic solid: overlapping
    addBox(scene, "Signal", {0, 0, 0.8f}, Vec3(1)).getComponent<eng::Collider>()->setTrigger(true);
    addBox(scene, "Taxi", {0, 3, 0}, Vec3(1), 1200);                // falls onto it
    addRecorder(car, log);
    f.frames(60);
    // The signal overlaps from the start and comes first. The taxi has 2 m to fall, about 0.64 s,
    // which fits into the 60 frames. The wall and the other car overlap by 0.2 and still leave no
    // line.
    EXPECT_EQ(log, (Lines{"trigger:Signal", "contact:Taxi"}));

    // The default keeps the usual kinematic contacts.
    log.clear();
    eng::GameObject& loud = kinematic("Loud", {20, 0, 0}, true);
    addBox(scene, "Post", {20.8f, 0, 0}, Vec3(1));
    addRecorder(loud, log);
    f.frames(2);
    EXPECT_EQ(log, (Lines{"contact:Post"}));
}

TEST_F(TrafficPhysics, ARaysOnlyZoneIsSeenByRaysAndMeetsNothingWhereverItsBodyGoes) {
    eng::GameObject& taxi = addBox(scene, "Taxi", {0, 0.5f, 0}, Vec3(1), 1200);
    taxi.getComponent<eng::RigidBody>()->useGravity = false;
    eng::GameObject& zone = scene.createObject("Zone", &taxi);
    auto& box = zone.addComponent<eng::BoxCollider>();
    // The zone reaches z = 3 and so covers the finish, which spans 2 to 3, while the taxi's own
    // box ends at 0.5. A line in the log could thus come from the zone alone.
    box.size = {3, 1, 6};
    box.setTrigger(true);
    box.raysOnly = true;
    addBox(scene, "Finish", {0, 0.5f, 2.5f}, Vec3(1)).getComponent<eng::Collider>()->setTrigger(true);
    addRecorder(taxi, log);
    f.frames(5);
    EXPECT_TRUE(log.empty()) << "the zone overlaps the finish but reports nothing";
    eng::RaycastHit hit;
    ASSERT_TRUE(scene.physics()->raycast({0, 0.5f, -10}, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.object.get(), &zone);
    // The zone's near face is at z = -3, hence 7 from the start at -10; the taxi's own face would
    // be at 9.5.
    EXPECT_NEAR(hit.distance, 7, 1e-3f);

    // It keeps up with its body, for single and parallel rays, and goes with it.
    taxi.getComponent<eng::RigidBody>()->setKinematic(true);
    taxi.setPosition({40, 0.5f, 0});
    f.frames(1);
    scene.physics()->raycast({0, 0.5f, -10}, {0, 0, 1}, hit, 20);
    // The finish still stands on this line within the ray's 20 m, so the check is that the zone is
    // not hit, not that nothing is.
    EXPECT_NE(hit.object.get(), &zone) << "nothing left where it was";
    // The taxi spans x = 39.5 to 40.5, so the two outer rays pass beside it and can meet the zone
    // alone; the middle one has to meet the zone first.
    const Vec3 origins[3] = {{40.6f, 0.5f, -10}, {40, 0.5f, -10}, {39.4f, 0.5f, -10}};
    eng::RaycastHit bundle[3];
    EXPECT_EQ(scene.physics()->raycastParallel(origins, 3, {0, 0, 1}, bundle, 20), 3);
    for (const eng::RaycastHit& h : bundle) EXPECT_EQ(h.object.get(), &zone);
    zone.setLayer(eng::kIgnoreRaycastLayer);
    f.frames(1);
    scene.physics()->raycast({40, 0.5f, -10}, {0, 0, 1}, hit, 20);
    EXPECT_EQ(hit.object.get(), &taxi) << "its new layer counts: the ray meets the body within";
    zone.setLayer(0);
    f.frames(1);
    scene.physics()->raycast({40, 0.5f, -10}, {0, 0, 1}, hit, 20);
    EXPECT_EQ(hit.object.get(), &zone);
    zone.setActive(false);
    f.frames(1);
    scene.physics()->raycast({40, 0.5f, -10}, {0, 0, 1}, hit, 20);
    EXPECT_EQ(hit.object.get(), &taxi) << "switched off with its object";
    zone.setActive(true);
    f.frames(1);
    scene.physics()->raycast({40, 0.5f, -10}, {0, 0, 1}, hit, 20);
    EXPECT_EQ(hit.object.get(), &zone);
    // The zone is a child of the taxi and has to vanish with it.
    scene.destroy(taxi);
    f.frames(1);
    EXPECT_FALSE(scene.physics()->raycast({40, 0.5f, -10}, {0, 0, 1}, hit, 20)) << "gone with its body";
}

TEST_F(TrafficPhysics, StaticCollidersAreFollowedWhenTheyMoveOrChangeLayer) {
    eng::GameObject& car = kinematic("Car", {0, 0, 0}, true);
    eng::GameObject& post = addBox(scene, "Post", {10, 0, 0}, Vec3(1));
    addRecorder(car, log);
    f.frames(3);
    EXPECT_TRUE(log.empty());
    post.setPosition({0.8f, 0, 0});
    f.frames(1);
    EXPECT_EQ(log, (Lines{"contact:Post"}));

    eng::RaycastHit hit;
    // At x = 0.8 the ray passes the car, whose side ends at 0.5, so the post is all it can meet.
    // After the layer change the same ray must find nothing.
    EXPECT_TRUE(scene.physics()->raycast({0.8f, 5, 0}, {0, -1, 0}, hit, 10));
    post.setLayer(eng::kIgnoreRaycastLayer);
    f.frames(1);
    EXPECT_FALSE(scene.physics()->raycast({0.8f, 5, 0}, {0, -1, 0}, hit, 10)) << "the new layer counts";
    scene.destroy(post);  // a watched object that goes while listed
    post.setPosition({3, 0, 0});
    // No expectation follows: the frames just have to run through after the destroy and the move.
    f.frames(2);
}

TEST_F(TrafficPhysics, ParallelRaysSeeWhatSingleRaysSee) {
    // The rays run at y = 0.5, which the second of the five rows can meet, as it spans 0.25 to
    // 0.55.
    for (int i = 0; i < 40; ++i)
        addBox(scene, "Box" + std::to_string(i), {float(i % 8) * 1.5f - 6, float(i / 8) * 0.4f, float(i % 5) * 2 + 3},
               {0.5f, 0.3f, 0.5f});
    eng::GameObject& ball = scene.createObject("Ball");
    ball.setPosition({0.3f, 0.5f, 4});
    ball.addComponent<eng::SphereCollider>().radius = 0.4f;
    addBox(scene, "Inside", {-0.6f, 0.5f, 0}, Vec3(0.5f));  // the third ray starts in it
    f.frames(1);
    eng::PhysicsWorld& w = *scene.physics();
    for (float yaw : {0.0f, 20.0f, 90.0f, 135.0f, 200.0f}) {
        const Vec3 dir = eng::euler(0, yaw, 0) * Vec3(0, 0, 1);
        // The origins do not turn with the yaw, so the rays run side by side at 0 degrees and
        // along one shared line at 90.
        const Vec3 origins[3] = {{0.6f, 0.5f, 0}, {0, 0.5f, 0}, {-0.6f, 0.5f, 0}};
        eng::RaycastHit bundle[3];
        const int n = w.raycastParallel(origins, 3, dir, bundle, 8);
        int singles = 0;
        for (int i = 0; i < 3; ++i) {
            eng::RaycastHit one;
            const bool got = w.raycast(origins[i], dir, one, 8);
            singles += got;
            // Two misses compare equal as null pointers, so a ray that hits in one form and misses
            // in the other fails here.
            EXPECT_EQ(one.object.get(), bundle[i].object.get()) << "yaw " << yaw << " ray " << i;
            EXPECT_NEAR(one.distance, bundle[i].distance, 1e-5f);
            EXPECT_LT(glm::distance(one.normal, bundle[i].normal), 1e-5f);
        }
        // raycastParallel returns the number of rays that hit, which is what singles adds up from
        // the bool results.
        EXPECT_EQ(n, singles);
    }
}

}  // namespace
