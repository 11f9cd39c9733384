// The chase camera behind the taxi's camera target.
#include <gtest/gtest.h>

#include "game/controls/SmoothFollowCSharp.h"
#include "game/game.h"
#include "game/state/contract.h"
#include "support/engine_fixture.h"

namespace {

struct ChaseCamera {
    explicit ChaseCamera(double step = 1.0 / 60.0)
        : engine(config(step), fx.platform, *fx.prefs), scene(engine.newScene()) {
        target = &scene.createObject("CameraTarget");
        target->setTag(std::string(game::tags::CameraTarget));
        camera = &scene.createObject("Main Camera");
        follow = &camera->addComponent<game::SmoothFollowCSharp>();
    }
    static eng::EngineConfig config(double step) {
        game::registerGameTypes();
        eng::EngineConfig c;
        c.stepSeconds = step;
        return c;
    }
    /// Puts the camera where the follow would hold it at `yaw` and `y`.
    void place(float yaw, float y) {
        camera->setPosition(target->position() - (eng::euler(0, yaw, 0) * eng::axis::forward) * follow->distance);
        camera->setPosition({camera->position().x, y, camera->position().z});
        camera->lookAt(target->position());
    }
    float yaw() const { return camera->eulerAngles().y; }
    float horizontalDistance() const {
        eng::Vec3 d = camera->position() - target->position();
        d.y = 0;
        return glm::length(d);
    }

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
    for (int i = 0; i < 240; ++i) {
        c.engine.frame();
        const float yaw = c.yaw();
        // Never anywhere near the far side of the circle.
        EXPECT_TRUE(yaw >= 349.9f || yaw <= 10.01f) << yaw;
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
    EXPECT_NEAR(smooth.yaw(), 90 * smooth.follow->rotationDamping / 60, 1e-2);
    EXPECT_NEAR(smooth.camera->position().y, smooth.follow->height * smooth.follow->heightDamping / 60, 1e-4);

    ChaseCamera jump(0.5);  // damping x dt above 1
    jump.target->setPosition({5, 2, 5});
    jump.target->setEulerAngles({0, 90, 0});
    jump.place(0, 0);
    jump.engine.frame();
    EXPECT_NEAR(jump.yaw(), 90, 1e-2);
    EXPECT_NEAR(jump.camera->position().y, 2 + jump.follow->height, 1e-4);
    EXPECT_NEAR(jump.camera->position().x, 5 - jump.follow->distance, 1e-3);
}

TEST(ChaseCameraTest, PausedKeepsYawAndHeightButTakesANewDistanceAtOnce) {
    ChaseCamera c;
    c.target->setEulerAngles({0, 90, 0});
    c.place(30, 4);
    c.engine.setTimeScale(0);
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

}  // namespace
