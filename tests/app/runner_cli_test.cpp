// The `taxi --headless` runner as scripts and CI use it: flags, scripts, the dump, exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/types.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs the real executable through the shell and judges it from outside, by exit code, standard
// error, log file and JSON dump. Files made by a test live in its own temporary folder, so
// preferences and logs carry over between runs inside one test but not into the next. The fixture
// writes a small set of scenes; run() builds the command line around them, and dump() adds a dump
// request and parses the result. Tests that need the program's own content, such as Level1, or a
// different log or store build their command by hand.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Single quotes stop the shell from interpreting anything inside, even a newline. A quote in the
// text has to close the string, add an escaped quote and reopen it: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct RunResult {
    // Stays distinct from real exit codes: -1 means the status from system() was not a normal
    // exit.
    int code = -1;
    std::string err;
};

/// A content folder, a preference file and a log of its own for each test.
struct RunnerTest : ::testing::Test {
    testing_support::TempDir temp;
    // Initialised from temp, so it must stay declared after it; members are built in declaration
    // order.
    const fs::path& dir = temp.path();

    RunnerTest() {
        // The order of this list matters: SceneLink.loadIndex counts from 0, so index 1 is Scene
        // B. Menu comes first and is where a run without --scene starts. Missing is listed but its
        // file is not written, which gives the load failure test its case.
        write("content/scenes.json", R"([{"name": "Menu", "file": "scenes/Menu.json"},
            {"name": "Scene B", "file": "scenes/B.json"},
            {"name": "Broken", "file": "scenes/Broken.json"},
            {"name": "Missing", "file": "scenes/Missing.json"},
            {"name": "Buttons", "file": "scenes/Buttons.json"}])");
        // The child's position is relative to Menu: (10, 0, 0) under (1, 2, 3) gives the world
        // position (11, 2, 3) that the dump test expects.
        write("content/scenes/Menu.json", R"({"objects": [
            {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
            {"name": "Menu", "position": [1, 2, 3], "children": [
              {"name": "Play Button", "position": [10, 0, 0], "rotation": [0, 90, 0],
               "components": [{"type": "SceneLink", "scene": "Scene B"}]}]}]})");
        // The target "." names the button's own object, so a click calls load on the SceneLink
        // beside it.
        write("content/scenes/Buttons.json", R"({"objects": [{"name": "Go", "components": [
            {"type": "SceneLink", "scene": "Scene B"},
            {"type": "Button", "size": [200, 100], "onClick": [{"target": ".", "component": "SceneLink", "operation": "load"}]}]}]})");
        write("content/scenes/B.json", R"({"objects": [{"name": "B Root"}]})");
        // A text value where a number belongs, so that loading fails at a known JSON path.
        write("content/scenes/Broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Camera", "fieldOfView": "wide"}]}]})");
    }
    void write(const std::string& rel, const std::string& text) const { temp.write(rel, text); }

    // The fixed flags come first and the test's own arguments last. Standard output is thrown
    // away, while standard error goes to a file because system() returns nothing but a status.
    // Calls in one test share prefs.sqlite and run.log.
    RunResult run(const std::vector<std::string>& args, const std::string& script = "") const {
        std::string cmd = shellQuoted(TAXI_BINARY) + " --headless --quiet --content " + shellQuoted((dir / "content").string()) +
                          " --prefs " + shellQuoted((dir / "prefs.sqlite").string()) + " --log " +
                          shellQuoted((dir / "run.log").string());
        // An empty string means no --script flag at all, not an empty script file.
        if (!script.empty()) {
            write("script.txt", script);
            cmd += " --script " + shellQuoted((dir / "script.txt").string());
        }
        for (const auto& a : args) cmd += " " + shellQuoted(a);
        cmd += " >/dev/null 2>" + shellQuoted((dir / "stderr.txt").string());
        const int status = std::system(cmd.c_str());
        // system() returns a wait status, not an exit code, so it has to be unpacked before it can
        // be compared with 0, 1 or 2.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir / "stderr.txt")};
    }

    /// Runs and returns the dump.
    eng::Json dump(std::vector<std::string> args, const std::string& script = "") const {
        args.push_back("--dump");
        args.push_back((dir / "dump.json").string());
        const RunResult r = run(args, script);
        // An EXPECT rather than an ASSERT, because gtest's fatal assertions return without a value
        // and cannot be used in a function that returns one.
        EXPECT_EQ(r.code, 0) << r.err;
        // With exceptions turned off, a missing or malformed dump yields a discarded value, and
        // the caller's checks fail instead of the parse throwing.
        return eng::Json::parse(readFile(dir / "dump.json"), nullptr, false);
    }
};

