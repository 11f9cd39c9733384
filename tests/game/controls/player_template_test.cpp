// The "player" template a level includes once: the vehicles, the wheel and the pedals, and the
// arrow buttons as the scene's alternative to the wheel.
#include <gtest/gtest.h>

#include "engine/render/components.h"
#include "engine/scene/content_files.h"
#include "engine/scene/scene_loader.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/touch_drive_controls.h"
#include "game/controls/Rotation.h"
#include "game/game.h"
#include "game/state/keys.h"
#include "support/engine_fixture.h"

namespace {

// Joins a ground plane and the given player entry into one scene text, builds it with the content
// templates and makes it the running scene. The game types are registered first because the text
// names components such as Rotation by type, and the screen size is fixed up front so that the
// touch pixels used in the tests stay valid.
eng::Scene& load(testing_support::EngineFixture& f, const char* player) {
    game::registerGameTypes();
    f.platform.setScreenSize({800, 480});
    const std::string text = std::string(R"({"objects": [
        {"name": "Ground", "scale": [20, 1, 20], "components": [{"type": "MeshCollider", "mesh": "plane"}]},
        )") + player + "]}";
    eng::scene::SourceText file{"player.json", text};
    eng::scene::ContentTemplates templates(TAXI_CONTENT_DIR);
    auto built = eng::buildSceneFromText(f.engine, "Drive", -1, file, templates);
    EXPECT_TRUE(built);
    return f.engine.setScene(std::move(built));
}

TEST(PlayerTemplate, ArrowsInPlaceOfTheWheelStillDriveTheChosenVehicle) {
    testing_support::EngineFixture f;
    // Stored before the scene is loaded, because the wheel picks the saved vehicle as the scene
    // starts.
    f.prefs->setInt(game::keys::Vehicle, 3);
    eng::Scene& s = load(f, R"({"template": "player", "name": "Player", "position": [0, 0.62, 0],
        "override": {
          "Steering Wheel": {"components": [{"type": "Rotation", "enabled": false}]},
          "Driving Controls/Steer Left": {"active": true},
          "Driving Controls/Steer Right": {"active": true}}})");
    // The chosen vehicle takes over the cab's name, so this finds the third vehicle, the minivan,
    // and not the cab.
    eng::GameObject& driven = *s.find("NewCar_Lighting");
    EXPECT_EQ(driven.findChild("Model")->getComponent<eng::MeshRenderer>()->mesh, "minivan_paint")
        << "the wheel switched off still picks the saved vehicle";
    eng::CarController& car = driven.getComponent<eng::CarController>().need();
    auto& in = f.engine.input();
    f.engine.onBeforeFrame = [&] {
        in.touch(1, eng::TouchPhase::Began, {64, 64});   // steer left, bottom-left
        in.touch(2, eng::TouchPhase::Began, {748, 70});  // gas, bottom-right
    };
    f.frames(1);
    // Each touch is sent once. With no Ended event both fingers stay down through the next thirty
    // frames.
    f.engine.onBeforeFrame = nullptr;
    f.frames(30);
    EXPECT_LT(car.control.steer, -0.5f);
    EXPECT_EQ(car.control.throttle, 1);
    EXPECT_FALSE(s.find("Player/Steering Wheel")->getComponent<game::Rotation>()->isLive());
}

TEST(PlayerTemplate, BothPedalsHeldBrakeAndHoldTheCar) {
    testing_support::EngineFixture f;
    eng::Scene& s = load(f, R"({"template": "player", "name": "Player", "position": [0, 0.62, 0]})");
    eng::CarController& car = s.find("NewCar_Lighting")->getComponent<eng::CarController>().need();
    auto& in = f.engine.input();
    // Sends one event per pedal in a single frame: finger 2 works the gas and finger 3 the brake.
    // A pedal that is not held gets Ended even if it was never pressed.
    const auto pedals = [&](bool gas, bool brake) {
        f.engine.onBeforeFrame = [&, gas, brake] {
            in.touch(2, gas ? eng::TouchPhase::Began : eng::TouchPhase::Ended, {748, 70});
            in.touch(3, brake ? eng::TouchPhase::Began : eng::TouchPhase::Ended, {660, 70});
        };
        f.frames(1);
        f.engine.onBeforeFrame = nullptr;
    };
    f.frames(30);
    pedals(true, false);
    f.frames(90);
    // Fatal, because the checks below would also pass for a car that never moved.
    ASSERT_GT(car.speedKmh(), 30);
    pedals(true, true);
    f.frames(120);
    EXPECT_LT(car.speedKmh(), 1) << "the brake wins over the gas";
    f.frames(60);
    EXPECT_LT(car.speedKmh(), 1) << "and holds the car: no creeping off, no reversing";
    // The forward speed is signed, so rolling backwards would show up here as a negative value.
    EXPECT_GT(car.forwardSpeed(), -0.5f);
}

TEST(PlayerTemplate, TheWheelAndTheKeysSteerTogetherTheLargerWins) {
    testing_support::EngineFixture f;
    eng::Scene& s = load(f, R"({"template": "player", "name": "Player", "position": [0, 0.62, 0]})");
    eng::CarController& car = s.find("NewCar_Lighting")->getComponent<eng::CarController>().need();
    game::Rotation& wheel = s.find("Player/Steering Wheel")->getComponent<game::Rotation>().need();
    auto& in = f.engine.input();
    f.frames(1);
    // A finger holds the wheel half-way to the right lock.
    f.engine.onBeforeFrame = [&] { in.touch(0, eng::TouchPhase::Began, wheel.centre() + eng::Vec2(0, 80)); };
    f.frames(1);
    f.engine.onBeforeFrame = nullptr;
    // The lock is 270 degrees, so this is 135 / 270 = 0.5 of full steer. The finger has to be down
    // first: a frame without touches would release the wheel and spring it back.
    wheel.total = 135;
    f.frames(2);
    EXPECT_FLOAT_EQ(car.control.steer, 0.5f);
    // Full left on the keys outweighs it; let go, and the wheel steers again.
    in.setKey(eng::Key::Left, true);
    f.frames(30);
    EXPECT_FLOAT_EQ(car.control.steer, -1);
    in.setKey(eng::Key::Left, false);
    // The finger has held the wheel at 135 all along, so the steer returns to 0.5 and not to 0.
    f.frames(30);
    EXPECT_FLOAT_EQ(car.control.steer, 0.5f);
}

}  // namespace
