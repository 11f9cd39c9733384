// Level1 as shipped, with its level flow: the three ways to fail it on the real physics, and
// whole runs of `taxi` (the autopilot to the complete panel, a level the autopilot fails, the
// script's time scale line, a button on a hidden panel).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/player_car_input.h"
#include "engine/scene/scene_loader.h"
#include "game/level/FreeModeGameManager.h"
#include "game/state/keys.h"
#include "support/taxi_fixture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using testing_support::framesIn;

// Tests Level1 from the shipped content in two ways. Level1Flow loads the scene into an engine
// inside the test process, drives the taxi at a hazard until the manager gives a failReason, and
// checks which scene or panel follows. The Level1Run tests start the taxi binary through runTaxi()
// and read its exit code, stderr and JSON dump.
struct Level1Flow : ::testing::Test {
    Level1Flow() {
        eng::log().clearCaptured();
        EXPECT_TRUE(eng::installContentScenes(f.engine, TAXI_CONTENT_DIR));
        f.prefs->setInt(game::keys::Level, 1);
        EXPECT_TRUE(f.engine.loadSceneNow("Level1"));
        f.frames(1);
        manager = game::FreeModeGameManager::instance.get();
        EXPECT_TRUE(manager);
        // Dismisses the objective, as a player would; until then the level keeps its controls
        // hidden.
        manager->objectiveok();
    }
    /// Puts the taxi at (x, z) heading north and holds the gas until the level fails (or 20 s).
    void driveNorthFrom(float x, float z) {
        eng::GameObject& taxi = *f.engine.scene()->find(game::names::PlayerCar);
        // Switched off so that the input component does not compete with the control values the
        // loop sets by hand.
        taxi.getComponent<eng::PlayerCarInput>()->setEnabled(false);
        taxi.setPositionAndRotation({x, 0.62f, z}, eng::euler(0, 0, 0));
        eng::CarController& car = *taxi.getComponent<eng::CarController>();
        // The cap keeps a taxi that misses its hazard from driving forever: the loop ends with
        // failReason still empty, and the caller's check on the reason fails.
        for (int i = 0; i < framesIn(20) && manager->failReason.empty(); ++i) {
            car.control = eng::CarControl{0, 1, 0, false};
            f.frames(1);
        }
    }
    std::string sceneName() const { return f.engine.scene()->name(); }

    testing_support::GameTypes types;
    testing_support::EngineFixture f;
    game::FreeModeGameManager* manager = nullptr;
};

TEST_F(Level1Flow, RunningIntoAPedestrianOrThePondLeadsToTheCrashScreen) {
    struct Case {
        const char* what;
        float x, z;
    };
    // Along the kerb into the stroller on the avenue's west pavement (its walk starts there,
    // heading north), and from the middle street into the pond of the north-west block.
    const eng::Vec3 stroller = f.engine.scene()->findPath("Roadside/Pedestrian 1")->position();
    // The first start lies 8 units south of the walker and 0.6 to the side, so driving north
    // closes in on it from behind. The second needs only a fixed point south of the pond.
    for (const Case c : {Case{"ran into a pedestrian", stroller.x + 0.6f, stroller.z - 8}, Case{"drove into water", -30, 0}}) {
        SCOPED_TRACE(c.what);
        // The first case ends on the Game Over scene, so the second has to load Level1 again.
        if (sceneName() != "Level1") {
            ASSERT_TRUE(f.engine.loadSceneNow("Level1"));
            f.frames(1);
            // The pointer taken in the constructor belongs to the scene that was left, so it must
            // be fetched anew before driveNorthFrom() reads failReason.
            manager = game::FreeModeGameManager::instance.get();
            manager->objectiveok();
        }
        driveNorthFrom(c.x, c.z);
        ASSERT_NE(manager->failReason.find(c.what), std::string::npos) << manager->failReason;
        // The crash waits about two seconds before it changes scene; the five extra frames leave
        // room for the change and for the new scene to start.
        f.frames(framesIn(2) + 5);
        EXPECT_EQ(sceneName(), "Game Over");
        EXPECT_EQ(f.prefs->getString(game::keys::GameOver), "Crash");
        EXPECT_EQ(f.engine.timeScale(), 1) << "the wreck's orbit camera";
        EXPECT_TRUE(f.engine.scene()->findPath("Result/Crash Panel")->activeSelf());
        EXPECT_FALSE(f.engine.scene()->findPath("Result/Time Up Panel")->activeSelf());
    }
}

TEST_F(Level1Flow, HittingAKioskFailsInsideTheLevelInSlowMotion) {
    driveNorthFrom(52, -2);
    EXPECT_EQ(manager->failReason, "crashed into a prop");
    // Half a second longer than the wait that leads a crash to the result scene, so the scene
    // check below also shows that no such change was on its way.
    f.frames(framesIn(2.5) + 2);
    EXPECT_TRUE(f.engine.scene()->findPath("Level Flow/Failed Panel")->activeSelf());
    EXPECT_FLOAT_EQ(f.engine.timeScale(), 0.2f);
    EXPECT_EQ(sceneName(), "Level1");
    EXPECT_EQ(testing_support::TaxiJob::errorLines(), 0);
}

// --- whole runs ------------------------------------------------------------------------------