TEST_F(RunnerTest, APreferenceSetInOneRunIsReadByTheNext) {
    RunResult first = run({"--frames", "1", "--set", "Level=7", "--set", "Earning=-20", "--set-str", "GameOver=Time Up"});
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.err, "");  // --quiet
    EXPECT_NE(readFile(dir / "run.log").find("[scene] scene \"Menu\" started"), std::string::npos);

    // A second process on the same prefs.sqlite, given no --set flags, so the values can have come
    // only from the store.
    const eng::Json d = dump({"--frames", "1"});
    EXPECT_EQ(d["prefs"]["Level"], 7);
    EXPECT_EQ(d["prefs"]["Earning"], -20);
    EXPECT_EQ(d["prefs"]["GameOver"], "Time Up");
}

TEST_F(RunnerTest, TheDumpHasTheDocumentedShape) {
    const eng::Json d = dump({"--frames", "3"});
    EXPECT_EQ(d["scene"], "Menu");
    EXPECT_EQ(d["frame"], 3);
    EXPECT_EQ(d["timeScale"], 1.0);
    EXPECT_TRUE(d["prefs"].is_object());
    ASSERT_TRUE(d["log"].is_array());
    EXPECT_NE(std::find(d["log"].begin(), d["log"].end(), "[scene] scene \"Menu\" started"), d["log"].end());
    ASSERT_TRUE(d["input"].is_object());

    // Main Camera, Menu and Play Button: a parent is listed before its child, which is why index 2
    // is the button.
    ASSERT_EQ(d["objects"].size(), 3u);
    EXPECT_EQ(d["objects"][1]["path"], "Menu");
    const eng::Json& button = d["objects"][2];
    EXPECT_EQ(button["path"], "Menu/Play Button");
    EXPECT_EQ(button["name"], "Play Button");
    // The scene file gives this object no tag, so this is the default.
    EXPECT_EQ(button["tag"], "Untagged");
    EXPECT_EQ(button["active"], true);
    EXPECT_EQ(button["position"], eng::Json::parse("[11.0, 2.0, 3.0]"));  // world
    EXPECT_EQ(button["rotation"], eng::Json::parse("[0.0, 90.0, 0.0]"));
    ASSERT_EQ(button["components"].size(), 1u);
    EXPECT_EQ(button["components"][0]["type"], "SceneLink");
    EXPECT_EQ(button["components"][0]["enabled"], true);
    EXPECT_EQ(button["components"][0]["fields"]["scene"], "Scene B");
}

TEST_F(RunnerTest, CallRunsABoundOperationAsAButtonWould) {
    // The script and the scene expected at the end of frame 3. The second case also puts a comment
    // and a blank line before the action and a comment after it. The last one asks for frame 5 of
    // a three-frame run; dump() still expects exit code 0, so an action that is never reached is
    // not a failure.
    const std::pair<const char*, const char*> cases[] = {
        {"2 call \"Menu/Play Button\" SceneLink.load\n", "Scene B"},
        {"# a comment line\n\n2 call \"Menu/Play Button\" SceneLink.loadNamed \"Scene B\"  # trailing comment\n", "Scene B"},
        {"2 call \"Menu/Play Button\" SceneLink.loadIndex 1\n", "Scene B"},
        {"5 call \"Menu/Play Button\" SceneLink.load\n", "Menu"},  // after the last frame: never runs
    };
    for (const auto& [script, scene] : cases) {
        SCOPED_TRACE(script);
        EXPECT_EQ(dump({"--frames", "3"}, script)["scene"], scene);
    }
}

