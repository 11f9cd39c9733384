// Drawing through OpenGL into the offscreen frame (SDL's offscreen driver when there is no
// display, as in CI), then checking the picture: objects' colours where they stand, cameras in
// depth order, text, the GUI pass's depth order, screenshots, and whole scenes.
#ifdef TAXI_HAVE_WINDOW
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/runtime/script.h"
#include "engine/render/components.h"
#include "engine/scene/content_files.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/widgets.h"
#include "engine/window/desktop.h"
#include "engine/window/png_file.h"
#include "game/game.h"
#include "support/engine_fixture.h"
#include "support/hidden_window.h"
#include "support/temp_dir.h"

namespace {

using eng::Vec3;
using eng::Vec4;

// Draws small scenes in a hidden window, reads the pixels back and checks colours at chosen
// places. The fixture makes the window and engine, streetCorner() fills a scene, and draw() runs
// frames and returns the picture, which the tests probe through the small colour predicates. Pixel
// positions and count limits depend on this window size and on the streetCorner() layout, so a
// change to either means going over them again.
constexpr int kWidth = 400, kHeight = 240;

/// Draws GUI-pass rectangles: green at depth 0 first, then red at depth 5 over the same spot.
class GuiPainter : public eng::Script {
public:
    void gui() override {
        eng::ImmediateGui& g = engine().gui();
        // Depth 0 is issued first on purpose: painted in call order, red would end on top, so
        // green shows only if the pass sorts by depth.
        g.setDepth(0);
        g.setColor({0, 1, 0, 1});
        g.drawTexture({0, 0, 40, 40}, "white");
        g.setDepth(5);
        g.setColor({1, 0, 0, 1});
        g.drawTexture({0, 0, 40, 40}, "white");
    }
};

struct Render : ::testing::Test {
    Render() {
        eng::registerEngineTypes();
        eng::registerType<GuiPainter>("GuiPainter", true);
    }
    void SetUp() override {
        hidden = std::make_unique<testing_support::HiddenWindow>(glm::ivec2{kWidth, kHeight});
        // A fatal failure in SetUp() keeps the test body from running, so the tests use window and
        // engine without checking them.
        ASSERT_TRUE(hidden->window) << hidden->error;
        window = hidden->window.get();
        engine = hidden->engine.get();
    }

    // Makes a new scene and sets cube and cubeRenderer, which are null until then. The camera at z
    // = -6 is not turned and looks along +z at the origin, where the cube stands.
    eng::Scene& streetCorner() {
        eng::Scene& s = engine->newScene();
        auto& cam = s.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.setPosition({0, 0, -6});
        cam.addComponent<eng::Camera>().clearColor = {0.2f, 0.3f, 0.8f, 1};
        auto& sun = s.createObject("Sun");  // shining straight ahead, onto the faces we see
        sun.addComponent<eng::Light>();
        cube = &s.createObject("Cube");
        cube->setLocalScale(Vec3(2));
        cubeRenderer = &cube->addComponent<eng::MeshRenderer>();
        cubeRenderer->material.color = {1, 0, 0, 1};
        auto& ball = s.createObject("Ball");
        // Far enough left that no green pixel reaches the right half, which the left-handedness
        // test counts on.
        ball.setPosition({-3.2f, 0, 0});
        ball.addComponent<eng::MeshRenderer>().mesh = "sphere";
        ball.getComponent<eng::MeshRenderer>()->material.color = {0, 1, 0, 1};
        return s;
    }

    /// The frame just drawn as 0..1 colours, row 0 at the top.
    struct Frame {
        std::vector<uint8_t> rgba;
        glm::ivec2 size{0};
        Vec3 at(int x, int y) const {
            // Rows follow each other with four bytes per pixel: in a picture 400 wide, at(2, 2)
            // starts at byte (2 * 400 + 2) * 4 = 3208. The coordinates are not checked, so callers
            // must stay inside the picture.
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size.x) + static_cast<size_t>(x)) * 4;
            return Vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.0f;
        }
        size_t distinctColours() const {
            std::set<uint32_t> c;
            // Packs red, green and blue into one number so that the set keeps each colour once.
            // Alpha is left out, so pixels differing only there count as the same.
            for (size_t i = 0; i < rgba.size(); i += 4) c.insert(rgba[i] | rgba[i + 1] << 8 | rgba[i + 2] << 16);
            return c.size();
        }
        /// Pixels in a box whose brightness is above / below the limits.
        int count(int x0, int y0, int x1, int y1, bool (*test)(Vec3)) const {
            int n = 0;
            // The box is half open: x1 and y1 are not included, so kWidth and kHeight can be
            // passed to reach the last column and row.
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) n += test(at(x, y));
            return n;
        }
    };
    // Only the last of the frames is read back; the earlier ones just let the scene run on.
    Frame draw(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->frame();
        Frame f;
        EXPECT_TRUE(window->readPixels(f.rgba, f.size));
        return f;
    }

    // Owns the window and engine that the next two pointers borrow; cube and cubeRenderer point
    // into the scene made by streetCorner().
    std::unique_ptr<testing_support::HiddenWindow> hidden;
    eng::DesktopWindow* window = nullptr;
    eng::Engine* engine = nullptr;
    eng::GameObject* cube = nullptr;
    eng::MeshRenderer* cubeRenderer = nullptr;
};

