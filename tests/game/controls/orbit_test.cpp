// The orbit cameras and lerpcamera: angle clamping, the first frame (pose read back, time scale
// 1), dragging over the scene's drag relay, and the turn counted from launch.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/widgets.h"
#include "game/controls/MouseOrbitScript.h"
#include "game/controls/lerpcamera.h"
#include "support/taxi_fixture.h"

namespace {

using testing_support::framesIn;

// Checks the orbit camera's clamp, first frame, drag and glide, and the lerp camera's turn, by
// running frames and reading the resulting poses. The Orbit fixture sets up a target, a drag area
// and a camera with the orbit script, and its drag() plays a whole gesture through the input. Time
// passes only by running frames, with framesIn() turning seconds into a frame count.
TEST(OrbitClamp, WrapsOnceThenClamps) {
    struct Case {
        float angle, expected;
    };
    // At most one turn is added or taken off: -400 becomes -40 and clamps to -20, 370 becomes 10,
    // but 800 becomes 440 and clamps to 80. 350 is within one turn, so it is not read as -10 and
    // clamps to 80.
    for (const Case c : {Case{350, 80}, Case{30, 30}, Case{-400, -20}, Case{-30, -20}, Case{370, 10}, Case{800, 80}})
        EXPECT_EQ(game::OrbitCamera::ClampAngle(c.angle, -20, 80), c.expected) << c.angle;
}

struct Orbit : ::testing::Test {
    Orbit() {
        // The drag test looks for a log line, which must not be left over from an earlier test.
        eng::log().clearCaptured();
        eng::Scene& s = f.scene;
        target = &s.createObject("Wreck");
        target->setPosition({5, 0, 5});
        eng::GameObject& area = s.createObject("Drag Area");
        auto& relay = area.addComponent<eng::PointerDragRelay>();
        // Anchors from 0 to 1 with no extra size cover the whole screen, so a drag may start
        // anywhere.
        relay.anchorMin = {0, 0};
        relay.anchorMax = {1, 1};
        relay.size = {0, 0};
        camera = &s.createObject("Camera");
        camera->setEulerAngles({350, 40, 0});  // above the horizon
        orbit = &camera->addComponent<game::MouseOrbitScriptGamePlay>();
        orbit->target = target;
    }
    // Takes steps + 2 frames: a press at the start, one move per step and a release. From x = 200
    // to 600 in 20 steps, the pointer moves 20 pixels a frame. steps must not be 0, as it divides.
    void drag(eng::Vec2 from, eng::Vec2 to, int steps) {
        for (int i = 0; i <= steps; ++i) {
            const eng::Vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
            f.engine.onBeforeFrame = [&, i, p] {
                if (i == 0) f.engine.input().pointerPress(p);
                else f.engine.input().pointerMove(p);
            };
            f.frames(1);
        }
        f.engine.onBeforeFrame = [&, to] { f.engine.input().pointerRelease(to); };
        f.frames(1);
        f.engine.onBeforeFrame = nullptr;
    }
    // Declared before f and so built before it and destroyed after it.
    testing_support::GameTypes types;
    testing_support::EngineFixture f;
    eng::GameObject* target = nullptr;
    eng::GameObject* camera = nullptr;
    game::OrbitCamera* orbit = nullptr;
};

TEST_F(Orbit, TheFirstFrameReadsThePoseAndSetsNormalSpeed) {
    f.engine.setTimeScale(0.01f);
    f.frames(1);
    EXPECT_EQ(f.engine.timeScale(), 1);
    EXPECT_NEAR(orbit->x, 40, 1e-3f);
    EXPECT_EQ(orbit->y, 80) << "a pitch of 350 clamps to the highest";
    f.frames(framesIn(2));
    EXPECT_NEAR(glm::distance(camera->position(), target->position()), 10, 0.05f);
    EXPECT_NEAR(camera->eulerAngles().x, 80, 0.5f);
}

TEST_F(Orbit, ADragSwingsItRoundAndTheGlideStopsWithTime) {
    f.frames(framesIn(1));
    const float x0 = orbit->x;
    drag({200, 300}, {600, 300}, 20);
    EXPECT_FALSE(orbit->isDrag);
    EXPECT_GT(orbit->x, x0 + 100) << "dragging right turns the yaw";
    EXPECT_GT(testing_support::TaxiJob::linesContaining("[camera] Drag"), 0);
    // Time stops right after the release, so any glide still left would show as a moved camera.
    f.engine.setTimeScale(0);
    const eng::Vec3 at = camera->position();
    f.frames(framesIn(1));
    EXPECT_EQ(camera->position(), at) << "no time, no glide";
}

TEST(LerpCamera, TurnsWithTheGameClockFromLaunch) {
    testing_support::GameTypes types;
    testing_support::EngineFixture f;
    eng::Scene& s = f.scene;
    eng::GameObject& from = s.createObject("From");
    eng::GameObject& to = s.createObject("To");
    to.setEulerAngles({0, 90, 0});
    eng::GameObject& cam = s.createObject("Camera");
    cam.setPosition({1, 2, 3});
    auto& l = cam.addComponent<game::lerpcamera>();
    l.from = &from;
    l.to = &to;
    f.frames(framesIn(5));
    // 45 of 90 degrees after 5 s means the whole turn takes 10 s; the next 6 s run past that, and
    // the angle must stay at 90.
    EXPECT_NEAR(cam.eulerAngles().y, 45, 3) << "halfway after 5 s at the default speed";
    f.frames(framesIn(6));
    EXPECT_NEAR(cam.eulerAngles().y, 90, 0.01f);
    EXPECT_EQ(cam.position(), eng::Vec3(1, 2, 3));
    // A scene entered later shows the end of the turn from its first frame.
    eng::Scene& later = f.engine.newScene("Later");
    eng::GameObject& a = later.createObject("From");
    eng::GameObject& b = later.createObject("To");
    b.setEulerAngles({0, 90, 0});
    auto& again = later.createObject("Camera").addComponent<game::lerpcamera>();
    again.from = &a;
    again.to = &b;
    f.frames(1);
    // Some 11 s have passed since launch, so a new component is already at the end; a clock
    // started with the scene would leave it near 0.
    EXPECT_NEAR(again.gameObject().eulerAngles().y, 90, 0.01f);
}

}  // namespace