TEST_F(RunnerTest, TapKeyAndTouchReachTheInput) {
    // The lines are deliberately not in frame order: the key goes down on frame 2, after a line
    // for frame 3. It is still held when the dump is taken at frame 3, together with the tap and
    // the touch of that frame.
    const std::string script = "3 tap 100 50\n2 key Left down\n3 touch 4 began 5 6\n";
    eng::Json in = dump({"--frames", "3"}, script)["input"];
    EXPECT_EQ(in["pointer"], eng::Json::parse("[100.0, 50.0]"));
    EXPECT_EQ(in["pointerDown"], true);
    EXPECT_EQ(in["pointerHeld"], true);
    EXPECT_EQ(in["keys"], eng::Json::parse(R"(["Left"])"));
    ASSERT_EQ(in["touches"].size(), 1u);
    EXPECT_EQ(in["touches"][0]["id"], 4);
    EXPECT_EQ(in["touches"][0]["phase"], "began");

    in = dump({"--frames", "4"}, script)["input"];  // the tap's release comes the next frame
    EXPECT_EQ(in["pointerUp"], true);
    EXPECT_EQ(in["pointerHeld"], false);
    // No script line mentions the finger on frame 4, so it stays down and its phase moves on from
    // "began".
    EXPECT_EQ(in["touches"][0]["phase"], "stationary");
}

TEST_F(RunnerTest, ATapOnAButtonRunsItsBinding) {
    // The button sits in the middle of the screen; the corner misses it.
    EXPECT_EQ(dump({"--scene", "Buttons", "--frames", "5"}, "2 tap 5 5\n")["scene"], "Buttons");
    // The screen is 1280 x 720, so (640, 360) is its centre. A tap on frame 2 is released on frame
    // 3, and five frames leave room for the release and the scene change.
    EXPECT_EQ(dump({"--scene", "Buttons", "--frames", "5"}, "2 tap 640 360\n")["scene"], "Scene B");
}

TEST_F(RunnerTest, TheDumpSaysWhereEachWidgetIsOnTheScreen) {
    // 200 x 100 reference pixels in the middle of 1280 x 720 (scale 1.5): what a page or a test
    // taps, found without fixed pixels.
    const eng::Json ui = dump({"--scene", "Buttons", "--frames", "1"})["ui"];
    EXPECT_EQ(ui["screen"], eng::Json::parse("[1280, 720]"));
    ASSERT_EQ(ui["items"].size(), 1u);
    const eng::Json& go = ui["items"][0];
    EXPECT_EQ(go["path"], "Go");
    EXPECT_EQ(go["type"], "Button");
    EXPECT_EQ(go["interactable"], true);
    EXPECT_EQ(go["held"], false);
    // At scale 1.5 the button is 300 x 150 pixels. Centred, its left edge is (1280 - 300) / 2 =
    // 490 and its top or bottom margin (720 - 150) / 2 = 285.
    EXPECT_FLOAT_EQ(go["x"].get<float>(), 490);
    EXPECT_FLOAT_EQ(go["y"].get<float>(), 285);
    EXPECT_FLOAT_EQ(go["w"].get<float>(), 300);
    EXPECT_FLOAT_EQ(go["h"].get<float>(), 150);
    // A finger on it holds it.
    const eng::Json held = dump({"--scene", "Buttons", "--frames", "2"}, "2 touch 0 began 500 300\n")["ui"];
    EXPECT_EQ(held["items"][0]["held"], true);
}

TEST_F(RunnerTest, TheSameSeedAndInputGiveTheSameRun) {
    const std::vector<std::string> args = {"--frames", "20", "--seed", "42"};
    const std::string script = "4 tap 10 10\n8 call \"Menu/Play Button\" SceneLink.load\n";
    const eng::Json first = dump(args, script);
    // The dump includes the preferences, so anything the first run stored would be an extra input
    // to the second. Both must start from an empty store.
    fs::remove(dir / "prefs.sqlite");
    const eng::Json second = dump(args, script);
    // Compares the whole dump as text, so a difference in any dumped object, log line or input
    // value fails the test.
    EXPECT_EQ(first.dump(), second.dump());
    // Shows that the scripted call took effect; two runs that both ignored the script would also
    // be equal.
    EXPECT_EQ(first["scene"], "Scene B");
}

