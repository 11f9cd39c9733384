/*
 * Turns the input of a window run into script actions and writes them out as script text. Once a
 * frame, capture compares keys, gamepad and touches with what the last frame left in the members
 * and adds an action only for a change; pointer and focus come from the input's own per-frame
 * events. save puts the collected actions in frame order and formats them with formatAction, whose
 * lines parseRunScript reads back.
 */
#include "app/run_recorder.h"

#include <algorithm>
#include <fstream>

#include "engine/runtime/engine.h"

namespace {
ScriptAction at(uint64_t frame, ScriptAction::Kind kind) {
    ScriptAction a;
    a.frame = frame;
    a.kind = kind;
    return a;
}
}  // namespace

void RunRecorder::capture(eng::Engine& engine) {
    const eng::Input& in = engine.input();
    const uint64_t frame = engine.time().frame;
    using K = ScriptAction::Kind;
    if (in.focusLost() || in.focusGained()) {
        ScriptAction a = at(frame, K::Focus);
        // When focus was lost and regained within one frame, one action is written and it says
        // lost.
        a.focused = in.focusGained() && !in.focusLost();
        add(a);
    }
    // Index 0 is skipped. keys_ starts all false, so a key already held in the first captured
    // frame is written as pressed.
    for (size_t i = 1; i < keys_.size(); ++i) {
        const auto k = static_cast<eng::Key>(i);
        if (in.key(k) == keys_[i]) continue;
        keys_[i] = in.key(k);
        ScriptAction a = at(frame, K::Key);
        a.key = k;
        a.down = keys_[i];
        add(a);
    }
    const eng::Vec3 pad(in.gamepadSteer(), in.gamepadThrottle(), in.gamepadBrake());
    if (pad != pad_) {
        pad_ = pad;
        ScriptAction a = at(frame, K::Gamepad);
        a.pad = pad;
        add(a);
    }
    capturePointer(in, frame);
    captureTouches(in, frame);
}

void RunRecorder::capturePointer(const eng::Input& in, uint64_t frame) {
    using K = ScriptAction::Kind;
    // Movement first, so that a replayed move gives the same pointer delta; a press or release
    // then lands where the pointer ended the frame.
    if (in.pointerDelta() != eng::Vec2(0)) {
        ScriptAction a = at(frame, K::PointerMove);
        a.position = in.pointerPosition();
        add(a);
    }
    // One action serves both events: a press and release in the same frame become two lines at the
    // same position, down before up.
    ScriptAction a = at(frame, K::PointerDown);
    a.position = in.pointerPosition();
    if (in.pointerDown()) add(a);
    a.kind = K::PointerUp;
    if (in.pointerUp()) add(a);
}

void RunRecorder::captureTouches(const eng::Input& in, uint64_t frame) {
    std::vector<int> alive;
    for (const eng::Touch& t : in.touches()) {
        const bool known = std::find(touchIds_.begin(), touchIds_.end(), t.id) != touchIds_.end();
        ScriptAction a = at(frame, ScriptAction::Kind::Touch);
        a.touchId = t.id;
        a.position = t.position;
        // A touch that began and ended within one frame still began.
        if (!known && t.phase != eng::TouchPhase::Began) {
            a.phase = eng::TouchPhase::Began;
            add(a);
        }
        a.phase = t.phase;
        // A resting touch adds no line. One first seen as Ended gives two, began and ended, and is
        // not kept as alive.
        if (t.phase != eng::TouchPhase::Stationary) add(a);
        if (t.phase != eng::TouchPhase::Ended && t.phase != eng::TouchPhase::Canceled) alive.push_back(t.id);
    }
    touchIds_ = std::move(alive);
}

bool RunRecorder::save(const std::string& path, const std::string& playback, std::string& error) const {
    // Calls added by noteCall carry their own frame and may stand out of order. The stable sort
    // keeps the order of actions within a frame.
    std::vector<ScriptAction> sorted = actions_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
    std::ofstream out(path, std::ios::trunc);
    out << "# A run of taxi recorded in the window. Play it back with:\n#   " << playback << "\n";
    for (const ScriptAction& a : sorted) out << formatAction(a) << "\n";
    // Flushing first brings buffered write errors to light; a failed open also ends up in this one
    // check.
    out.flush();
    if (!out) {
        error = "cannot write the recording " + path;
        return false;
    }
    return true;
}
