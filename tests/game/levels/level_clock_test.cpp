// A timed level's clock counts only while the player can drive: from the objective's OK, and in
// a level that opens with the helicopter intro, not before the intro hands the car back (the
// controls wait for it too).
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/content_files.h"
#include "engine/scene/scene_loader.h"
#include "game/level/FreeModeGameManager.h"
#include "support/taxi_fixture.h"

namespace {

std::string level(bool intro) {
    return std::string(R"(title     Clock
district  downtown
time      100
map
###########
#.........#
#.#######.#
#.#######.#
#.#######S#
#.#######.#
#....F....#
###########

taxi    S north
group   10,3 -> 2,4
finish  F
barrier 6,2
)") + (intro ? "helicopter\n" : "");
}

struct ClockCase {
    const char* name;
    bool intro;
    double handedBackAt;  // seconds from the level's start the player gets the car
};

struct LevelClock : ::testing::TestWithParam<ClockCase> {
    LevelClock() { eng::log().clearCaptured(); }
    testing_support::GameTypes types;
    testing_support::EngineFixture f;
    eng::scene::ContentTemplates templates{TAXI_CONTENT_DIR};
};

TEST_P(LevelClock, CountsFromWhenThePlayerGetsTheCar) {
    const ClockCase& c = GetParam();
    auto built = eng::buildSceneFromText(f.engine, "Test", -1, {"test.level", level(c.intro)}, templates);
    ASSERT_TRUE(built) << (eng::log().captured().empty() ? "" : eng::log().captured().back());
    eng::Scene& scene = f.engine.setScene(std::move(built));
    const eng::GameObject* pedals = scene.findPath("Player/Driving Controls").get();
    const eng::GameObject* wheel = scene.findPath("Player/Steering Wheel").get();
    ASSERT_TRUE(pedals && wheel);

    f.frames(testing_support::framesIn(1));
    game::FreeModeGameManager* manager = game::FreeModeGameManager::instance.get();
    ASSERT_TRUE(manager);
    EXPECT_FLOAT_EQ(manager->timeLeft, 100) << "still on the objective";
    manager->objectiveok();  // the player taps OK a second in
    if (c.handedBackAt > 1) {
        f.frames(testing_support::framesIn(c.handedBackAt - 1 - 0.5));
        EXPECT_NEAR(manager->timeLeft, 100, 0.05) << "the player has not had the car yet";
        EXPECT_FALSE(manager->playerDrives());
        EXPECT_FALSE(pedals->activeInHierarchy());
        EXPECT_FALSE(wheel->activeInHierarchy());
        f.frames(testing_support::framesIn(0.5));
    }
    f.frames(testing_support::framesIn(6));
    EXPECT_NEAR(manager->timeLeft, 94, 0.1) << "six seconds of driving";
    EXPECT_TRUE(manager->playerDrives());
    EXPECT_TRUE(pedals->activeInHierarchy());
    EXPECT_TRUE(wheel->activeInHierarchy());
    EXPECT_TRUE(scene.findPath("Main Camera")->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelClock,
                         ::testing::Values(ClockCase{"NoIntro", false, 1}, ClockCase{"HelicopterIntro", true, 24}),
                         [](const ::testing::TestParamInfo<ClockCase>& p) { return std::string(p.param.name); });

}  // namespace
