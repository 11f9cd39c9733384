// Every level as shipped: its scene holds what the taxi job and the level flow need, and the
// autopilot plays it through headless, serving every group. Each run prints its frame count.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/physics/physics.h"
#include "engine/scene/scene_loader.h"
#include "game/controls/SmoothFollowCSharp.h"
#include "game/state/contract.h"
#include "game/state/keys.h"
#include "game/taxi/DriveScript.h"
#include "game/taxi/HudCameraScript.h"
#include "game/taxi/Passenger.h"
#include "support/taxi_fixture.h"
#include "support/level_run.h"

namespace {

std::string levelName(const ::testing::TestParamInfo<int>& p) { return game::scenes::level(p.param); }

std::vector<eng::GameObject*> tagged(const eng::Scene& s, std::string_view tag) {
    std::vector<eng::GameObject*> out;
    for (eng::GameObject* o : s.allObjects())
        if (o->activeInHierarchy() && o->compareTag(tag)) out.push_back(o);
    return out;
}

// --- what each scene holds ----------------------------------------------------------------------

struct LevelContent : ::testing::TestWithParam<int> {
    LevelContent() { eng::log().clearCaptured(); }
    testing_support::GameTypes types;
    testing_support::EngineFixture f;
};

TEST_P(LevelContent, HoldsTheTaxiJobAndTheLevelFlow) {
    ASSERT_TRUE(eng::installContentScenes(f.engine, TAXI_CONTENT_DIR));
    ASSERT_TRUE(f.engine.loadSceneNow(game::scenes::level(GetParam())));
    const eng::Scene& scene = *f.engine.scene();

    eng::GameObject* taxi = scene.find(game::names::PlayerCar).get();
    ASSERT_TRUE(taxi);
    EXPECT_TRUE(taxi->getComponent<game::DriveScript>());
    EXPECT_TRUE(taxi->getComponent<eng::RigidBody>());

    eng::GameObject* hud = scene.find(game::names::HudCamera).get();
    ASSERT_TRUE(hud);
    const game::HudCameraScript* roster = hud->getComponent<game::HudCameraScript>().get();
    ASSERT_TRUE(roster);
    EXPECT_EQ(roster->Vehicle.get(), taxi);
    size_t groups = 0;
    for (const eng::GameObject* o : scene.allObjects()) groups += o->getComponent<game::Passenger>() ? 1 : 0;
    EXPECT_GE(groups, 2u);
    EXPECT_EQ(roster->passengersArray.size(), groups) << "every group is on the roster";
    for (const auto& g : roster->passengersArray) {
        ASSERT_TRUE(g);
        EXPECT_TRUE(g->getComponent<game::Passenger>()) << g->name();
    }

    EXPECT_EQ(tagged(scene, game::tags::Passengers).size(), 1u);
    EXPECT_FALSE(tagged(scene, game::tags::Hardle).empty()) << "exit walkers need road works to head for";
    const auto finish = tagged(scene, game::tags::CompletePoint);
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_TRUE(finish[0]->getComponent<eng::Collider>() && finish[0]->getComponent<eng::Collider>()->isTrigger());
    const auto camera = tagged(scene, game::tags::MainCamera);
    ASSERT_EQ(camera.size(), 1u);
    EXPECT_TRUE(camera[0]->getComponent<game::SmoothFollowCSharp>());
    EXPECT_TRUE(scene.findPath("Player/Driving Controls")) << "(hidden behind the objective dialog until its OK)";
    for (const std::string& line : eng::log().captured()) EXPECT_EQ(line.find("error:"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelContent, ::testing::Range(1, game::scenes::LevelCount + 1), levelName);

// --- the tour -------------------------------------------------------------------------------

/// Plays level `n` with the autopilot (`args` added) and checks every group was served and the
/// level completed; returns the frame the run finished at.
int expectEveryGroupServed(int n, const std::string& args = "") {
    testing_support::TempDir dir;
    const testing_support::LevelRun run = testing_support::runLevel(
        dir, game::scenes::level(n), 90000,
        "--set Level=" + std::to_string(n) + " --set UnlockedLevel=" + std::to_string(n) + " " + args);
    EXPECT_EQ(run.exitCode, 0);
    if (!run.state.is_object()) {
        ADD_FAILURE() << "no dump written";
        return -1;
    }

    // A level with its flow ends on the complete panel, the last exit walker maybe still on its
    // way; one without ends once the walker has gone.
    bool flow = false;
    for (const auto& o : run.state["objects"]) flow = flow || testing_support::hasComponent(o, "FreeModeGameManager");
    int groups = 0;
    for (const auto& o : run.state["objects"]) {
        if (!flow) {
            EXPECT_FALSE(testing_support::hasComponent(o, "PassengerExitAI")) << o["path"] << " is still there";
        }
        if (!testing_support::hasComponent(o, "Passenger")) continue;
        ++groups;
        EXPECT_FALSE(o["active"].get<bool>()) << o["path"] << " was never served";
    }
    const eng::Json& prefs = run.state["prefs"];
    EXPECT_EQ(prefs.value(std::string(game::keys::Passenger), -1), groups) << "groups delivered";
    EXPECT_EQ(prefs.value(std::string(game::keys::Earning), -1), game::HudCameraScript::kFare * groups);
    if (flow) {
        EXPECT_EQ(prefs.value(std::string(game::keys::UnlockedLevel), -1), n + 1) << "completed at the finish";
    }
    for (const std::string& e : run.errors()) ADD_FAILURE() << e;
    const int frames = run.finishedAt();
    EXPECT_GT(frames, 0) << "the run ended at frame " << run.state["frame"] << " before the job was done";
    const std::string with = args.empty() ? "" : " (" + args + ")";
    std::printf("[   tour   ] %s%s: %d groups in %d frames (%.0f s of play)\n", game::scenes::level(n).c_str(),
                with.c_str(), groups, frames, frames / 60.0);
    return frames;
}

using LevelTour = ::testing::TestWithParam<int>;

TEST_P(LevelTour, TheAutopilotServesEveryGroup) { RecordProperty("frames", expectEveryGroupServed(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Shipped, LevelTour, ::testing::Range(1, game::scenes::LevelCount + 1), levelName);

// The garage's hardest cases: every vehicle finishes every level (a script run over all 160
// pairs shows it); these are the ones that once failed. The limousine turns on nearly twice the
// cab's circle: a stop just past a corner (Level3's first, Level13's D) and turns beside the
// water at the ends of Level17's bridges. The muscle car cut the corner out of Level19's alley.
struct GaragePair {
    int vehicle, level;
};
using LevelTourGarage = ::testing::TestWithParam<GaragePair>;

TEST_P(LevelTourGarage, TheAutopilotServesEveryGroupInThisVehicle) {
    expectEveryGroupServed(GetParam().level, "--set Vehicle=" + std::to_string(GetParam().vehicle));
}

INSTANTIATE_TEST_SUITE_P(Hardest, LevelTourGarage,
                         ::testing::Values(GaragePair{5, 3}, GaragePair{5, 13}, GaragePair{5, 17}, GaragePair{7, 19}),
                         [](const ::testing::TestParamInfo<GaragePair>& p) {
                             return std::string(p.param.vehicle == 5 ? "Limousine" : "MuscleCar") + "_Level" +
                                    std::to_string(p.param.level);
                         });

}  // namespace
