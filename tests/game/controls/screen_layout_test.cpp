// The driving HUD on every landscape screen from 4:3 to 21:9: every widget shown at the start
// of a level lies on the screen, and the steering wheel lies on the screen clear of every
// button.
#include <gtest/gtest.h>

#include "engine/scene/scene_loader.h"
#include "engine/ui/widgets.h"
#include "engine/ui/layout.h"
#include "game/controls/Rotation.h"
#include "game/game.h"
#include "support/engine_fixture.h"

namespace {

bool inside(const eng::Rect& r, glm::ivec2 s) {
    constexpr float e = 0.5f;
    return r.x >= -e && r.y >= -e && r.x + r.width <= static_cast<float>(s.x) + e && r.y + r.height <= static_cast<float>(s.y) + e;
}

bool overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(ScreenLayout, TheDrivingHudFitsEveryLandscapeScreen) {
    game::registerGameTypes();
    for (const char* level : {"Level1", "Level7"}) {
        for (glm::ivec2 size : {glm::ivec2(1024, 768), glm::ivec2(800, 480), glm::ivec2(1280, 720), glm::ivec2(1920, 1080),
                                glm::ivec2(2400, 1080), glm::ivec2(2520, 1080)}) {
            SCOPED_TRACE(testing::Message() << level << " at " << size.x << "x" << size.y);
            testing_support::EngineFixture f;
            f.platform.setScreenSize(size);
            ASSERT_TRUE(eng::installContentScenes(f.engine, TAXI_CONTENT_DIR));
            ASSERT_TRUE(f.engine.loadSceneNow(level));
            eng::Scene& s = *f.engine.scene();
            // The level opens on its objective; its OK brings the driving HUD on screen.
            if (auto ok = s.findPath("Level Flow/Objective Dialog/Card/OK")) ok->getComponent<eng::Button>()->click();
            f.frames(2);
            const game::Rotation& wheel = s.find("Player/Steering Wheel")->getComponent<game::Rotation>().need();
            // The wheel in screen space (y up), like the widgets.
            const eng::Rect w{wheel.steeringRect.x, static_cast<float>(size.y) - wheel.steeringRect.y - wheel.steeringRect.height,
                              wheel.steeringRect.width, wheel.steeringRect.height};
            EXPECT_TRUE(inside(w, size)) << "the wheel";
            for (const eng::UiItem& item : eng::layoutUi(s, eng::UiScreen::of(size))) {
                const std::string path = item.element->gameObject().path();
                EXPECT_TRUE(inside(item.pixels, size)) << path;
                if (dynamic_cast<const eng::Button*>(item.element)) {
                    EXPECT_FALSE(overlap(item.pixels, w)) << path << " under the wheel";
                }
            }
        }
    }
}

}  // namespace
