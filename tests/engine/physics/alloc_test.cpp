// Steady play makes no heap allocation in the physics: not per step, not per ray cast, not per
// event check (counted through operator new and Bullet's own allocator).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/runtime/engine.h"
#include "support/alloc_counter.h"
#include "support/engine_fixture.h"
#include "support/physics_scene.h"

using namespace testing_support;
using eng::Vec3;

namespace {

// Traffic-style look-ahead: three rays from inside the car every frame.
class LookAhead : public eng::Script {
public:
    int hits = 0;
    void tick() override {
        eng::RaycastHit hit;
        const Vec3 p = self().position() + Vec3(0, 0.8f, 0);
        for (float side : {-0.3f, 0.0f, 0.3f})
            if (physics().raycast(p, self().forward() + self().right() * side, hit, 8)) ++hits;
        if (physics().raycast(p, -self().up(), hit)) ++hits;
    }
};

// Walks in a circle by its transform.
class Walker : public eng::Script {
public:
    Vec3 centre{0};
    float phase = 0;
    void tick() override {
        phase += deltaTime();
        self().setPosition(centre + Vec3(std::cos(phase), 0, std::sin(phase)) * 2.0f);
    }
};

TEST(PhysicsAllocation, SteadyStepsRayCastsAndEventChecksAllocateNothing) {
    eng::registerType<LookAhead>("PhysicsAllocLookAhead", true);
    eng::registerType<Walker>("PhysicsAllocWalker", true);
    EngineFixture f;
    addGround(f.scene, 1000);
    for (int i = 0; i < 200; ++i) addBox(f.scene, "House", {30.0f + float(i % 10) * 8, 4, float(i / 10) * 8 - 80}, {5, 8, 5});
    for (int i = 0; i < 6; ++i) addBox(f.scene, "Crate", {-20, 0.5f, float(i) * 3}, Vec3(1), 5);
    eng::GameObject& zone = addBox(f.scene, "Zone", {-40, 1, 0}, {10, 2, 10});
    zone.getComponent<eng::Collider>()->setTrigger(true);
    std::vector<std::string> log;
    addRecorder(zone, log);
    for (int i = 0; i < 8; ++i) {
        eng::GameObject& w = addBox(f.scene, "Walker", {-40, 1, 0}, {0.5f, 1.8f, 0.5f}, 70);
        w.getComponent<eng::RigidBody>()->setKinematic(true);
        auto& walk = w.addComponent<Walker>();
        walk.centre = {-40, 1, 0};
        walk.phase = float(i);
    }
    TestCar car = addCar(f.scene, {0, 0, -300});
    car.car->setTopSpeed(40);
    car.car->control.throttle = 1;
    auto& eyes = car.object->addComponent<LookAhead>();

    f.frames(240);  // warm up: every pair and list has been made and sized
    const long before = testing_support::allocationCount();
    const uint64_t bulletBefore = eng::physicsBackendAllocationCount();
    f.frames(120);
    EXPECT_EQ(testing_support::allocationCount() - before, 0);
    EXPECT_EQ(eng::physicsBackendAllocationCount() - bulletBefore, 0u);
    EXPECT_GT(car.car->speedKmh(), 35) << "the car was driving";
    EXPECT_GT(eyes.hits, 0);
    EXPECT_EQ(log.size(), 8u) << "each walker entered the zone once";
}

}  // namespace
