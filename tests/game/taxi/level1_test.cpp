// Level1 as shipped: the taxi job on the real physics, and the whole job played by the
// headless runner's autopilot.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/player_car_input.h"
#include "engine/scene/scene_loader.h"
#include "game/state/keys.h"
#include "support/taxi_fixture.h"
#include "support/temp_dir.h"

namespace {

using testing_support::framesIn;

struct Level1 : ::testing::Test {
    Level1() { eng::log().clearCaptured(); }
    testing_support::GameTypes types;
    testing_support::EngineFixture f;

    eng::Scene& load() {
        EXPECT_TRUE(eng::installContentScenes(f.engine, TAXI_CONTENT_DIR));
        EXPECT_TRUE(f.engine.loadSceneNow("Level1"));
        return *f.engine.scene();
    }
};

TEST_F(Level1, ThePickCatchesTheTaxiAtSpeedAndItsWalkersBoardBeforeItLeaves) {
    eng::Scene& scene = load();
    eng::GameObject& taxi = *scene.find(game::names::PlayerCar);
    eng::CarController& car = *taxi.getComponent<eng::CarController>();
    eng::RigidBody& body = *taxi.getComponent<eng::RigidBody>();
    taxi.getComponent<eng::PlayerCarInput>()->setEnabled(false);  // the test holds the pedal
    f.frames(30);

    float speed = 0;
    for (int i = 0; i < framesIn(10) && !body.isKinematic(); ++i) {
        speed = car.speedKmh();
        car.control = eng::CarControl{0, 1, 0, false};
        f.frames(1);
    }
    ASSERT_TRUE(body.isKinematic());
    EXPECT_GT(speed, 30);
    const eng::Vec3 caught = taxi.position();
    eng::GameObject& group = *scene.find("Passenger Group 1");
    EXPECT_EQ(taxi.getComponent<game::DriveScript>()->tempPassenger.get(), &group);

    int held = 0;
    while (body.isKinematic() && held < framesIn(20)) {
        car.control = eng::CarControl{0, 1, 0, false};
        f.frames(1);
        ++held;
        ASSERT_LT(glm::distance(taxi.position(), caught), 1e-3f) << "frame " << held;
    }
    EXPECT_EQ(held, framesIn(5));  // the pick clip's length
    for (eng::GameObject* walker : group.child(game::children::WalkerHolder)->children())
        EXPECT_FALSE(walker->activeSelf()) << walker->name() << " never reached its door";
    EXPECT_FALSE(scene.findPath("NewCar_Lighting/Body")->getComponent<eng::Collider>()->isTrigger());
    EXPECT_EQ(testing_support::TaxiJob::errorLines(), 0);
}

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool hasComponent(const eng::Json& object, const std::string& type) {
    for (const auto& c : object["components"])
        if (c["type"] == type) return true;
    return false;
}

TEST(Level1Run, TheAutopilotServesEveryGroupAndLeavesNoWalkerBehind) {
    testing_support::TempDir dir;
    const std::string dump = dir.file("dump.json");
    const std::string cmd = quoted(TAXI_BINARY) + " --headless --quiet --scene Level1 --autopilot --frames 20000" +
                            " --dump " + quoted(dump) + " --prefs " + quoted(dir.file("prefs.sqlite")) +
                            " --log " + quoted(dir.file("run.log"));
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::ifstream in(dump);
    ASSERT_TRUE(in) << "no dump written";
    const eng::Json state = eng::Json::parse(in, nullptr, false);
    ASSERT_TRUE(state.is_object());

    int groups = 0;
    for (const auto& o : state["objects"]) {
        EXPECT_FALSE(hasComponent(o, "PassengerExitAI")) << o["path"] << " is still there";
        if (!hasComponent(o, "Passenger")) continue;
        ++groups;
        EXPECT_FALSE(o["active"].get<bool>()) << o["path"] << " still shows";
    }
    EXPECT_GE(groups, 3);
    const eng::Json& prefs = state["prefs"];
    EXPECT_EQ(prefs.value(std::string(game::keys::Earning), -1), game::HudCameraScript::kFare * groups);
    EXPECT_EQ(prefs.value(std::string(game::keys::Passenger), -1), groups);

    bool finished = false;
    for (const auto& line : state["log"]) {
        const std::string l = line.get<std::string>();
        EXPECT_EQ(l.find("error:"), std::string::npos) << l;
        if (l.find("the autopilot finished") != std::string::npos) finished = true;
    }
    EXPECT_TRUE(finished) << "the run ended at frame " << state["frame"] << " before the job was done";
}

}  // namespace
