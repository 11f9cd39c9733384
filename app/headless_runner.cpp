/*
 * Plays one run without a window, from the options to an exit code. The script is read first, then
 * the log, the preferences and the engine are set up and the first scene started. A before-frame
 * hook feeds script actions, then autopilot input, into each frame until the frame budget is spent
 * or the run ends early. The engine is built on the platform and the preferences, so both are
 * declared before it and outlive it.
 */
#include "app/headless_runner.h"

#include "app/run_script.h"
#include "app/run_setup.h"
#include "app/state_dump.h"
#include "engine/core/log.h"
#include "engine/platform/headless_platform.h"
#include "game/game.h"

namespace {

bool readScript(const AppOptions& o, RunScript& script) {
    if (o.scriptPath.empty()) return true;
    std::string error;
    if (loadRunScript(o.scriptPath, script, error)) return true;
    reportFatal("script " + error);
    return false;
}

// --autopilot without --frames runs until the autopilot is done; a level it can never finish
// still ends, after this much game time.
constexpr double kAutopilotGameSeconds = 30 * 60;

/// Frames to run: --frames, else until the autopilot is done, else the default.
int frameBudget(const AppOptions& o) {
    if (o.frames >= 0) return o.frames;
    // At the default step this is 1800 s / (1/60 s), about 108000 frames. The smallest --dt, 1e-6,
    // gives 1.8 billion, which still fits an int.
    if (o.autopilot) return static_cast<int>(kAutopilotGameSeconds / o.dt);
    return kDefaultHeadlessFrames;
}

/// Runs the frames; stops early when the game quits or the autopilot's level has ended.
void runFrames(eng::Engine& engine, eng::HeadlessPlatform& platform, const AppOptions& o, game::RunAutopilot& pilot) {
    const int frames = frameBudget(o);
    AutopilotEnd end;
    for (int i = 0; i < frames; ++i) {
        platform.advanceClock(o.dt);
        engine.frame(o.dt);
        if (platform.quitRequested()) {
            eng::log().info("runner", "the game quit at frame {}", engine.time().frame);
            return;
        }
        if (o.autopilot && end.reached(engine, pilot)) return;
    }
    // Using up an explicit --frames count is what was asked for, so only the autopilot's own limit
    // warns.
    if (o.autopilot && o.frames < 0)
        eng::log().warn("runner", "the autopilot was not done after {} frames; stopped", frames);
}

}  // namespace

int runHeadless(const AppOptions& o) {
    RunScript script;
    if (!readScript(o, script)) return kExitUsage;
    if (!openRunLog(o)) return kExitFailed;

    eng::HeadlessPlatform platform({o.width, o.height});
    std::unique_ptr<eng::PrefStore> prefs = openRunPrefs(o);
    eng::Engine engine(engineConfigOf(o, true), platform, *prefs);
    applyPrefOverrides(*prefs, o);
    game::RunAutopilot pilot;
    if (!startRun(engine, o, pilot)) return kExitFailed;

    ScriptPlayer player(std::move(script));
    engine.onBeforeFrame = [&] {
        player.apply(engine);
        if (o.autopilot) pilot.beforeFrame(engine);
    };
    runFrames(engine, platform, o, pilot);
    // The hook refers to player, which is declared after the engine and so destroyed before it;
    // the engine must not keep the hook that long.
    engine.onBeforeFrame = nullptr;
    if (player.pending() > 0)
        eng::log().warn("runner", "{} script actions were never reached (the run stopped at frame {})", player.pending(),
                        engine.time().frame);

    // The dump comes before the failure checks, so a failed autopilot or script run still leaves
    // its state on disk.
    if (!o.dumpPath.empty()) {
        std::string error;
        if (!writeDump(o.dumpPath, dumpState(engine), error)) {
            reportFatal(error);
            return kExitFailed;
        }
    }
    if (pilot.failed()) {
        reportFatal("--autopilot: the run could not reach a level's end (see the log)");
        return kExitFailed;
    }
    if (player.failures() > 0) {
        reportFatal(std::to_string(player.failures()) + " script actions could not run (see the log)");
        return kExitFailed;
    }
    if (o.autopilot) return autopilotExitCode(engine);
    return kExitOk;
}
