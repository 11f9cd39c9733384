#pragma once
// Pauses the level by itself when the window loses the focus or is minimised, and waits for
// the player: a phone call or a switch to another app never leaves the taxi driving blind.
// Where the level has an in-level game manager its own pause is used (its panel's resume
// goes on); otherwise the game stops (time scale 0) under this script's `overlay`, whose
// button, or Enter, calls `resume`.
#include "engine/runtime/script.h"

namespace game {

class AutoPause : public eng::Script {
public:
    /// Shown while this script holds the game paused; its button is bound to `resume`.
    eng::Ref<eng::GameObject> overlay;
    /// True while this script holds the game paused.
    bool waiting = false;

    void firstFrame() override;
    void tick() override;
    /// Pauses as a lost focus does.
    void pauseNow();
    /// Gives the game back its time scale of before the pause.
    void resume();

    static void describe(eng::TypeBuilder<AutoPause>& t);

private:
    bool pauseThroughManager();
    float before_ = 1;
};

}  // namespace game
