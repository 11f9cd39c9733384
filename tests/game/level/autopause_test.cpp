// The level pauses itself when the window loses the focus, and waits for the player.
#include <gtest/gtest.h>

#include "game/level/AutoPause.h"
#include "game/game.h"
#include "support/engine_fixture.h"

namespace {

struct AutoPauseTest : ::testing::Test {
    AutoPauseTest() {
        game::registerGameTypes();
        overlay = &fx.scene.createObject("Paused Overlay");
        pause = &fx.scene.createObject("Auto Pause").addComponent<game::AutoPause>();
        pause->overlay = overlay;
        fx.frames(1);
    }
    testing_support::EngineFixture fx;
    eng::GameObject* overlay = nullptr;
    game::AutoPause* pause = nullptr;
};

TEST_F(AutoPauseTest, LosingTheFocusStopsTheGameUntilThePlayerResumes) {
    EXPECT_FALSE(overlay->activeSelf());
    fx.engine.setTimeScale(0.2f);  // slow motion at the moment the focus goes
    fx.engine.frame();             // the frame starts afresh ...
    fx.engine.input().setFocus(false);
    pause->tick();                 // ... and the platform's report reaches the script
    EXPECT_EQ(fx.engine.timeScale(), 0);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_TRUE(pause->waiting);

    // Coming back to the window is not enough: the player says when.
    fx.engine.input().setFocus(true);
    fx.frames(30);
    EXPECT_EQ(fx.engine.timeScale(), 0);
    EXPECT_TRUE(overlay->activeSelf());

    fx.scene.callOperation(*pause, "resume");
    EXPECT_FLOAT_EQ(fx.engine.timeScale(), 0.2f);
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(AutoPauseTest, AGamePausedByThePlayerStaysAsItIs) {
    fx.engine.setTimeScale(0);
    pause->pauseNow();
    EXPECT_FALSE(pause->waiting);
    EXPECT_FALSE(overlay->activeSelf());
    pause->resume();  // nothing of ours to undo
    EXPECT_EQ(fx.engine.timeScale(), 0);
}

}  // namespace
