// The waypoint traffic drivers on tiny scenes: the per-frame speed series, braking, the
// third-ray rule, signals, the one-way car, steering, and a steady traffic frame that
// allocates nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "game/game.h"
#include "game/state/contract.h"
#include "game/traffic/TrafficScript.h"
#include "game/traffic/WayPointsCSharp.h"
#include "support/alloc_counter.h"
#include "engine/platform/headless_platform.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/engine.h"
#include "support/physics_scene.h"
#include "support/traffic_car.h"

using eng::Vec3;
using testing_support::addBox;

namespace {

/// A headless engine whose fixed step a test may choose.
struct StepEngine {
    // The engine is built from the platform and the preferences, and the scene from the engine.
    // Members are built in the order they are declared, so that order must stay as it is below.
    explicit StepEngine(double step) : engine(config(step), platform, *prefs), scene(engine.newScene()) {}
    static eng::EngineConfig config(double step) {
        eng::EngineConfig c;
        c.stepSeconds = step;
        return c;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame();
    }
    eng::HeadlessPlatform platform;
    std::unique_ptr<eng::PrefStore> prefs = eng::makeMemoryPrefs();
    eng::Engine engine;
    eng::Scene& scene;
};

// Runs at 60 steps a second. The types are registered in the constructor's body, after the engine
// is built and before a test adds a car.
struct Traffic : ::testing::Test {
    Traffic() { game::registerGameTypes(); }
    std::unique_ptr<StepEngine> run = std::make_unique<StepEngine>(1.0 / 60);
    StepEngine& f = *run;
    eng::Scene& scene = f.scene;

