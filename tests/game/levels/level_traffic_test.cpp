// A level's traffic loops as built: the cars keep to their own half of the street through
// every corner, turning right and turning left, at the speeds the levels use.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/content_files.h"
#include "engine/scene/scene_loader.h"
#include "game/levels/level_file.h"
#include "game/traffic/WayPointsCSharp.h"
#include "support/taxi_fixture.h"

namespace {

// Two loops round the same block: a clockwise one (right turns, inner lanes) and an
// anticlockwise one (left turns, outer lanes), each far from the taxi.
std::string level(const std::string& loop, int speed) {
    return R"(title     Traffic Test
district  downtown
map
###########
#a.......b#
#.###.###.#
#.###.###.#
#.........#
#.###.###.#
#.###.###.#
#d.......c#
#.#########
#S#########
#F#########
###########

taxi   S north
group  4,5 -> 8,5
finish F
barrier 6,2
traffic )" + loop + " cars 3 speed " + std::to_string(speed) + "\n";
}

constexpr float kHalfStreet = 5;  // a street cell's asphalt either side of its middle

struct LoopCase {
    const char* name;
    const char* loop;
    bool clockwise;
    int speed;
};

struct LevelTraffic : ::testing::TestWithParam<LoopCase> {
    LevelTraffic() { eng::log().clearCaptured(); }
    testing_support::GameTypes types;
    testing_support::EngineFixture f;
    eng::scene::ContentTemplates templates{TAXI_CONTENT_DIR};
};

TEST_P(LevelTraffic, CarsKeepToTheirHalfOfTheStreetThroughEveryCorner) {
    const LoopCase& c = GetParam();
    const std::string text = level(c.loop, c.speed);
    auto built = eng::buildSceneFromText(f.engine, "Test", -1, {"test.level", text}, templates);
    ASSERT_TRUE(built) << (eng::log().captured().empty() ? "" : eng::log().captured().back());
    eng::Scene& scene = f.engine.setScene(std::move(built));
    const game::levels::Level l = game::levels::parseLevel({"test.level", text});
    // The middle lines of the loop's streets: the block's rectangle through the corner cells.
    const float west = l.worldX(1), east = l.worldX(9), north = l.worldZ(1), south = l.worldZ(7);

    std::vector<eng::GameObject*> cars;
    for (eng::GameObject* o : scene.allObjects())
        if (o->getComponent<game::WayPointsCSharp>()) cars.push_back(o);
    ASSERT_EQ(cars.size(), 3u);

    // The least room between a car's body and the middle line, and the kerb 5 m beyond it.
    float worst = 1e9f, worstKerb = 1e9f;
    int corners = 0;
    const float round = 2 * ((east - west) + (north - south));
    const int frames = static_cast<int>(2 * round / static_cast<float>(c.speed) * 60);  // twice round
    for (int i = 0; i < frames; ++i) {
        f.frames(1);
        for (const eng::GameObject* car : cars) {
            const eng::Vec3 p = car->position(), fwd = car->forward();
            const eng::Vec3 side{fwd.z, 0, -fwd.x};
            for (const float a : {2.2f, -2.2f})
                for (const float b : {0.9f, -0.9f}) {
                    const eng::Vec3 q = p + fwd * a + side * b;
                    // Inside the rectangle (clockwise) its room is the distance to the nearest
                    // edge; outside (anticlockwise) how far out it is (a corner cell is square).
                    const float in = std::min({q.x - west, east - q.x, q.z - south, north - q.z});
                    const float dx = std::max({west - q.x, q.x - east, 0.0f}), dz = std::max({south - q.z, q.z - north, 0.0f});
                    const float out = in > 0 ? -in : std::max(dx, dz);
                    const float room = c.clockwise ? in : out;
                    // Along the straights the room is the lane's; the corners are what matter.
                    const bool nearCorner = (std::fabs(q.x - west) < 8 || std::fabs(q.x - east) < 8) &&
                                            (std::fabs(q.z - north) < 8 || std::fabs(q.z - south) < 8);
                    if (nearCorner) ++corners;

                    worst = std::min(worst, room);
                    worstKerb = std::min(worstKerb, kHalfStreet - room);
                }
        }
    }
    EXPECT_GT(corners, 0) << "the cars went round";
    EXPECT_GT(worst, 0.3f) << "a car came within " << worst << " m of the street's middle (negative: over it)";
    EXPECT_GT(worstKerb, 0.3f) << "a car came within " << worstKerb << " m of the kerb (negative: over it)";
}

INSTANTIATE_TEST_SUITE_P(Loops, LevelTraffic,
                         ::testing::Values(LoopCase{"RightTurns", "a b c d", true, 10},
                                           LoopCase{"LeftTurns", "a d c b", false, 10},
                                           LoopCase{"RightTurnsFast", "a b c d", true, 12},
                                           LoopCase{"LeftTurnsFast", "a d c b", false, 12}),
                         [](const ::testing::TestParamInfo<LoopCase>& p) { return std::string(p.param.name); });

}  // namespace
