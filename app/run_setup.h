#pragma once
// What every run of `taxi` prepares the same way, headless or in a window: the log, the
// preference store and its --set values, the build list and the first scene.
#include <memory>
#include <string>

#include "app/app_options.h"
#include "engine/runtime/engine.h"

namespace game {
class RunAutopilot;
}

/// Prints "taxi: error: MESSAGE" to stderr, whatever --quiet says.
void reportFatal(const std::string& message);

std::string contentDirOf(const AppOptions& o);
std::string prefsPathOf(const AppOptions& o);
/// --log, or taxi.log beside the preference file.
std::string logPathOf(const AppOptions& o);

/// Sets up stderr and the log file (the last runs' logs kept as FILE.1 .. FILE.4). False (reported) when an asked-for --log
/// cannot be written; a default log that cannot be written only costs a warning.
bool openRunLog(const AppOptions& o);

/// The run's preference store: the SQLite file of --prefs or the user's (app/run_prefs.cpp); the
/// browser build keeps it in localStorage (app/web_runner.cpp).
std::unique_ptr<eng::PrefStore> openRunPrefs(const AppOptions& o);
void applyPrefOverrides(eng::PrefStore& prefs, const AppOptions& o);

/// The engine settings the flags ask for; `fixedStep` for headless runs and screenshots.
eng::EngineConfig engineConfigOf(const AppOptions& o, bool fixedStep);

/// Installs the build list and loads --scene (or the first scene). False (reported) otherwise.
bool startFirstScene(eng::Engine& engine, const AppOptions& o);
/// startFirstScene, then the autopilot when --autopilot asks for it (through the menus from
/// the splash, or the level's driver when --scene names a level).
bool startRun(eng::Engine& engine, const AppOptions& o, game::RunAutopilot& pilot);

/// When an --autopilot run stops: once the level is complete, or once a failed level's ending
/// is on screen (at most kFailedGrace seconds of real time after the failure), or once the
/// menus' autopilot gave up.
class AutopilotEnd {
public:
    static constexpr double kFailedGrace = 20;
    /// Call after every frame; true (logged) when the run should stop.
    bool reached(eng::Engine& engine, const game::RunAutopilot& pilot);

private:
    double failedAt_ = -1;  // real time of the failure
};
/// kExitOk, or kExitFailed (reported, with the reason) when the autopilot's level failed.
int autopilotExitCode(eng::Engine& engine);
