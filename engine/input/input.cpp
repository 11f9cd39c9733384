#include "engine/input/input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/log.h"

namespace eng {

namespace {
constexpr const char* kKeyNames[] = {"Unknown", "Escape", "Left", "Right", "Up", "Down", "W", "A", "S",
                                     "D", "Space", "Enter", "F11", "Tab", "C", "P", "H"};
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count));

bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Moves `v` towards `target` at `rate` per second, snapping back through 0 at once when the
// direction flips, as desktop axis smoothing usually does.
float approach(float v, float target, float rate, float dt) {
    if (target != 0 && v != 0 && (target > 0) != (v > 0)) v = 0;
    const float step = rate * dt;
    if (std::abs(target - v) <= step) return target;
    return v + (target > v ? step : -step);
}
}  // namespace

Key keyFromName(std::string_view name) {
    for (size_t i = 1; i < std::size(kKeyNames); ++i)
        if (sameText(name, kKeyNames[i])) return static_cast<Key>(i);
    return Key::Unknown;
}

const char* keyName(Key k) { return kKeyNames[static_cast<size_t>(k)]; }

void Input::beginFrame() {
    prevKeys_ = keys_;
    pointerDown_ = pointerUp_ = false;
    focusLost_ = focusGained_ = false;
    pointerDelta_ = Vec2(0);
    pointerFrameStart_ = pointer_;
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = Vec2(0);
    }
}

namespace {
/// A pointer sample without a position keeps the last one.
Vec2 placedOr(Vec2 p, Vec2 last) { return std::isfinite(p.x) && std::isfinite(p.y) ? p : last; }
}  // namespace

void Input::pointerPress(Vec2 p) {
    pointer_ = placedOr(p, pointer_);
    pointerDown_ = true;
    pointerHeld_ = true;
}

void Input::pointerMove(Vec2 p) {
    p = placedOr(p, pointer_);
    pointerDelta_ += p - pointer_;
    pointer_ = p;
}

void Input::pointerRelease(Vec2 p) {
    pointer_ = placedOr(p, pointer_);
    pointerHeld_ = false;
    pointerUp_ = true;
}

void Input::touch(int id, TouchPhase phase, Vec2 p) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
    // A broken sample (no position) still ends a known touch, in its last place; a new touch
    // needs a place, and one past the most a screen reports is dropped (said once).
    const bool placed = std::isfinite(p.x) && std::isfinite(p.y);
    if (it == touches_.end()) {
        if (!placed) return;
        if (touches_.size() >= kMaxTouches) {
            if (!warnedTouches_) log().warn("input", "more than {} touches at once: the rest are ignored", kMaxTouches);
            warnedTouches_ = true;
            return;
        }
        touches_.push_back(Touch{id, phase, p, Vec2(0)});
        return;
    }
    if (!placed) p = it->position;
    it->delta += p - it->position;
    it->position = p;
    // A touch that began this frame stays "began" even if it also moved.
    if (!(it->phase == TouchPhase::Began && phase == TouchPhase::Moved)) it->phase = phase;
}

void Input::updateAxes(float dt) {
    float h = 0, v = 0;
    if (key(Key::Left) || key(Key::A)) h -= 1;
    if (key(Key::Right) || key(Key::D)) h += 1;
    if (key(Key::Down) || key(Key::S)) v -= 1;
    if (key(Key::Up) || key(Key::W)) v += 1;
    horizontal_ = approach(horizontal_, h, 3.0f, dt);
    vertical_ = approach(vertical_, v, 3.0f, dt);
}

float Input::axis(std::string_view name) const {
    if (name == "Horizontal") return std::clamp(horizontal_ + padSteer_, -1.0f, 1.0f);
    if (name == "Vertical") return std::clamp(vertical_ + padThrottle_ - padBrake_, -1.0f, 1.0f);
    // Pointer movement in the units of a desktop mouse axis (a tenth of a pixel of travel).
    if (name == "Mouse X") return pointerDelta_.x * 0.1f;
    if (name == "Mouse Y") return pointerDelta_.y * 0.1f;
    return 0;
}

}  // namespace eng
