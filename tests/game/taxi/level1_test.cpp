// Level1 as shipped: the taxi job on the real physics, and the whole job played by the
// headless runner's autopilot.
#include <gtest/gtest.h>

#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/player_car_input.h"
#include "engine/scene/scene_loader.h"
#include "game/state/keys.h"
#include "game/taxi/level_autopilot.h"
#include "support/taxi_fixture.h"
#include "support/level_run.h"
#include "support/temp_dir.h"
#include "support/taxi_promises.h"

namespace {

using testing_support::framesIn;

// Loads the real Level1 content and follows the taxi job through its visible effects. The first
// test drives by hand into a pickup and measures the hold; the second lets the autopilot play and
// times each hold and release frame by frame; the third runs the level through runLevel() and
// inspects the state it dumps. In the first two, a kinematic taxi body is the sign that the taxi
// is held, and the moments it changes mark the start and end of a stop.
struct Level1 : ::testing::Test {
    // Captured lines outlive a single test, so they are cleared first to keep earlier errors out
    // of this test's count.
    Level1() { eng::log().clearCaptured(); }
    testing_support::GameTypes types;
    testing_support::EngineFixture f;

    eng::Scene& load() {
        // The content's scenes have to be installed before one can be loaded by name.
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
    // The time limit ends the loop if no pick happens, and the assertion after it then reports
    // that.
    for (int i = 0; i < framesIn(10) && !body.isKinematic(); ++i) {
        // Read before the frame runs, so it keeps the speed from just before the catch rather than
        // that of a held taxi.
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
        // The throttle stays down during the hold, so the position check proves that the hold wins
        // over the pedal.
        car.control = eng::CarControl{0, 1, 0, false};
        f.frames(1);
        ++held;
        ASSERT_LT(glm::distance(taxi.position(), caught), 1e-3f) << "frame " << held;
    }
    EXPECT_EQ(held, framesIn(2));  // the pick clip's length, timed to the walk from the stop to the door
    for (eng::GameObject* walker : group.child(game::children::WalkerHolder)->children())
        EXPECT_FALSE(walker->activeSelf()) << walker->name() << " never reached its door";
    EXPECT_FALSE(scene.findPath("Player/Vehicles/NewCar_Lighting/Body")->getComponent<eng::Collider>()->isTrigger());
    EXPECT_EQ(testing_support::TaxiJob::errorLines(), 0);
}

// Under the autopilot: every pick lets the taxi go soon after its walkers are in, and after every
// drop the chase camera is back behind the taxi within about a second of the release.
TEST_F(Level1, PicksEndSoonAfterBoardingAndTheCameraSwingsBackAfterADrop) {
    eng::Scene& scene = load();
    ASSERT_TRUE(game::attachLevelAutopilot(f.engine));
    eng::GameObject& taxi = *scene.find(game::names::PlayerCar);
    const game::DriveScript& drive = *taxi.getComponent<game::DriveScript>();
    const eng::RigidBody& body = *taxi.getComponent<eng::RigidBody>();
    const eng::GameObject& camera = *scene.find("Main Camera");
    // A walker goes inactive once it is in, so boarding is complete when none is active. This
    // dereferences tempPassenger, so call it only once a pick has set it.
    const auto boarded = [&] {
        for (const eng::GameObject* w : drive.tempPassenger->child(game::children::WalkerHolder)->children())
            if (w->activeSelf()) return false;
        return true;
    };
    // -1 means not yet: boardedAt until the walkers are in, sinceDrop while no release is being
    // timed.
    int picks = 0, drops = 0, heldFor = 0, boardedAt = -1, sinceDrop = -1;
    bool wasHeld = false, atPickup = false;
    for (int i = 0; i < framesIn(150) && drops < 3; ++i) {
        f.frames(1);
        const bool held = body.isKinematic();
        if (held && !wasHeld) {
            // Decided once, as the hold begins: a passenger script that is already marked reached
            // means a drop, while an unset or unreached one means a pickup.
            atPickup = !drive.passengerScript || !drive.passengerScript->isReached;
            heldFor = 0;
            boardedAt = -1;
        }
        if (held) ++heldFor;
        // The order of conditions matters: boarded() is evaluated only during a pickup hold, and
        // only until the first frame that finds the walkers in.
        if (held && atPickup && boardedAt < 0 && boarded()) boardedAt = heldFor;
        if (!held && wasHeld && atPickup) {
            ++picks;
            ASSERT_GE(boardedAt, 0) << "released before the walkers were in";
            // Both counts start at the catch. Boarded at frame 100 and released after 120 leaves
            // 20, within the 48 frames that 0.8 s makes at 60 frames a second.
            EXPECT_LE(heldFor - boardedAt, framesIn(0.8)) << "held " << heldFor << " frames, boarded at " << boardedAt;
        }
        if (!held && wasHeld && !atPickup) sinceDrop = 0;
        // The release frame itself counts as 1, because the counter is set to 0 just above and
        // raised here in the same pass.
        if (sinceDrop >= 0 && ++sinceDrop == framesIn(1.2)) {
            ++drops;
            sinceDrop = -1;
            // A local yaw of 0 means the camera target is lined up with the taxi again; the camera
            // gets 15 degrees of slack because it trails that target.
            EXPECT_NEAR(drive.CameraTarget->localEulerAngles().y, 0, 1e-3);
            EXPECT_LT(std::abs(eng::deltaAngle(camera.eulerAngles().y, taxi.eulerAngles().y)), 15) << "drop " << drops;
        }
        wasHeld = held;
    }
    EXPECT_EQ(picks, 3);
    EXPECT_EQ(drops, 3);
}

TEST(Level1Run, TheAutopilotServesEveryGroupBeforeTheFinish) {
    testing_support::TempDir dir;
    const testing_support::LevelRun run = testing_support::runLevel(dir, "Level1", 20000);
    EXPECT_EQ(run.exitCode, 0);
    const eng::Json& state = run.state;
    // Fatal, because the lookups below need an object to read from.
    ASSERT_TRUE(state.is_object()) << "no dump written";

    int groups = 0;
    // (The last exit walker may still be on its way: the level ends at the finish.)
    for (const auto& o : state["objects"]) {
        if (!testing_support::hasComponent(o, "Passenger")) continue;
        ++groups;
        EXPECT_FALSE(o["active"].get<bool>()) << o["path"] << " still shows";
    }
    // Without a minimum, a dump with no groups would satisfy the checks on hidden groups and
    // earnings.
    EXPECT_GE(groups, 3);
    const eng::Json& prefs = state["prefs"];
    // The -1 default makes a key that was never saved fail the comparison. Three groups must give
    // three fares.
    EXPECT_EQ(prefs.value(std::string(game::keys::Earning), -1), testing_support::kPromisedFare * groups);
    EXPECT_EQ(prefs.value(std::string(game::keys::Passenger), -1), groups);
    // Reports each logged error as its own failure, with its text.
    for (const std::string& e : run.errors()) ADD_FAILURE() << e;
    EXPECT_GT(run.finishedAt(), 0) << "the run ended at frame " << state["frame"] << " before the job was done";
}

}  // namespace
