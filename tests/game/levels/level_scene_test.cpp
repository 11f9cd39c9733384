// A level file built into a scene: the tile map becomes streets the autopilot can route on,
// water that fails the level, and the taxi job's objects where the placements put them.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/render/models_ramps.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/player_car_input.h"
#include "engine/scene/content_files.h"
#include "engine/scene/scene_loader.h"
#include "game/level/FreeModeGameManager.h"
#include "game/levels/level_file.h"
#include "game/state/contract.h"
#include "game/taxi/DriveScript.h"
#include "game/taxi/HudCameraScript.h"
#include "game/taxi/road_router.h"
#include "support/taxi_fixture.h"

namespace {

const std::string kLevel = R"(title     Harbour Test
district  harbour
lighting  dusk
map
~~~~~~~~~
~~~=~~~~~
###.#####
#.A....F#
#.##*##.#
#S...B..#
#########

taxi   S north
group  A -> B walkers 1
group  B -> 8,5
finish F
zone   speedup 3,6 6,6
barrier 4,4
)";

struct LevelScene : ::testing::Test {
    // The body runs after the members below are built, so messages logged while they were set up
    // are dropped as well. googletest makes a new fixture for each test, which renews the members,
    // but the log is reached through a global function and needs this clearing.
    LevelScene() { eng::log().clearCaptured(); }
    testing_support::GameTypes types;
    testing_support::EngineFixture f;
    eng::scene::ContentTemplates templates{TAXI_CONTENT_DIR};

    // The scene is built but not started, so look objects up by path and tag among all of them.
    static std::vector<eng::GameObject*> tagged(const eng::Scene& s, std::string_view tag) {
        // Inactive objects are included, so a count by tag also covers what is switched off. The
        // pointers are borrowed from the scene and are valid only as long as it lives.
        std::vector<eng::GameObject*> out;
        for (eng::GameObject* o : s.allObjects())
            if (o->compareTag(tag)) out.push_back(o);
        return out;
    }

    // Gives null when the level has a mistake, with the reason in the captured log, so a test
    // checks the pointer first and can print the last log line. The name "test.level" opens such a
    // message.
    std::unique_ptr<eng::Scene> build(const std::string& text) {
        return eng::buildSceneFromText(f.engine, "Test", -1, {"test.level", text}, templates);
    }
};