// The limits are loose because lighting shades the surfaces, so a lit red need not reach full 1.
bool reddish(Vec3 c) { return c.r > 0.7f && c.g < 0.25f && c.b < 0.25f; }
bool greenish(Vec3 c) { return c.g > 0.5f && c.r < 0.3f && c.b < 0.3f; }
bool blueish(Vec3 c) { return c.b > 0.7f && c.r < 0.25f && c.g < 0.25f; }
bool white(Vec3 c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }
bool black(Vec3 c) { return c.r < 0.1f && c.g < 0.1f && c.b < 0.1f; }
// Repeats the clear colour set in streetCorner(), so the two must change together. The background
// is not shaded, hence the tight 0.02, about 5 steps of 255.
bool sky(Vec3 c) { return std::abs(c.r - 0.2f) < 0.02f && std::abs(c.g - 0.3f) < 0.02f && std::abs(c.b - 0.8f) < 0.02f; }

TEST_F(Render, ObjectsShowTheirColoursWhereTheyStandInALeftHandedWorld) {
    streetCorner();
    const Frame f = draw();
    ASSERT_EQ(f.size, glm::ivec2(kWidth, kHeight));
    EXPECT_GT(f.distinctColours(), 20u) << "not one flat colour";
    EXPECT_TRUE(reddish(f.at(kWidth / 2, kHeight / 2))) << "the cube in the middle";
    EXPECT_TRUE(sky(f.at(2, 2))) << "clear colour in the corner";
    // X runs right on screen: the ball at x = -3.2 is on the left, none of it on the right.
    EXPECT_GT(f.count(0, 0, kWidth / 4, kHeight, greenish), 200);
    EXPECT_EQ(f.count(kWidth / 2, 0, kWidth, kHeight, greenish), 0);
}

TEST_F(Render, SwappedMaterialsHiddenRenderersAndInactiveObjectsShowAtOnce) {
    streetCorner();
    const int cx = kWidth / 2, cy = kHeight / 2;
    eng::Material blue;
    blue.color = {0, 0, 1, 1};
    cubeRenderer->material = blue;
    EXPECT_TRUE(blueish(draw().at(cx, cy)));
    // Nothing stands behind the cube, so sky in the middle means it was not drawn. Each switch is
    // turned back before the next is tried, so each is tested alone, and every change must show in
    // the very next frame.
    cubeRenderer->setEnabled(false);
    EXPECT_TRUE(sky(draw().at(cx, cy)));
    cubeRenderer->setEnabled(true);
    cubeRenderer->visible = false;
    EXPECT_TRUE(sky(draw().at(cx, cy)));
    cubeRenderer->visible = true;
    cube->setActive(false);
    EXPECT_TRUE(sky(draw().at(cx, cy)));
    cube->setActive(true);
    EXPECT_TRUE(blueish(draw().at(cx, cy)));
}

TEST_F(Render, CamerasDrawInDepthOrderAndCanBeSwitchedOff) {
    eng::Scene& s = streetCorner();
    auto& mirror = s.createObject("Mirror Camera");
    mirror.setPosition({0, 0, -6});
    mirror.setEulerAngles({0, 180, 0});  // looking away from everything
    auto& cam = mirror.addComponent<eng::Camera>();
    cam.depth = -1;  // drawn first, then covered by the main camera
    cam.viewport = {0.5f, 0, 0.5f, 1};
    cam.clearColor = {1, 1, 0, 1};
    Frame f = draw();
    EXPECT_TRUE(sky(f.at(kWidth - 3, 3)));
    // The viewport starts at half the width, pixel 200, so the probe at x = 397 lies in this
    // camera's part and the one at x = 3 in the main camera's.
    cam.depth = 1;  // now over the main camera's right half
    f = draw();
    const Vec3 yellow = f.at(kWidth - 3, 3);
    EXPECT_TRUE(yellow.r > 0.95f && yellow.g > 0.95f && yellow.b < 0.05f);
    EXPECT_TRUE(sky(f.at(3, 3)));
    cam.setEnabled(false);
    EXPECT_TRUE(sky(draw().at(kWidth - 3, 3)));
}

TEST_F(Render, SpritesFaceTheCameraWhateverTheirObjectsTurn) {
    eng::Scene& s = streetCorner();
    // The marker gets no position and so shares the origin with the cube, which would otherwise
    // cover it.
    cube->setActive(false);
    auto& marker = s.createObject("Marker");
    marker.setEulerAngles({0, 90, 0});  // edge-on, were it not a billboard
    auto& sprite = marker.addComponent<eng::SpriteRenderer>();
    sprite.color = {1, 0, 1, 1};
    sprite.size = {2, 2};
    Vec3 c = draw().at(kWidth / 2, kHeight / 2);
    EXPECT_TRUE(c.r > 0.9f && c.g < 0.1f && c.b > 0.9f);
    // Now the object's quarter turn counts: the flat sprite shows the camera only its edge, and
    // the sky is seen in the middle.
    sprite.billboard = false;
    EXPECT_TRUE(sky(draw().at(kWidth / 2, kHeight / 2))) << "a flat sprite seen edge-on";
}

