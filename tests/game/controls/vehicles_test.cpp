// The garage's vehicles: the file, each vehicle made from it, and how they drive, measured
// through the keyboard the way a player drives them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/vehicle/car_controller.h"
#include "engine/render/components.h"
#include "engine/render/model_library.h"
#include "engine/scene/content_files.h"
#include "engine/scene/scene_loader.h"
#include "game/game.h"
#include "game/state/vehicles.h"
#include "support/engine_fixture.h"

namespace {

using testing_support::EngineFixture;

// The garage file is read through a real engine, and every listed model is also built, so a model
// name without a builder fails here. The prices must rise strictly, so two vehicles at the same
// price fail too.
TEST(Vehicles, TheGarageFileListsEightBuildableVehiclesInPriceOrder) {
    EngineFixture f;
    const std::vector<game::VehicleInfo>& list = game::vehicleList(f.engine);
    // An assertion that ends the test, because list[0] below would read past the end of an empty
    // list.
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[0].model, "taxi");
    EXPECT_EQ(list[0].price, 0) << "position 0 is always owned";
    for (size_t i = 0; i < list.size(); ++i) {
        eng::Mesh m;
        EXPECT_TRUE(eng::buildModel(list[i].model, m)) << list[i].model;
        EXPECT_GT(m.triangleCount(), 100u) << list[i].model;
        if (i > 0) {
            EXPECT_GT(list[i].price, list[i - 1].price) << list[i].name;
        }
        // Comparing with the earlier entries only still covers each pair once, 28 pairs for eight
        // vehicles.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(list[i].model, list[j].model) << "each its own model";
    }
}

