#pragma once
// Clears the driving HUD away while a modal panel has the screen (the objective, pause,
// level-complete, failure and loading panels, the overlay of a lost focus, a helicopter
// intro's show): readouts and round buttons behind a dimmed panel only clutter it, and a tap
// on the panel's edge could land on them. Only the HUD's widgets (images, texts, buttons) are
// switched off, never an object, so every counter, timer and pop-up behind them runs on as
// before; the same widgets come back once the panel goes.
#include <vector>

#include "engine/runtime/script.h"

namespace game {

class HudVeil : public eng::Script {
public:
    /// The panels that clear the HUD. When empty: the level manager's objective, pause,
    /// level-complete, failure and loading panels, the overlay of an AutoPause on this object
    /// and the cameras and cards of a helicopter intro.
    std::vector<eng::Ref<eng::GameObject>> panels;
    /// The HUD's roots: every widget under them (outside a panel) is cleared. When empty: this
    /// object, the level manager's "HUD" and the object named "Hud Camera".
    std::vector<eng::Ref<eng::GameObject>> huds;

    void firstFrame() override;
    void tick() override;
    void disabled() override;

    /// True while a panel shows and the HUD is cleared.
    bool veiled() const { return veiled_; }

    static void describe(eng::TypeBuilder<HudVeil>& t);

private:
    bool panelShows() const;
    bool isPanel(const eng::GameObject& o) const;
    void clear(eng::GameObject& o);
    void restore();

    bool veiled_ = false;
    std::vector<eng::Ref<eng::Component>> cleared_;
};

}  // namespace game
