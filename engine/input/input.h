#pragma once
// Input state for one frame, fed by a platform backend (SDL, or the headless runner's script).
// Positions are screen pixels with the origin at the bottom-left.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0};
    Vec2 delta{0};
};

enum class Key {
    Unknown, Escape, Left, Right, Up, Down, W, A, S, D, Space, Enter, F11, Tab, C, P, H, Count
};
Key keyFromName(std::string_view name);  // "Escape", "Left", "A", ... (case-insensitive)
const char* keyName(Key k);

class Input {
public:
    /// Touches followed at once; phones report ten at most.
    static constexpr size_t kMaxTouches = 32;

    // --- read by scripts --------------------------------------------------------------------
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    bool pointerDown() const { return pointerDown_; }  // primary pointer went down this frame
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerUp() const { return pointerUp_; }      // went up this frame
    Vec2 pointerPosition() const { return pointer_; }
    /// Pointer movement this frame, pixels.
    Vec2 pointerDelta() const { return pointerDelta_; }
    bool key(Key k) const { return keys_[idx(k)]; }
    bool keyDown(Key k) const { return keys_[idx(k)] && !prevKeys_[idx(k)]; }
    bool keyUp(Key k) const { return !keys_[idx(k)] && prevKeys_[idx(k)]; }
    /// "Horizontal" (-1..1, keys and gamepad, smoothed), "Vertical", "Mouse X", "Mouse Y"
    /// (pointer movement this frame, scaled like a desktop mouse); 0 for unknown names.
    float axis(std::string_view name) const;
    /// The window lost the keyboard focus or was minimised this frame (the game pauses itself).
    bool focusLost() const { return focusLost_; }
    /// The window has the focus again this frame.
    bool focusGained() const { return focusGained_; }
    /// Gamepad state (zero without one).
    float gamepadSteer() const { return padSteer_; }
    float gamepadThrottle() const { return padThrottle_; }
    float gamepadBrake() const { return padBrake_; }

    // --- written by backends ------------------------------------------------------------------
    /// Starts a frame: remembers last frame's keys, clears per-frame edges, ages touches
    /// (ended touches leave, the rest become stationary until they move).
    void beginFrame();
    void setKey(Key k, bool down) { keys_[idx(k)] = down; }
    void pointerPress(Vec2 p);
    void pointerMove(Vec2 p);
    void pointerRelease(Vec2 p);
    void touch(int id, TouchPhase phase, Vec2 p);
    void setGamepad(float steer, float throttle, float brake) {
        padSteer_ = steer;
        padThrottle_ = throttle;
        padBrake_ = brake;
    }
    /// The window lost (false) or regained (true) the focus.
    void setFocus(bool has) { (has ? focusGained_ : focusLost_) = true; }
    /// Updates the smoothed axes; dt is unscaled seconds.
    void updateAxes(float dt);

private:
    static size_t idx(Key k) { return static_cast<size_t>(k); }
    std::vector<Touch> touches_;
    std::array<bool, static_cast<size_t>(Key::Count)> keys_{}, prevKeys_{};
    bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false;
    bool focusLost_ = false, focusGained_ = false;
    Vec2 pointer_{0}, pointerFrameStart_{0};
    Vec2 pointerDelta_{0};
    float horizontal_ = 0, vertical_ = 0;
    float padSteer_ = 0, padThrottle_ = 0, padBrake_ = 0;
    bool warnedTouches_ = false;
};

}  // namespace eng
