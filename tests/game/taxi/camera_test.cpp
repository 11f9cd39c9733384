// The chase camera behind the taxi's camera target.
#include <gtest/gtest.h>

#include "game/controls/SmoothFollowCSharp.h"
#include "game/game.h"
#include "game/state/contract.h"
#include "support/engine_fixture.h"
#include "support/physics_scene.h"

namespace {

// Steps a small scene of one tagged target and one camera carrying the follow script, and checks
// the camera's yaw, height and distance after whole engine frames. A test poses the target, calls
// place() to choose where the camera starts, runs engine.frame(), then reads the result through
// yaw() and horizontalDistance(). place() works from the target's current position, so the target
// has to be moved before it. The fixture never hands the target to the script: the tag alone
// connects them.
struct ChaseCamera {
    explicit ChaseCamera(double step = 1.0 / 60.0)
        : engine(config(step), fx.platform, *fx.prefs), scene(engine.newScene()) {
        target = &scene.createObject("CameraTarget");
        target->setTag(std::string(game::tags::CameraTarget));
        camera = &scene.createObject("Main Camera");
        follow = &camera->addComponent<game::SmoothFollowCSharp>();
    }
    // Runs while the engine's constructor arguments are evaluated, so the game's types are
    // registered before the engine and its scene exist.
    static eng::EngineConfig config(double step) {
        game::registerGameTypes();
        eng::EngineConfig c;
        c.stepSeconds = step;
        return c;
    }
    /// Puts the camera where the follow would hold it at `yaw` and `y`.
    void place(float yaw, float y) {
        // Turns the forward axis by `yaw` and steps back along it: with yaw 0, a distance of 6 and
        // the target at the origin, the camera lands at z = -6.
        camera->setPosition(target->position() - (eng::euler(0, yaw, 0) * eng::axis::forward) * follow->distance);
        // `y` is a world height, not an offset above the target, and replaces the one the line
        // above gave.
        camera->setPosition({camera->position().x, y, camera->position().z});
        camera->lookAt(target->position());
    }
    float yaw() const { return camera->eulerAngles().y; }
    float horizontalDistance() const {
        eng::Vec3 d = camera->position() - target->position();
        // Height is smoothed separately, so it is left out of the distance.
        d.y = 0;
        return glm::length(d);
    }

