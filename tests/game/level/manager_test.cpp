// The in-level manager on a tiny level built in code: camera views, panels, the unlock rule,
// the endings and their waits in real frames, scene changes (also ones that fail), the level
// timer, and levels with parts missing.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "game/state/keys.h"
#include "support/level_scene.h"
#include "support/taxi_fixture.h"

namespace {

using testing_support::framesIn;
using testing_support::LevelScene;

// Drives FreeModeGameManager through its public calls on small scenes built in code, and checks
// what it leaves behind: active panels, time scale, prefs, captured log lines and the current
// scene. useCodeScenes() lists the scenes that can be loaded, and the failure tests rely on names
// outside that list. start() saves the level number, builds the level and runs one frame; waits
// are then measured by counting frames with framesUntil().
struct Manager : ::testing::Test {
    Manager() {
        eng::log().clearCaptured();
        testing_support::useCodeScenes(f.engine, {"Level1", "Level2", "Level5", "Level20", "Game Over"}, &loads);
    }
    testing_support::GameTypes types;
    testing_support::EngineFixture f;
    std::vector<std::string> loads;

    // The two arguments are independent: level goes into the prefs, name is the scene's own. A
    // test can therefore play saved level 19 in a scene called Level5.
    LevelScene start(int level, const std::string& name = "Level1", bool panels = true) {
        f.prefs->setInt(game::keys::Level, level);
        // A completed level leaves the time scale at 0.01, so a test that starts several levels in
        // a row needs it put back.
        f.engine.setTimeScale(1);
        LevelScene l = testing_support::startLevelScene(f.engine, name, panels);
        f.frames(1);
        return l;
    }
    std::string sceneName() const { return f.engine.scene()->name(); }
    /// Frames until `done` holds, at most `limit`; -1 when it never does.
    template <class F>
    int framesUntil(F done, int limit) {
        // The condition is tested after each frame, so the result is the number of frames run. One
        // that already holds still costs a frame and gives 1.
        for (int i = 1; i <= limit; ++i) {
            f.frames(1);
            if (done()) return i;
        }
        return -1;
    }
    static int lines(const std::string& text) { return testing_support::TaxiJob::linesContaining(text); }
};

TEST_F(Manager, TheLevelOpensOnItsObjectiveWithTheControlsHiddenUntilOk) {
    LevelScene l = start(1);
    EXPECT_TRUE(l.objective->activeSelf());
    EXPECT_FALSE(l.controls->activeSelf());
    EXPECT_TRUE(f.platform.neverSleep());
    f.engine.setTimeScale(0.01f);  // as after the result screen's next level
    l.manager->objectiveok();
    EXPECT_FALSE(l.objective->activeSelf());
    EXPECT_TRUE(l.controls->activeSelf());
    EXPECT_EQ(f.engine.timeScale(), 1);
}

/// A control that notes when it wakes (the steering wheel picks the vehicle then).
struct WakeRecorder : eng::Script {
    bool woke = false;
    void created() override { woke = true; }
};

TEST_F(Manager, EveryControlWakesBeforeTheObjectiveHidesIt) {
    eng::registerScript<WakeRecorder>("WakeRecorder");
    // Built by hand instead of through start(), because the manager has to come before the control
    // in the scene's order.
    auto s = std::make_unique<eng::Scene>(f.engine, "Level1", 0);
    eng::GameObject& flow = s->createObject("Level Flow");  // before the controls in the scene
    eng::GameObject& wheel = s->createObject("Steering Wheel");
    auto& recorder = wheel.addComponent<WakeRecorder>();
    auto& manager = flow.addComponent<game::FreeModeGameManager>();
    manager.moreControls.push_back(&wheel);
    f.engine.setScene(std::move(s));
    f.frames(1);
    // The wheel is already hidden by now. Had the manager hidden it before its created() ran, the
    // recorder would still read false.
    EXPECT_TRUE(recorder.woke);
    EXPECT_FALSE(wheel.activeSelf());
    manager.objectiveok();
    EXPECT_TRUE(wheel.activeSelf());
}

TEST_F(Manager, TheCameraButtonCyclesFourViewsFromTheOpeningOne) {
    f.prefs->setInt(game::keys::Level, 1);
    auto s = std::make_unique<eng::Scene>(f.engine, "Level1", 2);
    // start() would already have run the first frame, and cameraPosition has to be set before
    // that.
    LevelScene l(*s);
    l.manager->cameraPosition = 3;  // an editor value: the first frame starts the cycle at 1
    f.engine.setScene(std::move(s));
    f.frames(1);
    struct View {
        float distance, height;
        int next;
    };
    // Each row holds the distance and height one press sets and the cameraPosition it leaves for
    // the next. The level opens at 6 and 10 with position 2; the first press gives 6 and 8 and
    // leaves 3, and the fourth comes back to 6 and 10 with position 2.
    const View cycle[] = {{6, 8, 3}, {7.8f, 6, 4}, {3, 8, 1}, {6, 10, 2}};
    EXPECT_EQ(l.follow->distance, 6);
    EXPECT_EQ(l.follow->height, 10);
    EXPECT_EQ(l.manager->cameraPosition, 2);
    for (const View& v : cycle) {
        l.manager->switchCameraFunction();
        EXPECT_FLOAT_EQ(l.follow->distance, v.distance);
        EXPECT_FLOAT_EQ(l.follow->height, v.height);
        EXPECT_EQ(l.manager->cameraPosition, v.next);
    }
    EXPECT_EQ(l.manager->CameraTarget.get(), f.engine.scene()->find("Main Camera").get());
}

TEST_F(Manager, PauseStopsTimeAndResumeBringsTheControlsBack) {
    LevelScene l = start(1);
    l.manager->objectiveok();
    l.manager->pauseFunction();
    EXPECT_EQ(f.engine.timeScale(), 0);
    EXPECT_TRUE(l.pauseMenu->activeSelf());
    EXPECT_FALSE(l.controls->activeSelf());
    l.manager->resumeFunction();
    EXPECT_EQ(f.engine.timeScale(), 1);
    EXPECT_FALSE(l.pauseMenu->activeSelf());
    EXPECT_TRUE(l.controls->activeSelf());
}

TEST_F(Manager, CompletingTheHighestUnlockedLevelUnlocksTheNextOnly) {
    struct Case {
        int level, unlocked, expected;
    };
    // Level 5 with 5 unlocked gives 6. With 8 unlocked it stays 8, since replaying an old level
    // must not lock later ones again. Level 20 still stores 21, one past the last level that can
    // be played.
    for (const Case c : {Case{5, 5, 6}, Case{5, 8, 8}, Case{20, 20, 21}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", unlocked " + std::to_string(c.unlocked));
        f.prefs->setInt(game::keys::UnlockedLevel, c.unlocked);
        LevelScene l = start(c.level, "Level" + std::to_string(c.level));
        l.manager->LevelComplete();
        l.manager->LevelComplete();  // the taxi and its trigger handler both report the finish
        EXPECT_FALSE(l.controls->activeSelf());
        f.frames(framesIn(game::FreeModeGameManager::kCompleteWait) + 1);
        EXPECT_TRUE(l.complete->activeSelf());
        EXPECT_EQ(f.prefs->getInt(game::keys::UnlockedLevel), c.expected);
        EXPECT_FLOAT_EQ(f.engine.timeScale(), 0.01f);
    }
}

TEST_F(Manager, AtTheFinishInSlowMotionThePanelShowsFiveRealSecondsLater) {
    LevelScene l = start(1);
    f.engine.setTimeScale(0.2f);
    l.manager->LevelComplete();
    // The limit is twice the expected wait. If the panel never shows, the result is -1, which is
    // far outside the tolerance and fails as well.
    const int frames = framesUntil([&] { return l.complete->activeSelf(); }, framesIn(10));
    EXPECT_NEAR(frames, framesIn(5), 1);
}

TEST_F(Manager, APauseHoldsAnEndingUntilResumed) {
    LevelScene l = start(1);
    l.manager->objectiveok();
    l.manager->GameOver();
    f.frames(framesIn(1));
    l.manager->pauseFunction();
    f.frames(framesIn(30));
    EXPECT_EQ(sceneName(), "Level1");
    l.manager->resumeFunction();
    const int frames = framesUntil([&] { return sceneName() == "Game Over"; }, framesIn(5));
    // An ending waits two seconds. One passed before the pause and the thirty paused seconds do
    // not count, so about one is left after resuming.
    EXPECT_NEAR(frames, framesIn(1), 3);
}

TEST_F(Manager, ACrashLeavesForTheResultSceneInSlowMotionWithTheReasonSaved) {
    LevelScene l = start(1);
    l.manager->objectiveok();
    l.manager->GameOver();
    l.manager->GameOver();  // reported from two of the taxi's colliders
    EXPECT_FALSE(l.controls->activeSelf());
    const int frames = framesUntil([&] { return sceneName() == "Game Over"; }, framesIn(5));
    EXPECT_NEAR(frames, framesIn(2), 3);
    EXPECT_FLOAT_EQ(f.engine.timeScale(), 0.01f);
    EXPECT_EQ(f.prefs->getString(game::keys::GameOver), "Crash");
    // Gives a second load, had the repeated report queued one, time to happen before the loads are
    // counted.
    f.frames(framesIn(5));
    EXPECT_EQ(std::count(loads.begin(), loads.end(), "Game Over"), 1) << "the result scene loads once";
}

TEST_F(Manager, NextAtLevel19SavesLevel20AtOnceAndLoadsItTwoSecondsLater) {
    // The scene's name and the saved number differ on purpose: Level20 can only follow from the
    // saved 19, not from the name Level5.
    LevelScene l = start(19, "Level5");
    f.engine.setTimeScale(0.01f);  // behind the complete panel
    l.manager->Next();
    EXPECT_EQ(f.prefs->getInt(game::keys::Level), 20);
    EXPECT_EQ(f.engine.timeScale(), 1);
    EXPECT_TRUE(l.loading->activeSelf());
    const int frames = framesUntil([&] { return sceneName() == "Level20"; }, framesIn(5));
    EXPECT_NEAR(frames, framesIn(2), 3);
}

TEST_F(Manager, AtLevel20TheNextButtonIsHiddenAndNextDoesNothing) {
    LevelScene l = start(20, "Level20");
    EXPECT_FALSE(l.nextButton->activeSelf());
    l.manager->Next();
    // Twice the wait of a working Next(), so a load started by mistake would have shown by now.
    f.frames(framesIn(4));
    EXPECT_EQ(f.prefs->getInt(game::keys::Level), 20);
    EXPECT_EQ(sceneName(), "Level20");
    EXPECT_FALSE(l.loading->activeSelf());
}

TEST_F(Manager, RestartFreezesTheCarAndReloadsTheLevel) {
    LevelScene l = start(1);
    f.engine.setTimeScale(0.2f);
    // The reloaded scene has the same name, so only the pointer tells the two apart. It is
    // compared and never followed, since the old scene need not outlive the change.
    const eng::Scene* before = f.engine.scene();
    l.manager->RestartBTnFun();
    // Read straight after the call, while the old scene and its car are still there; the reload
    // comes about two seconds later.
    EXPECT_EQ(l.body->constraints(), eng::kFreezeAll);
    EXPECT_EQ(f.engine.timeScale(), 1);
    const int frames = framesUntil([&] { return f.engine.scene() != before; }, framesIn(5));
    EXPECT_NEAR(frames, framesIn(2), 3);
    EXPECT_EQ(sceneName(), "Level1");
}

TEST_F(Manager, AFailedSceneChangeLeavesTheLevelAsItWas) {
    struct Case {
        const char* what;
        void (game::FreeModeGameManager::*leave)();
    };
    for (const Case c : {Case{"menu", &game::FreeModeGameManager::Menu}, Case{"next", &game::FreeModeGameManager::Next}}) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the count of one error line below covers this case alone.
        eng::log().clearCaptured();
        LevelScene l = start(2, "Level2");  // "Mainmenu" and "Level3" cannot load
        // Pausing first makes the time scale 0, a value that differs from the normal 1, so the
        // check below can tell restoring the earlier state from merely setting time running.
        l.manager->pauseFunction();
        (l.manager->*c.leave)();
        // Outlasts the two-second wait before a scene change, so the load has been tried and has
        // failed by the time of the checks.
        f.frames(framesIn(2.5));
        EXPECT_EQ(sceneName(), "Level2");
        EXPECT_FALSE(l.loading->activeSelf());
        EXPECT_EQ(f.engine.timeScale(), 0) << "back to the pause it was left from";
        // The level stays in play after the failed change, so the car must be free to move; a
        // frozen one could not be driven after resuming.
        EXPECT_EQ(l.body->constraints(), 0u);
        EXPECT_EQ(lines("error:"), 1) << "one line says why";
        EXPECT_TRUE(l.pauseMenu->activeSelf());
    }
}

