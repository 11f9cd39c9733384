#include "app/run_setup.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/scene/scene_loader.h"
#include "game/game.h"

namespace fs = std::filesystem;

void reportFatal(const std::string& message) {
    // The message names files and scenes the user gave, and may quote log lines (escaped
    // already): control characters are escaped, backslashes left as they are.
    std::string line;
    eng::appendEscaped(line, message, false);
    std::fprintf(stderr, "taxi: error: %s\n", line.c_str());
}

std::string contentDirOf(const AppOptions& o) { return o.contentDir.empty() ? std::string(TAXI_CONTENT_DIR) : o.contentDir; }

std::string prefsPathOf(const AppOptions& o) { return o.prefsPath.empty() ? eng::defaultPrefsPath() : o.prefsPath; }

std::string logPathOf(const AppOptions& o) {
    if (!o.logPath.empty()) return o.logPath;
    return (fs::path(prefsPathOf(o)).parent_path() / "taxi.log").string();
}

namespace {
// The log of this run plus the four before it: taxi.log, taxi.log.1 (the run before), ... .4.
constexpr int kKeptLogs = 5;

/// Shifts the older logs one place down, dropping the oldest. A log that cannot be moved is
/// overwritten as before: losing an old log never stops a run. Only a regular file is a log
/// to keep: `--log /dev/null` (or any device, pipe or folder) is written to as it is, never
/// renamed; run as root, a renamed /dev/null would be replaced by a plain file for everyone.
void rotateLogs(const std::string& path) {
    std::error_code ec;
    if (fs::exists(path, ec) && !fs::is_regular_file(fs::symlink_status(path, ec))) return;
    const auto nth = [&](int i) { return i == 0 ? fs::path(path) : fs::path(path + "." + std::to_string(i)); };
    fs::remove(nth(kKeptLogs - 1), ec);
    for (int i = kKeptLogs - 2; i >= 0; --i)
        if (fs::exists(nth(i), ec)) fs::rename(nth(i), nth(i + 1), ec);
}
}  // namespace

bool openRunLog(const AppOptions& o) {
    eng::Log& log = eng::log();
    log.setStderr(!o.quiet);
    const std::string path = logPathOf(o);
    std::error_code ec;
    if (o.logPath.empty() && fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
    rotateLogs(path);
    const bool ok = std::ofstream(path, std::ios::trunc).good() && log.openFile(path);
    if (ok) return true;
    if (!o.logPath.empty()) {
        reportFatal("cannot write the log file " + path);
        return false;
    }
    log.warn("runner", "cannot write the log file {}; logging to stderr only", path);
    return true;
}

void applyPrefOverrides(eng::PrefStore& prefs, const AppOptions& o) {
    for (const auto& [key, value] : o.setInts) prefs.setInt(key, value);
    for (const auto& [key, value] : o.setStrings) prefs.setString(key, value);
}

namespace {
std::string lastErrorLine() {
    const auto& lines = eng::log().captured();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->find("] error: ") != std::string::npos) return *it;
    return "see the log";
}
}  // namespace

bool startFirstScene(eng::Engine& engine, const AppOptions& o) {
    const std::string content = contentDirOf(o);
    if (!eng::installContentScenes(engine, content)) {
        reportFatal("cannot read the scene list of " + content + ": " + lastErrorLine());
        return false;
    }
    const std::string name = o.scene.empty() ? engine.buildList().front() : o.scene;
    if (engine.buildIndexOf(name) < 0) {
        std::string known;
        for (const auto& n : engine.buildList()) known += (known.empty() ? "\"" : ", \"") + n + "\"";
        reportFatal("no scene \"" + name + "\" in " + content + "/scenes.json (scenes: " + known + ")");
        return false;
    }
    if (!engine.loadSceneNow(name)) {
        reportFatal("scene \"" + name + "\" failed to load: " + lastErrorLine());
        return false;
    }
    return true;
}

eng::EngineConfig engineConfigOf(const AppOptions& o, bool fixedStep) {
    eng::EngineConfig cfg;
    cfg.fixedStep = fixedStep;
    cfg.stepSeconds = o.dt;
    cfg.seed = o.seed;
    cfg.contentDir = contentDirOf(o);
    return cfg;
}

bool startRun(eng::Engine& engine, const AppOptions& o, game::RunAutopilot& pilot) {
    if (!startFirstScene(engine, o)) return false;
    if (o.autopilot && !pilot.start(engine)) {
        reportFatal("--autopilot: cannot drive scene \"" + engine.scene()->name() + "\" (see the log)");
        return false;
    }
    return true;
}

bool AutopilotEnd::reached(eng::Engine& engine, const game::RunAutopilot& pilot) {
    const game::AutopilotReport report = game::levelAutopilotStatus(engine);
    const uint64_t frame = engine.time().frame;
    if (pilot.finished(engine)) {
        eng::log().info("runner", "the autopilot finished at frame {}", frame);
        return true;
    }
    if (!report.failed) return false;
    if (failedAt_ < 0) failedAt_ = engine.time().realNow;
    if (!report.endingShown && engine.time().realNow - failedAt_ < kFailedGrace) return false;
    eng::log().info("runner", "the autopilot's level failed; the run ends at frame {}", frame);
    return true;
}

int autopilotExitCode(eng::Engine& engine) {
    const game::AutopilotReport report = game::levelAutopilotStatus(engine);
    if (!report.failed) return kExitOk;
    reportFatal("the level failed under the autopilot: " + report.reason);
    return kExitFailed;
}
