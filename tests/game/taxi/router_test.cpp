// Routes on a street grid of road tiles: along the streets, turning at the crossings, never
// turning about.
#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cmath>

#include "game/taxi/road_router.h"

namespace {

using game::RoadRouter;
using game::RoadTile;

/// Two parallel streets along Z (x = 0 and x = 40) joined by streets along X at z = 0 and
/// z = 40: a ring round one block, 10 m wide, crossings 10 x 10.
RoadRouter ring() {
    std::vector<RoadTile> tiles;
    auto tile = [&](float x0, float z0, float x1, float z1) { tiles.push_back({{x0, z0}, {x1, z1}, 0}); };
    for (float x : {0.f, 40.f})
        for (float z : {0.f, 40.f}) tile(x - 5, z - 5, x + 5, z + 5);  // crossings
    tile(-5, 5, 5, 35);    // west avenue
    tile(35, 5, 45, 35);   // east avenue
    tile(5, -5, 35, 5);    // south street
    tile(5, 35, 35, 45);   // north street
    return RoadRouter(std::move(tiles));
}

bool onRoad(const RoadRouter&, const eng::Vec3& p) {
    const bool westOrEast = (std::abs(p.x) <= 5 || std::abs(p.x - 40) <= 5) && p.z >= -5 && p.z <= 45;
    const bool southOrNorth = (std::abs(p.z) <= 5 || std::abs(p.z - 40) <= 5) && p.x >= -5 && p.x <= 45;
    return westOrEast || southOrNorth;
}

TEST(TaxiRouter, FollowsTheStreetsAndTurnsAtTheCrossing) {
    const RoadRouter r = ring();
    const game::RoadRoute route = r.plan({0, 0, 20}, {0, 0, 1}, {20, 0, 42});
    ASSERT_TRUE(route.found);
    for (const eng::Vec3& p : route.points) EXPECT_TRUE(onRoad(r, p)) << p.x << " " << p.z;
    EXPECT_EQ(route.points.back(), eng::Vec3(20, 0, 42));
    // Up the west avenue to the north-west crossing's centre, then east.
    EXPECT_NE(std::find(route.points.begin(), route.points.end(), eng::Vec3(0, 0, 40)), route.points.end());
    EXPECT_NEAR(route.length, 20 + 5 + std::sqrt(15.f * 15 + 2 * 2), 1e-3);
}

TEST(TaxiRouter, ATargetBehindIsReachedRoundTheBlock) {
    const RoadRouter r = ring();
    // Facing north on the west avenue; the target 10 m behind on the same avenue.
    const game::RoadRoute route = r.plan({0, 0, 25}, {0, 0, 1}, {0, 0, 15});
    ASSERT_TRUE(route.found);
    EXPECT_GT(route.points.front().z, 25);  // sets off ahead
    EXPECT_GT(route.length, 140);           // the whole ring: 160 m less the 10 m gap
    for (const eng::Vec3& p : route.points) EXPECT_TRUE(onRoad(r, p));

    // Facing south, the same target is straight ahead.
    const game::RoadRoute ahead = r.plan({0, 0, 25}, {0, 0, -1}, {0, 0, 15});
    ASSERT_EQ(ahead.points.size(), 1u);
    EXPECT_NEAR(ahead.length, 10, 1e-4);
}

TEST(TaxiRouter, NoStreetsNoRoute) {
    const RoadRouter none({});
    EXPECT_FALSE(none.plan({0, 0, 0}, {0, 0, 1}, {10, 0, 10}).found);
    // A street cut in two: the far half cannot be reached.
    const RoadRouter cut({{{-5, 0}, {5, 10}, 0}, {{-5, 30}, {5, 40}, 0}});
    EXPECT_FALSE(cut.plan({0, 0, 5}, {0, 0, 1}, {0, 0, 35}).found);
    // A broken position lies on no street.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(cut.plan({nan, 0, nan}, {0, 0, 1}, {0, 0, 5}).found);
    EXPECT_FALSE(cut.plan({0, 0, 5}, {0, 0, 1}, {nan, nan, nan}).found);
}

}  // namespace