TEST_F(Manager, WithoutAResultSceneACrashFailsInsideTheLevel) {
    // Replaces the list set by the fixture with Level1 alone, so the result scene cannot load.
    testing_support::useCodeScenes(f.engine, {"Level1"});
    LevelScene l = start(1);
    l.manager->GameOver();
    f.frames(framesIn(2.5));
    EXPECT_EQ(sceneName(), "Level1");
    EXPECT_TRUE(l.failedPanel->activeSelf());
}

TEST_F(Manager, ASavedLevelOutsideOneToTwentyLoadsLevelOne) {
    LevelScene l = start(-3, "Level5");
    l.manager->Next();
    // Next() adds one to the saved number as it stands, -3 to -2, and stores it without forcing it
    // into range. The fallback to level 1 applies when the scene is loaded.
    EXPECT_EQ(f.prefs->getInt(game::keys::Level), -2);
    // Waits for a change to any scene rather than for Level1, so a wrong choice shows up by name
    // in the next check.
    framesUntil([&] { return sceneName() != "Level5"; }, framesIn(5));
    EXPECT_EQ(sceneName(), "Level1");
    EXPECT_EQ(lines("saved level -2 is outside 1-20; loading level 1"), 1);
}

TEST_F(Manager, TheTimeLimitCountsWhileDrivingAndEndsInTimeUp) {
    f.prefs->setInt(game::keys::Level, 1);
    auto s = std::make_unique<eng::Scene>(f.engine, "Level1", 0);
    // Built by hand because the label and the limit must be in place before the first frame.
    LevelScene l(*s);
    eng::GameObject& label = s->createObject("Time Left");
    l.manager->timeLeftText = &label.addComponent<eng::Text>();
    l.manager->timeLimit = 3;
    f.engine.setScene(std::move(s));
    // Five seconds is more than the limit of 3, so a clock that ran behind the objective would
    // already have ended the level.
    f.frames(framesIn(5));  // the objective is still up: the clock waits
    EXPECT_EQ(l.manager->timeLeftText->text, "0:03");
    l.manager->objectiveok();
    f.frames(framesIn(1.5));
    l.manager->pauseFunction();
    f.frames(framesIn(5));
    l.manager->resumeFunction();
    // 1.5 of the 3 seconds are used, and the five paused ones do not count. The 1.5 left read as
    // 0:02, not cut down to 0:01.
    EXPECT_EQ(l.manager->timeLeftText->text, "0:02");
    const int frames = framesUntil([&] { return sceneName() == "Game Over"; }, framesIn(10));
    // The 1.5 seconds left on the clock come first, then the two-second wait before the result
    // scene: 3.5 in all, give or take three frames.
    EXPECT_NEAR(frames, framesIn(1.5 + 2), 3);
    EXPECT_EQ(f.prefs->getString(game::keys::GameOver), "TimeUp");
    EXPECT_EQ(lines("level failed: time is up"), 1);
}

