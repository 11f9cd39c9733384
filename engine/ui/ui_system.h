#pragma once
// Pointer and touches against the UI, once a frame right after input is read, with no
// drawing, so buttons work the same in a window and headless:
//   - a finger (a touch, or the primary pointer) that goes down on an interactable button holds
//     it (`held`) until it lifts; lifting over the same button clicks it (calls onClick);
//   - pressing or dragging on a slider sets its value;
//   - a finger that goes down on a drag relay reports its movement, then the end of the drag.
// The topmost widget under the finger takes it; a finger that starts on no widget is left to
// the game. Arrow keys, Enter and Escape work the buttons of menu panels (key_navigation.h).
// Touch id 0 mirrors the primary pointer (the mouse), so the pointer counts on its
// own only when no touch 0 is there. Clicks run after the whole frame's input is handled.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/key_navigation.h"
#include "engine/ui/layout.h"

namespace eng {

class Input;
class Scene;

class UiSystem {
public:
    void update(Scene& scene, const Input& input, glm::ivec2 screenPixels);
    /// True while `touchId` (-1: the primary pointer) went down on a widget and has not lifted.
    bool captured(int touchId) const;
    /// True while any finger holds a widget (scripts may ignore such input).
    bool anyCaptured() const;
    /// The finger `touchId` (-1: the primary pointer) lets go of what it pressed without
    /// clicking it: a drag that turned out to be a pan (a scrolling row of buttons).
    void cancelPress(int touchId);
    /// The button the arrow keys have the focus on, or null.
    Button* focused() const { return nav_.focused(); }

private:
    struct Sample {
        int id = 0;
        Vec2 position{0};
        bool down = false;  // went down this frame
        bool up = false;    // lifted this frame
    };
    struct Finger {
        int id = 0;
        Ref<UIElement> element;
        Vec2 last{0};
        bool dragged = false;
    };
    void readSamples(const Input& input);
    void press(const Sample& s, const std::vector<UiItem>& items);
    void move(Finger& f, const Sample& s, const std::vector<UiItem>& items);
    void release(Finger& f, const Sample& s, const std::vector<UiItem>& items);
    void refreshHeld();

    // Kept between frames so that a frame without pointer activity allocates nothing.
    std::vector<Sample> samples_;
    std::vector<UiItem> items_;
    std::vector<Finger> fingers_;
    std::vector<Ref<Button>> held_;
    std::vector<Ref<Button>> clicked_;
    UiScreen screen_;
    KeyNavigator nav_;
};

}  // namespace eng