    // Adds a car with the chosen driver, heading +Z by default. The tag matters to the other cars,
    // whose rays can hit this one and brake for it.
    template <class Driver = game::WayPointsCSharp>
    Driver& addCar(Vec3 pos, float yaw = 0, const char* tag = "TrafficCar") {
        return testing_support::addTrafficCar<Driver>(scene, pos, yaw, tag);
    }
    // A post is only 0.2 wide, so it stands in the way of a single look-ahead ray; the rays lie
    // 0.6 apart. As a trigger it serves as a signal or as a volume to drive into.
    eng::GameObject& post(const std::string& tag, Vec3 pos, bool trigger = false) {
        eng::GameObject& p = addBox(scene, "Post " + tag, pos, {0.2f, 2, 0.2f});
        p.setTag(tag);
        if (trigger) p.getComponent<eng::BoxCollider>()->setTrigger(true);
        return p;
    }
    eng::GameObject& waypoint(Vec3 pos) {
        eng::GameObject& w = scene.createObject("Waypoint");
        w.setPosition(pos);
        return w;
    }
    /// Frames until the car runs at its top speed (16 with the defaults).
    void reachTopSpeed() { f.frames(16); }
};

// --- speed --------------------------------------------------------------------------------------

struct SpeedCase {
    double step;
};
struct SpeedSeries : Traffic, ::testing::WithParamInterface<SpeedCase> {};

// Speed grows by a fixed amount per frame, not per second, so both frame rates must give the same
// series. Only the distance moved depends on the step.
TEST_P(SpeedSeries, GainsPointSixFourAFrameAndClampsAfterTheSixteenthMove) {
    // The test uses an engine of its own with the step of the case; the fixture's engine stays
    // idle.
    StepEngine own(GetParam().step);
    eng::GameObject& o = own.scene.createObject("Car");
    auto& car = o.addComponent<game::WayPointsCSharp>();
    const float dt = static_cast<float>(GetParam().step);
    // Fifteen frames reach 0.64 * 15 = 9.6, the last value below the limit.
    for (int k = 1; k <= 15; ++k) {
        own.frames(1);
        EXPECT_NEAR(car.speed(), 0.64f * float(k), 1e-4f) << "frame " << k;
    }
    const float before = car.gameObject().position().z;
    // The sixteenth frame raises the speed to 9.6 + 0.64 = 10.24, moves by that, about 0.171 m at
    // 60 frames a second, and only then cuts it to 10. Clamping before the move would shorten this
    // step.
    own.frames(1);
    EXPECT_NEAR(car.gameObject().position().z - before, 10.24f * dt, 1e-4f) << "moves with the unclamped speed";
    EXPECT_FLOAT_EQ(car.speed(), 10) << "then clamps";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, SpeedSeries, ::testing::Values(SpeedCase{1.0 / 60}, SpeedCase{1.0 / 30}));

// Each braking frame multiplies the speed by 0.9 before it moves the car. After 21 frames 1.094 is
// left; the 22nd gives 0.985, the first value below 1, moves by it and then sets speed and state
// to 0.
TEST_F(Traffic, BrakesByTenPercentAFrameAndStopsDeadOnTheTwentySecondFrame) {
    auto& car = addCar({0, 0, 0});
    reachTopSpeed();
    // The wall is 0.5 deep, so its near face is 6.75 m ahead of the car. Braking from 10 takes
    // only about 1.35 m, which leaves the car standing well short of it.
    eng::GameObject& wall = addBox(scene, "Wall", {0, 1, car.gameObject().position().z + 7}, {6, 2, 0.5f});
    wall.setTag(std::string(game::tags::Hardle));
    const float dt = 1.0f / 60;
    for (int k = 1; k <= 21; ++k) {
        f.frames(1);
        ASSERT_EQ(car.state(), 1) << "frame " << k;
        EXPECT_NEAR(car.speed(), 10 * std::pow(0.9f, float(k)), 1e-3f) << "frame " << k;
    }
    const float before = car.gameObject().position().z;
    f.frames(1);
    EXPECT_NEAR(car.gameObject().position().z - before, 0.98477f * dt, 1e-4f) << "moves with about 0.985";
    EXPECT_EQ(car.speed(), 0);
    EXPECT_EQ(car.state(), 0);
    // The wall is still in view, so the car must neither start again nor creep during these
    // frames.
    f.frames(30);
    EXPECT_EQ(car.speed(), 0) << "stands behind the obstacle";
    EXPECT_NEAR(car.gameObject().position().z, before + 0.98477f * dt, 1e-4f);
}

// Speed changes by frame and ignores the time scale, while the move is multiplied by scaled time,
// which is zero here. The car therefore reaches its top speed and brakes again in the usual 16 and
// 22 frames without leaving the origin.
TEST_F(Traffic, AtTimeScaleZeroSpeedStillChangesButNothingMoves) {
    auto& car = addCar({0, 0, 0});
    f.engine.setTimeScale(0);
    f.frames(16);
    EXPECT_FLOAT_EQ(car.speed(), 10) << "reaches the top speed in place";
    EXPECT_EQ(car.gameObject().position(), Vec3(0));
    // The car has not moved, so the wall is placed relative to the origin and not to a position
    // driven to.
    eng::GameObject& wall = addBox(scene, "Wall", {0, 1, 6}, {6, 2, 0.5f});
    wall.setTag(std::string(game::tags::Hardle));
    f.frames(22);
    EXPECT_EQ(car.speed(), 0) << "and brakes to a stop in place";
    EXPECT_EQ(car.state(), 0);
    EXPECT_EQ(car.gameObject().position(), Vec3(0));
}

// --- the look-ahead rays ------------------------------------------------------------------------

// Posts 5 m ahead where each of the three rays runs (x = +0.6, 0, -0.6 for a car heading +Z);
// an empty tag means no post. After one frame at top speed the car has braked or not.
struct RayCase {
    const char* name;
    // Selects the one-way driver, which brakes for other tags than the waypoint driver.
    bool trafficScript;
    // In the order of the rays: x = +0.6, 0 and -0.6.
    const char* tags[3];
    bool brakes;
};
struct ThirdRay : Traffic, ::testing::WithParamInterface<RayCase> {};

// A brake tag counts on any of the rays, but only while the third ray hits something, whatever its
// tag. The single frame after top speed tells the cases apart: 10 * 0.9 = 9 when the car brakes,
// 10 when it does not.
TEST_P(ThirdRay, BrakesOnlyForItsTagsAndOnlyWhileTheThirdRayHitsSomething) {
    const RayCase& c = GetParam();
    // The two drivers are different types, so one branch is cast to their common base to give the
    // conditional a single type.
    game::TrafficDriver& car = c.trafficScript ? static_cast<game::TrafficDriver&>(addCar<game::TrafficScript>({0, 0, 0}))
                                               : addCar({0, 0, 0});
    reachTopSpeed();
    const float xs[3] = {0.6f, 0, -0.6f};
    for (int i = 0; i < 3; ++i)
        if (*c.tags[i]) post(c.tags[i], {xs[i], 1, car.gameObject().position().z + 6});
    f.frames(1);
    EXPECT_NEAR(car.speed(), c.brakes ? 9.0f : 10.0f, 1e-4f);
}

// The pair HardleFirstUntaggedThird and HardleFirstThirdMisses shows the rule: the first ray sees
// the same post in both, and the untagged post on the third ray is what makes the car brake.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThirdRay,
    ::testing::Values(RayCase{"HardleOnAll", false, {"Hardle", "Hardle", "Hardle"}, true},
                      RayCase{"TruckOnTheThird", false, {"", "", "Truck"}, true},
                      RayCase{"HardleFirstUntaggedThird", false, {"Hardle", "", "Untagged"}, true},
                      RayCase{"HardleFirstThirdMisses", false, {"Hardle", "", ""}, false},
                      RayCase{"TruckFirstAndSecondThirdMisses", false, {"Truck", "Truck", ""}, false},
                      RayCase{"TraficIsNotAWaypointBrakeTag", false, {"Trafic", "Trafic", "Trafic"}, false},
                      RayCase{"UntaggedOnAll", false, {"Untagged", "Untagged", "Untagged"}, false},
                      RayCase{"OneWayBrakesForTrafic", true, {"Trafic", "Trafic", "Trafic"}, true},
                      RayCase{"OneWayIgnoresHardleAndTruck", true, {"Hardle", "Truck", "Hardle"}, false}),
    [](const auto& param) { return std::string(param.param.name); });