TEST_F(Manager, ALevelWithoutATimeLimitHidesItsClock) {
    auto s = std::make_unique<eng::Scene>(f.engine, "Level1", 0);
    LevelScene l(*s);
    eng::GameObject& label = s->createObject("Time Left");
    l.manager->timeLeftText = &label.addComponent<eng::Text>();
    f.engine.setScene(std::move(s));
    l.manager->objectiveok();
    f.frames(framesIn(5));
    EXPECT_FALSE(label.activeSelf());
    EXPECT_EQ(sceneName(), "Level1");
}

TEST_F(Manager, MissingPanelsAreReportedOnceByNameAndTheRestStillWorks) {
    // The last argument builds the level without its panels, which is what the names below stand
    // for.
    LevelScene l = start(20, "Level20", false);
    const std::vector<std::string> names = {"pauseMenu",        "gameoverpanel", "OutSideCamera",
                                            "Loading",          "objectivedialoge", "nextbtn", "levelComplete"};
    l.manager->objectiveok();
    l.manager->pauseFunction();
    l.manager->resumeFunction();
    l.manager->LevelComplete();
    f.frames(framesIn(2));
    for (const std::string& n : names) EXPECT_EQ(lines("no " + n + " in scene"), 1) << n;
    // Together with the loop above this leaves no room for other errors: seven names with one line
    // each, and seven error lines in total.
    EXPECT_EQ(lines("error:"), static_cast<int>(names.size()));
    EXPECT_EQ(game::FreeModeGameManager::instance.get(), l.manager) << "published despite the missing next button";
    EXPECT_FALSE(l.controls->activeSelf());
    // UnlockedLevel is not set in this test and reads as 0. Level 20 is not the highest unlocked
    // level then, so completing it must leave the value alone.
    EXPECT_EQ(f.prefs->getInt(game::keys::UnlockedLevel), 0);
    l.manager->Menu();  // no overlay and no main menu: it still tries, and the level stays
    f.frames(framesIn(3));
    EXPECT_EQ(sceneName(), "Level20");
}

}  // namespace
