// The level autopilot among traffic, on a tiny level built through the level format: a traffic
// car that stands in the taxi's way because it sees the taxi (traffic brakes for the taxi's
// brake zone) never moves while the taxi waits for it; the autopilot backs out of its sight,
// lets it go and drives on.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/content_files.h"
#include "engine/scene/scene_loader.h"
#include "game/state/contract.h"
#include "support/taxi_fixture.h"
#include "support/traffic_car.h"

namespace {

const std::string kLevel = R"(title     Standoff
district  downtown
map
###########
#.........#
#.#######.#
#.#######.#
#.#######.#
#.#######.#
#.#######.#
#.#######S#
#.#######.#
#....F....#
###########

taxi    S north
group   10,4 -> 2,6
finish  F
barrier 6,2
)";

struct LevelAutopilotTraffic : ::testing::Test {
    LevelAutopilotTraffic() { eng::log().clearCaptured(); }
    testing_support::GameTypes types;
    testing_support::EngineFixture f;
    eng::scene::ContentTemplates templates{TAXI_CONTENT_DIR};

    static bool logged(const std::string& text) {
        for (const std::string& line : eng::log().captured())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(LevelAutopilotTraffic, BacksOutOfTheSightOfACarThatWaitsForItAndDrivesOn) {
    auto built = eng::buildSceneFromText(f.engine, "Test", -1, {"test.level", kLevel}, templates);
    ASSERT_TRUE(built) << (eng::log().captured().empty() ? "" : eng::log().captured().back());
    eng::Scene& scene = f.engine.setScene(std::move(built));
    const eng::Vec3 taxi = scene.findPath("Player/Vehicles/" + std::string(game::names::PlayerCar))->position();

    // A car half-way through a turn across the taxi's lane, its nose in the taxi's way and the
    // taxi's brake zone in its look-ahead; once free it drives off down the other lane.
    eng::GameObject& away = scene.createObject("Far South");
    away.setPosition(taxi + eng::Vec3(-5, 0, -22));
    const eng::Vec3 waiting = taxi + eng::Vec3(-2.2f, -taxi.y, 5.3f);
    auto& driver = testing_support::addTrafficCar(scene, waiting, 150);
    driver.waypoints = {&away};
    const eng::GameObject& car = driver.gameObject();

    ASSERT_TRUE(game::attachLevelAutopilot(f.engine));
    f.frames(testing_support::framesIn(2));
    EXPECT_LT(glm::distance(car.position(), waiting), 0.1f) << "the car waits for the taxi";

    for (int i = 0; i < testing_support::framesIn(40) && !logged("Passenger Group 1/Destination"); ++i) f.frames(1);
    EXPECT_TRUE(logged("backing up"));
    EXPECT_TRUE(logged("to \"Passenger Group 1/Destination\"")) << "the fare was picked up";
    EXPECT_LT(car.position().z, taxi.z - 5) << "the car drove off";
    EXPECT_FALSE(logged("giving the group up"));
    EXPECT_FALSE(logged("vibrate")) << "no bump";
}

}  // namespace
