// Level1's pause panel opens the settings panel over itself; presses on the settings panel never
// reach the pause buttons below it.
#include <gtest/gtest.h>

#include "engine/scene/scene_loader.h"
#include "engine/ui/layout.h"
#include "support/taxi_fixture.h"

namespace {

struct PauseSettings : ::testing::Test {
    testing_support::GameTypes types;
    testing_support::EngineFixture f;
    eng::Scene* scene = nullptr;

    PauseSettings() {
        EXPECT_TRUE(eng::installContentScenes(f.engine, TAXI_CONTENT_DIR));
        EXPECT_TRUE(f.engine.loadSceneNow("Level1"));
        scene = f.engine.scene();
        f.frames(2);
    }
    void call(const char* path, const char* component, const char* op) {
        eng::GameObject* o = scene->findPath(path).get();
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(scene->callOperation(*o->findComponent(component), op)) << op;
    }
    /// The middle of a widget on the screen, as the renderer and the pointer see it.
    eng::Vec2 centreOf(const std::string& path) {
        const eng::GameObject* o = scene->findPath(path).get();
        for (const eng::UiItem& item : eng::layoutUi(*scene, eng::UiScreen::of(f.platform.screenSize())))
            if (&item.element->gameObject() == o) return item.pixels.center();
        ADD_FAILURE() << path << " is not on the screen";
        return {};
    }
    /// Down in one frame and up in the next, fed where the platform feeds the input.
    void tap(eng::Vec2 p) {
        f.engine.onBeforeFrame = [&] { f.engine.input().pointerPress(p); };
        f.frames(1);
        f.engine.onBeforeFrame = [&] { f.engine.input().pointerRelease(p); };
        f.frames(1);
        f.engine.onBeforeFrame = nullptr;
    }
};

TEST_F(PauseSettings, TheSettingsPanelOpensOverThePausePanelAndKeepsItsPresses) {
    call("Level Flow", "FreeModeGameManager", "objectiveok");
    call("Level Flow", "FreeModeGameManager", "pauseFunction");
    f.frames(1);
    const eng::Vec2 resume = centreOf("Level Flow/Pause Panel/Card/Resume");
    tap(centreOf("Level Flow/Pause Panel/Card/Settings"));
    ASSERT_TRUE(scene->findPath("Level Flow/Settings/Panel")->activeSelf());

    tap(resume);  // under the settings panel: nothing happens below it
    EXPECT_EQ(f.engine.timeScale(), 0);
    tap(centreOf("Level Flow/Settings/Panel/Done"));
    EXPECT_FALSE(scene->findPath("Level Flow/Settings/Panel")->activeSelf());
    tap(resume);
    EXPECT_EQ(f.engine.timeScale(), 1);
}

}  // namespace
