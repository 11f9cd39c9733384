// The player's car: driving, braking, reversing, top speed, stability, holds, and the input
// components that write its control.
#include <gtest/gtest.h>

#include "engine/runtime/engine.h"
#include "engine/vehicle/autopilot.h"
#include "engine/vehicle/player_car_input.h"
#include "support/engine_fixture.h"
#include "support/physics_scene.h"

using namespace testing_support;
using eng::Vec3;

namespace {

// The car starts far back on a large ground and faces along positive z, which leaves room for the
// long runs at speed.
struct Car : ::testing::Test {
    EngineFixture f;
    eng::GameObject& ground = addGround(f.scene, 2000);
    TestCar t = addCar(f.scene, {0, 0, -900});
    eng::CarController& car = *t.car;

    /// Full throttle until `kmh`, then let go.
    void accelerateTo(float kmh, int maxFrames = 1200) {
        // Clears steering, brake and handbrake left over from an earlier step, which would bend or
        // slow the run.
        car.control = {};
        car.control.throttle = 1;
        // Gives up after maxFrames, 20 seconds by default, without reporting it. A test that
        // depends on the speed has to check it itself.
        for (int i = 0; i < maxFrames && car.speedKmh() < kmh; ++i) f.engine.frame();
        car.control.throttle = 0;
    }
    // The height of the car's unit up vector: 1 when level, 0 when on its side. A limit of 0.98
    // allows a lean of about 11 degrees.
    float uprightness() const { return t.object->up().y; }
};

TEST_F(Car, SettlesOnItsWheelsAndDrivesForward) {
    f.frames(120);
    EXPECT_EQ(car.wheelsOnGround(), 4);
    EXPECT_NEAR(t.object->position().y, 0, 0.05f) << "rests with its origin at road level";
    EXPECT_LT(car.speedKmh(), 0.2f);
    const float z0 = t.object->position().z;
    accelerateTo(50);
    EXPECT_GE(car.speedKmh(), 50);
    // The clock includes the two seconds spent settling, so the car has about four to reach 50
    // km/h.
    EXPECT_LT(f.engine.time().now, 6.0) << "brisk";
    EXPECT_GT(t.object->position().z, z0 + 10);
    EXPECT_NEAR(t.object->position().x, 0, 0.05f) << "straight";
    // Forward speed is in metres per second: 50 km/h is about 13.9.
    EXPECT_GT(car.forwardSpeed(), 13);
}

TEST_F(Car, StopsWithinAFewMetresFrom50) {
    f.frames(60);
    accelerateTo(50);
    const float z0 = t.object->position().z;
    car.control.brake = 1;
    int frames = 0;
    while (car.forwardSpeed() > 0.1f && frames++ < 600) f.engine.frame();
    EXPECT_LT(t.object->position().z - z0, 10.0f);
    EXPECT_GT(uprightness(), 0.98f);
}

TEST_F(Car, BrakingAtAStandstillReversesUpToItsReverseLimit) {
    f.frames(60);
    car.control.brake = 1;
    f.frames(600);
    EXPECT_LT(car.forwardSpeed(), -1);
    // Forward speed is negative in reverse while speedKmh stays positive, so it can be compared
    // with the limit directly.
    EXPECT_NEAR(car.speedKmh(), car.maxReverseSpeed, 1.5f);
    car.control = {};
    car.control.throttle = 1;  // stops the reversing car first
    f.frames(30);
    // Half a second of throttle must already have cut into the reverse speed; -6 m/s is about 22
    // km/h backwards.
    EXPECT_GT(car.forwardSpeed(), -6);
}

TEST_F(Car, KeepsToItsTopSpeedAndSlowsDownInASlowerZone) {
    f.frames(60);
    car.setTopSpeed(60);
    car.control.throttle = 1;
    f.frames(900);
    EXPECT_NEAR(car.speedKmh(), 60, 2);
    car.setTopSpeed(160);
    f.frames(1800);
    EXPECT_GT(car.speedKmh(), 130);
    // The car is now well above the new limit and the throttle is still fully down, so it has to
    // slow by itself.
    car.setTopSpeed(60);
    f.frames(600);
    EXPECT_LT(car.speedKmh(), 62) << "eased down within ten seconds";
}

TEST_F(Car, TurnsRightOnPositiveSteerWithoutTipping) {
    f.frames(60);
    accelerateTo(50);
    car.control.throttle = 0.4f;
    car.control.steer = 1;
    // Starts at the highest value possible and is lowered from there. It is not reset for the
    // second half, so the last check covers both turns.
    float lowest = 1;
    for (int i = 0; i < 240; ++i) {
        f.engine.frame();
        lowest = std::min(lowest, uprightness());
        // Half a second into the turn: late enough for the nose to have swung, early enough that
        // the car has not come round past the side.
        if (i == 30) {
            EXPECT_GT(t.object->forward().x, 0.3f) << "a positive steer turns clockwise seen from above";
        }
    }
    EXPECT_GT(lowest, 0.95f);
    EXPECT_EQ(car.wheelsOnGround(), 4);
    // Full opposite lock at speed together with the handbrake is the harshest case for tipping.
    // The throttle is still at 0.4, so the handbrake must also overpower it.
    car.control.steer = -1;
    car.control.handbrake = true;
    for (int i = 0; i < 240; ++i) {
        f.engine.frame();
        lowest = std::min(lowest, uprightness());
    }
    EXPECT_GT(lowest, 0.9f);
    EXPECT_LT(car.speedKmh(), 1);
}

TEST_F(Car, AHoldStopsItDeadAndTheReleaseLetsItDriveOn) {
    f.frames(60);
    accelerateTo(40);
    car.control.throttle = 1;
    t.body->setKinematic(true);
    EXPECT_TRUE(car.isHeld());
    // Reads zero as soon as the hold begins, before another frame runs.
    EXPECT_EQ(car.speedKmh(), 0);
    const Vec3 held = t.object->position();
    f.frames(90);
    EXPECT_EQ(t.object->position(), held) << "throttle or not, a held car stands";
    // The throttle set before the hold is still down, so the car drives off without its control
    // being written again.
    t.body->setKinematic(false);
    f.frames(120);
    EXPECT_GT(car.speedKmh(), 20);
    EXPECT_GT(t.object->position().z, held.z + 5);
}

TEST_F(Car, WheelsRollThroughTriggersAndTheCarStillReportsThem) {
    std::vector<std::string> log;
    // Half a metre high and centred at 0.25, the box stands on the road across the car's path,
    // from z -863 to -857. Solid, it would be an obstacle.
    eng::GameObject& marker = addBox(f.scene, "Marker", {0, 0.25f, -860}, {6, 0.5f, 6});
    marker.getComponent<eng::Collider>()->setTrigger(true);
    addRecorder(*t.object, log);
    f.frames(60);
    car.control.throttle = 1;
    car.setTopSpeed(30);
    float highest = 0;
    // Runs until the car is past the far edge of the marker, with ten seconds as the limit.
    for (int i = 0; i < 600 && t.object->position().z < -850; ++i) {
        f.engine.frame();
        highest = std::max(highest, t.object->position().y);
    }
    EXPECT_LT(highest, 0.05f) << "the wheels do not climb onto the marker";
    // A single entry, although the car goes through with a body and four wheels.
    EXPECT_EQ(log, (std::vector<std::string>{"trigger:Marker"}));
}

TEST_F(Car, PlayerInputSteersSmoothlyAndStandsAsideForTheAutopilot) {
    auto& input = t.object->addComponent<eng::PlayerCarInput>();
    f.frames(30);
    // An arrow key for the throttle and a letter for the steering; the second half swaps them, so
    // both sets of keys are covered.
    f.engine.input().setKey(eng::Key::Up, true);
    f.engine.input().setKey(eng::Key::D, true);
    f.frames(1);
    // The pedal is at full after one frame, while the steering takes longer to build up.
    EXPECT_EQ(car.control.throttle, 1);
    EXPECT_GT(car.control.steer, 0);
    EXPECT_LT(car.control.steer, 0.2f) << "eased in";
    f.frames(30);
    EXPECT_EQ(car.control.steer, 1);
    f.engine.input().setKey(eng::Key::Up, false);
    f.engine.input().setKey(eng::Key::D, false);
    f.engine.input().setKey(eng::Key::S, true);
    f.engine.input().setKey(eng::Key::Left, true);
    // A second is enough for the steering to travel from full right, through the middle, to full
    // left.
    f.frames(60);
    EXPECT_EQ(car.control.brake, 1);
    EXPECT_EQ(car.control.steer, -1);
    f.engine.input().setKey(eng::Key::S, false);
    f.engine.input().setKey(eng::Key::Left, false);

    auto& pilot = t.object->addComponent<eng::Autopilot>();
    pilot.setRoute({t.object->position() + Vec3(0, 0, 50)});
    // Held down through the whole drive and after the cancel, so the brake must come back in the
    // next frame without a new key press.
    f.engine.input().setKey(eng::Key::Down, true);
    f.frames(60);
    EXPECT_GT(car.forwardSpeed(), 2) << "the autopilot drives; the held brake key is ignored";
    pilot.cancel();
    f.frames(1);
    EXPECT_EQ(car.control.brake, 1);
    input.setEnabled(false);
    // Checked with no frame in between: disabling the input clears its part of the control
    // immediately.
    EXPECT_EQ(car.control.brake, 0) << "a driver that goes lets go of the car";
}

/// A driver that hands the car the same control every frame, as a steering wheel or a
/// scripted input would.
class FixedDriver : public eng::Component {
public:
    eng::CarControl wish;
    // Passes itself along with the wish, which is how the car keeps the drivers apart. The object
    // must also carry a CarController, as the pointer is used unchecked.
    void tick() override { gameObject().getComponent<eng::CarController>()->drive(*this, wish); }
};

TEST_F(Car, DriversCombineTheLargerSteeringAndTheHarderPedal) {
    eng::registerType<FixedDriver>("FixedDriver", false);
    // Two components of the same type on one car, so drivers have to be told apart by instance and
    // not by type.
    auto& wheel = t.object->addComponent<FixedDriver>();
    auto& keys = t.object->addComponent<FixedDriver>();
    // In order: steering, throttle, brake, handbrake. Combined with the next line this gives 0.8
    // from 0.3 against 0.8, throttle 0.5, brake 0.1, and the handbrake because one driver pulls
    // it.
    wheel.wish = {-0.3f, 0.5f, 0, false};
    keys.wish = {0.8f, 0.2f, 0.1f, true};
    f.frames(1);
    EXPECT_FLOAT_EQ(car.control.steer, 0.8f) << "the larger steering magnitude wins";
    EXPECT_FLOAT_EQ(car.control.throttle, 0.5f);
    EXPECT_FLOAT_EQ(car.control.brake, 0.1f);
    EXPECT_TRUE(car.control.handbrake);

    // Sizes are compared without their sign, and the winner keeps its own: 0.9 beats 0.8, so the
    // result is -0.9.
    wheel.wish.steer = -0.9f;
    f.frames(1);
    EXPECT_FLOAT_EQ(car.control.steer, -0.9f) << "whichever side is turned harder";
    keys.setEnabled(false);
    // Disabling only stops this driver's ticks, as it has no code of its own to let go. Its last
    // control is withdrawn here by hand.
    car.release(keys);
    f.frames(1);
    EXPECT_FLOAT_EQ(car.control.throttle, 0.5f);
    EXPECT_FALSE(car.control.handbrake) << "a released driver no longer counts";

    auto& pilot = t.object->addComponent<eng::Autopilot>();
    // The target is straight ahead, so the autopilot has no cause to steer anywhere near the -0.9
    // that the other driver keeps asking for.
    pilot.setRoute({t.object->position() + Vec3(0, 0, 50)});
    f.frames(2);
    EXPECT_TRUE(car.piloted());
    EXPECT_NE(car.control.steer, -0.9f) << "while the autopilot drives, other drivers stand aside";
    pilot.cancel();
    f.frames(1);
    // The remaining driver went on asking every frame, so its steering returns in the first frame
    // after the cancel.
    EXPECT_FLOAT_EQ(car.control.steer, -0.9f);
}

}  // namespace
