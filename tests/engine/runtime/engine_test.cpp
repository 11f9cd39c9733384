// The runtime's services as a scene sees them: a physics world only once something needs one,
// and a renderer that is always there.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/runtime/script.h"
#include "support/engine_fixture.h"

namespace {

class Prober : public eng::Script {
public:
    bool hit = false;
    void tick() override {
        eng::RaycastHit h;
        hit = physics().raycast({0, 5, 0}, {0, -1, 0}, h);
    }
};

TEST(Runtime, AScenesPhysicsWorldComesWithItsFirstColliderOrRayCast) {
    testing_support::EngineFixture f;
    eng::registerType<Prober>("RuntimeProber", true);
    f.frames(2);
    EXPECT_EQ(f.scene.physics(), nullptr) << "a scene with no colliders (a menu) has no world";

    f.scene.createObject("Ground").addComponent<eng::BoxCollider>();
    ASSERT_NE(f.scene.physics(), nullptr);
    auto& prober = f.scene.createObject("Prober").addComponent<Prober>();
    f.frames(2);
    EXPECT_TRUE(prober.hit);

    eng::Scene& menu = f.engine.newScene("Menu");
    auto& asker = menu.createObject("Prober").addComponent<Prober>();
    f.frames(1);
    EXPECT_FALSE(asker.hit);
    EXPECT_NE(menu.physics(), nullptr) << "a script's ray cast gets an (empty) world";
}

TEST(Runtime, HeadlessFramesDrawThroughTheRendererThatDrawsNothing) {
    testing_support::EngineFixture f;
    eng::Renderer& headless = f.engine.renderer();
    f.engine.setRenderer(nullptr);
    EXPECT_EQ(&f.engine.renderer(), &headless);
    f.frames(1);
}

}  // namespace
