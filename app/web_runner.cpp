// `taxi` in the browser: the page's canvas, the browser's frame loop and its storage. The page
// (engine/web/page) turns its address's query into the command line, so ?scene=Level1 is
// --scene Level1, and reaches the running game through the functions exported below.
#include <emscripten.h>

#include <exception>
#include <memory>
#include <vector>

#include "app/app_options.h"
#include "app/run_script.h"
#include "app/run_setup.h"
#include "app/state_dump.h"
#include "engine/core/log.h"
#include "engine/web/browser_prefs.h"
#include "engine/web/web_window.h"
#include "game/game.h"

// clang-format off
// Tells the page about each frame drawn (its first-frame time and frame rate) or that the game
// could not start.
EM_JS(void, taxi_page_frame, (double frame, double ms), {
    if (Module.onTaxiFrame) Module.onTaxiFrame(frame, ms);
});
EM_JS(void, taxi_page_failed, (const char* message), {
    if (Module.onTaxiFailed) Module.onTaxiFailed(UTF8ToString(message));
});
// clang-format on

namespace {

/// What the frame loop keeps. The browser calls the loop after main has returned, so none of
/// it lives on main's stack.
struct WebRun {
    AppOptions options;
    std::unique_ptr<eng::WebWindow> window;
    std::unique_ptr<eng::PrefStore> prefs;
    std::unique_ptr<eng::Engine> engine;
    game::RunAutopilot pilot;
    AutopilotEnd end;
    /// The --script first, then what the page asked for through taxi_run.
    std::vector<std::unique_ptr<ScriptPlayer>> players;
    double last = 0;
    std::string reply;  // the text handed to the page last
};

WebRun* current = nullptr;

int fail(const std::string& message) {
    reportFatal(message);
    taxi_page_failed(message.c_str());
    return kExitFailed;
}

void frame(void*) {
    WebRun& r = *current;
    const double now = r.engine->platform().realTime();
    try {
        r.engine->frame(now - r.last);
    } catch (const std::exception& e) {
        // What the engine does not catch ends a native run; here the page says so rather than
        // freezing on the last frame.
        emscripten_cancel_main_loop();
        fail(std::string("the game stopped: ") + e.what());
        return;
    }
    r.last = now;
    r.window->present();
    // The page is told how long the game's own work took (the browser's drawing comes after).
    const double spent = r.engine->platform().realTime() - now;
    taxi_page_frame(static_cast<double>(r.engine->time().frame), 1000 * spent);
}

}  // namespace

std::unique_ptr<eng::PrefStore> openRunPrefs(const AppOptions&) { return eng::openBrowserPrefs(); }

int runWindow(const AppOptions& options) {
    auto run = std::make_unique<WebRun>();
    WebRun& r = *run;
    r.options = options;
    RunScript script;
    if (std::string error; !options.scriptPath.empty() && !loadRunScript(options.scriptPath, script, error))
        return fail("script " + error);
    // The log goes to the browser's console only: a file would live in memory and grow for as
    // long as the tab is open.
    eng::log().setStderr(!options.quiet);

    eng::WebSettings settings;
    settings.contentDir = contentDirOf(options);
    settings.drawUi = !options.hideUi;
    std::string error;
    r.window = eng::WebWindow::open(settings, error);
    if (!r.window) return fail(error);
    r.prefs = openRunPrefs(options);
    r.engine = std::make_unique<eng::Engine>(engineConfigOf(options, false), r.window->platform(), *r.prefs);
    r.engine->setRenderer(&r.window->renderer());
    r.engine->setAudio(r.window->audio());
    applyPrefOverrides(*r.prefs, options);
    if (!startRun(*r.engine, options, r.pilot)) return fail("the first scene did not start (see the log)");
    // The captured log is only read back at start-up; a long session must not keep every line.
    eng::log().setCapture(false);
    eng::log().clearCaptured();
    r.players.push_back(std::make_unique<ScriptPlayer>(std::move(script)));
    r.engine->onBeforeFrame = [&r] {
        for (auto& p : r.players) p->apply(*r.engine);
        if (r.options.autopilot) {
            r.pilot.beforeFrame(*r.engine);
            // Where a native run would stop, the page goes on, with the player's hands.
            if (r.end.reached(*r.engine, r.pilot)) r.options.autopilot = false;
        }
    };
    r.last = r.engine->platform().realTime();
    current = run.release();
    // One frame per animation frame of the browser; main returns and the page goes on.
    emscripten_set_main_loop_arg(&frame, nullptr, 0, 1);
    return kExitOk;
}

extern "C" {

/// The state as `taxi --dump` writes it (JSON text), or "" before the game runs.
EMSCRIPTEN_KEEPALIVE const char* taxi_dump() {
    if (!current) return "";
    current->reply = dumpState(*current->engine).dump();
    return current->reply.c_str();
}

/// Plays a --script text from the page, its frames counted from the next frame (1 is the next
/// frame). "" when it was taken, else what is wrong with it.
EMSCRIPTEN_KEEPALIVE const char* taxi_run(const char* text) {
    if (!current) return "the game is not running";
    RunScript script;
    std::string error;
    if (!parseRunScript(text ? text : "", script, error)) {
        current->reply = error;
        return current->reply.c_str();
    }
    const uint64_t now = current->engine->time().frame;
    for (ScriptAction& a : script.actions) a.frame += now;
    current->players.push_back(std::make_unique<ScriptPlayer>(std::move(script)));
    std::erase_if(current->players, [](const auto& p) { return p->pending() == 0; });
    current->reply.clear();
    return "";
}

/// Hands the taxi on screen to the level autopilot, as ?autopilot=1 does from the start. 1 when
/// it took it, 0 when the scene has nothing it can drive.
EMSCRIPTEN_KEEPALIVE int taxi_autopilot() {
    if (!current) return 0;
    current->pilot = game::RunAutopilot{};
    current->end = AutopilotEnd{};
    current->options.autopilot = current->pilot.start(*current->engine);
    return current->options.autopilot ? 1 : 0;
}

}  // extern "C"
