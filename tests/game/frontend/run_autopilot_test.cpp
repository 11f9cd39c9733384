// `taxi --headless --autopilot` with no scene: from the splash through the menus, by taps on
// the real buttons, into the highest unlocked level, played to its end.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "engine/core/types.h"
#include "support/temp_dir.h"

namespace {

// Runs the taxi binary as a child process and judges it by the JSON it dumps. autopilot() builds a
// shell command whose prefs, log and dump files sit in a new temporary directory, then hands back
// the exit code and the parsed dump. The tests pick lines out of the dump's log with linesWith()
// and compare them with the taps and scene starts they expect.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

struct RunResult {
    // Stays -1 unless system() reports a normal exit, so a run that was cut short cannot match an
    // expected 0.
    int exit = -1;
    eng::Json state;
};

RunResult autopilot(int frames, const std::string& extra) {
    testing_support::TempDir dir;
    const std::string dump = dir.file("dump.json");
    const std::string cmd = quoted(TAXI_BINARY) + " --headless --quiet --autopilot --frames " + std::to_string(frames) + " --dump " + quoted(dump) +
                            " --prefs " + quoted(dir.file("prefs.sqlite")) + " --log " + quoted(dir.file("run.log")) + extra;
    RunResult r;
    const int status = std::system(cmd.c_str());
    if (WIFEXITED(status)) r.exit = WEXITSTATUS(status);
    std::ifstream in(dump);
    // With exceptions off, a missing or broken dump gives a discarded value instead of throwing,
    // and the tests' is_object() check stops there.
    r.state = eng::Json::parse(in, nullptr, false);
    return r;
}

std::vector<std::string> linesWith(const eng::Json& state, const std::string& part) {
    std::vector<std::string> out;
    for (const auto& line : state["log"])
        if (line.get<std::string>().find(part) != std::string::npos) out.push_back(line.get<std::string>());
    return out;
}

TEST(RunAutopilot, FromTheSplashThroughTheMenusIntoTheLevelAndToItsEnd) {
    const RunResult r = autopilot(30000, "");
    EXPECT_EQ(r.exit, 0);
    ASSERT_TRUE(r.state.is_object());
    EXPECT_EQ(r.state["scene"], "Level1");
    const std::vector<std::string> taps = linesWith(r.state, "[autopilot] tap ");
    ASSERT_EQ(taps.size(), 3u);
    EXPECT_NE(taps[0].find("Tap Button"), std::string::npos);
    EXPECT_NE(taps[1].find("Main Menu Panel/Play"), std::string::npos);
    // The closing quote belongs to the match: without it a tap on Level 10 or Level 12 would pass
    // for Level 1.
    EXPECT_NE(taps[2].find("Row/Level 1\""), std::string::npos);
    EXPECT_EQ(linesWith(r.state, "scene \"Splash\" started").size(), 1u);
    EXPECT_EQ(linesWith(r.state, "scene \"Mainmenu\" started").size(), 1u);
    EXPECT_EQ(linesWith(r.state, "the autopilot finished").size(), 1u);
    EXPECT_TRUE(linesWith(r.state, "] error:").empty());
    EXPECT_EQ(r.state["prefs"].value("Level", 0), 1);
}

TEST(RunAutopilot, GoesStraightToAFarHighestUnlockedLevel) {
    const RunResult r = autopilot(1500, " --set UnlockedLevel=12");
    ASSERT_TRUE(r.state.is_object());
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.state["scene"], "Level12");
    EXPECT_EQ(r.state["prefs"].value("Level", 0), 12);
    EXPECT_EQ(linesWith(r.state, "Row/Level 12\"").size(), 1u) << "one tap: the row opens with it on screen";
}

}  // namespace