TEST_F(Render, TextLabelsAreDrawnOverTheirPanels) {
    eng::Scene& s = streetCorner();
    auto& panel = s.createObject("Panel");
    auto& img = panel.addComponent<eng::Image>();
    img.color = {0, 0, 0, 1};
    // Anchors and pivot at (0, 1) pin the panel's top-left corner to that of the screen, so its
    // size runs right and down from there.
    img.anchorMin = img.anchorMax = img.pivot = {0, 1};
    img.size = {300, 80};
    auto& label = s.createObject("Label", &panel);
    auto& text = label.addComponent<eng::Text>();
    // The anchors span the whole parent and the zero size adds nothing to that, so the label is
    // exactly as large as its panel.
    text.anchorMin = {0, 0};
    text.anchorMax = {1, 1};
    text.size = {0, 0};
    text.fontSize = 64;
    text.text = "";
    // The panel covers 150 x 40 screen pixels at the top-left (half the reference scale).
    Frame f = draw();
    // More than 5400 of the 6000 pixels must be black, which leaves some room at the edges.
    EXPECT_GT(f.count(0, 0, 150, 40, black), 150 * 40 * 9 / 10);
    EXPECT_EQ(f.count(0, 0, 150, 40, white), 0);
    text.text = "$ 1250";
    f = draw();
    EXPECT_GT(f.count(0, 0, 150, 40, white), 100) << "the label's glyphs";
    EXPECT_GT(f.count(0, 0, 150, 40, black), 150 * 40 / 3) << "between the glyphs";
}

TEST_F(Render, LowerGuiDepthLandsOnTopAndGuiSpaceRunsDown) {
    eng::Scene& s = streetCorner();
    s.createObject("Painter").addComponent<GuiPainter>();
    const Frame f = draw();
    EXPECT_TRUE(greenish(f.at(20, 20))) << "depth 0 over depth 5, at the top-left";
    // The same distance from the bottom edge must not be green; with y running up, the square
    // would have landed here.
    EXPECT_FALSE(greenish(f.at(20, kHeight - 20)));
}

TEST_F(Render, ScreenshotsAreThePngOfTheLastFrame) {
    streetCorner();
    const Frame f = draw();
    testing_support::TempDir dir;
    const std::string path = dir.file("shot.png");
    // No frame is run between draw() and this call, so the file and the pixels read back must show
    // the same picture.
    ASSERT_TRUE(window->saveScreenshot(path));
    eng::Picture p;
    ASSERT_TRUE(eng::readPng(path, p));
    EXPECT_EQ(p.width, kWidth);
    EXPECT_EQ(p.height, kHeight);
    // Compares every byte, alpha included, so a flipped row order or any loss in writing or
    // reading the file would fail here.
    EXPECT_EQ(p.rgba, f.rgba);
}

TEST_F(Render, TheTestStreetSceneDrawsItsModelsAndHud) {
    std::string error;
    eng::scene::SourceText file;
    ASSERT_TRUE(eng::scene::readContentFile(TAXI_CONTENT_DIR, "scenes/tests/RenderStreet.json", 1 << 20, file, error)) << error;
    eng::scene::ContentTemplates templates(TAXI_CONTENT_DIR);
    auto scene = eng::buildSceneFromText(*engine, "RenderStreet", -1, file, templates);
    ASSERT_TRUE(scene);
    engine->setScene(std::move(scene));
    const Frame f = draw(2);
    EXPECT_GT(f.distinctColours(), 500u);
    // The taxi (yellow) stands right of the middle, low on the screen.
    const int taxi = f.count(kWidth / 2, kHeight / 2, kWidth * 3 / 4, kHeight * 3 / 4, [](Vec3 c) {
        return c.r > 0.85f && c.g > 0.65f && c.b < 0.2f;
    });
    // The box spans x 200 to 299 and y 120 to 179, so over 200 of its 6000 pixels must be taxi
    // yellow.
    EXPECT_GT(taxi, 200);
    // The earnings label: yellow glyphs on the dark panel at the top-left.
    const int glyphs = f.count(0, 0, kWidth / 4, kHeight / 6, [](Vec3 c) { return c.r > 0.8f && c.g > 0.7f && c.b < 0.45f; });
    EXPECT_GT(glyphs, 40);
}

TEST_F(Render, Level1DrawsAStreetScene) {
    game::registerGameTypes();
    ASSERT_TRUE(eng::installContentScenes(*engine, TAXI_CONTENT_DIR));
    ASSERT_TRUE(engine->loadSceneNow("Level1"));
    const Frame f = draw(5);
    // Asks only for a varied picture and checks no positions, so the level's layout can change
    // without breaking this test.
    EXPECT_GT(f.distinctColours(), 300u);
}

}  // namespace
#endif
