// `taxi` in a window: SDL2 and OpenGL, the real clock, the mouse, keyboard, touches and gamepads.
// With --screenshot it renders --frames frames at the fixed step into an offscreen picture (no
// display needed: SDL's offscreen driver is chosen when there is none) and saves the last.
#include <chrono>
#include <memory>
#include <thread>

#include "app/app_options.h"
#include "app/run_script.h"
#include "app/run_setup.h"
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
    return s;
}

/// False when the loop should stop after this frame.
bool keepGoing(eng::Engine& engine, const AppOptions& o, int framesRun) {
    if (engine.platform().quitRequested()) return false;
    if (o.frames >= 0 && framesRun >= o.frames) return false;
    if (o.autopilot && game::levelAutopilotStatus(engine).finished) {
        eng::log().info("runner", "the autopilot finished at frame {}", engine.time().frame);
        return false;
    }
    return true;
}

constexpr double kShortestFrame = 1.0 / 120.0;

void runLoop(eng::Engine& engine, eng::DesktopWindow& window, const AppOptions& o) {
    FrameClock clock;
    clock.start = clock.last = engine.platform().realTime();
    const bool screenshot = !o.screenshotPath.empty();
    while (keepGoing(engine, o, clock.frames)) {
        const double now = engine.platform().realTime();
        engine.frame(now - clock.last);
        clock.last = now;
        ++clock.frames;
        if (screenshot) continue;
        window.present();
        // Where the driver gives no vsync, present() returns at once: hold the loop to at most
        // 120 frames a second rather than spin a core.
        const double spent = engine.platform().realTime() - now;
        if (spent < kShortestFrame) std::this_thread::sleep_for(std::chrono::duration<double>(kShortestFrame - spent));
    }
    const double seconds = engine.platform().realTime() - clock.start;
    if (clock.frames > 0)
        eng::log().info("window", "{} frames in {:.2f} s ({:.1f} ms a frame)", clock.frames, seconds,
                        1000.0 * seconds / clock.frames);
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
    eng::Engine engine(engineConfigOf(o, screenshot), window->platform(), *prefs);
    engine.setRenderer(&window->renderer());
    engine.setAudio(window->audio());
    applyPrefOverrides(*prefs, o);
    if (!startRun(engine, o)) return kExitFailed;
    // The captured log is only read back at start-up; a long session must not keep every line.
    eng::log().setCapture(false);
    eng::log().clearCaptured();
    ScriptPlayer player(std::move(script));
    engine.onBeforeFrame = [&] { player.apply(engine); };
    runLoop(engine, *window, o);
    engine.onBeforeFrame = nullptr;
    if (screenshot && !window->saveScreenshot(o.screenshotPath)) {
        reportFatal("cannot save the screenshot " + o.screenshotPath + " (see the log)");
        return kExitFailed;
    }
    return kExitOk;
}
