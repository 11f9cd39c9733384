// The loading overlays' spinner turns while the game stands still, and only while it shows;
// each showing brings the next tip.
#include <gtest/gtest.h>

#include <cmath>

#include "game/controls/LoadingIndicator.h"
#include "game/game.h"
#include "support/engine_fixture.h"

namespace {

TEST(LoadingIndicator, TurnsOnRealTimeWhileTheGameIsStoppedAndOnlyWhileShown) {
    game::registerGameTypes();
    testing_support::EngineFixture f;
    f.engine.keepGuiCommands(true);
    eng::GameObject& overlay = f.scene.createObject("Loading");
    game::LoadingIndicator& spinner = overlay.addComponent<game::LoadingIndicator>();
    eng::Text& tip = f.scene.createObject("Tip", &overlay).addComponent<eng::Text>();
    spinner.tipText = &tip;
    overlay.setActive(false);
    overlay.setActive(true);  // shown, as a button shows it
    const std::string firstTip = tip.text;
    EXPECT_EQ(firstTip.rfind("Tip: ", 0), 0u) << firstTip;
    f.engine.setTimeScale(0);  // the leaving screens stop or slow the game
    f.frames(1);
    const auto drawn = [&] {
        for (const eng::GuiCommand& c : f.engine.gui().commands())
            if (c.texture == "spinner") return &c;
        return static_cast<const eng::GuiCommand*>(nullptr);
    };
    ASSERT_NE(drawn(), nullptr);
    const int first = spinner.step();
    const glm::mat3 firstTurn = drawn()->matrix;
    f.frames(10);  // a sixth of a real second: two steps of the twelve
    EXPECT_EQ(spinner.step(), (first + 2) % 12);
    EXPECT_NE(drawn()->matrix, firstTurn) << "the drawn spinner turns with its step";

    overlay.setActive(false);
    f.frames(1);
    EXPECT_EQ(drawn(), nullptr);
    overlay.setActive(true);  // shown again: it starts from the top, with the next tip
    f.frames(1);
    EXPECT_LE(spinner.step(), 1);
    EXPECT_NE(tip.text, firstTip);
}

}  // namespace
