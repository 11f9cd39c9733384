#pragma once
// Everything `taxi` reads from its command line, shared by the headless runner and the window.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the run could not do what was asked (scene, script action, dump)
inline constexpr int kExitUsage = 2;   // bad arguments or a script line that does not parse
inline constexpr int kDefaultHeadlessFrames = 60;

struct AppOptions {
    bool headless = false;
    /// Scene to start with; empty: the first of the build list.
    std::string scene;
    /// Frames to run; -1 when not given (headless: kDefaultHeadlessFrames; a window: until closed).
    int frames = -1;
    /// Fixed time step, seconds (headless always; a window uses the real clock).
    double dt = 1.0 / 60.0;
    int width = 1280;
    int height = 720;
    uint32_t seed = 1;
    /// Content folder holding scenes.json, scenes/ and templates/.
    std::string contentDir;
    /// Preference store file (SQLite); the user's default when empty.
    std::string prefsPath;
    /// --set KEY=INT and --set-str KEY=TEXT, applied before the first scene loads.
    std::vector<std::pair<std::string, int32_t>> setInts;
    std::vector<std::pair<std::string, std::string>> setStrings;
    std::string scriptPath;
    std::string dumpPath;
    bool autopilot = false;
    /// Log file, the four runs before kept as FILE.1 .. FILE.4; beside the preference file when empty.
    std::string logPath;
    bool quiet = false;
    // Window only.
    bool fullscreen = false;
    /// PNG of the window after the last frame (--frames), then quit.
    std::string screenshotPath;
    /// Draw the cameras only, no UI: the level pictures of the level selection.
    bool hideUi = false;
    /// --record: the window's input written as a --script file.
    std::string recordPath;
};

/// The headless run (app/headless_runner.cpp).
int runHeadless(const AppOptions& options);
/// The SDL/OpenGL window (app/window_runner.cpp); only in builds with TAXI_HAVE_WINDOW.
int runWindow(const AppOptions& options);

