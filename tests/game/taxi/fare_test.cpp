// The fare: 100 into the saved "Earning" per delivered group, across levels and runs of the
// game, and the level's delivery count under "Passenger".
#include <gtest/gtest.h>

#include <limits>

#include "engine/platform/headless_platform.h"
#include "engine/prefs/prefs.h"
#include "game/state/keys.h"
#include "support/taxi_fixture.h"
#include "support/temp_dir.h"
#include "support/taxi_promises.h"

namespace {

using namespace testing_support;

// Plays whole deliveries and reads the totals back from the preference store. The first test
// reopens one database file for each run, so what it reads in Level2 includes what Level1 saved.
// The others use TaxiJob with a total near the limit and with an empty roster.
TEST(TaxiFare, EarningsAddUpAcrossRunsAndTheCountStartsOverInEachLevel) {
    GameTypes types;
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    const struct {
        const char* level;
        int groups;
        // Level2 starts from Level1's 200, so its first fare gives 300 and its third 500.
        int earningAfterFirst;
        int earningAtEnd;
    } runs[] = {{"Level1", 2, 100, 200}, {"Level2", 3, 300, 500}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.level);
        std::unique_ptr<eng::PrefStore> prefs = eng::openSqlitePrefs(path);  // a new run of the game
        eng::HeadlessPlatform platform;
        eng::Engine engine(eng::EngineConfig{}, platform, *prefs);
        TaxiScene t(engine.newScene(run.level), run.groups);
        runFrames(engine, 1);
        deliver(engine, t, 0);
        EXPECT_EQ(prefs->getInt(game::keys::Earning), run.earningAfterFirst);
        // The run before left its own group count here; reading 1 shows the level start cleared
        // it.
        EXPECT_EQ(prefs->getInt(game::keys::Passenger), 1);
        for (int g = 1; g < run.groups; ++g) deliver(engine, t, g);
        EXPECT_EQ(prefs->getInt(game::keys::Earning), run.earningAtEnd);
        EXPECT_EQ(prefs->getInt(game::keys::Passenger), run.groups);
        EXPECT_EQ(prefs->getInt(game::keys::TotalEarning), 0);  // the garage's cash is another total
    }
}

TEST_F(TaxiJob, AFareOnTopOfTheLargestTotalKeepsTheTotal) {
    // Adding 100 would pass the 32-bit limit by 50, so the sum has to stop at the maximum instead
    // of wrapping negative.
    f.prefs->setInt(game::keys::Earning, std::numeric_limits<int32_t>::max() - 50);
    f.frames(1);
    deliver(0);
    EXPECT_EQ(f.prefs->getInt(game::keys::Earning), std::numeric_limits<int32_t>::max());
}

TEST_F(TaxiJob, AnEmptyRosterStillPaysTheFare) {
    t.hudScript->passengersArray.clear();
    f.frames(1);
    pickUp(0);
    // With no listed groups the pick hides nothing.
    EXPECT_EQ(t.visibleGroups(), "111");
    boarded();
    dropOff(0);
    EXPECT_EQ(f.prefs->getInt(game::keys::Earning), testing_support::kPromisedFare);
    EXPECT_EQ(errorLines(), 0);
}

}  // namespace
