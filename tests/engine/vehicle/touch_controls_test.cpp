// The on-screen driving controls template: held buttons drive the car's touch flags.
#include <gtest/gtest.h>

#include "engine/physics/vehicle.h"
#include "engine/scene/content_files.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/touch_drive_controls.h"
#include "support/engine_fixture.h"

using testing_support::EngineFixture;

namespace {

TEST(DrivingControls, HeldPedalsAndArrowsDriveTheCarUntilTheControlsGo) {
    EngineFixture f;
    f.platform.setScreenSize({800, 480});
    eng::scene::SourceText file{"drive.json", R"({"objects": [
        {"name": "Taxi", "components": [{"type": "PlayerCarInput"}]},
        {"template": "ui_driving_controls", "name": "Controls"}]})"};
    eng::scene::ContentTemplates templates(TAXI_CONTENT_DIR);
    auto scene = eng::buildSceneFromText(f.engine, "Drive", -1, file, templates);
    ASSERT_TRUE(scene);
    eng::Scene& s = f.engine.setScene(std::move(scene));
    eng::PlayerCarInput& car = s.find("Taxi")->getComponent<eng::PlayerCarInput>().need();

    auto& in = f.engine.input();
    f.engine.onBeforeFrame = [&] {
        in.touch(1, eng::TouchPhase::Began, {748, 70});  // gas, bottom-right
        in.touch(2, eng::TouchPhase::Began, {64, 64});   // steer left, bottom-left
    };
    f.engine.frame();
    f.engine.onBeforeFrame = nullptr;
    f.engine.frame();
    EXPECT_TRUE(car.touchControls.throttle);
    EXPECT_TRUE(car.touchControls.left);
    EXPECT_FALSE(car.touchControls.brake);
    EXPECT_FALSE(car.touchControls.right);

    f.engine.onBeforeFrame = [&] { in.touch(1, eng::TouchPhase::Ended, {748, 70}); };
    f.engine.frame();
    f.engine.onBeforeFrame = nullptr;
    f.engine.frame();
    EXPECT_FALSE(car.touchControls.throttle);
    EXPECT_TRUE(car.touchControls.left);

    s.find("Controls")->setActive(false);
    EXPECT_FALSE(car.touchControls.left) << "hidden controls let go of the car";
}

}  // namespace