// Error positions count from zero. The third case has a good entry before the bad one, so it must
// name vehicle 1 and still leave the output empty: one bad entry refuses the whole list.
TEST(Vehicles, MalformedEntriesAreRefusedWithTheirPosition) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"name": "x"})", "array"},
        {R"([{"model": "taxi"}])", "vehicle 0: name"},
        {R"([{"name": "a", "model": "taxi"}, {"name": "b"}])", "vehicle 1: model"},
        {R"([{"name": "a", "model": "taxi", "mass": "heavy"}])", "mass must be a number"},
        {R"([{"name": "a", "model": "taxi", "color": [1, "red", 0]}])", "color"},
        {"[{\"name\": ", ""},
    };
    for (const Case& c : cases) {
        std::vector<game::VehicleInfo> out;
        std::string error;
        EXPECT_FALSE(game::parseVehicles(c.text, out, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_TRUE(out.empty());
    }
    std::vector<game::VehicleInfo> out;
    std::string error;
    // The text opens with a line comment, so the parser has to accept comments; the line break
    // inside the raw string is what ends it.
    ASSERT_TRUE(game::parseVehicles(R"(// comment
        [{"name": "a", "model": "sport", "price": 5, "maxSpeed": 170, "body": {"size": [1, 1, 1]}}])", out, error)) << error;
    EXPECT_EQ(out[0].displayPrice, 5) << "the display price defaults to the price";
    // Handling numbers are looked up by key with a fallback. The fallback here is 0, so a lost key
    // cannot pass for 170.
    EXPECT_EQ(out[0].number("maxSpeed", 0), 170);
    EXPECT_TRUE(out[0].handling.contains("body"));
}

// The zero defaults are also what drive() returns when its scene cannot be built, and a top speed
// of 0 then fails the comparison with maxSpeed.
struct Measured {
    float zeroTo100 = 0;   // seconds
    float topSpeed = 0;    // km/h after a long straight
    float brakeFrom100 = 0;  // metres
};

/// One vehicle of the level's template on a long flat ground, driven with the keyboard.
Measured drive(int position) {
    // A new engine for every run, so no speed, key or position carries over from the vehicle
    // before.
    EngineFixture f;
    game::registerGameTypes();
    // The garage position is spliced into the text, so position 3 becomes "garagePosition": 3. The
    // run needs a long ground: 25 seconds at 170 km/h already cover about 1180 metres.
    const std::string text = R"({"objects": [
        {"name": "Ground", "scale": [400, 1, 400], "components": [{"type": "MeshCollider", "mesh": "plane"}]},
        {"template": "taxi", "name": "Car", "position": [0, 0.62, -1900],
         "components": [{"type": "VehicleSpec", "garagePosition": )" +
                             std::to_string(position) + R"(, "model": "./Model", "body": "./Body"}]}]})";
    eng::scene::SourceText file{"measure.json", text};
    eng::scene::ContentTemplates templates(TAXI_CONTENT_DIR);
    auto built = eng::buildSceneFromText(f.engine, "Measure", -1, file, templates);
    // ASSERT_TRUE cannot be used here, since it returns nothing and this function returns a value;
    // hence the check and the separate early return.
    EXPECT_TRUE(built);
    if (!built) return {};
    eng::Scene& s = f.engine.setScene(std::move(built));
    eng::CarController& car = s.find("Car")->getComponent<eng::CarController>().need();
    eng::Input& in = f.engine.input();
    f.frames(60);  // settle on the springs

    Measured m;
    in.setKey(eng::Key::Up, true);
    int frames = 0;
    // The cap is 1800 frames, or 30 seconds, so a vehicle that never reaches 100 reports 30
    // instead of hanging the test.
    while (car.speedKmh() < 100 && frames < 60 * 30) {
        f.frames(1);
        ++frames;
    }
    // One frame is 1/60 s, so 300 frames read as 5.0 seconds and the result is no finer than a
    // frame.
    m.zeroTo100 = static_cast<float>(frames) / 60;
    // Up is still held, so the car goes on accelerating for another 1500 frames before its speed
    // is read.
    f.frames(60 * 25);
    m.topSpeed = car.speedKmh();
    // Back to 100, then the brake.
    in.setKey(eng::Key::Up, false);
    while (car.speedKmh() > 100) f.frames(1);
    in.setKey(eng::Key::Down, true);
    // Copied before the car brakes, as the start of the distance. The loop below stops at a
    // forward speed of 0.3, which leaves the last slow creep out of it.
    const eng::Vec3 from = s.find("Car")->position();
    while (car.forwardSpeed() > 0.3f) f.frames(1);
    m.brakeFrom100 = glm::length(s.find("Car")->position() - from);
    in.setKey(eng::Key::Down, false);
    return m;
}

// Neighbours in the list are compared, which relies on the rising price order. This engine serves
// just to read the list; the driving happens in the engines drive() makes.
TEST(Vehicles, LaterVehiclesAreFasterQuickerAndStopShorter) {
    EngineFixture f;
    const std::vector<game::VehicleInfo>& list = game::vehicleList(f.engine);
    ASSERT_EQ(list.size(), 8u);
    std::vector<Measured> all;
    std::printf("%-12s %9s %8s %9s %6s %6s\n", "vehicle", "top km/h", "0-100 s", "brake m", "grip", "kg");
    for (int i = 0; i < 8; ++i) {
        all.push_back(drive(i));
        const Measured& m = all.back();
        const game::VehicleInfo& v = list[static_cast<size_t>(i)];
        std::printf("%-12s %9.1f %8.2f %9.1f %6.2f %6.0f\n", v.name.c_str(), m.topSpeed, m.zeroTo100, m.brakeFrom100,
                    v.number("friction", 0), v.mass);
        // The tolerance is 5 percent of the listed speed, so a vehicle listed at 170 km/h may
        // measure 161.5 to 178.5.
        EXPECT_NEAR(m.topSpeed, v.number("maxSpeed", 0), 0.05f * v.number("maxSpeed", 0)) << v.name << " reaches its top speed";
    }
    for (size_t i = 1; i < all.size(); ++i) {
        // A step up must gain more than 3 km/h. Braking gets half a metre of slack instead: after
        // a vehicle that stops in 40.0 m, the next may take 40.5 m.
        EXPECT_GT(all[i].topSpeed, all[i - 1].topSpeed + 3) << list[i].name;
        EXPECT_LT(all[i].zeroTo100, all[i - 1].zeroTo100) << list[i].name;
        EXPECT_LE(all[i].brakeFrom100, all[i - 1].brakeFrom100 + 0.5f) << list[i].name;
    }
}

TEST(Vehicles, EachVehicleTakesItsModelPaintAndNumbers) {
    EngineFixture f;
    game::registerGameTypes();
    // The log outlives a single test, so older lines are dropped first; otherwise the last loop
    // could fail on them.
    eng::log().clearCaptured();
    eng::scene::SourceText file{"cars.json", R"({"objects": [{"template": "player_vehicles", "name": "Vehicles"}]})"};
    eng::scene::ContentTemplates templates(TAXI_CONTENT_DIR);
    auto built = eng::buildSceneFromText(f.engine, "Cars", -1, file, templates);
    ASSERT_TRUE(built);
    eng::Scene& s = f.engine.setScene(std::move(built));
    const std::vector<game::VehicleInfo>& list = game::vehicleList(f.engine);
    eng::GameObject& holder = *s.find("Vehicles");
    ASSERT_EQ(holder.children().size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        eng::GameObject& v = *holder.children()[i];
        // The vehicle is read while active and switched off again before the next one is switched
        // on.
        v.setActive(true);
        const game::VehicleInfo& info = list[i];
        EXPECT_EQ(v.getComponent<eng::RigidBody>()->mass, info.mass) << info.name;
        EXPECT_EQ(v.getComponent<eng::CarController>()->maxSpeed, info.number("maxSpeed", 0)) << info.name;
        const eng::MeshRenderer& body = *v.findChild("Model")->getComponent<eng::MeshRenderer>();
        EXPECT_EQ(body.material.color, info.color) << info.name;
        // Position 0 is one whole mesh. The others are split into a paint mesh and a Trim child,
        // so a model named "sport" needs "sport_paint" and "sport_trim", and the colour is checked
        // on the paint part.
        if (i == 0) {
            EXPECT_EQ(body.mesh, "taxi");
        } else {
            EXPECT_EQ(body.mesh, info.model + "_paint");
            EXPECT_EQ(v.findChild("Model")->findChild("Trim")->getComponent<eng::MeshRenderer>()->mesh, info.model + "_trim");
        }
        v.setActive(false);
    }
    for (const std::string& l : eng::log().captured()) EXPECT_EQ(l.find("[vehicles]"), std::string::npos) << l;
}

}  // namespace
