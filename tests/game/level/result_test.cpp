// The result screen and the end-of-game screen on scenes built in code: the panel the saved
// reason picks, retry / next / menu and their waits, and the end screen's boards that act on
// the pointer's release.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "game/controls/MouseOrbitScript.h"
#include "game/level/FinalGameOver.h"
#include "game/level/GameCompleted.h"
#include "game/state/keys.h"
#include "support/level_scene.h"
#include "support/taxi_fixture.h"

namespace {

using testing_support::framesIn;

// The members are built before the constructor's body runs, so the engine exists when the scene
// names are handed to it. The list leaves out "Level7" on purpose: the test of a failed load
// depends on that.
struct ResultScreen : ::testing::Test {
    ResultScreen() {
        eng::log().clearCaptured();
        testing_support::useCodeScenes(f.engine, {"Level14", "Level15", "Level3", "Mainmenu"});
    }
    testing_support::GameTypes types;
    testing_support::EngineFixture f;

    // The scene owns these objects, so the pointers serve only while the scene from the same
    // start() call is the current one.
    struct Screen {
        game::FinalGameOver* result;
        eng::GameObject *crash, *timeUp, *complete, *dialog, *skip, *loading;
    };
    /// The result scene as the level leaves it: entered at 0.01, with an orbit camera.
    Screen start(int level, const std::string& reason, bool orbit = true) {
        // The level and the reason have to be saved before the component starts, because the panel
        // is already chosen when start() returns.
        f.prefs->setInt(game::keys::Level, level);
        f.prefs->setString(game::keys::GameOver, reason);
        f.engine.setTimeScale(0.01f);
        auto s = std::make_unique<eng::Scene>(f.engine, "Game Over", f.engine.buildIndexOf("Game Over"));
        eng::GameObject& root = s->createObject("Result");
        Screen r{};
        r.crash = &s->createObject("Crash", &root);
        r.timeUp = &s->createObject("Time Up", &root);
        r.complete = &s->createObject("Complete", &root);
        r.dialog = &s->createObject("Rate Dialog", &root);
        r.skip = &s->createObject("Skip", &root);
        r.loading = &s->createObject("Loading", &root);
        // The skip button is missing from this list and stays active, so finding it hidden at
        // level 15 proves that the component hid it.
        for (eng::GameObject* p : {r.crash, r.timeUp, r.complete, r.dialog, r.loading}) p->setActive(false);
        // The orbit camera puts the time scale back to 1 in its first frame. Without it the scene
        // stays at 0.01, which lets a test see who else resets the speed.
        if (orbit) {
            eng::GameObject& wreck = s->createObject("Wreck");
            eng::GameObject& cam = s->createObject("Main Camera");
            cam.addComponent<game::MouseOrbitScript>().target = &wreck;
        }
        r.result = &root.addComponent<game::FinalGameOver>();
        r.result->crash = r.crash;
        r.result->timeUp = r.timeUp;
        r.result->levelComplete = r.complete;
        r.result->dialog = r.dialog;
        r.result->NextButtonSkip = r.skip;
        r.result->loading = r.loading;
        f.engine.setScene(std::move(s));
        // One frame starts the components, so callers get a screen whose panel is already picked.
        f.frames(1);
        return r;
    }
    std::string sceneName() const { return f.engine.scene()->name(); }
    // The condition is tested after each frame, so the count starts at 1 for a change seen in the
    // very first frame. A result of -1 means the limit ran out.
    template <class F>
    int framesUntil(F done, int limit) {
        for (int i = 1; i <= limit; ++i) {
            f.frames(1);
            if (done()) return i;
        }
        return -1;
    }
};

TEST_F(ResultScreen, TheSavedReasonPicksThePanel) {
    struct Case {
        const char* reason;
        bool crash, timeUp;
    };
    // The match is exact: "crash" in lower case opens no panel, just like an empty reason. Level 3
    // is a multiple of three, so the hidden dialog also shows that the rating request belongs to a
    // completed level and not to the number alone.
    for (const Case c : {Case{"Crash", true, false}, Case{"TimeUp", false, true}, Case{"", false, false},
                         Case{"crash", false, false}}) {
        SCOPED_TRACE(std::string("\"") + c.reason + "\"");
        Screen s = start(3, c.reason);
        EXPECT_EQ(s.crash->activeSelf(), c.crash);
        EXPECT_EQ(s.timeUp->activeSelf(), c.timeUp);
        EXPECT_FALSE(s.complete->activeSelf());
        EXPECT_FALSE(s.dialog->activeSelf());
        EXPECT_EQ(f.prefs->getString(game::keys::GameOver), c.reason) << "read, never written";
        EXPECT_EQ(f.engine.timeScale(), 1) << "the orbit camera's first frame";
    }
}

// Level 6 meets both conditions at once: it is a multiple of three, so the dialog opens, and it
// equals the highest unlocked level, so that moves from 6 to 7.
TEST_F(ResultScreen, TheLevelCompleteBranchUnlocksAndAsksForARatingEveryThirdLevel) {
    f.prefs->setInt(game::keys::UnlockedLevel, 6);
    Screen s = start(6, "LevelComplete");
    EXPECT_TRUE(s.complete->activeSelf());
    EXPECT_TRUE(s.dialog->activeSelf());
    EXPECT_EQ(f.prefs->getInt(game::keys::UnlockedLevel), 7);
    // Two separate keys are involved. This one is already 1 when the screen has opened, while
    // RateUs is checked after the player agrees to rate.
    EXPECT_EQ(f.prefs->getInt(game::keys::RateUsLowerCase), 1);
    s.result->rateusnow();
    EXPECT_FALSE(s.dialog->activeSelf());
    EXPECT_EQ(f.prefs->getInt(game::keys::RateUs), 1);
    ASSERT_EQ(f.platform.openedUrls().size(), 1u);
    EXPECT_EQ(f.platform.openedUrls()[0], "market://details?id=" + f.platform.applicationId());
}

TEST_F(ResultScreen, RetryReopensTheLevelTwoRealSecondsLaterAtNormalSpeed) {
    Screen s = start(3, "Crash", false);  // no orbit camera: the scene stays at 0.01
    EXPECT_FLOAT_EQ(f.engine.timeScale(), 0.01f);
    // Restart itself has to restore the speed, since nothing else in this scene does. Two seconds
    // counted at 0.01 would take 200 real seconds, far past the limit of five.
    s.result->Restart();
    EXPECT_TRUE(s.loading->activeSelf());
    EXPECT_EQ(f.engine.timeScale(), 1);
    const int frames = framesUntil([&] { return sceneName() == "Level3"; }, framesIn(5));
    EXPECT_NEAR(frames, framesIn(2), 4);
}

TEST_F(ResultScreen, NextSkipsUpToLevel15AndLoadsAtOnce) {
    Screen s = start(14, "Crash");
    EXPECT_TRUE(s.skip->activeSelf());
    s.result->Next();
    // The new level number is saved by the call itself, before any frame runs, so the scene that
    // loads next can read it.
    EXPECT_EQ(f.prefs->getInt(game::keys::Level), 15);
    const int frames = framesUntil([&] { return sceneName() == "Level15"; }, framesIn(5));
    EXPECT_LE(frames, 3) << "no wait";
    // 15 is the first level with nothing to skip to, and 18 lies beyond it. Next() is called
    // although the button is hidden, so the limit must hold in the method too: three seconds later
    // the saved level and the scene are unchanged.
    for (int level : {15, 18}) {
        Screen last = start(level, "Crash");
        EXPECT_FALSE(last.skip->activeSelf()) << "no skip button that could not skip, level " << level;
        last.result->Next();
        f.frames(framesIn(3));
        EXPECT_EQ(f.prefs->getInt(game::keys::Level), level);
        EXPECT_EQ(sceneName(), "Game Over");
    }
}

// The orbit camera has already set the speed to 1 here, so scaled and real seconds agree during
// the wait.
TEST_F(ResultScreen, TheMainMenuComesTwoSecondsAfterItsButton) {
    Screen s = start(3, "Crash");
    s.result->mainMenu();
    EXPECT_TRUE(s.loading->activeSelf());
    const int frames = framesUntil([&] { return sceneName() == "Mainmenu"; }, framesIn(5));
    EXPECT_NEAR(frames, framesIn(2), 3);
}

TEST_F(ResultScreen, ALevelThatCannotLoadLeavesTheScreenUsable) {
    Screen s = start(7, "Crash");  // "Level7" does not load
    s.result->Restart();
    // Three seconds outlast the two-second wait, so the load has been tried and has failed by now.
    // The loading panel must be hidden again, or it would stay over the buttons.
    f.frames(framesIn(3));
    EXPECT_EQ(sceneName(), "Game Over");
    EXPECT_FALSE(s.loading->activeSelf());
    // The count is exact because the fixture's constructor empties the captured log.
    EXPECT_EQ(testing_support::TaxiJob::linesContaining("error:"), 1);
}

// --- the end of the game ---------------------------------------------------------------------

struct EndScreen : ::testing::Test {
    // The camera looks along +z from 10 units away. The boards are 3 wide and centred at -2 and 2,
    // so they cover -3.5 to -0.5 and 0.5 to 3.5, leaving a gap one unit wide around 0 for the
    // misses.
    EndScreen() {
        eng::log().clearCaptured();
        testing_support::useCodeScenes(f.engine, {"Mainmenu"});
        eng::Scene& s = f.engine.newScene("Game Completed");
        eng::GameObject& cam = s.createObject("Main Camera");
        cam.setTag(std::string(game::tags::MainCamera));
        cam.setPosition({0, 0, -10});
        cam.addComponent<eng::Camera>().fieldOfView = 50;
        menu = &board("Menu Board", -2);
        more = &board("More Games Board", 2);
        auto& g = s.createObject("End Screen").addComponent<game::GameCompleted>();
        g.MainMenuButton = menu;
        g.moreGamesButton = more;
        f.frames(1);
    }
    // The board goes into the engine's current scene, so newScene has to come before the first
    // call.
    eng::GameObject& board(const char* name, float x) {
        eng::GameObject& o = f.engine.scene()->createObject(name);
        o.setPosition({x, 0, 0});
        o.addComponent<eng::BoxCollider>().size = {3, 1, 0.2f};
        return o;
    }
    /// Screen pixels of a world point seen by the camera (headless screen 1280 x 720).
    static eng::Vec2 onScreen(float x) {
        // Half of the 50 degree view gives tan(25°) * 10, about 4.66 units, which fill 360 pixels.
        // A board at x = 2 is thus seen near pixel 794 and one at -2 near 486, both on the middle
        // row.
        const float half = std::tan(glm::radians(25.0f)) * 10;  // half the view's height at the boards
        return {640 + x / half * 360, 360};
    }
    /// One frame with `act` applied to the input, as the platform does at the frame's start.
    template <class A>
    void frameWith(A act) {
        // The callback holds `act` by reference, so it must be cleared before this function
        // returns. Left in place it would also repeat the input in later frames.
        f.engine.onBeforeFrame = [&] { act(f.engine.input()); };
        f.frames(1);
        f.engine.onBeforeFrame = nullptr;
    }
    void press(eng::Vec2 p) {
        frameWith([p](eng::Input& in) { in.pointerPress(p); });
    }
    void release(eng::Vec2 p) {
        frameWith([p](eng::Input& in) { in.pointerRelease(p); });
    }
    testing_support::GameTypes types;
    testing_support::EngineFixture f;
    eng::GameObject* menu = nullptr;
    eng::GameObject* more = nullptr;
};

// Three gestures separate the two ends of a tap: from a board to the gap, from the menu board to
// the other one, and from the gap to the menu board. The place of the release decides each time.
TEST_F(EndScreen, ABoardActsOnTheReleaseOverItWhereverThePressBegan) {
    press(onScreen(2));
    release(onScreen(0));  // between the boards: nothing
    f.frames(2);
    EXPECT_TRUE(f.platform.openedUrls().empty());
    EXPECT_EQ(f.engine.scene()->name(), "Game Completed");
    press(onScreen(-2));
    f.frames(5);
    EXPECT_EQ(f.engine.scene()->name(), "Game Completed") << "a press alone does nothing";
    release(onScreen(2));
    ASSERT_EQ(f.platform.openedUrls().size(), 1u);
    EXPECT_EQ(f.platform.openedUrls()[0], game::links::DeveloperPage);
    press(onScreen(0));
    release(onScreen(-2));
    f.frames(2);
    EXPECT_EQ(f.engine.scene()->name(), "Mainmenu") << "the main menu, whatever the list calls it";
}

}  // namespace
