// A level's traffic loops as built: the cars keep to their own half of the street through
// every corner, turning right and turning left, at the speeds the levels use; a faster car
// follows a slower one without driving into it; the shipped loops have room to queue.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/scene/content_files.h"
#include "engine/scene/scene_loader.h"
#include "game/levels/level_file.h"
#include "game/state/contract.h"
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

// --- following ----------------------------------------------------------------------------------

/// Whether two car bodies (their chassis boxes, seen from above) overlap.
bool bodiesOverlap(const eng::GameObject& a, const eng::GameObject& b) {
    struct Footprint {
        eng::Vec2 middle, axes[2];
        float half[2];
    };
    const auto footprint = [](const eng::GameObject& car) {
        const eng::BoxCollider* box = car.getComponent<eng::BoxCollider>().get();
        const eng::Vec3 p = car.position() + car.rotation() * box->center, fwd = car.forward();
        const eng::Vec2 along = glm::normalize(eng::Vec2(fwd.x, fwd.z));
        return Footprint{{p.x, p.z}, {along, {along.y, -along.x}}, {box->size.z * 0.5f, box->size.x * 0.5f}};
    };
    const Footprint fa = footprint(a), fb = footprint(b);
    // Separating axes: the sides of both boxes.
    for (const Footprint* f : {&fa, &fb})
        for (const eng::Vec2 axis : f->axes) {
            const auto reach = [&](const Footprint& g) {
                return g.half[0] * std::fabs(glm::dot(g.axes[0], axis)) + g.half[1] * std::fabs(glm::dot(g.axes[1], axis));
            };
            if (std::fabs(glm::dot(fb.middle - fa.middle, axis)) > reach(fa) + reach(fb)) return false;
        }
    return true;
}

struct FollowCase {
    const char* name;
    const char* loop;  // "a b c d" clockwise (right turns), "a d c b" anticlockwise (left turns)
    const char* extra;  // on the traffic line: "trucks 1" makes the second car a truck
    int slow;           // which of the two cars drives slowly
    float slowSpeed;
};

struct LevelFollowing : ::testing::TestWithParam<FollowCase> {
    LevelFollowing() { eng::log().clearCaptured(); }
    testing_support::GameTypes types;
    testing_support::EngineFixture f;
    eng::scene::ContentTemplates templates{TAXI_CONTENT_DIR};
};

// Two cars of one loop, the one behind faster: it catches up, stands behind and follows, round
// every corner and along both axes each way, and never drives into the car ahead; neither jams.
TEST_P(LevelFollowing, TheFasterCarBehindNeverDrivesIntoTheOneAhead) {
    const FollowCase& c = GetParam();
    std::string text = level(c.loop, 10);
    text.insert(text.size() - 1, std::string(" ") + c.extra);
    text.replace(text.find("cars 3"), 6, "cars 2");
    auto built = eng::buildSceneFromText(f.engine, "Test", -1, {"test.level", text}, templates);
    ASSERT_TRUE(built) << (eng::log().captured().empty() ? "" : eng::log().captured().back());
    eng::Scene& scene = f.engine.setScene(std::move(built));
    std::vector<game::WayPointsCSharp*> drivers;
    for (eng::GameObject* o : scene.allObjects())
        if (game::WayPointsCSharp* d = o->getComponent<game::WayPointsCSharp>().get()) drivers.push_back(d);
    ASSERT_EQ(drivers.size(), 2u);
    drivers[static_cast<size_t>(c.slow)]->speedLimit = c.slowSpeed;
    eng::GameObject& slow = drivers[static_cast<size_t>(c.slow)]->gameObject();
    eng::GameObject& fast = drivers[static_cast<size_t>(1 - c.slow)]->gameObject();

    constexpr int kFrames = 100 * 60;  // the slow car goes round twice and more
    float slowDriven = 0, fastDriven = 0, closest = 1e9f;
    int overlaps = 0, standing = 0;
    eng::Vec3 slowWas = slow.position(), fastWas = fast.position();
    for (int i = 0; i < kFrames; ++i) {
        f.frames(1);
        slowDriven += glm::distance(slow.position(), slowWas);
        fastDriven += glm::distance(fast.position(), fastWas);
        slowWas = slow.position();
        fastWas = fast.position();
        if (bodiesOverlap(slow, fast)) ++overlaps;
        closest = std::min(closest, glm::distance(slow.position(), fast.position()));
        if (drivers[static_cast<size_t>(1 - c.slow)]->speed() == 0) ++standing;
    }
    EXPECT_EQ(overlaps, 0) << "frames with one car inside the other";
    EXPECT_LT(closest, 16) << "the faster car never caught up";
    EXPECT_GT(standing, 0) << "the faster car never stood behind the slower one";
    // Both keep going: the slow one at its own speed, the fast one no slower than it, in the end.
    const float seconds = kFrames / 60.0f;
    EXPECT_GT(slowDriven, 0.9f * c.slowSpeed * seconds);
    EXPECT_GT(fastDriven, 0.9f * slowDriven);
}

