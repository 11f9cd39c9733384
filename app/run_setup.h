#pragma once
// What every run of `taxi` prepares the same way, headless or in a window: the log, the
// preference store and its --set values, the build list and the first scene.
#include <memory>
#include <string>

#include "app/app_options.h"
#include "engine/runtime/engine.h"

/// Prints "taxi: error: MESSAGE" to stderr, whatever --quiet says.
void reportFatal(const std::string& message);

std::string contentDirOf(const AppOptions& o);
std::string prefsPathOf(const AppOptions& o);
/// --log, or taxi.log beside the preference file.
std::string logPathOf(const AppOptions& o);

/// Sets up stderr and the log file (the last runs' logs kept as FILE.1 .. FILE.4). False (reported) when an asked-for --log
/// cannot be written; a default log that cannot be written only costs a warning.
bool openRunLog(const AppOptions& o);

std::unique_ptr<eng::PrefStore> openRunPrefs(const AppOptions& o);
void applyPrefOverrides(eng::PrefStore& prefs, const AppOptions& o);

/// The engine settings the flags ask for; `fixedStep` for headless runs and screenshots.
eng::EngineConfig engineConfigOf(const AppOptions& o, bool fixedStep);

/// Installs the build list and loads --scene (or the first scene). False (reported) otherwise.
bool startFirstScene(eng::Engine& engine, const AppOptions& o);
/// startFirstScene, then the level autopilot when --autopilot asks for it.
bool startRun(eng::Engine& engine, const AppOptions& o);