// The rays must also hit trigger volumes, since the zone is not solid. It is 5 deep and centred on
// z = 10, so its near face lies at 10 - 2.5 = 7.5, the limit checked at the end.
TEST_F(Traffic, ABrakeTaggedTriggerStopsTrafficLikeTheTaxisBrakeZone) {
    auto& car = addCar({0, 0, 0});
    reachTopSpeed();
    eng::GameObject& zone = addBox(scene, "Brake Zone", {0, 0.5f, 10}, {2.1f, 1.3f, 5});
    zone.setTag(std::string(game::tags::Truck));
    zone.getComponent<eng::BoxCollider>()->setTrigger(true);
    f.frames(60);
    EXPECT_EQ(car.speed(), 0);
    EXPECT_LT(car.gameObject().position().z + 2.2f, 7.5f) << "stopped short of the zone";
}

// The side offsets of the rays follow the world's X axis and do not turn with the car. For a car
// heading +X they lie along its path, so all three rays run on the line z = 0.
TEST_F(Traffic, DrivingAlongTheXAxisTheThreeRaysRunOnOneLine) {
    auto& car = addCar({0, 0, 0}, 90);
    reachTopSpeed();
    const float x = car.gameObject().position().x;
    post("Hardle", {x + 6, 1, 0.6f});  // where a +Z car's first ray would run: missed
    f.frames(1);
    EXPECT_NEAR(car.speed(), 10, 1e-4f) << "the look-ahead covers no width";
    // This post stands on that line, so the next frame brakes once, from 10 to 9.
    post("Hardle", {x + 7, 1, 0});
    f.frames(1);
    EXPECT_NEAR(car.speed(), 9, 1e-4f);
}

// --- steering -----------------------------------------------------------------------------------

TEST_F(Traffic, TurnsTowardsItsWaypointFromTheSecondFrameAndTiltsForOneAbove) {
    auto& car = addCar({0, 0, 0});
    car.waypoints.emplace_back(&waypoint({0, 12, 20}));
    // The waypoint is chosen at the end of a frame, after the turning, so the first frame still
    // drives straight and the second is the first that can turn.
    f.frames(1);
    EXPECT_EQ(car.gameObject().forward(), Vec3(0, 0, 1)) << "the first frame has no target yet";
    EXPECT_EQ(car.currentWaypoint(), car.waypoints[0].get());
    f.frames(30);
    // The waypoint lies 12 up and 20 ahead, and a nose pointing fully at it from the start would
    // have a y of about 0.51. A turn about the vertical axis alone would leave y at 0.
    EXPECT_GT(car.gameObject().forward().y, 0.3f) << "the nose points up at the waypoint";
}