INSTANTIATE_TEST_SUITE_P(Pairs, LevelFollowing,
                         ::testing::Values(FollowCase{"SedanBehindHatchbackRightTurns", "a b c d", "", 1, 6},
                                           FollowCase{"SedanBehindHatchbackLeftTurns", "a d c b", "", 1, 6},
                                           FollowCase{"HatchbackBehindSedan", "a b c d", "", 0, 6},
                                           FollowCase{"TruckBehindSedan", "a d c b", "trucks 1", 0, 6},
                                           FollowCase{"SedanBehindTruck", "a b c d", "trucks 1", 1, 8}),
                         [](const ::testing::TestParamInfo<FollowCase>& p) { return std::string(p.param.name); });

// No shipped loop is so crowded that its cars could all stand, each behind the next, for good:
// a standing car keeps the one behind within its 8 m look-ahead of the zone behind it, some
// 14 m middle to middle at the most.
TEST(LevelLoops, EveryShippedLoopHasRoomForItsCarsToQueue) {
    for (int n = 1; n <= 20; ++n) {
        const std::string name = "Level" + std::to_string(n) + ".level";
        std::ifstream in(std::string(TAXI_CONTENT_DIR) + "/levels/" + name);
        ASSERT_TRUE(in) << name;
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const game::levels::Level l = game::levels::parseLevel({name, text});
        for (const game::levels::Circuit& loop : l.traffic) {
            float round = 0;
            for (size_t i = 0; i < loop.corners.size(); ++i) {
                const game::levels::Cell a = loop.corners[i].cell, b = loop.corners[(i + 1) % loop.corners.size()].cell;
                round += std::hypot(l.worldX(static_cast<float>(a.col)) - l.worldX(static_cast<float>(b.col)),
                                    l.worldZ(static_cast<float>(a.row)) - l.worldZ(static_cast<float>(b.row)));
            }
            EXPECT_GT(round, 14.0f * static_cast<float>(loop.cars)) << name << ": " << loop.cars << " cars on a " << round << " m loop";
        }
    }
}

// No shipped level's traffic locks up: with the taxi out of the way, every car of every loop is
// on the move again within half a minute, however the loops' cars bunch and meet at crossings.
TEST(LevelLoops, NoCarOfAShippedLevelStandsForGood) {
    testing_support::GameTypes types;
    eng::scene::ContentTemplates templates{TAXI_CONTENT_DIR};
    for (int n = 1; n <= 20; ++n) {
        testing_support::EngineFixture f;
        const std::string name = "Level" + std::to_string(n) + ".level";
        std::ifstream in(std::string(TAXI_CONTENT_DIR) + "/levels/" + name);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        auto built = eng::buildSceneFromText(f.engine, "Level" + std::to_string(n), -1, {name, text}, templates);
        ASSERT_TRUE(built) << name;
        eng::Scene& scene = f.engine.setScene(std::move(built));
        // The taxi parked where no car passes: a car waits behind a taxi in its lane for as long as it stands.
        if (eng::GameObject* taxi = scene.find(game::names::PlayerCar).get()) {
            taxi->getComponent<eng::RigidBody>()->setKinematic(true);
            taxi->setPosition({5000, 0, 5000});
        }
        std::vector<game::WayPointsCSharp*> drivers;
        for (eng::GameObject* o : scene.allObjects())
            if (game::WayPointsCSharp* d = o->getComponent<game::WayPointsCSharp>().get()) drivers.push_back(d);
        std::vector<int> standing(drivers.size(), 0), longest(drivers.size(), 0);
        for (int i = 0; i < 4 * 60 * 60; ++i) {  // four minutes
            f.frames(1);
            for (size_t k = 0; k < drivers.size(); ++k) {
                standing[k] = drivers[k]->speed() == 0 ? standing[k] + 1 : 0;
                longest[k] = std::max(longest[k], standing[k]);
            }
        }
        for (size_t k = 0; k < drivers.size(); ++k)
            EXPECT_LT(longest[k], 30 * 60) << name << ": " << drivers[k]->gameObject().name() << " stood " << longest[k] / 60 << " s";
    }
}

}  // namespace
