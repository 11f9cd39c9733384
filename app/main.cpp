// `taxi`: the game in a window, or headless for tests and tools (--headless).
#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>

#include "app/app_options.h"
#include "game/game.h"

namespace {

// CLI11 prints this below the option list of --help. It is a raw string, so its line breaks and
// indentation appear in the terminal as typed here.
constexpr const char* kFooter = R"(Headless runs:
  Frames count from 1: frame 1 is the first frame run. --frames 0 only loads the scene.
  A script (--script) holds one action a line, applied at the start of its frame:
    FRAME call OBJECT_PATH COMPONENT.OPERATION [ARG]   run a bound operation, as a button does
    FRAME tap X Y                                      primary pointer down, up the next frame
    FRAME key NAME down|up                             e.g. Left, Right, Up, Down, Space, Escape
    FRAME touch ID began|moved|stationary|ended|canceled X Y
    FRAME timescale SCALE                              set the game's time scale (1 normal, 0 paused)
  OBJECT_PATH is object names from the scene root joined by '/' (switched-off objects too);
  quote words with spaces:
    120 call "Level Flow" FreeModeGameManager.pauseFunction
    130 call "Level Flow/Pause Panel/Card/Resume" Button.click
  X and Y are screen pixels, origin bottom-left. '#' starts a comment.
  The dump (--dump) is JSON: scene, frame, timeScale, prefs, log, input, objects (path, name,
  tag, active, world position and rotation, components with their fields).

With --autopilot the run ends once the level is complete, or once a failed level shows its
ending (exit 1, the log says why).

A replay: `taxi --record run.txt` writes what the player did in the window as such a script;
  `taxi --headless --script run.txt --seed N --dump d.json` plays it back frame for frame.

Exit codes: 0 normal run; 1 the run failed (scene missing or not loading, a script action that
could not run, the dump not written, the autopilot's level failed); 2 bad arguments or a script
line that does not parse.)";

// Splits at the first '=', so a value may hold more of them: "name=a=b" gives key "name" and value
// "a=b". An empty key ("=5") is refused, an empty value ("name=") is not; whether that is
// acceptable is left to the caller. On false, key and value are untouched.
bool splitAssignment(const std::string& s, std::string& key, std::string& value) {
    const size_t eq = s.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    key = s.substr(0, eq);
    value = s.substr(eq + 1);
    return true;
}

// Returns "" on success, else the message for the first bad entry. Entries before it are already
// in o.setInts by then, which does no harm because parseCommandLine gives up on any message.
std::string parseIntSettings(const std::vector<std::string>& in, AppOptions& o) {
    for (const std::string& s : in) {
        std::string key, value;
        int32_t v = 0;
        if (!splitAssignment(s, key, value)) return "--set " + s + ": expected KEY=INT";
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        // from_chars stops at the first character it cannot use, so the end pointer has to be
        // checked too: "12x" parses as 12 but stops short of the end. 3000000000 fails through ec,
        // being out of range for int32_t, and a leading '+' is not accepted.
        if (value.empty() || ec != std::errc() || p != value.data() + value.size())
            return "--set " + s + ": the value must be a 32-bit integer";
        o.setInts.emplace_back(key, v);
    }
    return {};
}

// Any text after the '=' is taken as it is, the empty string included; only a missing '=' or key
// is an error.
std::string parseStringSettings(const std::vector<std::string>& in, AppOptions& o) {
    for (const std::string& s : in) {
        std::string key, value;
        if (!splitAssignment(s, key, value)) return "--set-str " + s + ": expected KEY=TEXT";
        o.setStrings.emplace_back(key, value);
    }
    return {};
}

// The window's smallest size, and the largest picture a GL driver is sure to draw into.
constexpr int kMinSide = 64, kMaxSide = 8192;

std::string parseSize(const std::string& s, AppOptions& o) {
    const size_t x = s.find('x');
    int w = 0, h = 0;
    // The search result is tested first because the pointers after it are built from x. For
    // "1280x720" x is 4: the first number must end exactly there and the second at the end of the
    // string, so "1280x720x2" fails. Only the end pointers are compared; a missing or overflowing
    // number leaves its 0 in place and is caught by the range check below.
    const bool ok = x != std::string::npos && std::from_chars(s.data(), s.data() + x, w).ptr == s.data() + x &&
                    std::from_chars(s.data() + x + 1, s.data() + s.size(), h).ptr == s.data() + s.size();
    if (!ok) return "--size " + s + ": expected WIDTHxHEIGHT, e.g. 1280x720";
    // "x720" gets this far with w = 0 and "-5x100" with w = -5; both are refused here. The options
    // are written only after both sides have passed, so a bad size never changes half of them.
    if (w < kMinSide || h < kMinSide || w > kMaxSide || h > kMaxSide)
        return "--size " + s + ": width and height must be " + std::to_string(kMinSide) + " to " + std::to_string(kMaxSide);
    o.width = w;
    o.height = h;
    return {};
}

/// "--frames -5: must be 0 or more", without CLI11's range dump.
CLI::Validator framesCheck() {
    // CLI11 takes an empty string from a validator as a pass and any other text as the reason for
    // refusing. Since negative counts are refused, -1 in AppOptions::frames can only mean that the
    // option was not given, which frameBudget relies on.
    return CLI::Validator(
        [](std::string& v) -> std::string {
            int n = 0;
            const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || p != v.data() + v.size()) return v + ": expected a whole number of frames";
            return n < 0 ? v + ": must be 0 or more" : "";
        },
        "", "frames");
}

