// The shipped level HUD as a player's thumb meets it, on the 800x480 reference screen and a
// 20:9 phone: the HUD's panels and buttons keep clear of one another, and everything pressable
// in the level, the settings panel opened from the pause panel included, is a finger's size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/scene_loader.h"
#include "engine/ui/layout.h"
#include "game/level/FreeModeGameManager.h"
#include "support/taxi_fixture.h"

namespace {

/// A finger's pad on a phone: about 9 mm, 60 reference pixels on a 6.5-inch 20:9 screen.
constexpr float kFinger = 60;

bool overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool under(const eng::UiItem& i, const std::string& root) { return i.element->gameObject().path().rfind(root, 0) == 0; }

/// Presses that do not come from a finger-sized widget: full-screen blockers and drag areas.
bool fullScreen(const eng::UiItem& i, const eng::UiScreen& s) {
    return i.rect.width >= s.reference.x - 1 && i.rect.height >= s.reference.y - 1;
}

struct HudLayout : ::testing::TestWithParam<glm::ivec2> {
    testing_support::GameTypes types;
    testing_support::EngineFixture f;

    std::vector<eng::UiItem> laidOut() const { return eng::layoutUi(*f.engine.scene(), eng::UiScreen::of(GetParam())); }
    void expectFingerSized(const char* where) const {
        const eng::UiScreen screen = eng::UiScreen::of(GetParam());
        for (const eng::UiItem& i : laidOut()) {
            const bool pressable = dynamic_cast<const eng::Button*>(i.element) || dynamic_cast<const eng::Slider*>(i.element);
            if (!pressable || fullScreen(i, screen)) continue;
            EXPECT_GE(std::min(i.rect.width, i.rect.height), kFinger) << where << ": " << i.element->gameObject().path();
        }
    }
};

TEST_P(HudLayout, Level1sHudKeepsClearAndEveryPressIsAFingersSize) {
    ASSERT_TRUE(eng::installContentScenes(f.engine, TAXI_CONTENT_DIR));
    ASSERT_TRUE(f.engine.loadSceneNow("Level1"));
    f.frames(2);
    game::FreeModeGameManager& manager = *game::FreeModeGameManager::instance;
    manager.objectiveok();
    f.frames(2);

    // The HUD's boxes: panels, round buttons and the clock, each a top-level piece of the HUD.
    std::vector<eng::UiItem> boxes;
    for (const eng::UiItem& i : laidOut()) {
        const bool hud = under(i, "Taxi HUD/") || under(i, "Hud Camera/") || under(i, "Level Flow/HUD/");
        const eng::GameObject* parent = i.element->gameObject().parentPtr();
        const bool topLevel = parent && !parent->getComponent<eng::UIElement>();
        if (hud && topLevel) boxes.push_back(i);
    }
    ASSERT_GE(boxes.size(), 6u);  // fare meter, points, next stop, speed, horn, pause, camera
    for (size_t a = 0; a < boxes.size(); ++a)
        for (size_t b = a + 1; b < boxes.size(); ++b)
            EXPECT_FALSE(overlap(boxes[a].rect, boxes[b].rect))
                << boxes[a].element->gameObject().path() << " and " << boxes[b].element->gameObject().path();
    expectFingerSized("driving");

    manager.pauseFunction();
    eng::Scene& scene = *f.engine.scene();
    scene.callOperation(*scene.findPath("Level Flow/Settings")->findComponent("SettingsPanel"), "open");
    f.frames(1);
    expectFingerSized("settings");
}

INSTANTIATE_TEST_SUITE_P(Screens, HudLayout, ::testing::Values(glm::ivec2(800, 480), glm::ivec2(2400, 1080)),
                         [](const auto& screen) { return std::to_string(screen.param.x) + "x" + std::to_string(screen.param.y); });

}  // namespace