// The waypoint is far to the side at x = 30. With smoothRotation off the car still drives but
// ignores it, and passes the waypoint's z of 5 on its straight line.
TEST_F(Traffic, WithoutSmoothRotationTheCarKeepsItsHeading) {
    auto& car = addCar({0, 0, 0});
    car.smoothRotation = false;
    car.waypoints.emplace_back(&waypoint({30, 0, 5}));
    f.frames(60);
    EXPECT_NEAR(car.gameObject().forward().z, 1, 1e-5f);
    EXPECT_GT(car.gameObject().position().z, 5);
}

TEST_F(Traffic, AnEmptyRouteOrAGoneWaypointDrivesStraightOn) {
    auto& car = addCar({0, 0, 0});
    eng::GameObject& w = waypoint({20, 0, 0});
    car.waypoints.emplace_back(&w);
    f.frames(1);
    scene.destroy(w);  // gone at the end of the next frame, which still turns towards it
    f.frames(1);
    // Taken after the last frame that could still turn towards the waypoint; from here on the
    // heading has to stay.
    const Vec3 heading = car.gameObject().forward();
    f.frames(30);
    EXPECT_LT(glm::distance(car.gameObject().forward(), heading), 1e-5f);
    EXPECT_GT(car.speed(), 9);
    // First the list held an entry whose object was gone, now it holds nothing at all. Both must
    // leave the car driving, without reading an entry that is not there.
    car.waypoints.clear();
    f.frames(10);
    EXPECT_LT(glm::distance(car.gameObject().forward(), heading), 1e-5f) << "no route: straight on";
}

// --- signals and triggers -----------------------------------------------------------------------

TEST_F(Traffic, SignalsAdvanceTheWaypointAndWrapFromTheLastToTheFirst) {
    auto& car = addCar({0, 0, 0});
    for (int i = 0; i < 4; ++i) car.waypoints.emplace_back(&waypoint({float(i) * 10, 0, 50}));
    eng::GameObject& signal = post(std::string(game::tags::Signal), {50, 1, 50}, true);
    eng::GameObject& other = post("Untagged", {60, 1, 50}, true);
    f.frames(1);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        // The handler is called directly, so the car need not drive through the signal and each
        // call counts as one entry.
        car.triggerEnter(*signal.getComponent<eng::Collider>());
        seen.push_back(car.waypointIndex());
        EXPECT_EQ(car.state(), 1) << "a signal starts braking";
    }
    // The index starts at 0 and the list has four entries, so the fourth signal wraps from 3 to 0
    // and the fifth gives 1.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1}));
    car.triggerEnter(*other.getComponent<eng::Collider>());
    EXPECT_EQ(car.waypointIndex(), 1) << "other triggers change nothing";
    // The handler moves only the index on; the waypoint steered for follows when a frame has run.
    f.frames(1);
    EXPECT_EQ(car.currentWaypoint(), car.waypoints[1].get()) << "taken at the end of the tick";
}

// Here the physics delivers the trigger events. The signal must count once although the car spends
// several frames inside it, and the one-way car reacts to a trigger without any special tag.
TEST_F(Traffic, ACarDrivingIntoASignalMovesOnOnceAndAOneWayCarSwitchesOffAtAnyTrigger) {
    auto& car = addCar({0, 0, 0});
    car.waypoints = {eng::Ref<eng::GameObject>(&waypoint({0, 0, 100})), eng::Ref<eng::GameObject>(&waypoint({0, 0, 200}))};
    // The scale widens the 0.2 post to 2 m across and deep, so a car driving along the middle
    // cannot miss it.
    post(std::string(game::tags::Signal), {0, 1, 15}, true).setLocalScale({10, 1, 10});
    auto& oneWay = addCar<game::TrafficScript>({20, 0, 0});
    // The second waypoint lies off to the side at x = 50: a one-way car that moved on to it would
    // leave the line x = 20, which the last check would notice.
    oneWay.waypoints = {eng::Ref<eng::GameObject>(&waypoint({20, 0, 100})), eng::Ref<eng::GameObject>(&waypoint({50, 0, 0}))};
    post("Untagged", {20, 1, 15}, true).setLocalScale({10, 1, 10});
    addBox(scene, "Ground", {0, -0.5f, 0}, {200, 1, 400});  // solid: quiet traffic never meets it
    // 150 frames at 60 a second carry an unhindered car about 24 m, well beyond the triggers at z
    // = 15.
    f.frames(150);
    EXPECT_EQ(car.waypointIndex(), 1);
    EXPECT_FALSE(oneWay.gameObject().activeSelf()) << "the one-way car is gone";
    EXPECT_EQ(oneWay.waypointIndex(), 0);
    EXPECT_NEAR(oneWay.gameObject().position().x, 20, 1e-3f) << "it only ever headed for its first waypoint";
}

