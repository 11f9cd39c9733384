#pragma once
// Buttons without a pointer: the arrow keys (a gamepad's d-pad) move a focus between the
// buttons of a panel marked with KeyNavigation, Enter (the pad's A) clicks the focused button
// and Escape (B) clicks the panel's `back` button. The topmost panel with an interactable
// button on screen holds the focus, so a dialog shown over a menu takes it while it shows and
// gives it back when it goes. The focus shows (Button::focused) from the first key press until
// the pointer or a finger is used again. Panels without KeyNavigation (a level's HUD) leave
// the keys to the game.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/layout.h"

namespace eng {

class Input;

class KeyNavigation final : public Component {
public:
    /// Focused when the panel takes the focus; the first button on screen when unset.
    Ref<Button> first{nullptr, "first"};
    /// Clicked by the back key; none: the back key is left to the panel's scripts.
    Ref<Button> back{nullptr, "back"};
};

class KeyNavigator {
public:
    /// True when this frame needs the layout: a navigation key went down or a focus is held.
    bool wants(const Input& input) const;
    /// Moves the focus and queues clicks into `clicked`; `items` is this frame's layout.
    void update(const Input& input, const std::vector<UiItem>& items, std::vector<Ref<Button>>& clicked);
    /// The pointer or a finger was used: the focus stops showing.
    void pointerUsed();
    Button* focused() const { return focused_.get(); }

private:
    void setFocus(Button* b);
    void move(Vec2 direction, const std::vector<const UiItem*>& candidates);

    Ref<Button> focused_;
    Ref<KeyNavigation> root_;
    bool keyMode_ = false;
    std::vector<const UiItem*> candidates_;  // kept between frames: no allocation once warm
};

}  // namespace eng
