#pragma once
// --record: writes what reached the game's input in a window run as a --script file, one line
// per change, with the frame it happened in. Played back headless with the same seed, the run
// goes the same way frame for frame (the window records at the fixed step for that reason).
#include <array>
#include <string>
#include <vector>

#include "app/run_script.h"

namespace eng {
class Engine;
}

class RunRecorder {
public:
    /// Notes this frame's input; call after the platform and any --script have fed it.
    void capture(eng::Engine& engine);
    /// Adds a bound-operation call that a --script made in this run.
    void noteCall(const ScriptAction& call) { actions_.push_back(call); }
    /// Writes the script, headed by the command that plays it back; false with `error` set
    /// when the file cannot be written.
    bool save(const std::string& path, const std::string& playback, std::string& error) const;
    const std::vector<ScriptAction>& actions() const { return actions_; }

private:
    void add(ScriptAction a) { actions_.push_back(std::move(a)); }
    void capturePointer(const eng::Input& in, uint64_t frame);
    void captureTouches(const eng::Input& in, uint64_t frame);

    std::vector<ScriptAction> actions_;
    std::array<bool, static_cast<size_t>(eng::Key::Count)> keys_{};
    std::vector<int> touchIds_;  // touches alive at the end of the last frame
    eng::Vec3 pad_{0};
};
