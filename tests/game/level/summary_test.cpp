// The summary line of the level-complete panel.
#include <gtest/gtest.h>

#include "engine/scene/scene_loader.h"
#include "game/level/LevelSummary.h"
#include "game/taxi/level_autopilot.h"
#include "support/taxi_fixture.h"

namespace {

// Seconds are rounded before they are split, so 59.6 reads 1:00 and 125.4 reads 2:05. Negative
// time becomes 0:00, and minutes run on past an hour: 3725 is 62:05. Thousands are grouped for
// dollars but not for points.
TEST(LevelSummary, ReadsAsAPlayerSaysIt) {
    const std::pair<std::tuple<int, int, int, double>, const char*> cases[] = {
        {{3, 300, 120, 125.4}, "3 fares, $300, 120 points, 2:05"},
        {{1, 100, 1, 59.6}, "1 fare, $100, 1 point, 1:00"},
        {{0, 0, 0, -3}, "0 fares, $0, 0 points, 0:00"},
        {{12, 1200, 2000, 3725}, "12 fares, $1,200, 2000 points, 62:05"},
    };
    for (const auto& [in, words] : cases)
        EXPECT_EQ(game::LevelSummary::describeLevel(std::get<0>(in), std::get<1>(in), std::get<2>(in), std::get<3>(in)), words);
}

TEST(LevelSummary, Level1sCompletePanelSumsUpTheRun) {
    testing_support::GameTypes types;
    testing_support::EngineFixture f;
    ASSERT_TRUE(eng::installContentScenes(f.engine, TAXI_CONTENT_DIR));
    ASSERT_TRUE(f.engine.loadSceneNow("Level1"));
    ASSERT_TRUE(game::attachLevelAutopilot(f.engine));
    eng::Scene& scene = *f.engine.scene();
    eng::GameObject& panel = *scene.findPath("Level Flow/Level Complete Panel");
    const eng::Text& line = *scene.findPath("Level Flow/Level Complete Panel/Card/Summary")->getComponent<eng::Text>();
    // The autopilot gets at most 400 seconds of frames, and the loop ends as soon as the panel
    // shows.
    for (int i = 0; i < testing_support::framesIn(400) && !panel.activeInHierarchy(); ++i) f.frames(1);
    ASSERT_TRUE(panel.activeInHierarchy());
    f.frames(1);
    // Finding the text at position 0 makes this a prefix test; the points and the time are left
    // open because they depend on the drive.
    EXPECT_EQ(line.text.rfind("3 fares, $300, ", 0), 0u) << line.text;
}

}  // namespace