TEST_F(LevelScene, PlacesTheTaxiJobWhereTheMapSays) {
    auto scene = build(kLevel);
    ASSERT_TRUE(scene) << (eng::log().captured().empty() ? "" : eng::log().captured().back());
    const game::levels::Level level = game::levels::parseLevel({"test.level", kLevel});

    eng::GameObject* taxi = scene->findPath("Player/Vehicles/" + std::string(game::names::PlayerCar)).get();
    ASSERT_TRUE(taxi);
    const game::DriveScript* drive = taxi->getComponent<game::DriveScript>().get();
    ASSERT_TRUE(drive);
    EXPECT_EQ(drive->numberOfPassengers, 2);
    // In the right-hand lane of the S cell, heading north.
    EXPECT_NEAR(taxi->position().x, level.worldX(1) + 2.5f, 1e-3f);
    // North is +z, so the right-hand side of a northbound taxi is +x and only x carries the 2.5
    // lane offset; z is the middle of S's row, index 5.
    EXPECT_NEAR(taxi->position().z, level.worldZ(5), 1e-3f);

    const game::HudCameraScript* hud = scene->findPath(game::names::HudCamera)->getComponent<game::HudCameraScript>().get();
    ASSERT_TRUE(hud);
    ASSERT_EQ(hud->passengersArray.size(), 2u);
    EXPECT_EQ(hud->passengersArray[0]->name(), "Passenger Group 1");
    // Both groups are on the roster, yet just one object carries this tag in the freshly built
    // scene; tagged() sees inactive objects too, so a second one could not hide.
    ASSERT_EQ(tagged(*scene, game::tags::Passengers).size(), 1u);

    // Group 1's pickup lies at A's kerb towards the block south of it; its one walker waits on
    // that pavement.
    eng::GameObject* group = scene->findPath("Passenger Group 1").get();
    const eng::Vec3 pickup = scene->findPath("Passenger Group 1/Pickup")->position();
    EXPECT_NEAR(pickup.x, level.worldX(2), 1e-3f);
    // Row numbers grow southwards while z falls, so south of A's row is worldZ(3) minus a
    // distance. The pickup is 3 from the middle of the street, and the walkers must be more than 5
    // from it, beyond the asphalt.
    EXPECT_NEAR(pickup.z, level.worldZ(3) - 3, 1e-3f);
    EXPECT_LT(scene->findPath("Passenger Group 1/Walkers")->position().z, level.worldZ(3) - 5);
    EXPECT_FALSE(scene->findPath("Passenger Group 1/Walkers/Walker 2")->activeSelf());
    EXPECT_EQ(group->child(game::children::WalkerHolder)->name(), "Walkers");

    ASSERT_EQ(tagged(*scene, game::tags::CompletePoint).size(), 1u);
    eng::GameObject* finish = tagged(*scene, game::tags::CompletePoint)[0];
    EXPECT_NEAR(finish->position().x, level.worldX(7), 1e-3f);
    EXPECT_TRUE(finish->getComponent<eng::Collider>()->isTrigger());

    // Water is a trigger wherever there is water, but not on the bridge.
    const auto water = tagged(*scene, game::tags::Water);
    ASSERT_FALSE(water.empty());
    for (eng::GameObject* w : water) {
        EXPECT_TRUE(w->getComponent<eng::Collider>()->isTrigger());
        // The bridge is the '=' at cell {3, 1}. The x and z distances from its middle are added
        // up, and a water object positioned within 1 of it counts as covering it.
        EXPECT_GT(std::abs(w->position().x - level.worldX(3)) + std::abs(w->position().z - level.worldZ(1)), 1.0f)
            << w->name() << " covers the bridge";
    }
    ASSERT_EQ(tagged(*scene, game::tags::SpeedUp).size(), 1u);
}

TEST_F(LevelScene, TheStreetsAreOneNetworkTheRouterDrives) {
    f.engine.setBuildList({"Test"});
    // The loader ignores the name it is given and builds kLevel. Unlike build() alone, loading
    // through the engine makes the scene the engine's current one, which is fetched from it below.
    f.engine.setSceneLoader([this](eng::Engine&, const std::string&, int) { return build(kLevel); });
    ASSERT_TRUE(f.engine.loadSceneNow("Test"));
    eng::Scene* scene = f.engine.scene();
    // The map has 18 street cells with the bridge (1 + 1 + 7 + 2 + 7 by row), so the limit below
    // holds only if straight cells are joined into longer tiles.
    const game::RoadRouter router = game::RoadRouter::fromScene(*scene);
    // Straight stretches are one tile each, crossings and corners one each.
    EXPECT_LT(router.tileCount(), 14u);
    const eng::Vec3 taxi = scene->findPath("Player/Vehicles/" + std::string(game::names::PlayerCar))->position();
    for (const char* marker : {"Passenger Group 1/Pickup", "Passenger Group 1/Destination", "Passenger Group 2/Destination"}) {
        const game::RoadRoute r = router.plan(taxi, {0, 0, 1}, scene->findPath(marker)->position());
        EXPECT_TRUE(r.found) << marker;
    }
}

TEST_F(LevelScene, ABrokenLevelBuildsNothingAndSaysWhere) {
    std::string broken = kLevel;
    broken.replace(broken.find("#S...B..#"), 9, "#S..XB..#");
    broken.replace(broken.find("finish F"), 8, "finish Z");
    EXPECT_EQ(build(broken), nullptr);
    ASSERT_FALSE(eng::log().captured().empty());
    EXPECT_NE(eng::log().captured().back().find("test.level: line 16, column 8: no mark 'Z' in the map"), std::string::npos)
        << eng::log().captured().back();
}

