#pragma once
// The runner's input script: one action a line, "FRAME ACTION ARGS", frames counted from 1 (the
// first frame run). Actions are applied at the start of their frame, before the scene ticks:
//   12 call "Hud Camera/Pause" PauseMenu.resume [ARG]   bound operation, as a button calls it
//   30 tap 640 360                                       pointer down here, up the next frame
//   40 key Left down                                     key NAME down|up
//   50 touch 1 began 100 200                             touch ID began|moved|stationary|ended|canceled X Y
//   60 pointer down 100 200                              the primary pointer: down|move|up X Y
//   70 pad -0.5 1 0                                      gamepad STEER THROTTLE BRAKE
//   80 focus lost                                        the window lost|gained the focus
//   60 timescale 0.2                                     sets the game's time scale (0 or more)
// Positions are screen pixels, origin bottom-left. '#' starts a comment; "..." quotes a word
// with spaces (\" and \\ inside).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/input.h"

namespace eng {
class Engine;
}

struct ScriptAction {
    enum class Kind { Call, PointerDown, PointerUp, Key, Touch, PointerMove, Gamepad, Focus, TimeScale };
    Kind kind = Kind::Call;
    uint64_t frame = 0;
    int line = 0;
    std::string path, component, operation, argument;  // call
    bool hasArgument = false;
    eng::Vec2 position{0};                              // tap, touch
    eng::Key key = eng::Key::Unknown;                   // key
    bool down = false;
    int touchId = 0;
    eng::TouchPhase phase = eng::TouchPhase::Began;
    eng::Vec3 pad{0};                                   // gamepad steer, throttle, brake
    bool focused = false;                               // focus
    float timeScale = 1;  // timescale
};

/// The script line that gives `a` back (a tap is written as its two pointer lines).
std::string formatAction(const ScriptAction& a);

/// Actions in the order they apply: by frame, then by line.
struct RunScript {
    std::vector<ScriptAction> actions;
};

/// Parses a script; false with `error` = "line N: what is wrong: the line".
bool parseRunScript(const std::string& text, RunScript& out, std::string& error);
/// Reads and parses a script file: a regular file of at most kMaxRunScriptBytes; anything else
/// (a FIFO, a device, a directory) is refused at once with `error` naming the file.
bool loadRunScript(const std::string& path, RunScript& out, std::string& error);
inline constexpr size_t kMaxRunScriptBytes = size_t{8} << 20;

/// Applies a script's actions frame by frame (call from Engine::onBeforeFrame).
class ScriptPlayer {
public:
    explicit ScriptPlayer(RunScript script) : script_(std::move(script)) {}
    void apply(eng::Engine& engine);
    /// Actions that could not run (object, component or operation missing, bad argument).
    int failures() const { return failures_; }
    /// Told of every bound-operation call the script makes (a recording keeps them).
    std::function<void(const ScriptAction&)> onCall;
    /// Actions still waiting (their frame was never reached).
    size_t pending() const { return script_.actions.size() - next_; }

private:
    void run(eng::Engine& engine, const ScriptAction& a);
    bool call(eng::Engine& engine, const ScriptAction& a, std::string& error);
    RunScript script_;
    size_t next_ = 0;
    int failures_ = 0;
};
