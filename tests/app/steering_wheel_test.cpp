// The steering wheel end to end: a drag scripted as touches, the way a phone's fingers arrive,
// turns the taxi of Level1 the way the wheel turns; and how many frames the car lags the wheel.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/types.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/widgets.h"
#include "engine/vehicle/car_controller.h"
#include "game/controls/Rotation.h"
#include "game/game.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace {

// Level1 at 1280 x 720: the wheel's centre in screen pixels (y up).
constexpr float kCentreX = 40 + 330 / 2.0f, kCentreY = 720 - 390 - 330 / 2.0f;

std::string touchAt(int frame, const char* phase, float degrees) {
    const float a = glm::radians(degrees);
    std::ostringstream s;
    s << frame << " touch 0 " << phase << " " << kCentreX + 120 * std::cos(a) << " " << kCentreY + 120 * std::sin(a) << "\n";
    return s.str();
}

/// Gas from the start; from frame 60 a finger drags round the wheel from `from` to `to`
/// degrees, a degree and a half a frame, and holds there. Returns the taxi's yaw at the end.
float yawAfterDrag(float from, float to) {
    testing_support::TempDir dir;
    // The level opens on its objective: OK first, which brings the wheel on screen.
    std::string script = "1 call \"Level Flow/Objective Dialog/Card/OK\" Button.click\n1 key Up down\n";
    const int steps = static_cast<int>(std::fabs(to - from) / 1.5f);
    script += touchAt(60, "began", from + 0.5f);
    for (int i = 1; i <= steps; ++i) script += touchAt(60 + i, "moved", from + 0.5f + (to - from) * static_cast<float>(i) / steps);
    script += "100 key Up up\n";
    dir.write("script.txt", script);
    const std::string cmd = std::string("'") + TAXI_BINARY + "' --headless --quiet --scene Level1 --frames 150 --script '" +
                            dir.file("script.txt") + "' --dump '" + dir.file("dump.json") + "' --prefs '" +
                            dir.file("prefs.sqlite") + "' --log '" + dir.file("run.log") + "'";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    std::ifstream in(dir.file("dump.json"));
    const eng::Json dump = eng::Json::parse(in, nullptr, false);
    for (const eng::Json& o : dump["objects"]) {
        if (o["name"] != "NewCar_Lighting") continue;
        float yaw = o["rotation"][1].get<float>();
        return yaw > 180 ? yaw - 360 : yaw;
    }
    ADD_FAILURE() << "no taxi in the dump";
    return 0;
}

TEST(SteeringWheel, AScriptedDragTurnsTheTaxiTheWayTheWheelTurns) {
    const float straight = yawAfterDrag(90, 90);
    const float clockwise = yawAfterDrag(90, 0);          // the top of the wheel to the right
    const float counterClockwise = yawAfterDrag(90, 180);  // the top of the wheel to the left
    EXPECT_NEAR(straight, 0, 2);
    EXPECT_GT(clockwise, straight + 20) << "turning the wheel clockwise turns right";
    EXPECT_LT(counterClockwise, straight - 20) << "and counter-clockwise left";
}

TEST(SteeringWheel, EveryGarageVehicleDoesLevel1sTaxiJob) {
    for (int v = 1; v <= 8; ++v) {
        testing_support::TempDir dir;
        const std::string cmd = std::string("'") + TAXI_BINARY + "' --headless --quiet --scene Level1 --autopilot --frames 20000" +
                                " --set Vehicle=" + std::to_string(v) + " --dump '" + dir.file("dump.json") + "' --prefs '" +
                                dir.file("prefs.sqlite") + "' --log '" + dir.file("run.log") + "'";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
        std::ifstream in(dir.file("dump.json"));
        const eng::Json dump = eng::Json::parse(in, nullptr, false);
        EXPECT_EQ(dump["prefs"]["Earning"], 300) << "vehicle " << v << ": three fares";
        EXPECT_LT(dump["frame"].get<int>(), 20000) << "vehicle " << v << ": the autopilot finished";
    }
}

TEST(SteeringWheel, TheCarSteersOnTheFrameAfterTheWheelTurns) {
    game::registerGameTypes();
    testing_support::EngineFixture f;
    f.platform.setScreenSize({1280, 720});
    ASSERT_TRUE(eng::installContentScenes(f.engine, TAXI_CONTENT_DIR));
    ASSERT_TRUE(f.engine.loadSceneNow("Level1"));
    eng::Scene& s = *f.engine.scene();
    s.findPath("Level Flow/Objective Dialog/Card/OK")->getComponent<eng::Button>()->click();  // the wheel shows
    game::Rotation& wheel = s.find("Player/Steering Wheel")->getComponent<game::Rotation>().need();
    eng::CarController& car = s.find("NewCar_Lighting")->getComponent<eng::CarController>().need();
    eng::RigidBody& body = s.find("NewCar_Lighting")->getComponent<eng::RigidBody>().need();
    eng::Input& in = f.engine.input();
    f.engine.onBeforeFrame = [&] { in.setKey(eng::Key::Up, true); };
    f.frames(60);

    // A finger presses and drags clockwise, 2 degrees a frame.
    const auto at = [](float deg) {
        const float a = glm::radians(deg);
        return eng::Vec2(kCentreX + 120 * std::cos(a), kCentreY + 120 * std::sin(a));
    };
    int frame = 0, wheelTurned = -1, steerSet = -1, carTurned = -1;
    float deg = 90.5f;
    f.engine.onBeforeFrame = [&] {
        in.setKey(eng::Key::Up, true);
        in.touch(0, frame == 0 ? eng::TouchPhase::Began : eng::TouchPhase::Moved, at(deg));
        deg -= 2;
    };
    const float yawRateBefore = std::fabs(body.angularVelocity().y);
    for (frame = 0; frame < 10; ++frame) {
        f.engine.frame();
        if (wheelTurned < 0 && wheel.total != 0) wheelTurned = frame;
        if (steerSet < 0 && car.control.steer != 0) steerSet = frame;
        if (carTurned < 0 && std::fabs(body.angularVelocity().y) > yawRateBefore + 0.05f) carTurned = frame;
    }
    // The press, then a drag that only stores its point (one sample late), then the turn.
    EXPECT_EQ(wheelTurned, 2);
    EXPECT_EQ(steerSet, wheelTurned) << "the car's steering follows the wheel in the same frame";
    EXPECT_EQ(carTurned, wheelTurned + 1) << "and its wheels turn at the next physics step";
    EXPECT_NEAR(car.control.steer, wheel.total / 270, 1e-6f) << "no dead zone, no easing";
}

}  // namespace