/// Flags that make no sense together; "" when the combination is fine.
std::string checkCombination(const AppOptions& o) {
    // One message is enough to stop the run, so with both options given only this one is reported.
    if (o.headless && !o.screenshotPath.empty())
        return "--screenshot needs the window (drop --headless; without a display it draws offscreen)";
    if (o.headless && !o.recordPath.empty()) return "--record records the window (drop --headless)";
    return {};
}

// CLI11 keeps references to the variables bound here and fills them during parse, so they must
// live until parsing is done. An option that is not given leaves its variable alone, which is how
// the defaults in AppOptions survive. The KEY=VALUE settings and the size are collected as raw
// text and converted by parseCommandLine afterwards.
void addOptions(CLI::App& app, AppOptions& o, std::vector<std::string>& ints, std::vector<std::string>& strs,
                std::string& size) {
    app.add_flag("--headless", o.headless, "Run without a window, with a fixed time step");
    app.add_option("--scene", o.scene, "Scene to start with (default: the first of content/scenes.json)");
    app.add_option("--frames", o.frames,
                   "Frames to run (headless default 60, with --autopilot until it is done; a window runs until closed)")
        ->check(framesCheck());
    // The lower bound keeps the step above zero, which frameBudget needs because it divides by it.
    app.add_option("--dt", o.dt, "Fixed time step in seconds (default 1/60)")->check(CLI::Range(1e-6, 1.0));
    app.add_option("--size", size, "Screen size WIDTHxHEIGHT in pixels (default 1280x720)");
    app.add_option("--seed", o.seed, "Seed of the game's random numbers: same seed and input, same run (default 1)");
    app.add_option("--content", o.contentDir, "Content folder with scenes.json, scenes/ and templates/")
        ->check(CLI::ExistingDirectory);
    app.add_option("--prefs", o.prefsPath, "Preference store file, SQLite (default: the user's, in ~/.local/share)");
    app.add_option("--set", ints, "Store an integer preference KEY=INT before the first frame (repeatable)");
    app.add_option("--set-str", strs, "Store a text preference KEY=TEXT before the first frame (repeatable)");
    app.add_option("--script", o.scriptPath, "Input script to play (see below)")->check(CLI::ExistingFile);
    app.add_option("--dump", o.dumpPath, "Write the state as JSON to this file after the last frame (window too)");
    app.add_flag("--autopilot", o.autopilot, "Play the level: serve every passenger, then drive into the finish");
    app.add_option("--log", o.logPath, "Also write the log to this file (default: taxi.log beside the preferences)");
    app.add_flag("--quiet", o.quiet, "No log on stderr");
    app.add_flag("--fullscreen", o.fullscreen, "Window: start in fullscreen");
    app.add_option("--screenshot", o.screenshotPath, "Window: save a PNG after the last frame (--frames), then quit");
    app.add_flag("--hide-ui", o.hideUi, "Window: draw the scene without its UI (level pictures for the menus)");
    app.add_option("--record", o.recordPath, "Window: write the run's input to this file as a --script (a replay)");
    app.set_version_flag("--version", std::string("taxi ") + TAXI_VERSION, "Print the version and exit");
    app.footer(kFooter);
}

/// A parse error as one line: "taxi: error: --frames -5: must be 0 or more".
int reportUsage(const CLI::ParseError& e) {
    // For "--frames: -5: must be 0 or more" the first ": " follows the option name; dropping that
    // colon gives "--frames -5: must be 0 or more". Messages that do not start with "--" are
    // printed unchanged.
    std::string what = e.what();
    // CLI11 words a failed check as "--frames: VALUE ...": keep only what is wrong.
    if (const size_t colon = what.find(": "); what.rfind("--", 0) == 0 && colon != std::string::npos)
        what = what.substr(0, colon) + " " + what.substr(colon + 2);
    std::fprintf(stderr, "taxi: error: %s (see --help)\n", what.c_str());
    return kExitUsage;
}

/// Fills `o` from the command line; returns -1 to go on, else the exit code.
int parseCommandLine(int argc, char** argv, AppOptions& o) {
    CLI::App app("A taxi-driving game. Without --headless it opens a window.", "taxi");
    std::vector<std::string> ints, strs;
    std::string size;
    addOptions(app, o, ints, strs, size);
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        // CLI::Success derives from CLI::ParseError, so its handler has to stand first; otherwise
        // --help would be reported as a usage error.
        app.exit(e);  // --help, --version
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        return reportUsage(e);
    }
    // Each step runs only while no earlier one has failed, so the user sees the first problem
    // alone. The combination check comes last and sees the finished options.
    std::string error = parseIntSettings(ints, o);
    if (error.empty()) error = parseStringSettings(strs, o);
    // An empty size means --size was not given, and the default width and height stay.
    if (error.empty() && !size.empty()) error = parseSize(size, o);
    if (error.empty()) error = checkCombination(o);
    if (!error.empty()) {
        std::fprintf(stderr, "taxi: error: %s\n", error.c_str());
        return kExitUsage;
    }
    return -1;
}

// Without TAXI_HAVE_WINDOW the parameter is never read, hence maybe_unused.
int openWindow([[maybe_unused]] const AppOptions& o) {
#ifdef TAXI_HAVE_WINDOW
    return runWindow(o);  // says so itself when there is no display
#else
    std::fprintf(stderr, "taxi: error: this build has no window; run `taxi --headless` (see --help)\n");
    return kExitFailed;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    // --help and --version give kExitOk, which is 0, so the test has to be >= 0; with > 0 the game
    // would start after printing the help.
    if (int code = parseCommandLine(argc, argv, options); code >= 0) return code;
    // Done once here, ahead of the branch, so that both runners start with the game's types
    // registered.
    game::registerGameTypes();
    return options.headless ? runHeadless(options) : openWindow(options);
}