TEST_F(RunnerTest, FailuresExitNonZeroWithOneClearMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string script;
        int code;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--scene", "Nope"}, "", 1, "no scene \"Nope\" in "},
        {{"--scene", "Missing"}, "", 1, "scene \"Missing\" failed to load: [scene] error: "},
        {{"--scene", "Broken"}, "", 1, "Broken.json: /objects/0/components/0/fieldOfView: expected a number"},
        {{}, "1 tap 1 1\n# fine\n12 jump 1 2\n", 2,
         "line 3: unknown action \"jump\" (call, tap, key, touch, pointer, pad, focus, timescale): 12 jump 1 2"},
        {{}, "1 pointer press 1 1\n", 2, "line 1: expected: FRAME pointer down|move|up X Y"},
        {{}, "1 focus away\n", 2, "line 1: expected: FRAME focus lost|gained"},
        {{}, "0 tap 1 1\n", 2, "line 1: expected a frame number (1 is the first frame): 0 tap 1 1"},
        {{}, "1 key Hyper down\n", 2, "line 1: unknown key \"Hyper\""},
        {{}, "1 call \"Menu/Play Button SceneLink.load\n", 2, "line 1: unterminated quote"},
        {{}, "1 call Menu/Nothing SceneLink.load\n", 1, "1 script actions could not run"},
        {{}, "1 call \"Menu/Play Button\" SceneLink.load extra\n", 1, "1 script actions could not run"},
        {{"--size", "big"}, "", 2, "--size big: expected WIDTHxHEIGHT"},
        {{"--set", "Level=high"}, "", 2, "--set Level=high: the value must be a 32-bit integer"},
        {{"--frames", "-5"}, "", 2, "taxi: error: --frames -5: must be 0 or more (see --help)\n"},
        {{"--size", "99999x99999"}, "", 2, "taxi: error: --size 99999x99999: width and height must be 64 to 8192\n"},
        {{"--screenshot", "x.png"}, "", 2, "taxi: error: --screenshot needs the window (drop --headless"},
        {{"--record", "x.txt"}, "", 2, "taxi: error: --record records the window (drop --headless)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const RunResult r = run(c.args, c.script);
        EXPECT_EQ(r.code, c.code);
        // A substring match, so the rows can leave out the parts that vary, such as the temporary
        // folder's path.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // The runner's reason for a failed action is in the log.
    run({}, "1 call Menu/Nothing SceneLink.load\n");
    // The run just above started a new log, so this text comes from it and not from one of the
    // table's runs.
    EXPECT_NE(readFile(dir / "run.log").find("[runner] error: script line 1 (frame 1): no object at \"Menu/Nothing\""),
              std::string::npos);
}

TEST_F(RunnerTest, ScriptsAreRegularFilesOfBoundedSize) {
    // Each is refused at once: a device never ends, a FIFO without a writer never starts.
    const std::string fifo = (dir / "script.fifo").string(), big = (dir / "big.txt").string();
    // Opening a FIFO for reading normally blocks until a writer appears, so a runner that opened
    // it before checking the file type would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    write("big.txt", "");
    // resize_file needs an existing file, hence the empty write before it. The size is 8 x
    // 1,048,576 + 1 = 8,388,609 bytes.
    fs::resize_file(big, (size_t{8} << 20) + 1);  // one byte over the runner's limit
    for (const auto& [path, message] : std::vector<std::pair<std::string, std::string>>{
             {"/dev/zero", "/dev/zero: not a regular file"},
             {fifo, fifo + ": not a regular file"},
             {big, big + ": larger than 8 MiB"}}) {
        SCOPED_TRACE(path);
        // The path goes in as a plain argument because run()'s script parameter would write the
        // text to a regular file of its own.
        const RunResult r = run({"--frames", "1", "--script", path});
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("script " + message), std::string::npos) << r.err;
    }
}