// Level1 is the showcase of everything a level can hold; its file must keep all of it.
TEST_F(LevelScene, Level1HoldsTheWholeShowcase) {
    ASSERT_TRUE(eng::installContentScenes(f.engine, TAXI_CONTENT_DIR));
    ASSERT_TRUE(f.engine.loadSceneNow("Level1"));
    const eng::Scene& scene = *f.engine.scene();
    // Counts the objects that are active in the hierarchy and have a component of that name.
    // named() below ignores the active state, which is how one chkpointsenable and three
    // "Checkpoint " objects can both be right.
    const auto count = [&](std::string_view component) {
        int n = 0;
        for (const eng::GameObject* o : scene.allObjects()) n += o->activeInHierarchy() && o->findComponent(component) ? 1 : 0;
        return n;
    };
    const auto named = [&](std::string_view prefix) {
        int n = 0;
        for (const eng::GameObject* o : scene.allObjects()) n += o->name().rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(count("Passenger"), 3) << "passenger groups";
    EXPECT_EQ(named("Pedestrian "), 4);
    EXPECT_EQ(tagged(scene, game::tags::Prop).size(), 3u) << "kiosks";
    EXPECT_EQ(named("Pond "), 1);
    EXPECT_EQ(tagged(scene, game::tags::SpeedDown).size(), 1u) << "the school zone";
    EXPECT_EQ(tagged(scene, game::tags::SpeedUp).size(), 1u) << "its end";
    EXPECT_EQ(count("GameOver"), 2) << "the lane closure's blinking blocks";
    EXPECT_EQ(named("Bollard "), 2);
    EXPECT_EQ(count("WayPointsCSharp"), 7) << "the ring's traffic";
    EXPECT_EQ(tagged(scene, game::tags::Signal).size(), 8u);
    EXPECT_EQ(named("Light "), 8) << "traffic light poles";
    EXPECT_EQ(count("TrafficScript"), 1) << "the one-way car";
    EXPECT_EQ(named("Car Park "), 1);
    EXPECT_EQ(count("chkpointsenable"), 1) << "the first of three gates on, the others off until reached";
    EXPECT_EQ(named("Checkpoint "), 3);
    EXPECT_EQ(scene.findPath("Street Props")->childCount(), 14);
    EXPECT_EQ(named("Coin "), 7);
    EXPECT_EQ(named("Football "), 1);
    EXPECT_EQ(named("Bottle "), 4);
    EXPECT_TRUE(scene.findPath("Helicopter Orbit/Helicopter"));
    for (const std::string& line : eng::log().captured()) EXPECT_EQ(line.find("built without"), std::string::npos) << line;
}

// Traffic does not stop at lights, so every pole flashes amber, and stands on a pavement corner
// of its crossing, not in the road.
TEST_F(LevelScene, TrafficLightsFlashAmberFromThePavement) {
    ASSERT_TRUE(eng::installContentScenes(f.engine, TAXI_CONTENT_DIR));
    int poles = 0;
    for (int n = 1; n <= game::scenes::LevelCount; ++n) {
        const std::string name = game::scenes::level(n);
        ASSERT_TRUE(f.engine.loadSceneNow(name));
        const eng::Scene& scene = *f.engine.scene();
        const eng::GameObject* lights = scene.findPath("Traffic Lights").get();
        // A level without lights is skipped, so the pole count after the loop is what keeps the
        // test from passing with nothing checked.
        if (!lights) continue;
        const game::RoadRouter router = game::RoadRouter::fromScene(scene);
        for (const eng::GameObject* pole : lights->children()) {
            ++poles;
            const eng::Vec2 at{pole->position().x, pole->position().z};
            for (const game::RoadTile& t : router.tiles()) EXPECT_FALSE(t.contains(at)) << name << ": " << pole->name();
        }
    }
    EXPECT_GE(poles, 60) << "lights at crossings of most downtown and harbour levels";

    ASSERT_TRUE(f.engine.loadSceneNow("Level13"));
    const eng::GameObject* lamp = f.engine.scene()->findPath("Traffic Lights/Light 1a/Amber").get();
    ASSERT_TRUE(lamp);
    int lit = 0, dark = 0;
    // Two flashes in 144 frames make 72 a flash, 36 lit and 36 dark, hence 72 of each in all.
    // Whole flashes are counted, so the phase the lamp starts in does not change the totals.
    for (int i = 0; i < 144; ++i) {  // two flashes
        f.frames(1);
        (lamp->localPosition().z > 0.15f ? lit : dark) += 1;
        EXPECT_TRUE(lamp->localPosition().z > 0.15f || lamp->localPosition().z < 0.01f) << "in front of the housing or in it";
    }
    EXPECT_NEAR(lit, 72, 6);
    EXPECT_NEAR(dark, 72, 6);
}

// A street over a canal on a raised deck: up a ramp, across, down the other ramp.
const std::string kHump = R"(title Hump
district harbour
map
#########
#.A.=..F#
#.##~##.#
#S.^-^..#
#.##~##.#
#.....B.#
#########

taxi   S east
group  A -> B
finish F
barrier 3,2
)";

