// The showcase scenes end to end: the autopilot breaks through the road works of "Prop Smash",
// and the intro of "Helicopter Intro" hands the level back after 24 seconds.
#include <gtest/gtest.h>

#include "engine/scene/scene_loader.h"
#include "game/game.h"
#include "game/props/GetPoints.h"
#include "support/engine_fixture.h"

namespace {

// Registration can wait for the constructor body here, since no member adds a script; it only has
// to come before load() builds a scene from the content.
struct Showcase : ::testing::Test {
    Showcase() { game::registerGameTypes(); }
    testing_support::EngineFixture f;
    eng::Scene& load(const char* name) {
        EXPECT_TRUE(eng::installContentScenes(f.engine, TAXI_CONTENT_DIR));
        EXPECT_TRUE(f.engine.loadSceneNow(name));
        return *f.engine.scene();
    }
    // rfind with position 0 tests the start of the name only. activeInHierarchy leaves out objects
    // that are off themselves or under an inactive parent, so hidden templates do not count.
    int named(eng::Scene& s, std::string_view prefix) {
        int n = 0;
        for (eng::GameObject* o : s.allObjects()) n += o->name().rfind(prefix, 0) == 0 && o->activeInHierarchy();
        return n;
    }
};

TEST_F(Showcase, TheAutopilotSmashesTheRoadWorksAndThePiecesAreSweptAway) {
    eng::Scene& s = load("Prop Smash");
    ASSERT_TRUE(game::attachLevelAutopilot(f.engine));
    // The peak is recorded frame by frame because the sweep removes pieces during the drive, and a
    // count at the end could miss them.
    int most = 0;
    // The limit of 3000 frames, 50 s of play, ends the loop if the autopilot never finishes.
    for (int i = 0; i < 3000 && !game::levelAutopilotStatus(f.engine).finished; ++i) {
        f.frames(1);
        most = std::max(most, named(s, "Broken "));
    }
    EXPECT_GE(most, 2) << "broken pieces were out together";
    for (const char* prop : {"Road Works/Barrier", "Road Works/Sign 10", "Road Works/Detour"})
        EXPECT_FALSE(s.findPath(prop)) << prop << " smashed";
    ASSERT_TRUE(game::GetPoints::instance);
    EXPECT_EQ(game::GetPoints::instance->score, 40) << "two coins; props give no points";
    // Four seconds, while the sweep takes one piece at a time and about 2 s for each, so a long
    // queue would still show here.
    f.frames(240);
    EXPECT_EQ(named(s, "Broken "), 0) << "the sweep took every broken prop";
}

TEST_F(Showcase, TheHelicopterIntroHandsTheLevelBackAfterTwentyFourSeconds) {
    eng::Scene& s = load("Helicopter Intro");
    // Nothing calls a handler by hand in this test: the loaded scene has to start the intro by
    // itself.
    f.frames(2);
    EXPECT_FALSE(s.findPath("Main Camera")->activeSelf());
    EXPECT_TRUE(s.findPath("Helicopter Intro/Heli Camera")->activeSelf());
    f.frames(60 * 10);
    EXPECT_TRUE(s.findPath("Helicopter Intro/Show Pivot")->activeSelf());
    EXPECT_TRUE(s.findPath("Helicopter Intro/Captions/Caption 1")->activeSelf());
    // Brings the total to 1502 frames, about 25 s, one second past the hand-over.
    f.frames(60 * 15);
    EXPECT_TRUE(s.findPath("Main Camera")->activeSelf());
    EXPECT_TRUE(s.findPath("Player/Driving Controls")->activeSelf());
    EXPECT_FALSE(s.findPath("Helicopter Intro/Show Pivot")->activeSelf());
    EXPECT_FALSE(s.findPath("Helicopter Intro/Captions/Caption 4")->activeSelf());
}

}  // namespace