    // Declared before the engine because members are built in this order and the engine takes its
    // platform and prefs from here.
    testing_support::EngineFixture fx;
    eng::Engine engine;
    eng::Scene& scene;
    eng::GameObject* target = nullptr;
    eng::GameObject* camera = nullptr;
    game::SmoothFollowCSharp* follow = nullptr;
};

TEST(ChaseCameraTest, TurnsTheShortWayRoundThroughZero) {
    ChaseCamera c;
    c.target->setEulerAngles({0, 10, 0});
    c.place(350, c.follow->height);
    float previous = 350;
    // From 350 to 10 is 20 degrees through zero, against 340 the other way; 240 frames at 1/60 s
    // give the turn four seconds to settle.
    for (int i = 0; i < 240; ++i) {
        c.engine.frame();
        const float yaw = c.yaw();
        // Never anywhere near the far side of the circle.
        EXPECT_TRUE(yaw >= 349.9f || yaw <= 10.01f) << yaw;
        // The signed difference handles the wrap: 359 to 1 counts as +2, so a negative value means
        // the camera turned back.
        EXPECT_GE(eng::deltaAngle(previous, yaw), -1e-3f);
        previous = yaw;
    }
    EXPECT_NEAR(c.yaw(), 10, 0.05);
    EXPECT_NEAR(c.horizontalDistance(), c.follow->distance, 1e-3);
}

TEST(ChaseCameraTest, SmoothsAtTheDampingRateAndSnapsOnALongFrame) {
    ChaseCamera smooth;
    smooth.target->setEulerAngles({0, 90, 0});
    smooth.place(0, 0);
    smooth.engine.frame();
    // One frame covers the fraction damping x dt of the gap; a damping of 3, for example, would
    // turn 90 x 3 / 60 = 4.5 degrees.
    EXPECT_NEAR(smooth.yaw(), 90 * smooth.follow->rotationDamping / 60, 1e-2);
    EXPECT_NEAR(smooth.camera->position().y, smooth.follow->height * smooth.follow->heightDamping / 60, 1e-4);

    ChaseCamera jump(0.5);  // damping x dt above 1
    jump.target->setPosition({5, 2, 5});
    jump.target->setEulerAngles({0, 90, 0});
    jump.place(0, 0);
    jump.engine.frame();
    // The fraction stops at 1, so the camera lands on the wanted yaw and height instead of
    // overshooting them.
    EXPECT_NEAR(jump.yaw(), 90, 1e-2);
    EXPECT_NEAR(jump.camera->position().y, 2 + jump.follow->height, 1e-4);
    // At yaw 90 the target faces +x, so behind it is the target's x of 5 less the distance.
    EXPECT_NEAR(jump.camera->position().x, 5 - jump.follow->distance, 1e-3);
}

TEST(ChaseCameraTest, PausedKeepsYawAndHeightButTakesANewDistanceAtOnce) {
    ChaseCamera c;
    c.target->setEulerAngles({0, 90, 0});
    c.place(30, 4);
    // With no game time passing the smoothed fraction is 0, which holds yaw and height although
    // the target's yaw is 90.
    c.engine.setTimeScale(0);
    // Changed after place(), so the camera starts at the old distance and the frame itself has to
    // apply the new one, without smoothing.
    c.follow->distance = 12;
    c.engine.frame();
    EXPECT_NEAR(c.yaw(), 30, 1e-2);
    EXPECT_NEAR(c.camera->position().y, 4, 1e-4);
    EXPECT_NEAR(c.horizontalDistance(), 12, 1e-3);
}

TEST(ChaseCameraTest, FollowsWhicheverObjectCarriesTheTagAndWaitsWhenNoneDoes) {
    ChaseCamera c;
    c.place(0, c.follow->height);
    c.engine.frame();
    c.target->setTag("Untagged");
    const eng::Vec3 held = c.camera->position();
    // The move makes a follow that clung to its earlier target show up as a changed camera
    // position.
    c.target->setPosition({50, 0, 0});
    c.engine.frame();
    EXPECT_EQ(c.camera->position(), held);
    eng::GameObject& other = c.scene.createObject("Other target");
    other.setTag(std::string(game::tags::CameraTarget));
    other.setPosition({0, 0, 100});
    c.engine.frame();
    EXPECT_EQ(c.follow->target.get(), &other);
    const eng::Vec3 behind = c.camera->position() - other.position();
    EXPECT_NEAR(glm::length(eng::Vec3(behind.x, 0, behind.z)), c.follow->distance, 1e-3);
}

TEST(ChaseCameraTest, AWallBehindTheTargetPullsTheCameraInFrontOfItAndItEasesBackOut) {
    ChaseCamera c;
    c.place(0, c.follow->height);
    // A wall 3 m behind the target, across the camera's line; a trigger and a moving box nearer
    // still do not count.
    eng::GameObject& wall = testing_support::addBox(c.scene, "Wall", {0, 1, -3}, {20, 6, 0.5f});
    testing_support::addBox(c.scene, "Marker", {0, 1, -1.5f}, {4, 4, 0.2f}).getComponent<eng::BoxCollider>()->setTrigger(true);
    testing_support::addBox(c.scene, "Traffic", {0, 1, -2}, {1, 1, 0.2f}, 1000)
        .getComponent<eng::RigidBody>()->setKinematic(true);
    c.engine.frame();
    const eng::Vec3 away = c.camera->position() - c.target->position();
    // Along the slanted ray the wall's face (z = -2.75) lies 2.75 x 6.185 / 6 m away; the camera
    // keeps its gap in front of it.
    const float toWall = 2.75f * std::hypot(6.0f, 1.5f) / 6.0f;
    EXPECT_NEAR(glm::length(away), toWall - game::SmoothFollowCSharp::kWallGap, 0.02f);
    EXPECT_GT(c.camera->position().z, -2.75f) << "inside or behind the wall";
    EXPECT_LT(away.z, 0);  // still behind the target, looking at it

    wall.setActive(false);
    c.engine.frame();
    const float first = glm::length(c.camera->position() - c.target->position());
    // One frame after the wall goes, the camera must still be far short of its full 6.185.
    EXPECT_LT(first, 3.0f);  // no jump back out
    for (int i = 0; i < 120; ++i) c.engine.frame();
    EXPECT_NEAR(c.horizontalDistance(), c.follow->distance, 1e-3);
}

}  // namespace
