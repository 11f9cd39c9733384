// A drive recorded in the window (--record) plays back headless to the same state.
#ifdef TAXI_HAVE_WINDOW
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/types.h"
#include "support/temp_dir.h"

namespace {

// A file that can't be opened yields an empty string, which the later text and JSON checks then
// report.
std::string readFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The two SDL variables let the windowed run work without a display or sound device. Returns the
// exit code, or -1 if the command didn't exit normally, so comparing with 0 catches both.
int run(const std::string& args) {
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen '") + TAXI_BINARY + "' " + args +
                            " --quiet >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Replay, ARecordedWindowDrivePlaysBackHeadlessToTheSameState) {
    testing_support::TempDir dir;
    // Throttle, a turn, a touch on the gas pedal, a tap and a bound call: every kind of input.
    std::ofstream(dir.file("drive.txt")) << "5 key Up down\n40 key Right down\n70 key Right up\n"
                                            "80 touch 1 began 1200 100\n100 touch 1 ended 1200 100\n"
                                            "110 tap 640 360\n115 pad 0.25 0.5 0\n120 call \"Hud Camera\" "
                                            "HudCameraScript.DollarSignOff\n130 focus lost\n";
    // Both runs share scene, seed, size and frame count, leaving the window and the input source
    // as the differences.
    const std::string common = " --scene Level1 --seed 7 --size 800x480 --frames 150 --log '" + dir.file("run.log") + "'";
    ASSERT_EQ(run(common + " --script '" + dir.file("drive.txt") + "' --record '" + dir.file("rec.txt") + "' --dump '" +
                  dir.file("window.json") + "' --prefs '" + dir.file("a.sqlite") + "'"),
              0);
    const std::string rec = readFile(dir.file("rec.txt"));
    // The recording holds the tap as separate events: pointer down on frame 110 and up on 111.
    for (const char* line : {"5 key Up down\n", "40 key Right down\n", "80 touch 1 began 1200 100\n", "110 pointer down 640 360\n",
                             "111 pointer up 640 360\n", "115 pad 0.25 0.5 0\n",
                             "120 call \"Hud Camera\" HudCameraScript.DollarSignOff\n", "130 focus lost\n"})
        EXPECT_NE(rec.find(line), std::string::npos) << line << rec;
    // The recording also carries the headless command line that repeats the run.
    EXPECT_NE(rec.find("taxi --headless --scene \"Level1\" --seed 7 --size 800x480 --frames 150"), std::string::npos) << rec;

    // Plays the recording, not drive.txt, and uses its own preferences file so that nothing saved
    // by the first run carries over.
    ASSERT_EQ(run("--headless" + common + " --script '" + dir.file("rec.txt") + "' --dump '" + dir.file("replay.json") +
                  "' --prefs '" + dir.file("b.sqlite") + "'"),
              0);
    // The false argument turns off exceptions, so bad JSON comes back as a discarded value for the
    // asserts below.
    eng::Json window = eng::Json::parse(readFile(dir.file("window.json")), nullptr, false);
    eng::Json replay = eng::Json::parse(readFile(dir.file("replay.json")), nullptr, false);
    ASSERT_FALSE(window.is_discarded());
    ASSERT_FALSE(replay.is_discarded());
    // The logs differ by the window's driver lines; everything the game holds is the same.
    window.erase("log");
    replay.erase("log");
    EXPECT_EQ(window.dump(), replay.dump());
    const eng::Json& taxi = window["objects"];
    const auto it = std::find_if(taxi.begin(), taxi.end(), [](const eng::Json& o) { return o["name"] == "NewCar_Lighting"; });
    // Must hold before the iterator is dereferenced.
    ASSERT_NE(it, taxi.end());
    // Two runs in which the car never moved would also match, so this proves the input had an
    // effect.
    EXPECT_GT((*it)["position"][2].get<double>(), -55.0);  // it drove away from its start at z = -62
}

}  // namespace
#endif