TEST_F(LevelScene, TheTaxiDrivesUpARampOverTheDeckAndDownTheOtherSide) {
    f.engine.setBuildList({"Test"});
    f.engine.setSceneLoader([this](eng::Engine&, const std::string&, int) { return build(kHump); });
    ASSERT_TRUE(f.engine.loadSceneNow("Test"));
    eng::Scene& scene = *f.engine.scene();
    const game::levels::Level level = game::levels::parseLevel({"test.level", kHump});
    // The ramps' and the deck's road tiles are streets the router links to the ground's.
    const game::RoadRouter router = game::RoadRouter::fromScene(scene);
    eng::GameObject& taxi = *scene.find(game::names::PlayerCar);
    EXPECT_TRUE(router.plan(taxi.position(), {1, 0, 0}, {level.worldX(7), 0, level.worldZ(3)}).found);

    // With the player's input component off, the control written in the loop below is what drives
    // the car.
    taxi.getComponent<eng::PlayerCarInput>()->setEnabled(false);
    eng::CarController& car = *taxi.getComponent<eng::CarController>();
    const float deckX = level.worldX(4), farX = level.worldX(7);
    float onDeck = 0;
    for (int i = 0; i < testing_support::framesIn(12) && taxi.position().x < farX; ++i) {
        // Full throttle under 30 km/h and none above it, so the taxi holds about that speed with
        // the other controls at zero. It is set again before each frame because the choice depends
        // on the speed reached in the last one.
        car.control = eng::CarControl{0, car.speedKmh() < 30 ? 1.0f : 0.0f, 0, false};
        f.frames(1);
        // Keeps the highest point within 3 of the deck cell's middle. It starts at 0, so a taxi
        // that never gets there fails the height check below instead of passing unmeasured.
        if (std::abs(taxi.position().x - deckX) < 3) onDeck = std::max(onDeck, taxi.position().y);
    }
    EXPECT_GT(onDeck, eng::kRampHeight + 0.3f) << "on the deck, over the canal";
    EXPECT_GE(taxi.position().x, farX) << "down the far ramp and on along the street";
    EXPECT_LT(taxi.position().y, 1.0f);
    // For an eastbound taxi the right-hand lane lies to the south, towards smaller z, hence minus
    // 2.5.
    EXPECT_NEAR(taxi.position().z, level.worldZ(3) - 2.5f, 1.5f) << "it kept to its lane between the parapets";
    ASSERT_TRUE(game::FreeModeGameManager::instance);
    EXPECT_EQ(game::FreeModeGameManager::instance->failReason, "") << "never in the canal below";
}

}  // namespace
