// Contact and trigger events: which pairs fire, once per overlap, to whom, in what order.
#include <gtest/gtest.h>

#include "support/engine_fixture.h"
#include "support/physics_scene.h"

using namespace testing_support;
using eng::Vec3;
using Lines = std::vector<std::string>;

namespace {

// Recorders attached to chosen objects append a line per event to one shared log, and the tests
// compare that log after moving or dropping boxes for some frames. A line is the recorder's
// prefix, the kind of event and the name of the other object, so the log shows who heard what and
// in which order. Objects without a recorder leave no line even when they take part in a pair.
// Both the order in which objects are created and the order in which recorders are added matter to
// the expected lines. The scene reference is bound to f.scene, so f has to stay declared before
// it.
struct PhysicsEvents : ::testing::Test {
    EngineFixture f;
    Lines log;
    eng::Scene& scene = f.scene;
};

TEST_F(PhysicsEvents, FallingBoxEntersTriggerOnceThenLandsWithOneContactEachSide) {
    eng::GameObject& ground = addBox(scene, "Ground", {0, -0.5f, 0}, {20, 1, 20});
    eng::GameObject& zone = addBox(scene, "Zone", {0, 3, 0}, {4, 1, 4});
    zone.getComponent<eng::BoxCollider>()->setTrigger(true);
    eng::GameObject& crate = addBox(scene, "Crate", {0, 6, 0}, Vec3(1), 5);
    // Two colliders without bodies never report, even overlapping.
    eng::GameObject& wall = addBox(scene, "Wall", {8, -0.5f, 8}, {1, 1, 1});
    addRecorder(ground, log, "ground ");
    addRecorder(zone, log, "zone ");
    addRecorder(crate, log, "crate ");
    addRecorder(wall, log, "wall ");
    f.frames(240);  // falls through the zone, lands, comes to rest

    // Both sides of a pair hear it, the object created earlier first: zone before crate, then
    // ground before crate.
    EXPECT_EQ(log, (Lines{"zone trigger:Crate", "crate trigger:Zone", "ground contact:Crate", "crate contact:Ground"}));
    EXPECT_NEAR(crate.position().y, 0.5f, 0.05f);
    auto& hit = crate.getComponent<testing_support::EventRecorder>()->contacts.at(0);
    EXPECT_GT(hit.normal.y, 0.9f) << "from the ground towards the crate";
    // The crate's underside starts at 5.5 and lands at 0, about 10 m/s in free fall. The trigger
    // on the way must not slow it.
    EXPECT_GT(hit.relativeSpeed, 5.0f) << "fell about 5.5 m";
    EXPECT_NEAR(hit.point.y, 0, 0.1f);
}

TEST_F(PhysicsEvents, KinematicBodiesAndMovedCollidersTakePartFromTheNextStep) {
    eng::GameObject& zone = addBox(scene, "Zone", {10, 0, 0}, Vec3(2));
    zone.getComponent<eng::BoxCollider>()->setTrigger(true);
    eng::GameObject& walker = addBox(scene, "Walker", {0, 0, 0}, Vec3(1), 1);
    walker.getComponent<eng::RigidBody>()->setKinematic(true);
    eng::GameObject& post = addBox(scene, "Post", {0, 0, -10}, Vec3(1));  // static, moved by a script
    addRecorder(zone, log, "zone ");
    addRecorder(walker, log, "walker ");
    addRecorder(post, log, "post ");
    f.frames(5);
    EXPECT_TRUE(log.empty());

    walker.setPosition({10, 0, 0});
    f.frames(1);
    EXPECT_EQ(log, (Lines{"zone trigger:Walker", "walker trigger:Zone"}));
    log.clear();
    // The post now overlaps the walker and the zone as well. Post and zone both lack a body, so
    // the walker's pair is the one expected to report.
    post.setPosition({10.5f, 0, 0.5f});
    f.frames(1);
    EXPECT_EQ(log, (Lines{"walker contact:Post", "post contact:Walker"}));
    log.clear();
    f.frames(30);
    EXPECT_TRUE(log.empty()) << "overlaps that go on do not fire again";
}

TEST_F(PhysicsEvents, ColliderTurnedTriggerWhileTouchingReportsTriggersFromThenOn) {
    eng::GameObject& block = addBox(scene, "Block", {0, 0, 0}, Vec3(2));
    // The block reaches x = 1 and the mover starts at 1.4 - 0.5 = 0.9, so they overlap by 0.1 from
    // the first step.
    eng::GameObject& mover = addBox(scene, "Mover", {1.4f, 0, 0}, Vec3(1), 1);
    mover.getComponent<eng::RigidBody>()->setKinematic(true);
    addRecorder(block, log, "block ");
    f.frames(2);
    EXPECT_EQ(log, (Lines{"block contact:Mover"}));

    mover.getComponent<eng::BoxCollider>()->setTrigger(true);
    f.frames(10);
    EXPECT_EQ(log.size(), 1u) << "the overlap that began as a contact goes on";

    // The pair has to end before it can begin again: at x = 5 the mover is well clear, and the
    // overlap made by its return is reported as a trigger.
    mover.setPosition({5, 0, 0});
    f.frames(2);
    mover.setPosition({1.4f, 0, 0});
    f.frames(2);
    EXPECT_EQ(log, (Lines{"block contact:Mover", "block trigger:Mover"}));
}

TEST_F(PhysicsEvents, ChildCollidersReportToTheirObjectAndToTheBodysObject) {
    addBox(scene, "Ground", {0, -0.5f, 0}, {20, 1, 20});
    eng::GameObject& car = scene.createObject("Car");
    car.setPosition({0, 2, 0});
    // The body sits on an object without a collider; the shapes all come from the children.
    car.addComponent<eng::RigidBody>().mass = 10;
    eng::GameObject& bumper = scene.createObject("Bumper", &car);
    bumper.addComponent<eng::BoxCollider>().size = {2, 0.5f, 1};
    eng::GameObject& roof = scene.createObject("Roof", &car);  // a second solid part, never touching
    roof.setLocalPosition({0, 2, 0});
    roof.addComponent<eng::BoxCollider>().size = {2, 0.5f, 1};
    eng::GameObject& sensor = scene.createObject("Sensor", &car);
    // The sensor starts at y = 3.5 and ends near 1.75, with its centre inside the marker all the
    // way, so a single trigger begin is due.
    sensor.setLocalPosition({0, 1.5f, 5});
    auto& s = sensor.addComponent<eng::SphereCollider>();
    s.setTrigger(true);
    addBox(scene, "Marker", {0, 2, 5}, {1, 4, 1}).getComponent<eng::BoxCollider>()->setTrigger(true);
    addRecorder(car, log, "car ");
    addRecorder(bumper, log, "bumper ");
    addRecorder(sensor, log, "sensor ");
    addRecorder(roof, log, "roof ");
    f.frames(120);
    // Trigger-trigger overlaps count (one side has a body); the marker has no recorder.
    EXPECT_EQ(std::count(log.begin(), log.end(), "car contact:Ground"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "bumper contact:Ground"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "sensor trigger:Marker"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "car trigger:Marker"), 1);
    // Two overlaps, each told to the child that owns the collider and to the car, make four lines.
    // A fifth would mean a repeat or a report to the roof.
    EXPECT_EQ(log.size(), 4u);
    EXPECT_NEAR(car.position().y, 0.25f, 0.05f) << "the child's box holds the body up";
}

TEST_F(PhysicsEvents, SimultaneousBeginsArriveInCreationOrder) {
    eng::GameObject& ground = addBox(scene, "Ground", {0, -0.5f, 0}, {40, 1, 40});
    addRecorder(ground, log);
    // Creation order, position and name order all differ here, so the expected log can match
    // creation order alone. The names come from i + 4: 3 gives Crate7 at x = 9, -4 gives Crate0 at
    // x = -12. Equal heights make them land in the same step.
    for (int i : {3, -4, 1, -2, 0})
        addBox(scene, "Crate" + std::to_string(i + 4), {float(i) * 3, 2, 0}, Vec3(1), 1);
    f.frames(120);
    EXPECT_EQ(log, (Lines{"contact:Crate7", "contact:Crate0", "contact:Crate5", "contact:Crate2", "contact:Crate4"}));
}

TEST_F(PhysicsEvents, ObjectsDestroyedOrDeactivatedByAnEarlierHandlerHearNothingMore) {
    eng::GameObject& zone = addBox(scene, "Zone", {0, 0, 0}, Vec3(4));
    zone.getComponent<eng::BoxCollider>()->setTrigger(true);
    eng::GameObject& coin = addBox(scene, "Coin", {0, 10, 0}, Vec3(1), 1);
    coin.getComponent<eng::RigidBody>()->setKinematic(true);
    eng::GameObject& gem = addBox(scene, "Gem", {0, 20, 0}, Vec3(1), 1);
    gem.getComponent<eng::RigidBody>()->setKinematic(true);

    // The zone's first script destroys coins and, for gems, switches the zone off at once.
    addRecorder(zone, log, "zone1 ").onEvent = [&](testing_support::EventRecorder& self, eng::Collider& other) {
        // Destroying the coin in the middle of delivery still lets the zone's second recorder hear
        // about it, but the coin's own recorder gets nothing.
        if (other.gameObject().name() == "Coin") scene.destroy(other.gameObject());
        if (other.gameObject().name() == "Gem") self.gameObject().setActive(false);
    };
    // This recorder must be added after the first one, since the test is about what a later
    // handler on the same object still hears.
    addRecorder(zone, log, "zone2 ");
    addRecorder(coin, log, "coin ");
    addRecorder(gem, log, "gem ");
    coin.setPosition({0, 0, 0});
    f.frames(1);
    EXPECT_EQ(log, (Lines{"zone1 trigger:Coin", "zone2 trigger:Coin"}));
    log.clear();
    gem.setPosition({0, 0, 0});
    f.frames(1);
    // Switching the zone off silences its second recorder at once, while the gem, still active,
    // hears its side of the same event.
    EXPECT_EQ(log, (Lines{"zone1 trigger:Gem", "gem trigger:Zone"}));
}

TEST_F(PhysicsEvents, DisabledCollidersLeaveAndFireAgainWhenBack) {
    eng::GameObject& zone = addBox(scene, "Zone", {0, 0, 0}, Vec3(4));
    auto& trigger = *zone.getComponent<eng::BoxCollider>();
    trigger.setTrigger(true);
    eng::GameObject& walker = addBox(scene, "Walker", {0, 0, 0}, Vec3(1), 1);
    walker.getComponent<eng::RigidBody>()->setKinematic(true);
    addRecorder(walker, log);
    f.frames(3);
    // Nothing moves in this test: disabling the trigger ends the pair, and enabling it starts a
    // new one, hence two equal lines.
    trigger.setEnabled(false);
    f.frames(3);
    trigger.setEnabled(true);
    f.frames(3);
    EXPECT_EQ(log, (Lines{"trigger:Zone", "trigger:Zone"}));
}

// Standing pairs are not tested again step after step; a step of either side, too small to end
// the pair in the broadphase, still ends the overlap, and stepping back begins it again.
TEST_F(PhysicsEvents, AStandingTriggerPairNoticesAStepOfEitherSide) {
    eng::GameObject& ground = addBox(scene, "Ground", {0, 0, 0}, Vec3(2));
    eng::GameObject& walker = addBox(scene, "Walker", {1.4f, 0, 0}, Vec3(1), 70);
    walker.getComponent<eng::RigidBody>()->setKinematic(true);
    walker.getComponent<eng::BoxCollider>()->setTrigger(true);  // a trigger of its own body
    addRecorder(walker, log);
    f.frames(30);
    EXPECT_EQ(log, (Lines{"trigger:Ground"}));
    // Three frames away let the end of the overlap be noticed. The thirty frames after the return
    // would expose a repeated begin, as each call may add exactly one line.
    const auto stepAndBack = [&](eng::GameObject& o, Vec3 away, Vec3 back) {
        o.setPosition(away);
        f.frames(3);
        o.setPosition(back);
        f.frames(30);
    };
    // The walker's near face goes from 1.4 - 0.5 = 0.9 to 1.06, which leaves a gap of 0.06 to the
    // ground's face at x = 1.
    stepAndBack(walker, {1.56f, 0, 0}, {1.4f, 0, 0});
    EXPECT_EQ(log.size(), 2u) << "the walker stepped 6 cm off and back";
    // This time the other side moves: the ground's face goes from 1 to 0.84, which is 0.06 short
    // of the walker's at 0.9.
    stepAndBack(ground, {-0.16f, 0, 0}, {0, 0, 0});
    EXPECT_EQ(log.size(), 3u) << "the ground moved 6 cm off and back";
}

}  // namespace