TEST_F(RunnerTest, NamesFromTheCommandLineCannotForgeLogLines) {
    const RunResult r = run({"--frames", "1", "--scene", "Nope\n[prefs] error: forged"});
    EXPECT_EQ(r.code, 1);
    // The argument holds a real line break; the message must show it as a backslash and an n,
    // which keeps it on one line.
    EXPECT_NE(r.err.find("no scene \"Nope\\n[prefs] error: forged\""), std::string::npos) << r.err;
    std::istringstream logLines(readFile(dir / "run.log"));
    // rfind with position 0 matches only at the start of the line. The forged text may appear
    // inside a line, but no line may begin with it.
    for (std::string line; std::getline(logLines, line);) EXPECT_NE(line.rfind("[prefs] error: forged", 0), 0u) << line;
}

TEST_F(RunnerTest, TwoGamesOnOneStoreKeepEveryFare) {
    // Two autopilot runs of Level1 at the same time on one preference file: three fares each.
    const std::string prefs = shellQuoted((dir / "shared.sqlite").string());
    const std::string game = shellQuoted(TAXI_BINARY) + " --headless --quiet --scene Level1 --autopilot --frames 20000 --prefs " +
                             prefs + " --log /dev/null";
    // The ampersands start both games together, and wait holds the shell until they have ended;
    // otherwise the store would be read while they were still earning.
    ASSERT_EQ(std::system(("(" + game + " & " + game + " & wait) >/dev/null 2>&1").c_str()), 0);
    const std::string dumpPath = (dir / "shared.json").string();
    // A run of zero frames plays nothing and simply reports what the store holds.
    ASSERT_EQ(std::system((shellQuoted(TAXI_BINARY) + " --headless --quiet --frames 0 --prefs " + prefs + " --dump " +
                           shellQuoted(dumpPath) + " --log /dev/null").c_str()), 0);
    const eng::Json d = eng::Json::parse(readFile(dumpPath), nullptr, false);
    // Each game earns 300 from its three fares, so the shared total is 600. A game that wrote back
    // its own idea of the total, rather than adding to the stored one, would erase fares of the
    // other.
    EXPECT_EQ(d["prefs"]["Earning"], 600);
}

TEST_F(RunnerTest, TheLogKeepsTheLastFiveRuns) {
    // Even with zero frames a run opens its log and starts the scene, so this is a cheap way to
    // make seven logs.
    for (int i = 1; i <= 7; ++i) run({"--frames", "0", "--set", "Level=" + std::to_string(i)});
    // run.log is the 7th run, run.log.1 the 6th, ... run.log.4 the 3rd; the older ones are gone.
    EXPECT_TRUE(fs::exists(dir / "run.log"));
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(fs::exists(dir / ("run.log." + std::to_string(i)))) << i;
    EXPECT_FALSE(fs::exists(dir / "run.log.5"));
    EXPECT_NE(readFile(dir / "run.log").find("[scene] scene \"Menu\" started"), std::string::npos);
}

TEST_F(RunnerTest, OnlyARegularLogFileIsKeptAsAnOldLog) {
    // `--log /dev/null` as root once renamed the device and left a plain file in its place. A
    // pipe stands in for the device here: written to, never moved; a folder is never moved either.
    const fs::path pipe = dir / "log.pipe", folder = dir / "log.folder";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directory(folder);
    // The shell holds the pipe open for reading and writing, so the run's writes never block.
    const std::string game = shellQuoted(TAXI_BINARY) + " --headless --quiet --frames 0 --prefs " +
                             shellQuoted((dir / "prefs.sqlite").string()) + " --log ";
    EXPECT_EQ(std::system(("exec 3<>" + shellQuoted(pipe.string()) + "; " + game + shellQuoted(pipe.string())).c_str()), 0);
    EXPECT_TRUE(fs::is_fifo(pipe));
    // Moving the pipe aside as an old log would have created this name.
    EXPECT_FALSE(fs::exists(dir / "log.pipe.1"));

    EXPECT_NE(std::system((game + shellQuoted(folder.string()) + " 2>/dev/null").c_str()), 0) << "a folder is no log file";
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(dir / "log.folder.1"));
}

