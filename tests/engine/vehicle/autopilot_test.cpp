// A headless drive: the autopilot takes the car 200 m down a street with two corners between
// city blocks and stops on the target.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/runtime/engine.h"
#include "engine/vehicle/player_car_input.h"
#include "support/engine_fixture.h"
#include "support/physics_scene.h"

using namespace testing_support;
using eng::Vec3;

namespace {

// Extremes gathered during the drive. The corner speeds are minimums and start huge, so a corner
// the car never comes near fails its check instead of passing with a zero.
struct Drive {
    float topSpeedKmh = 0;
    float cornerSpeedKmh[2] = {1e9f, 1e9f};
    int buildingContacts = 0;
};

TEST(Autopilot, DrivesTwoHundredMetresRoundTwoCornersAndStopsOnTheTarget) {
    EngineFixture f;
    addGround(f.scene, 600);
    std::vector<std::string> hits;
    // Blocks beside streets 20 m wide: north to z = 80, east to x = 80, north again to z = 120.
    const struct {
        // Sizes are full widths about the centre: the first block spans x -50 to -10 and the
        // second 10 to 70, which leaves the 20 m street between them.
        Vec3 center, size;
    } blocks[] = {{{-30, 5, 40}, {40, 10, 100}}, {{40, 5, 30}, {60, 10, 80}}, {{30, 5, 110}, {80, 10, 40}},
                  {{110, 5, 100}, {40, 10, 60}}};
    for (const auto& b : blocks) addRecorder(addBox(f.scene, "Block", b.center, b.size), hits);

    TestCar t = addCar(f.scene, {0, 0, 0});
    auto& pilot = t.object->addComponent<eng::Autopilot>();
    // With no keys pressed this driver asks for nothing. Its presence checks that an idle player
    // input does not disturb the autopilot.
    t.object->addComponent<eng::PlayerCarInput>();
    // Half a second for the car to settle on its wheels before it gets a route.
    f.frames(30);
    const Vec3 target{80, 0, 120};
    pilot.setRoute({{0, 0, 80}, {80, 0, 80}, target});
    // The legs are 80, 80 and 40 m long, measured along the route and not straight to the target.
    EXPECT_NEAR(pilot.remainingDistance(), 200, 1);

    Drive d;
    const Vec3 corners[] = {{0, 0, 80}, {80, 0, 80}};
    // At most a minute of simulated time, so a car that gets stuck fails the test instead of
    // hanging it.
    for (int frame = 0; frame < 60 * 60 && !pilot.arrived(); ++frame) {
        f.engine.frame();
        const float kmh = t.car->speedKmh();
        d.topSpeedKmh = std::max(d.topSpeedKmh, kmh);
        // Keeps the lowest speed seen within 12 m of each corner, as the car slows at some point
        // near it and not at an exact place.
        for (int c = 0; c < 2; ++c)
            if (glm::length(t.object->position() - corners[c]) < 12) d.cornerSpeedKmh[c] = std::min(d.cornerSpeedKmh[c], kmh);
    }
    ASSERT_TRUE(pilot.arrived()) << "stuck at " << t.object->position().x << ", " << t.object->position().z;
    EXPECT_LT(glm::length(t.object->position() - target), 1.0f);
    EXPECT_LT(t.car->speedKmh(), 1.0f);
    EXPECT_TRUE(hits.empty()) << "touched a block";
    EXPECT_GT(d.topSpeedKmh, 40);
    EXPECT_LT(d.topSpeedKmh, 55);
    EXPECT_LT(d.cornerSpeedKmh[0], 30) << "slows for the corner";
    EXPECT_LT(d.cornerSpeedKmh[1], 30);
    EXPECT_LT(f.engine.time().now, 40) << "at a sensible pace";

    f.frames(120);
    EXPECT_LT(glm::length(t.object->position() - target), 1.0f) << "stays put";
    // Arriving does not end the drive: the autopilot keeps control of the car and holds it on the
    // target.
    EXPECT_TRUE(pilot.isDriving());
}

TEST(Autopilot, WaitsWhileTheCarIsHeld) {
    EngineFixture f;
    addGround(f.scene, 600);
    TestCar t = addCar(f.scene, {0, 0, 0});
    auto& pilot = t.object->addComponent<eng::Autopilot>();
    f.frames(30);
    pilot.setRoute({{0, 0, 60}});
    // Two seconds, so the hold catches the car on its way and not before it has started.
    f.frames(120);
    t.body->setKinematic(true);
    const Vec3 held = t.object->position();
    f.frames(120);
    // Exact equality is meant: a held body must not creep at all.
    EXPECT_EQ(t.object->position(), held);
    t.body->setKinematic(false);
    // The route is not set again, so reaching the target shows that it outlived the hold.
    for (int i = 0; i < 1800 && !pilot.arrived(); ++i) f.engine.frame();
    EXPECT_TRUE(pilot.arrived());
    EXPECT_LT(glm::length(t.object->position() - Vec3(0, 0, 60)), 1.0f);
}

TEST(Autopilot, ARouteToWhereTheRollingCarStandsStopsItCalmly) {
    // Sent to the point it is rolling over (a target right under a car just released from a
    // stop), the route's one leg has no length and no direction to aim along.
    EngineFixture f;
    addGround(f.scene, 600);
    TestCar t = addCar(f.scene, {0, 0, 0});
    auto& pilot = t.object->addComponent<eng::Autopilot>();
    f.frames(30);
    // Written straight to the car to get it rolling, since the autopilot has no route yet.
    t.car->control.throttle = 0.3f;
    while (t.car->forwardSpeed() < 0.5f) f.engine.frame();
    pilot.setRoute({t.object->position()});
    for (int i = 0; i < 600 && !pilot.arrived(); ++i) {
        f.engine.frame();
        // Checked in every frame because scaling a zero-length direction to unit length gives NaN,
        // which would spread from the steering into the car's position.
        ASSERT_TRUE(std::isfinite(t.car->control.steer)) << "frame " << i;
    }
    EXPECT_TRUE(pilot.arrived());
    EXPECT_TRUE(std::isfinite(t.object->position().x));
}

TEST(Autopilot, ABrokenControlFromAnyDriverCountsAsNone) {
    EngineFixture f;
    addGround(f.scene, 600);
    TestCar t = addCar(f.scene, {0, 0, 0});
    auto& driver = t.object->addComponent<eng::Autopilot>();
    f.frames(30);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The fields are steering, throttle, brake and handbrake, so one call covers both NaN and
    // infinity.
    t.car->drive(driver, eng::CarControl{nan, std::numeric_limits<float>::infinity(), nan, false});
    // These comparisons also catch a NaN that gets through, since NaN equals nothing, not even
    // itself.
    EXPECT_EQ(t.car->control.steer, 0);
    EXPECT_EQ(t.car->control.throttle, 0);
    EXPECT_EQ(t.car->control.brake, 0);
    // Lets the physics run on the cleaned values, so a bad number kept elsewhere would show in the
    // position.
    f.frames(10);
    EXPECT_TRUE(std::isfinite(t.object->position().x));
}

}  // namespace
