// The runtime's services as a scene sees them: a physics world only once something needs one,
// and a renderer that is always there (whose GUI pass records only what somebody draws).
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/script.h"
#include "support/engine_fixture.h"

namespace {

// Casts a ray straight down from a height of 5 on every tick. The call to physics() is itself what
// gives a scene without colliders its world.
class Prober : public eng::Script {
public:
    // Overwritten by each tick, so it tells only how the latest ray ended.
    bool hit = false;
    void tick() override {
        eng::RaycastHit h;
        hit = physics().raycast({0, 5, 0}, {0, -1, 0}, h);
    }
};

class Painter : public eng::Script {
public:
    // One draw call per GUI pass, which is why the tests below expect exactly one command after a
    // frame.
    void gui() override { engine().gui().drawTexture({0, 0, 10, 10}, "white"); }
};

TEST(Runtime, AScenesPhysicsWorldComesWithItsFirstColliderOrRayCast) {
    testing_support::EngineFixture f;
    eng::registerType<Prober>("RuntimeProber", true);
    f.frames(2);
    EXPECT_EQ(f.scene.physics(), nullptr) << "a scene with no colliders (a menu) has no world";

    // The world must exist as soon as the collider is added; no frame runs before the check.
    f.scene.createObject("Ground").addComponent<eng::BoxCollider>();
    ASSERT_NE(f.scene.physics(), nullptr);
    auto& prober = f.scene.createObject("Prober").addComponent<Prober>();
    f.frames(2);
    EXPECT_TRUE(prober.hit);

    eng::Scene& menu = f.engine.newScene("Menu");
    auto& asker = menu.createObject("Prober").addComponent<Prober>();
    f.frames(1);
    // False is also the starting value, so the check on the world below is what shows that the
    // script really cast its ray.
    EXPECT_FALSE(asker.hit);
    EXPECT_NE(menu.physics(), nullptr) << "a script's ray cast gets an (empty) world";
}

TEST(Runtime, HeadlessFramesDrawThroughTheRendererThatDrawsNothing) {
    testing_support::EngineFixture f;
    eng::Renderer& headless = f.engine.renderer();
    // Null does not leave the engine without a renderer: it goes back to the headless one it
    // started with.
    f.engine.setRenderer(nullptr);
    EXPECT_EQ(&f.engine.renderer(), &headless);
    f.frames(1);
}

TEST(Runtime, AGuiPassNobodyDrawsRecordsNothingUnlessAskedTo) {
    struct Drawing final : eng::Renderer {
        // Takes the count during the frame, when the commands are handed to the renderer.
        void render(eng::Scene&, const eng::ImmediateGui& gui) override { seen = gui.commands().size(); }
        size_t seen = 0;
    };
    testing_support::EngineFixture f;
    eng::registerType<Painter>("RuntimePainter", true);
    f.scene.createObject("Painter").addComponent<Painter>();
    f.frames(1);
    EXPECT_FALSE(f.engine.gui().recording());
    EXPECT_TRUE(f.engine.gui().commands().empty());
    f.engine.keepGuiCommands(true);
    f.frames(1);
    EXPECT_EQ(f.engine.gui().commands().size(), 1u);
    // Turned off again so that the drawing renderer is the only reason left to record.
    f.engine.keepGuiCommands(false);
    Drawing window;
    f.engine.setRenderer(&window);
    f.frames(1);
    EXPECT_EQ(window.seen, 1u) << "a renderer that draws gets the commands";
    // `window` is declared after the fixture and so destroyed before it; the engine has to let go
    // of the pointer first.
    f.engine.setRenderer(nullptr);
}

}  // namespace
