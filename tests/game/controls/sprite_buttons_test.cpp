// Sprite buttons' pressed look, screen fitting of 800 x 480 layouts and the reference-screen
// helpers.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "game/controls/BtnScript.h"
#include "game/controls/HudBtnScript.h"
#include "game/controls/Multires.h"
#include "game/controls/MultiresolutionObject.h"
#include "game/controls/Utils.h"
#include "game/controls/screen_fit.h"
#include "game/game.h"
#include "support/engine_fixture.h"

namespace {

using testing_support::EngineFixture;

// --- screen fitting ---------------------------------------------------------------------------------

TEST(ScreenFit, StretchFollowsTheAspectAndLeavesHeightsAlone) {
    // The factor is the screen's aspect divided by that of the 800 x 480 layout: 1440 / 720 = 2,
    // and 2 / 1.6667 = 1.2. A screen of the same shape gives 1 whatever its size, and a squarer
    // one such as 1024 x 768 gives less than 1, so sprites get narrower.
    struct Case {
        glm::ivec2 screen;
        float factor;
    } cases[] = {{{800, 480}, 1}, {{1000, 600}, 1}, {{1280, 720}, 1.0666667f}, {{1920, 1080}, 1.0666667f},
                 {{1440, 720}, 1.2f}, {{2400, 1080}, 1.3333333f}, {{1024, 768}, 0.8f}};
    game::registerGameTypes();
    for (const Case& c : cases) {
        EXPECT_NEAR(game::widthStretch(static_cast<float>(c.screen.x), static_cast<float>(c.screen.y)), c.factor, 1e-5f);
        EngineFixture f;
        f.platform.setScreenSize(c.screen);
        // Starts in portrait, so the orientation check after the frame shows that the script
        // itself turned the screen.
        f.platform.setOrientation(eng::Orientation::Portrait);
        // Runs both fitting scripts through the same checks, as they must stretch a sprite alike.
        for (bool pub : {false, true}) {
            eng::GameObject& o = f.scene.createObject("Sprite");
            o.setLocalScale({2, 3, 4});
            o.setLocalPosition({10, 20, 30});
            if (pub) o.addComponent<game::MultiresolutionObject>().x = 1234;
            else o.addComponent<game::Multires>();
            f.frames(1);
            EXPECT_NEAR(o.localScale().x, 2 * c.factor, 1e-4f) << c.screen.x << "x" << c.screen.y;
            EXPECT_NEAR(o.localPosition().x, 10 * c.factor, 1e-4f);
            EXPECT_EQ(o.localScale().y, 3);
            EXPECT_EQ(o.localScale().z, 4);
            EXPECT_NEAR(o.localPosition().y, 20, 1e-5f);
            EXPECT_NEAR(o.localPosition().z, 30, 1e-5f);
            EXPECT_EQ(f.platform.orientation(), eng::Orientation::LandscapeLeft);
            if (pub) {
                EXPECT_EQ(o.getComponent<game::MultiresolutionObject>()->x, 800) << "scene values have no effect";
            }
            // A second frame must not stretch again: at a factor of 1.2 the width would go from
            // 2.4 to 2.88.
            f.frames(1);
            EXPECT_NEAR(o.localScale().x, 2 * c.factor, 1e-4f) << "fitted once";
        }
    }
}

TEST(ScreenFit, AScreenWithoutAreaLeavesTheSpriteAsLaidOut) {
    game::registerGameTypes();
    EngineFixture f;
    eng::log().clearCaptured();
    f.platform.setScreenSize({0, 0});
    eng::GameObject& o = f.scene.createObject("Sprite");
    o.setLocalScale({2, 1, 1});
    o.addComponent<game::Multires>();
    f.frames(2);
    EXPECT_EQ(o.localScale().x, 2);
    // Two frames have run but only one line is logged, so the bad size is not reported on every
    // frame.
    EXPECT_EQ(eng::log().captured().size(), 1u);
    f.platform.setScreenSize({1440, 720});
    game::MultiresolutionObject::MultiScaleX(o);
    EXPECT_EQ(o.localPosition().x, 0) << "the position stretch alone, of an object at 0";
}

// Each axis is scaled by itself from the 800 x 480 reference: 400 / 800 * 1920 = 960 across and
// 120 / 480 * 1080 = 270 in height.
TEST(ScreenFit, ReferenceCoordinatesInPixels) {
    EngineFixture f;
    f.platform.setScreenSize({1920, 1080});
    EXPECT_FLOAT_EQ(game::Utils::getX(f.engine, 400), 960);
    EXPECT_FLOAT_EQ(game::Utils::getY(f.engine, 120), 270);
    EXPECT_FLOAT_EQ(game::Utils::getX(f.engine, 800), 1920);
    f.engine.onBeforeFrame = [&] { f.engine.input().setKey(eng::Key::Escape, true); };
    f.frames(1);
    f.engine.onBeforeFrame = nullptr;
    EXPECT_TRUE(game::Utils::isBackKeyPressed(f.engine));
    // The key is still down in this frame, since no release was sent, so the result shows that
    // holding it does not count as another press.
    f.frames(1);
    EXPECT_FALSE(game::Utils::isBackKeyPressed(f.engine)) << "only on the frame it goes down";
}

// --- sprite buttons ---------------------------------------------------------------------------------

struct Buttons : ::testing::Test {
    // Places the main camera that BtnScript looks through. The pixel positions used by the tests
    // depend on this screen size and on the camera standing at the origin.
    Buttons() {
        game::registerGameTypes();
        f.platform.setScreenSize({800, 480});
        eng::GameObject& cam = f.scene.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.addComponent<eng::Camera>();  // at the origin, looking along +Z
    }
    /// A 1 m button `z` metres ahead, `x` to the side, with its sprite and script.
    template <class Script>
    Script& button(const char* name, float x, float z) {
        eng::GameObject& o = f.scene.createObject(name);
        o.setPosition({x, 0, z});
        // A press is matched to whatever collider lies under the pointer, so the button needs one
        // of its own to be hit.
        o.addComponent<eng::BoxCollider>().size = eng::Vec3(1, 1, 0.1f);
        o.addComponent<eng::SpriteRenderer>().picture = "button";
        auto& s = o.addComponent<Script>();
        s.normalBtnSprite = "button";
        s.pressBtnSprite = "button_round";
        return s;
    }
    static const std::string& picture(const eng::Component& s) {
        return s.gameObject().getComponent<eng::SpriteRenderer>()->picture;
    }
    void frame(std::function<void(eng::Input&)> input) {
        f.engine.onBeforeFrame = [&, input] { input(f.engine.input()); };
        f.engine.frame();
        f.engine.onBeforeFrame = nullptr;
    }
    /// The pixel where a point 5 m ahead and `x` to the side appears (fov 60, 800 x 480).
    static eng::Vec2 at(float x) { return {400 + x / (5 * std::tan(glm::radians(30.0f))) * 240, 240}; }
    EngineFixture f;
};

TEST_F(Buttons, APressMovingToAnotherButtonLeavesNeitherPressed) {
    auto& a = button<game::BtnScript>("A", -1.5f, 5);
    auto& b = button<game::BtnScript>("B", 1.5f, 5);
    f.frames(1);
    // At 5 m half the screen height covers 5 * tan(30) = 2.89 m, so the button at -1.5 appears 1.5
    // / 2.89 * 240 = 125 pixels left of the middle, near x = 275.
    frame([](eng::Input& in) { in.pointerPress(at(-1.5f)); });
    EXPECT_EQ(picture(a), "button_round");
    EXPECT_EQ(picture(b), "button");
    EXPECT_EQ(a.hit.object.get(), &a.gameObject());
    frame([](eng::Input& in) { in.pointerMove(at(1.5f)); });
    EXPECT_EQ(picture(a), "button_round") << "pressed until the release";
    EXPECT_EQ(picture(b), "button") << "moving onto a button is no press";
    frame([](eng::Input& in) { in.pointerRelease(at(1.5f)); });
    EXPECT_EQ(picture(a), "button");
    EXPECT_EQ(picture(b), "button");

    // A press on nothing changes nothing; a release anywhere resets every button.
    frame([](eng::Input& in) { in.pointerPress({20, 20}); });
    EXPECT_EQ(picture(a), "button");
    // Set by hand, to show that a release also resets a button that was neither pressed nor under
    // the pointer.
    f.engine.scene()->find("B")->getComponent<eng::SpriteRenderer>()->picture = "button_round";
    frame([](eng::Input& in) { in.pointerRelease({20, 20}); });
    EXPECT_EQ(picture(b), "button");
}

TEST_F(Buttons, SomethingNearerBlocksThePress) {
    auto& a = button<game::BtnScript>("A", 0, 8);
    eng::GameObject& wall = f.scene.createObject("Glass");
    wall.setPosition({0, 0, 4});
    wall.addComponent<eng::BoxCollider>().size = eng::Vec3(3, 3, 0.1f);
    f.frames(1);
    frame([](eng::Input& in) { in.pointerPress({400, 240}); });
    EXPECT_EQ(picture(a), "button");
    // The hit keeps the nearest object, here the wall at 4 m, and the button at 8 m compares it
    // with itself to decide whether it was pressed.
    EXPECT_EQ(a.hit.object.get(), &wall);
}

TEST_F(Buttons, HudButtonFollowsThePointerThroughItsOwnCamera) {
    // The HUD camera stands 100 m to the side, with its own button in front of it; the main
    // camera sees a scene button at the same spot on the screen.
    eng::GameObject& hudCam = f.scene.createObject("Hud Camera");
    hudCam.setPosition({100, 0, 0});
    auto& cam = hudCam.addComponent<eng::Camera>();
    cam.depth = 1;
    // It stands 5 m in front of the HUD camera, just as the scene button stands 5 m in front of
    // the main one. Both therefore appear at the middle of the screen, and one press at (400, 240)
    // reaches each through its own camera.
    auto& hud = button<game::HudBtnScript>("Hud Button", 100, 5);
    // Has to be set for each HUD button, because this script looks through the camera given here
    // and not through the main one.
    hud.hudCamera = &cam;
    auto& scene = button<game::BtnScript>("Scene Button", 0, 5);
    auto& unseen = button<game::BtnScript>("Unseen", 100, 6);  // behind the HUD button, seen only by the HUD camera
    f.frames(1);
    frame([](eng::Input& in) { in.pointerPress({400, 240}); });
    EXPECT_EQ(picture(hud), "button_round");
    EXPECT_EQ(picture(scene), "button_round");
    EXPECT_EQ(picture(unseen), "button") << "a BtnScript always looks through the main camera";
    EXPECT_EQ(hud.hit.object.get(), &hud.gameObject());
}

}  // namespace
