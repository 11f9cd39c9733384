// Rigid bodies: gravity on scaled time, kinematic holds, constraints, forces, clones, and runs
// that repeat bit for bit.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/runtime/engine.h"
#include "support/engine_fixture.h"
#include "support/physics_scene.h"

using namespace testing_support;
using eng::Vec3;

namespace {

// Boxes are placed in a small world, the engine runs a set number of frames, and transforms and
// velocities are compared with values worked out by hand. Each test builds its own EngineFixture,
// so none depends on another. Sixty frames make one second of unscaled time, on which the expected
// distances rest. Positions are set between frames, and the next frame carries them into the
// simulation. runScene serves the last test, which calls it twice and compares the raw results.
TEST(PhysicsBody, FallsOnScaledTimeOnly) {
    EngineFixture f;
    addGround(f.scene);
    eng::GameObject& crate = addBox(f.scene, "Crate", {0, 10, 0}, Vec3(1), 2);
    f.engine.setTimeScale(0);
    f.frames(30);
    EXPECT_EQ(crate.position().y, 10) << "at time scale 0 nothing moves";
    f.engine.setTimeScale(0.5f);
    f.frames(60);  // half a second of game time
    EXPECT_NEAR(crate.position().y, 10 - 0.5f * 9.81f * 0.25f, 0.1f);
    f.engine.setTimeScale(1);
    f.frames(180);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.05f);
    EXPECT_LT(glm::length(crate.getComponent<eng::RigidBody>()->velocity()), 0.05f);
}

TEST(PhysicsBody, KinematicHoldStopsDeadAndReleaseGoesOn) {
    EngineFixture f;
    eng::GameObject& puck = addBox(f.scene, "Puck", {0, 5, 0}, Vec3(1), 1);
    auto& body = *puck.getComponent<eng::RigidBody>();
    body.useGravity = false;
    body.setVelocity({0, 0, 10});
    f.frames(30);
    EXPECT_NEAR(puck.position().z, 5, 0.1f);

    body.setKinematic(true);
    EXPECT_EQ(body.velocity(), Vec3(0));
    const Vec3 held = puck.position();
    f.frames(30);
    EXPECT_EQ(puck.position(), held);

    puck.setPosition({0, 5, 20});  // a held body follows its transform
    // One frame runs while the body is still held, so the new transform is taken over before the
    // release. The jump of about 15 m must leave no speed behind; half a second at 10 m/s from z =
    // 20 then ends at 25.
    f.frames(1);
    body.setKinematic(false);
    EXPECT_EQ(body.velocity(), Vec3(0)) << "released at rest";
    body.setVelocity({0, 0, 10});
    f.frames(30);
    EXPECT_NEAR(puck.position().z, 25, 0.1f);
}

TEST(PhysicsBody, ConstraintsForcesAndTeleports) {
    EngineFixture f;
    eng::GameObject& sled = addBox(f.scene, "Sled", {0, 5, 0}, Vec3(1), 2);
    auto& body = *sled.getComponent<eng::RigidBody>();
    body.useGravity = false;
    body.setConstraints(eng::kFreezePositionX | eng::kFreezeRotation);
    f.frames(1);
    for (int i = 0; i < 60; ++i) {
        // The force is added again before each frame. 4 N on 2 kg gives 2 m/s after one second and
        // 0.5 * 2 * 1 = 1 m of travel, while the constraints must cancel the 10 N along x and the
        // spin.
        body.addForce({10, 0, 4});  // one second of 4 N along z on 2 kg
        body.setAngularVelocity({0, 90, 0});
        f.engine.frame();
    }
    EXPECT_NEAR(sled.position().x, 0, 1e-4f);
    EXPECT_NEAR(body.velocity().z, 2, 0.05f);
    EXPECT_NEAR(sled.position().z, 1, 0.05f);
    EXPECT_NEAR(glm::dot(sled.rotation(), eng::kIdentity), 1, 1e-5f);

    sled.setPosition({0, 50, 0});
    f.frames(1);
    EXPECT_NEAR(sled.position().y, 50, 1e-3f) << "moved by a script, it goes on from there";
    EXPECT_GT(sled.position().z, 0);
}

TEST(PhysicsBody, ClonesGetTheirOwnBodies) {
    EngineFixture f;
    addGround(f.scene);
    eng::GameObject& crate = addBox(f.scene, "Crate", {0, 3, 0}, Vec3(1), 2);
    // The crate goes through a step before it is cloned; the copy must still get backend data of
    // its own instead of sharing the crate's pointers.
    f.frames(1);
    eng::GameObject& copy = f.scene.instantiate(crate, {5, 6, 0}, eng::kIdentity);
    auto* a = crate.getComponent<eng::RigidBody>().get();
    auto* b = copy.getComponent<eng::RigidBody>().get();
    EXPECT_NE(a->backendData, b->backendData);
    EXPECT_NE(crate.getComponent<eng::Collider>()->backendData, copy.getComponent<eng::Collider>()->backendData);
    f.frames(240);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.05f);
    EXPECT_NEAR(copy.position().y, 0.5f, 0.05f);
    EXPECT_NEAR(copy.position().x, 5, 0.1f);
}

// A busy little scene: a tumbling pile, a driving car, a kinematic sweeper.
std::vector<float> runScene() {
    EngineFixture f;
    addGround(f.scene);
    std::vector<eng::GameObject*> watched;
    for (int i = 0; i < 12; ++i) {
        auto& b = addBox(f.scene, "Crate", {float(i % 3) * 0.6f, 1 + float(i) * 1.1f, float(i % 2) * 0.3f}, Vec3(1), 3);
        b.setEulerAngles({float(i) * 7, float(i) * 13, 0});
        watched.push_back(&b);
    }
    TestCar car = addCar(f.scene, {-10, 0, -20});
    car.car->control.throttle = 1;
    car.car->control.steer = 0.3f;
    watched.push_back(car.object);
    eng::GameObject& sweeper = addBox(f.scene, "Sweeper", {0, 0.5f, -5}, {6, 1, 0.5f}, 1);
    sweeper.getComponent<eng::RigidBody>()->setKinematic(true);
    for (int frame = 0; frame < 300; ++frame) {
        // The path depends on the frame number alone, so both runs push the pile in the same way.
        sweeper.setPosition({0, 0.5f, -5 + float(frame) * 0.03f});
        f.engine.frame();
    }
    std::vector<float> out;
    for (auto* o : watched) {
        const Vec3 p = o->position();
        const eng::Quat q = o->rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

TEST(PhysicsBody, TheSameRunGivesTheSameTransformsBitForBit) {
    const std::vector<float> a = runScene();
    const std::vector<float> b = runScene();
    ASSERT_EQ(a.size(), b.size());
    // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 would differ. The size check
    // must come first, since memcmp reads a.size() floats from both.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    // Index 1 is the first crate's y, which starts at 1 + 0 * 1.1 = 1.
    EXPECT_NE(a[1], 1.0f) << "the scene did move";
}

}  // namespace
