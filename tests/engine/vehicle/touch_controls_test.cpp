// The on-screen driving controls template: held buttons drive the car.
#include <gtest/gtest.h>

#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/player_car_input.h"
#include "engine/scene/content_files.h"
#include "engine/scene/scene_loader.h"
#include "engine/vehicle/touch_drive_controls.h"
#include "support/engine_fixture.h"

using testing_support::EngineFixture;

namespace {

// Plays touches into the engine's input to see them arrive in the control values of a car built
// from JSON text beside the controls template. Touch 1 holds the gas and is lifted midway, while
// touch 2 steers and stays down to the end. Each touch change gets a second frame before the car
// is read.
TEST(DrivingControls, HeldPedalsAndArrowsDriveTheCarUntilTheControlsGo) {
    EngineFixture f;
    f.platform.setScreenSize({800, 480});
    eng::scene::SourceText file{"drive.json", R"({"objects": [
        {"name": "Taxi", "components": [{"type": "CarController"}, {"type": "PlayerCarInput"}]},
        {"template": "ui_driving_controls", "name": "Controls"}]})"};
    eng::scene::ContentTemplates templates(TAXI_CONTENT_DIR);
    auto scene = eng::buildSceneFromText(f.engine, "Drive", -1, file, templates);
    ASSERT_TRUE(scene);
    eng::Scene& s = f.engine.setScene(std::move(scene));
    eng::CarController& car = s.find("Taxi")->getComponent<eng::CarController>().need();

    auto& in = f.engine.input();
    f.engine.onBeforeFrame = [&] {
        in.touch(1, eng::TouchPhase::Began, {748, 70});  // gas, bottom-right
        in.touch(2, eng::TouchPhase::Began, {64, 64});   // steer left, bottom-left
    };
    f.engine.frame();
    // The hook would run again before the next frame and repeat the Began events. Both touches
    // stay held without it, as no Ended was sent.
    f.engine.onBeforeFrame = nullptr;
    f.engine.frame();
    EXPECT_EQ(car.control.throttle, 1);
    EXPECT_LT(car.control.steer, 0) << "steering left, eased in";
    EXPECT_EQ(car.control.brake, 0);

    f.engine.onBeforeFrame = [&] { in.touch(1, eng::TouchPhase::Ended, {748, 70}); };
    f.engine.frame();
    f.engine.onBeforeFrame = nullptr;
    f.engine.frame();
    EXPECT_EQ(car.control.throttle, 0);
    EXPECT_LT(car.control.steer, 0);

    // Touch 2 is still down, so the steering can only be let go by hiding the controls.
    s.find("Controls")->setActive(false);
    f.engine.frame();
    EXPECT_EQ(car.control.steer, 0) << "hidden controls let go of the car";
    EXPECT_EQ(car.control.throttle, 0);
}

}  // namespace