// The list's length is set beforehand and loadTargets only replaces entries. With a holder of two
// children, the entries 0 and 1 change and 2 and 3 keep what they had.
TEST_F(Traffic, LoadTargetsFillsTheListFromTheHolderUpToItsLength) {
    auto& car = addCar({0, 0, 0});
    eng::GameObject& old = waypoint({0, 0, 0});
    car.waypoints.assign(4, eng::Ref<eng::GameObject>(&old));
    car.loadTargets();
    EXPECT_EQ(car.waypoints[0].get(), &old) << "without a holder nothing is filled";
    eng::GameObject& holder = scene.createObject("Circuit");
    eng::GameObject& a = scene.createObject("A", &holder);
    eng::GameObject& b = scene.createObject("B", &holder);
    car.targetPoints = &holder;
    car.loadTargets();
    ASSERT_EQ(car.waypoints.size(), 4u) << "the length stays";
    EXPECT_EQ(car.waypoints[0].get(), &a);
    EXPECT_EQ(car.waypoints[1].get(), &b);
    EXPECT_EQ(car.waypoints[2].get(), &old) << "filling stops at the first missing child";
}

// --- cost ---------------------------------------------------------------------------------------

TEST_F(Traffic, ASteadyTrafficFrameAllocatesNothing) {
    addBox(scene, "Ground", {0, -0.5f, 0}, {300, 1, 300});
    // The column comes from b % 4 and the row from b / 4 in whole numbers, which gives a four by
    // four grid from -45 to 45 in steps of 30.
    for (int b = 0; b < 16; ++b) addBox(scene, "Block", {float(b % 4) * 30 - 45, 5, float(b / 4) * 30 - 45}, {12, 10, 12});
    const Vec3 corners[4] = {{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}};
    std::vector<eng::GameObject*> wps;
    for (const Vec3& c : corners) {
        wps.push_back(&waypoint(c));
        // Each signal is scaled to 3 m across and sits on a corner, so a car arriving there is
        // sent on to the next one.
        post(std::string(game::tags::Signal), c + Vec3(0, 1, 0), true).setLocalScale({15, 1, 15});
    }
    for (int i = 0; i < 12; ++i) {
        const int side = i % 4;
        const Vec3 a = corners[side], b = corners[(side + 1) % 4];
        // Three cars share each side. On side 0 these are cars 0, 4 and 8 at 0.2, 0.4 and 0.6 of
        // its 40 m, so they start 8 m apart. The first car carries a brake tag and the cars behind
        // it have to react.
        auto& car = addCar(a + (b - a) * (0.2f + 0.05f * float(i)), 0, i == 0 ? "Truck" : "TrafficCar");
        car.gameObject().setRotation(eng::lookRotation(b - a));
        // The route begins with the corner ahead of the car: on side 0 it is 1, 2, 3, 0. Starting
        // with the corner behind would make the car turn round at once.
        for (int k = 0; k < 4; ++k) car.waypoints.emplace_back(wps[static_cast<size_t>((side + 1 + k) % 4)]);
    }
    f.frames(300);  // every list and pair has been sized
    const long before = testing_support::allocationCount();
    // The physics library's allocations are counted separately, so both counters are read before
    // the measured frames and both must stand still.
    const uint64_t bullet = eng::physicsBackendAllocationCount();
    f.frames(300);
    EXPECT_EQ(testing_support::allocationCount() - before, 0);
    EXPECT_EQ(eng::physicsBackendAllocationCount() - bullet, 0u);
}

}  // namespace
