/*
 * Runs the game binary as a child process through the shell and reads back the JSON dump it leaves
 * in the test's directory. runLevel() waits for the command to end and fills a LevelRun, whose
 * methods then search the dump's log lines. A missing or unparsable dump becomes a null state,
 * which those methods take as no result.
 */
#include "support/level_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

namespace testing_support {

std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    // A quote cannot be escaped inside single quotes, so each one closes the string, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool hasComponent(const eng::Json& object, std::string_view type) {
    for (const auto& c : object["components"])
        if (c["type"] == type) return true;
    return false;
}

LevelRun runLevel(const TempDir& dir, const std::string& scene, int frames, const std::string& args) {
    const std::string dump = dir.file("dump.json");
    // Paths are quoted, but args goes in as it is, so it can carry several options and the caller
    // must quote its values.
    const std::string cmd = shellQuoted(TAXI_BINARY) + " --headless --quiet --scene " + shellQuoted(scene) +
                            " --autopilot --frames " + std::to_string(frames) + " --dump " + shellQuoted(dump) +
                            " --prefs " + shellQuoted(dir.file("prefs.sqlite")) + " --log " +
                            shellQuoted(dir.file("run.log")) + " " + args;
    LevelRun run;
    const int status = std::system(cmd.c_str());
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    std::ifstream in(dump);
    // The false turns parse exceptions off; bad JSON comes back as a discarded value, made null
    // below.
    if (in) run.state = eng::Json::parse(in, nullptr, false);
    if (run.state.is_discarded()) run.state = nullptr;
    return run;
}

int LevelRun::finishedAt() const {
    if (!state.is_object()) return -1;
    const std::string mark = "the autopilot finished at frame ";
    for (const auto& line : state["log"]) {
        const std::string& l = line.get_ref<const std::string&>();
        if (size_t at = l.find(mark); at != std::string::npos) return std::atoi(l.c_str() + at + mark.size());
    }
    return -1;
}

std::vector<std::string> LevelRun::errors() const {
    std::vector<std::string> out;
    if (!state.is_object()) return out;
    for (const auto& line : state["log"])
        if (line.get_ref<const std::string&>().find("error:") != std::string::npos) out.push_back(line.get<std::string>());
    return out;
}

}  // namespace testing_support
