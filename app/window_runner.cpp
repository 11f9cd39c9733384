// `taxi` in a window: SDL2 and OpenGL, the real clock, the mouse, keyboard, touches and gamepads.
// With --screenshot it renders --frames frames at the fixed step into an offscreen picture (no
// display needed: SDL's offscreen driver is chosen when there is none) and saves the last.
#include <chrono>
#include <memory>
#include <thread>

#include "app/app_options.h"
#include "app/run_recorder.h"
#include "app/run_script.h"
#include "app/run_setup.h"
#include "app/state_dump.h"
#include "engine/core/log.h"
#include "engine/window/desktop.h"
#include "game/game.h"

namespace {

struct FrameClock {
    double start = 0, last = 0;
    int frames = 0;
};

eng::WindowSettings settingsOf(const AppOptions& o) {
    eng::WindowSettings s;
    s.size = {o.width, o.height};
    s.fullscreen = o.fullscreen;
    s.contentDir = contentDirOf(o);
    // A screenshot is made at the fixed step, as fast as it can draw, with no window shown.
    s.hidden = !o.screenshotPath.empty();
    s.vsync = o.screenshotPath.empty();
    s.drawUi = !o.hideUi;
    return s;
}

/// False when the loop should stop after this frame.
bool keepGoing(eng::Engine& engine, const AppOptions& o, int framesRun, game::RunAutopilot& pilot, AutopilotEnd& end) {
    if (engine.platform().quitRequested()) return false;
    if (o.frames >= 0 && framesRun >= o.frames) return false;
    return !(o.autopilot && end.reached(engine, pilot));
}

constexpr double kShortestFrame = 1.0 / 120.0;

/// A recorded run steps at the fixed step, like a headless run, so that its replay matches.
bool fixedStepWindow(const AppOptions& o) { return !o.screenshotPath.empty() || !o.recordPath.empty(); }

void runLoop(eng::Engine& engine, eng::DesktopWindow& window, const AppOptions& o, game::RunAutopilot& pilot) {
    FrameClock clock;
    clock.start = clock.last = engine.platform().realTime();
    const bool screenshot = !o.screenshotPath.empty();
    AutopilotEnd end;
    while (keepGoing(engine, o, clock.frames, pilot, end)) {
        const double now = engine.platform().realTime();
        engine.frame(now - clock.last);
        clock.last = now;
        ++clock.frames;
        if (screenshot) continue;
        window.present();
        // Where the driver gives no vsync, present() returns at once: hold the loop to at most
        // 120 frames a second rather than spin a core. At the fixed step a frame takes the
        // step's time, so the game runs at its real speed.
        const double shortest = fixedStepWindow(o) ? o.dt : kShortestFrame;
        const double spent = engine.platform().realTime() - now;
        if (spent < shortest) std::this_thread::sleep_for(std::chrono::duration<double>(shortest - spent));
    }
    const double seconds = engine.platform().realTime() - clock.start;
    if (clock.frames > 0)
        eng::log().info("window", "{} frames in {:.2f} s ({:.1f} ms a frame)", clock.frames, seconds,
                        1000.0 * seconds / clock.frames);
}

/// The replay command written at the head of a recording.
std::string playbackCommand(eng::Engine& engine, const AppOptions& o) {
    std::string cmd = "taxi --headless --scene \"" + (engine.scene() ? engine.scene()->name() : o.scene) + "\"";
    cmd += " --seed " + std::to_string(o.seed) + " --size " + std::to_string(o.width) + "x" + std::to_string(o.height);
    cmd += " --frames " + std::to_string(engine.time().frame) + " --script " + o.recordPath;
    return cmd;
}

/// Writes --record and --dump after the run; false (reported) when one cannot be written.
bool writeRunFiles(eng::Engine& engine, const RunRecorder& recorder, const AppOptions& o) {
    std::string error;
    if (!o.recordPath.empty() && !recorder.save(o.recordPath, playbackCommand(engine, o), error)) {
        reportFatal(error);
        return false;
    }
    if (!o.recordPath.empty()) eng::log().info("runner", "recorded {} input lines in {}", recorder.actions().size(), o.recordPath);
    if (!o.dumpPath.empty() && !writeDump(o.dumpPath, dumpState(engine), error)) {
        reportFatal(error);
        return false;
    }
    return true;
}

}  // namespace

int runWindow(const AppOptions& options) {
    AppOptions o = options;
    const bool screenshot = !o.screenshotPath.empty();
    if (screenshot && o.frames < 0) o.frames = kDefaultHeadlessFrames;
    if (!eng::DesktopWindow::displayAvailable()) {
        if (!screenshot) {
            reportFatal("no display to open a window on; run `taxi --headless` (see --help)");
            return kExitFailed;
        }
        eng::DesktopWindow::useOffscreenWithoutDisplay();
    }
    RunScript script;
    if (std::string error; !o.scriptPath.empty() && !loadRunScript(o.scriptPath, script, error)) {
        reportFatal("script " + error);
        return kExitUsage;
    }
    if (!openRunLog(o)) return kExitFailed;

    std::string error;
    std::unique_ptr<eng::DesktopWindow> window = eng::DesktopWindow::open(settingsOf(o), error);
    if (!window) {
        reportFatal(error + " (without a display, run `taxi --headless`)");
        return kExitFailed;
    }
    std::unique_ptr<eng::PrefStore> prefs = openRunPrefs(o);
    eng::Engine engine(engineConfigOf(o, fixedStepWindow(o)), window->platform(), *prefs);
    engine.setRenderer(&window->renderer());
    engine.setAudio(window->audio());
    applyPrefOverrides(*prefs, o);
    game::RunAutopilot pilot;
    if (!startRun(engine, o, pilot)) return kExitFailed;
    // The captured log is only read back at start-up; a long session must not keep every line.
    eng::log().setCapture(false);
    eng::log().clearCaptured();
    ScriptPlayer player(std::move(script));
    RunRecorder recorder;
    player.onCall = [&](const ScriptAction& a) { recorder.noteCall(a); };
    engine.onBeforeFrame = [&] {
        player.apply(engine);
        if (o.autopilot) pilot.beforeFrame(engine);
        if (!o.recordPath.empty()) recorder.capture(engine);
    };
    runLoop(engine, *window, o, pilot);
    engine.onBeforeFrame = nullptr;
    if (!writeRunFiles(engine, recorder, o)) return kExitFailed;
    if (screenshot && !window->saveScreenshot(o.screenshotPath)) {
        reportFatal("cannot save the screenshot " + o.screenshotPath + " (see the log)");
        return kExitFailed;
    }
    if (o.autopilot) return autopilotExitCode(engine);
    return kExitOk;
}
