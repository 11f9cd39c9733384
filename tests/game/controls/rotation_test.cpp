// The on-screen steering wheel: its angle maths, the release rules, the catch area, the
// spring-back, clamping, the editor path, bad input, and the vehicle it picks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "game/controls/Rotation.h"
#include "game/game.h"
#include "game/state/keys.h"
#include "game/taxi/HudCameraScript.h"
#include "support/engine_fixture.h"

namespace {

using game::Rotation;
using testing_support::EngineFixture;

/// A point at `degrees` round the wheel's centre (screen space), `radius` pixels out.
eng::Vec2 around(const Rotation& r, float degrees, float radius = 100) {
    // Zero degrees lies to the right of the centre and 90 above it, since y grows upward here. A
    // falling angle is therefore a clockwise drag.
    const float a = glm::radians(degrees);
    return r.centre() + radius * eng::Vec2(std::cos(a), std::sin(a));
}

// The angle runs from -180 to 180, not from 0 to 360: straight down is -90 and straight left is
// 180.
TEST(WheelMaths, AngleOfTheLineFromTheCentre) {
    struct Case {
        eng::Vec2 to;
        float degrees;
    } cases[] = {{{10, 0}, 0}, {{0, 10}, 90}, {{-10, 0}, 180}, {{0, -10}, -90}, {{5, 5}, 45}, {{-5, -5}, -135}};
    for (const Case& c : cases)
        EXPECT_NEAR(Rotation::GetAngleOfLineBetweenTwoPoints({0, 0}, c.to), c.degrees, 1e-4f) << c.to.x << "," << c.to.y;
}

// Both angles are cut to whole degrees towards zero, then the newest is taken from the previous:
// -10 to -12.7 gives -10 - (-12) = 2. Samples on opposite sides of zero give 0, because the wrap
// at the left would otherwise read as a huge turn: 179 - (-179) = 358.
TEST(WheelMaths, TurnOfOneDragStep) {
    struct Case {
        float previous, newest, turn;
        const char* why;
    } cases[] = {
        {12, 10, 2, "clockwise on screen lowers the angle and turns right"},
        {10, 12, -2, "counter-clockwise turns left"},
        {-10, -12.7f, 2, "both negative: whole degrees only"},
        {-12.7f, -10.2f, -2, "both negative, back again"},
        {9.9f, 9.1f, 0, "the same whole degree"},
        {179.5f, -179.5f, 0, "the wrap on the left side of the centre"},
        {-179.5f, 179.5f, 0, "the wrap, the other way"},
        {0.6f, 3, 0, "a sample in the -1..+1 band"},
        {-0.9f, -3, 0, "a sample in the band, negative side"},
        {1.2f, -1.2f, 0, "the two sides of 0"},
        {std::numeric_limits<float>::quiet_NaN(), 10, 0, "no angle from a broken sample"},
    };
    for (const Case& c : cases) EXPECT_EQ(Rotation::turnBetween(c.previous, c.newest), c.turn) << c.why;
}

TEST(WheelMaths, SlowDragKeepsSubDegreesAndFollowsOneSampleLate) {
    Rotation r;
    r.layout({1280, 720});
    r.OnDown(around(r, 45.3f));
    // 0.4 degrees a step, clockwise: the truncated angle passes 44 and then 43.
    for (float a : {44.9f, 44.5f, 44.1f, 43.7f, 43.3f}) r.OnDrag(around(r, a));
    EXPECT_FLOAT_EQ(r.total, 2) << "45.3 -> 43.7 counted in whole degrees; the newest sample is not yet counted";
    EXPECT_NEAR(r.angle1, 43.7f, 1e-3f);
    r.OnDrag(around(r, 42.9f));
    EXPECT_FLOAT_EQ(r.total, 2) << "43.7 -> 43.3 stays inside 43";
    // The same point again: this call counts the step from 43.3 to 42.9, which crosses from 43 to
    // 42 and adds 1.
    r.OnDrag(around(r, 42.9f));
    EXPECT_FLOAT_EQ(r.total, 3);
}

TEST(WheelMaths, FirstDragAfterAPressNeverTurns) {
    Rotation r;
    r.layout({800, 480});
    r.OnDown(around(r, 60.5f));
    r.OnDrag(around(r, 20.5f));
    EXPECT_FLOAT_EQ(r.total, 0);
    // Repeating the point makes the stored step count: 60 - 20 = 40.
    r.OnDrag(around(r, 20.5f));
    EXPECT_FLOAT_EQ(r.total, 40);
    EXPECT_FLOAT_EQ(r.prevtotal, 40);
}

// Springing back takes off a fixed step per frame that grows with the screen width. At 1280 pixels
// the step is 22.4 degrees, so 270 / 22.4 = 12.05 needs 13 frames, and 30 needs 2. The last step
// stops at exactly 0 from either side and clears the flag passed in.
TEST(WheelMaths, SpringBackFramesFollowTheScreenWidth) {
    struct Case {
        float width, from;
        int frames;
    } cases[] = {{1280, 270, 13}, {1280, -270, 13}, {800, 270, 20}, {2400, 270, 7}, {1280, 30, 2}};
    for (const Case& c : cases) {
        float total = c.from;
        bool returning = true;
        int frames = 0;
        // The cap of 100 frames turns a wheel that never gets back to 0 into a failed check
        // instead of an endless loop.
        while (returning && frames < 100) {
            total = Rotation::springBack(total, c.width, returning);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << "W=" << c.width << " from " << c.from;
        EXPECT_EQ(total, 0);
    }
    bool returning = true;
    EXPECT_EQ(Rotation::springBack(0, 1280, returning), 0);
    EXPECT_TRUE(returning) << "a wheel already at 0 keeps springing, harmlessly";
}

TEST(WheelMaths, LayoutFollowsTheScreenAndNeverLeavesIt) {
    Rotation r;
    r.layout({800, 480});
    EXPECT_FLOAT_EQ(r.stx, 25);
    EXPECT_FLOAT_EQ(r.sty, 260);
    EXPECT_FLOAT_EQ(r.steeringRect.width, 220);
    // The catch area is the wheel grown by 90 pixels on every side: 25 - 90 = -65, 260 - 90 = 170
    // and 220 + 180 = 400. It may reach past the screen edge, while the drawn wheel may not.
    EXPECT_FLOAT_EQ(r.steeringRect2.x, -65);
    EXPECT_FLOAT_EQ(r.steeringRect2.y, 170);
    EXPECT_FLOAT_EQ(r.steeringRect2.width, 400);
    for (glm::ivec2 size : {glm::ivec2(1024, 768), glm::ivec2(1280, 720), glm::ivec2(1920, 1080), glm::ivec2(2400, 1080),
                            glm::ivec2(2520, 1080)}) {
        r.layout(size);
        // These rectangles measure y down from the top, so this sum is the wheel's lower edge. At
        // 800 x 480 it is 260 + 220 = 480, exactly the bottom of the screen; the 0.01 allows for
        // float rounding.
        EXPECT_LE(r.sty + r.steeringRect.height, static_cast<float>(size.y) + 0.01f) << size.x << "x" << size.y;
        EXPECT_LT(r.stx + r.steeringRect.width, static_cast<float>(size.x) * 0.4f) << "clear of the pedals";
        EXPECT_TRUE(r.isInBounds(r.centre()));
    }
}

// --- through the frame ----------------------------------------------------------------------------

struct WheelScene : ::testing::Test {
    // Sets the screen size before the first frame, since that frame lays the wheel out. The frame
    // also passes without a touch, so every test starts with a released wheel at 0 that counts as
    // springing back until a finger presses it.
    WheelScene() {
        game::registerGameTypes();
        // The bad-input test counts log lines, so lines left by earlier tests must go.
        eng::log().clearCaptured();
        f.platform.setScreenSize({1280, 720});
        f.engine.keepGuiCommands(true);  // one case looks at the drawn wheel
        eng::GameObject& o = f.scene.createObject("Wheel");
        wheel = &o.addComponent<Rotation>();
        wheel->Vehicle = &f.scene.createObject("Car");
        f.frames(1);  // first frame: layout
    }
    /// Touches for the next frame only.
    void next(std::function<void(eng::Input&)> touches) {
        // The callback is copied into the hook and the hook is cleared after one frame, so an
        // event is not sent twice. Fingers stay down between calls until an Ended event is sent.
        f.engine.onBeforeFrame = [&, touches] { touches(f.engine.input()); };
        f.engine.frame();
        f.engine.onBeforeFrame = nullptr;
    }
    /// A drag by one finger (id 0) from `from` to `to` degrees round the centre, a degree a frame.
    void drag(float from, float to) {
        // Half degrees keep the samples clear of the whole-degree steps.
        next([&](eng::Input& in) { in.touch(0, eng::TouchPhase::Began, around(*wheel, from + 0.5f)); });
        const float dir = to > from ? 1.0f : -1.0f;
        // The sign in dir lets one loop run both ways and include the end point. From 60 to 30 it
        // presses at 60.5 and moves through 59.5 down to 30.5, thirty moves of which 29 are
        // counted.
        for (float a = from + dir; dir * (to - a) >= 0; a += dir)
            next([&, a](eng::Input& in) { in.touch(0, eng::TouchPhase::Moved, around(*wheel, a + 0.5f)); });
    }
    EngineFixture f;
    Rotation* wheel = nullptr;
};

TEST_F(WheelScene, ReleaseRules) {
    drag(60, 30);
    EXPECT_FALSE(wheel->isMouseUp);
    EXPECT_FLOAT_EQ(wheel->total, 29) << "clockwise turns right; the last degree is one sample late";
    const float held = wheel->total;

    // A second finger elsewhere (index 1) lifts: the wheel stays held.
    next([&](eng::Input& in) { in.touch(5, eng::TouchPhase::Began, {1200, 100}); });
    next([&](eng::Input& in) { in.touch(5, eng::TouchPhase::Ended, {1200, 100}); });
    EXPECT_FALSE(wheel->isMouseUp);
    EXPECT_FLOAT_EQ(wheel->total, held);

    // The grabbing finger lifts: the wheel springs back.
    next([&](eng::Input& in) { in.touch(0, eng::TouchPhase::Ended, around(*wheel, 30)); });
    EXPECT_TRUE(wheel->isMouseUp);
    EXPECT_LT(wheel->total, held);
    // At 22.4 degrees a frame 29 falls to 6.6 in the frame of the release and reaches 0 in the
    // next.
    f.frames(2);
    EXPECT_EQ(wheel->total, 0);
}

TEST_F(WheelScene, AFrameWithoutTouchesReleasesEvenAnUntouchedWheel) {
    wheel->isMouseUp = false;
    wheel->total = 50;
    // The release and the first spring-back step happen in the same frame, so one frame is enough
    // to see both.
    f.frames(1);
    EXPECT_TRUE(wheel->isMouseUp);
    EXPECT_FLOAT_EQ(wheel->total, 50 - 22.4f);
}

TEST_F(WheelScene, AFingerSlidingInTurnsFromTheLastStoredPoint) {
    // Pressed far outside the catch area (right side of the screen): nothing grabbed.
    next([&](eng::Input& in) { in.touch(0, eng::TouchPhase::Began, {1200, 600}); });
    EXPECT_FALSE(wheel->isInBounds({1200, 600}));
    EXPECT_FLOAT_EQ(wheel->total, 0);
    // Slides in: each moved sample inside drives the wheel, measured from the stored p1. Only
    // a press stops a spring-back, so the one under way (since the touchless first frame) eats
    // the turn...
    wheel->p1 = around(*wheel, 20.5f);
    wheel->angle1 = 20.5f;
    // This move only stores its point. The total stays at 0, and a spring-back that starts from 0
    // does not end, so it is still active for the next move.
    next([&](eng::Input& in) { in.touch(0, eng::TouchPhase::Moved, around(*wheel, 10.5f)); });
    // Here 20 - 10 = 10 degrees are added, and the 22.4 degree step then takes the total through
    // 0, which ends the spring-back.
    next([&](eng::Input& in) { in.touch(0, eng::TouchPhase::Moved, around(*wheel, 5.5f)); });
    EXPECT_FLOAT_EQ(wheel->total, 0);
    EXPECT_NEAR(wheel->angle1, 10.5f, 1e-3f);
    // ...until it ends by crossing 0; then the turn stays.
    EXPECT_FALSE(wheel->isMouseUp);
    // Counts the step between the two earlier samples, 10 - 5 = 5. The new sample at 0.5 is only
    // stored.
    next([&](eng::Input& in) { in.touch(0, eng::TouchPhase::Moved, around(*wheel, 0.5f)); });
    EXPECT_FLOAT_EQ(wheel->total, 5);
}

TEST_F(WheelScene, OneOverLongStepIsClampedAtTheNextStepOrDraw) {
    wheel->total = 265;
    wheel->isMouseUp = false;
    next([&](eng::Input& in) { in.touch(0, eng::TouchPhase::Began, around(*wheel, 80.5f)); });
    // Set again after the press, so that the drag starts from exactly 265 whatever the frame of
    // the press did to the total.
    wheel->total = 265;
    next([&](eng::Input& in) { in.touch(0, eng::TouchPhase::Moved, around(*wheel, 40.5f)); });
    // The move before this one only stored its point, so the long step is counted here: 80 - 40 =
    // 40, which makes 305. The total is cut to the 270 degree limit when the wheel is drawn, while
    // prevtotal keeps the uncut sum.
    next([&](eng::Input& in) { in.touch(0, eng::TouchPhase::Moved, around(*wheel, 39.5f)); });
    // 265 + 40 past the limit after the drag step; the GUI pass of the same frame clamps it.
    EXPECT_FLOAT_EQ(wheel->total, 270);
    EXPECT_FLOAT_EQ(wheel->prevtotal, 305);
    ASSERT_FALSE(f.engine.gui().commands().empty());
    const eng::GuiCommand& draw = f.engine.gui().commands().back();
    EXPECT_EQ(draw.texture, "steering_wheel");
    EXPECT_EQ(draw.depth, 2);
    // The picture is turned about its own centre: the centre stays, a corner moves.
    const eng::Vec2 mid = draw.rect.center();
    // The third component of 1 makes the matrix apply its translation too, which a turn about a
    // point other than the origin needs.
    const glm::vec3 m = draw.matrix * glm::vec3(mid, 1);
    EXPECT_NEAR(m.x, mid.x, 0.01f);
    EXPECT_NEAR(m.y, mid.y, 0.01f);
    EXPECT_NE(draw.matrix * glm::vec3(draw.rect.x, draw.rect.y, 1), glm::vec3(draw.rect.x, draw.rect.y, 1));
}

TEST_F(WheelScene, PausedWheelIgnoresInputAndHoldsItsAngle) {
    wheel->total = 100;
    // Marked as released, so the wheel would spring back in these frames if the pause did not stop
    // it.
    wheel->isMouseUp = true;
    wheel->Pause(true);
    f.frames(3);
    EXPECT_FLOAT_EQ(wheel->total, 100);
    wheel->Pause(false);
    f.frames(1);
    EXPECT_LT(wheel->total, 100);
}

TEST_F(WheelScene, EditorPathTakesTheMouseAnywhereAndTheKeyboardAxis) {
    // The platform code selects the path that reads the mouse and the keyboard axis instead of
    // touches.
    wheel->Platform = static_cast<int>(eng::PlatformCode::LinuxEditor);
    eng::Input& in = f.engine.input();
    // The mouse grabs far from the wheel: no catch area on this path.
    next([&](eng::Input& i) { i.pointerPress({1000, 600}); });
    EXPECT_FALSE(wheel->isMouseUp);
    next([&](eng::Input& i) { i.pointerMove({1000, 500}); });
    // Two moves are needed, because the first after a press only stores its point.
    next([&](eng::Input& i) { i.pointerMove({1000, 400}); });
    EXPECT_GT(wheel->total, 0) << "dragging down on the right of the centre turns clockwise";
    const float turned0 = wheel->total;
    next([&](eng::Input& i) { i.pointerRelease({1000, 400}); });
    EXPECT_LT(wheel->total, turned0) << "released: springing back";
    // Twenty frames are plenty: even from the 270 degree limit the way back takes 13 at this
    // width.
    f.frames(20);
    EXPECT_EQ(wheel->total, 0);

    // A held key turns and stops the spring-back; letting go starts none.
    in.setKey(eng::Key::Right, true);
    f.frames(10);
    const float turned = wheel->total;
    EXPECT_GT(turned, 0);
    EXPECT_FALSE(wheel->isMouseUp);
    in.setKey(eng::Key::Right, false);
    f.frames(30);
    EXPECT_GE(wheel->total, turned) << "the axis eases out, then the wheel stays where the key left it";
}

TEST_F(WheelScene, BadInputNeitherCrashesNorSticks) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Leaves finger 0 down on a turned wheel, so the broken sample that follows reaches a drag in
    // progress.
    drag(60, 40);
    ASSERT_GT(wheel->total, 0);
    next([&](eng::Input& in) {
        in.touch(0, eng::TouchPhase::Moved, {nan, nan});
        in.touch(1 << 30, eng::TouchPhase::Began, {inf, -inf});
        in.touch(-7, eng::TouchPhase::Began, {1e30f, -1e30f});
        for (int i = 0; i < 500; ++i) in.touch(100 + i, eng::TouchPhase::Began, {float(i), float(i)});
    });
    EXPECT_TRUE(std::isfinite(wheel->total));
    next([&](eng::Input& in) {
        for (int i = 0; i < 500; ++i) in.touch(100 + i, eng::TouchPhase::Ended, {float(i), float(i)});
        in.touch(0, eng::TouchPhase::Ended, {nan, nan});
    });
    // A zero-size screen and a 1x1 one keep the last layout; the wheel still comes back.
    f.platform.setScreenSize({0, 0});
    f.frames(5);
    f.platform.setScreenSize({1, 1});
    f.frames(30);
    EXPECT_EQ(wheel->total, 0);
    f.platform.setScreenSize({1280, 720});
    f.frames(1);
    EXPECT_TRUE(wheel->isInBounds(wheel->centre()));
    // The screen without a usable size lasted 35 frames and the broken touches came by the
    // hundred, yet each source may log one line at most, not one per frame or event.
    int wheelLines = 0, inputLines = 0;
    for (const std::string& l : eng::log().captured()) {
        wheelLines += l.find("Rotation") != std::string::npos ? 1 : 0;
        inputLines += l.find("[input]") != std::string::npos ? 1 : 0;
    }
    EXPECT_LE(wheelLines, 1);
    EXPECT_LE(inputLines, 1);
}

// --- the vehicle pick -------------------------------------------------------------------------------

TEST(WheelVehiclePick, SavedChoiceSwitchesThatVehicleInBeforeItStarts) {
    game::registerGameTypes();
    // 1 to 8 are the valid choices; 0, 9 and -1 lie just outside and must fall back to the first
    // vehicle.
    for (int saved : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1}) {
        EngineFixture f;
        f.prefs->setInt(game::keys::Vehicle, saved);
        auto s = std::make_unique<eng::Scene>(f.engine, "Pick", -1);
        eng::GameObject& holder = s->createObject("Vehicles");
        std::vector<eng::GameObject*> cars;
        for (int i = 0; i < 8; ++i) {
            eng::GameObject& car = s->createObject(i == 0 ? "NewCar_Lighting" : "Car " + std::to_string(i + 1), &holder);
            // Ten metres apart, so a vehicle that was not moved into the cab's place is noticed:
            // the third one starts at x = 20 and must end at 0.
            car.setPosition({static_cast<float>(i) * 10, 0, 0});
            s->createObject("Seat", &car);
            if (i > 0) car.setActive(false);
            cars.push_back(&car);
        }
        eng::GameObject& hudObj = s->createObject("Hud Camera");
        auto& hud = hudObj.addComponent<game::HudCameraScript>();
        hud.Vehicle = cars[0];
        eng::GameObject& w = s->createObject("Wheel");
        auto& r = w.addComponent<Rotation>();
        r.Vehicle = cars[0];
        // The eight vehicle references are separate fields, so their addresses are gathered here
        // to fill them in a loop.
        eng::Ref<eng::GameObject>* slots[] = {&r.Vehicle1, &r.Vehicle2, &r.Vehicle3, &r.Vehicle4,
                                              &r.Vehicle5, &r.Vehicle6, &r.Vehicle7, &r.Vehicle8};
        for (int i = 0; i < 8; ++i) *slots[i] = cars[static_cast<size_t>(i)];
        // The scene starts here and the pick happens during that start, which is why the saved
        // choice and all references are set above and no frame is run before the checks.
        eng::Scene& scene = f.engine.setScene(std::move(s));

        const int expected = saved >= 1 && saved <= 8 ? saved - 1 : 0;
        eng::GameObject* driven = cars[static_cast<size_t>(expected)];
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(cars[static_cast<size_t>(i)]->activeSelf(), i == expected) << "saved " << saved << ", car " << i;
        EXPECT_EQ(r.Vehicle.get(), driven) << saved;
        EXPECT_EQ(driven->name(), "NewCar_Lighting") << "found by the cab's name: " << saved;
        EXPECT_EQ(scene.find("NewCar_Lighting").get(), driven);
        EXPECT_EQ(hud.Vehicle.get(), driven) << "references to the cab follow the choice";
        EXPECT_EQ(driven->position(), eng::Vec3(0)) << "in the cab's place";
    }
}

}  // namespace