TEST_F(RunnerTest, RecordedInputLinesReadBackAsTheSameActions) {
    const std::string script = "3 pointer down 10.5 20\n3 pointer move 11 21\n4 pointer up 11 21\n5 pad -0.5 1 0\n6 focus lost\n";
    // The run stops at frame 4, so the pad and focus lines are parsed but not carried out. Parsing
    // them still matters: a line the runner could not read would end it with code 2, and dump()
    // would report that.
    const eng::Json in = dump({"--frames", "4"}, script)["input"];
    EXPECT_EQ(in["pointer"], eng::Json::parse("[11.0, 21.0]"));
    EXPECT_EQ(in["pointerUp"], true);
}

TEST_F(RunnerTest, VersionAndTheHelpExampleWork) {
    const std::string out = (dir / "version.txt").string();
    ASSERT_EQ(std::system((shellQuoted(TAXI_BINARY) + " --version >" + shellQuoted(out)).c_str()), 0);
    EXPECT_EQ(readFile(out).rfind("taxi ", 0), 0u) << readFile(out);
    // The call shown in --help runs on Level1 as it stands.
    const std::string help = (dir / "help.txt").string();
    ASSERT_EQ(std::system((shellQuoted(TAXI_BINARY) + " --help >" + shellQuoted(help)).c_str()), 0);
    const std::string text = readFile(help);
    const size_t at = text.find("    120 call ");
    ASSERT_NE(at, std::string::npos);
    // The search text starts with the four spaces that indent the example, so at + 4 is where the
    // script line itself begins. The length runs to the line's end, less those four characters.
    write("example.txt", text.substr(at + 4, text.find('\n', at) - at - 4) + "\n");
    // The example acts on frame 120, so 130 frames are enough to reach it. An action that could
    // not run would make the exit code 1.
    const std::string cmd = shellQuoted(TAXI_BINARY) + " --headless --quiet --scene Level1 --frames 130 --prefs " +
                            shellQuoted((dir / "p.sqlite").string()) + " --log " + shellQuoted((dir / "l.log").string()) +
                            " --script " + shellQuoted((dir / "example.txt").string());
    EXPECT_EQ(std::system(cmd.c_str()), 0) << readFile(dir / "l.log");
}

TEST_F(RunnerTest, TheAutopilotRunsUntilItIsDone) {
    // No --frames here: the autopilot itself has to end the run.
    const std::string cmd = shellQuoted(TAXI_BINARY) + " --headless --quiet --scene Level1 --autopilot --prefs " +
                            shellQuoted((dir / "p.sqlite").string()) + " --log " + shellQuoted((dir / "l.log").string()) +
                            " --dump " + shellQuoted((dir / "d.json").string());
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const eng::Json d = eng::Json::parse(readFile(dir / "d.json"), nullptr, false);
    EXPECT_GT(d["frame"].get<int>(), 60);  // not the plain headless default
    EXPECT_EQ(d["prefs"]["Passenger"], 3);
    EXPECT_NE(readFile(dir / "l.log").find("[runner] the autopilot finished at frame"), std::string::npos);
}

TEST_F(RunnerTest, HelpExplainsEveryFlag) {
    const std::string out = (dir / "help.txt").string();
    ASSERT_EQ(std::system((shellQuoted(TAXI_BINARY) + " --help >" + shellQuoted(out)).c_str()), 0);
    const std::string help = readFile(out);
    // The last entry is a phrase rather than a flag; the help must also say how script frames are
    // numbered.
    for (const char* flag : {"--headless", "--scene", "--frames", "--dt", "--size", "--seed", "--prefs", "--set", "--set-str",
                             "--script", "--dump", "--autopilot", "--log", "--quiet", "--fullscreen", "--screenshot", "--record", "--version",
                             "Frames count from 1"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

}  // namespace