std::string quoted(const std::string& s) {
    std::string out = "'";
    // A quote inside the text closes the quoting, adds an escaped quote and opens it again, so a'b
    // becomes 'a'\''b' and reaches the program as one argument.
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct TaxiRun {
    int code = -1;
    eng::Json dump;
    std::string err;

    // Gives a pointer into dump, good only while this TaxiRun lives and its dump is unchanged, or
    // null when no object has that path.
    const eng::Json* object(const std::string& path) const {
        for (const auto& o : dump["objects"])
            if (o["path"] == path) return &o;
        return nullptr;
    }
    // A path that is not in the dump counts as inactive, so false alone does not prove that the
    // object exists.
    bool active(const std::string& path) const {
        const eng::Json* o = object(path);
        return o && (*o)["active"].get<bool>();
    }
    int logLines(const std::string& text) const {
        int n = 0;
        for (const auto& l : dump["log"]) n += l.get<std::string>().find(text) != std::string::npos ? 1 : 0;
        return n;
    }
};

// The caller owns the directory, so further runs in it share prefs.sqlite and start from what the
// earlier run saved. Extra arguments go in unquoted, which lets one string carry several options;
// a path among them must be quoted by the caller.
TaxiRun runTaxi(const testing_support::TempDir& dir, const std::string& args, const std::string& script = "") {
    std::string cmd = quoted(TAXI_BINARY) + " --headless --quiet --prefs " + quoted(dir.file("prefs.sqlite")) +
                      " --log " + quoted(dir.file("run.log")) + " --dump " + quoted(dir.file("dump.json")) + " " + args;
    if (!script.empty()) {
        // The unnamed stream closes at the end of this statement, so the script is fully written
        // before the binary starts.
        std::ofstream(dir.file("script.txt")) << script;
        cmd += " --script " + quoted(dir.file("script.txt"));
    }
    cmd += " 2> " + quoted(dir.file("stderr.txt"));
    const int status = std::system(cmd.c_str());
    TaxiRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(dir.file("dump.json"));
    r.dump = eng::Json::parse(in, nullptr, false);
    std::ifstream err(dir.file("stderr.txt"));
    r.err.assign(std::istreambuf_iterator<char>(err), {});
    return r;
}

TEST(Level1Run, TheAutopilotPlaysToTheCompletePanelAndUnlocksTheNextLevel) {
    testing_support::TempDir dir;
    const TaxiRun r = runTaxi(dir, "--scene Level1 --autopilot --frames 30000 --set Level=1 --set UnlockedLevel=1");
    EXPECT_EQ(r.code, 0) << r.err;
    ASSERT_TRUE(r.dump.is_object());
    EXPECT_EQ(r.dump["scene"], "Level1");
    // Level 1 was the highest unlocked level, so finishing it moves the value from 1 to 2.
    EXPECT_EQ(r.dump["prefs"]["UnlockedLevel"], 2);
    EXPECT_EQ(r.dump["prefs"]["Earning"], 300);
    EXPECT_TRUE(r.active("Level Flow/Level Complete Panel"));
    EXPECT_FALSE(r.active("Level Flow/Objective Dialog"));
    EXPECT_NEAR(r.dump["timeScale"].get<float>(), 0.01f, 1e-6f);
    EXPECT_EQ(r.logLines("error:"), 0);
    EXPECT_EQ(r.logLines("level complete: Level1"), 1);
}

TEST(Level1Run, ALevelTheAutopilotFailsExitsOneAndSaysWhy) {
    testing_support::TempDir dir;
    // The same content with the avenue of the first pickup flooded: a second pond, on the street.
    const fs::path content = dir.file("content");
    // Works on a copy, so the flooded level never touches the shipped content that the other tests
    // load.
    fs::copy(TAXI_CONTENT_DIR, content, fs::copy_options::recursive);
    // Appending leaves the level's own pond in place, which makes the new one Pond 2, the name
    // expected in the error text below.
    std::ofstream(content / "levels/Level1.level", std::ios::app) << "\npond 8,12\n";
    const TaxiRun r = runTaxi(dir, "--content " + quoted(content.string()) + " --scene Level1 --autopilot --frames 30000");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("the level failed under the autopilot: drove into water \"Ponds/Pond 2\""), std::string::npos) << r.err;
    EXPECT_EQ(r.dump["scene"], "Game Over") << "the run ends once the crash screen shows";
    EXPECT_EQ(r.dump["prefs"]["GameOver"], "Crash");
}

TEST(Level1Run, ScriptsSetTheTimeScaleAndClickButtonsOnHiddenPanels) {
    testing_support::TempDir dir;
    // At 0.2 the complete panel waits 5 real seconds (300 frames) after the finish.
    const std::string finish = "2 timescale 0.2\n2 call \"Level Flow\" FreeModeGameManager.LevelComplete\n";
    // The finish is called at frame 2 and the wait is 300 frames, so the panel is due around frame
    // 302: 295 frames stop just short of it, and the 310 of the next run go just past it.
    const TaxiRun before = runTaxi(dir, "--scene Level1 --frames 295", finish);
    EXPECT_EQ(before.code, 0) << before.err;
    EXPECT_FALSE(before.active("Level Flow/Level Complete Panel"));
    EXPECT_NEAR(before.dump["timeScale"].get<float>(), 0.2f, 1e-6f);
    const TaxiRun after = runTaxi(dir, "--scene Level1 --frames 310", finish);
    EXPECT_TRUE(after.active("Level Flow/Level Complete Panel"));

    // Resume on the pause panel that is not showing: the button still runs its binding.
    const TaxiRun click = runTaxi(dir, "--scene Level1 --frames 5", "2 call \"Level Flow/Pause Panel/Card/Resume\" Button.click\n");
    EXPECT_EQ(click.code, 0) << click.err;
    EXPECT_FALSE(click.active("Level Flow/Pause Panel"));
    // Nothing dismissed the objective in this run, so the controls can only be showing because the
    // click on Resume took effect.
    EXPECT_TRUE(click.active("Player/Driving Controls"));
    EXPECT_TRUE(click.active("Player/Steering Wheel"));
}

}  // namespace
