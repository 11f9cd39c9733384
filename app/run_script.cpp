/*
 * Reads, writes and plays the text scripts that drive a run. Loading goes from file to text to
 * lines to words to ScriptActions, and the first problem stops it with a message naming the line.
 * The parser sorts the actions by frame, and ScriptPlayer depends on that: it walks the list once
 * with a single index and runs whatever is due. Input actions go straight to the engine's input,
 * while calls are looked up by object, component and operation. formatAction is the way back, so a
 * change to the syntax has to be made on both sides.
 */
#include "app/run_script.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"

namespace {

/// Splits a line into words: blanks separate, "..." quotes, '#' outside quotes ends the line.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
    // An empty word can only come from "" in quotes. A quote counts as one only at the start of a
    // word: ab"c d" gives the words ab"c and d". A '#' also ends an unquoted word in the middle,
    // so Car#2 is read as Car and the rest is comment.
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) d = line[i++];
                word += d;
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

// The whole string must be the number: "12x" and "" fail, and so does a value too large for T.
// After a failure out may already have changed (12 for "12x"), so callers must not use it.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// from_chars also accepts "inf" and "nan" for floats; neither may reach the input as a position.
bool parseCoordinate(const std::string& s, float& out) { return parseNumber(s, out) && std::isfinite(out); }

bool parsePhase(const std::string& s, eng::TouchPhase& out) {
    using P = eng::TouchPhase;
    static const std::pair<const char*, P> names[] = {{"began", P::Began},   {"moved", P::Moved},
                                                     {"stationary", P::Stationary}, {"ended", P::Ended},
                                                     {"canceled", P::Canceled}, {"cancelled", P::Canceled}};
    for (const auto& [n, p] : names)
        if (s == n) {
            out = p;
            return true;
        }
    return false;
}

/// One script line's action(s); a tap gives two. Returns "" or what is wrong.
std::string parseAction(const std::vector<std::string>& w, ScriptAction a, std::vector<ScriptAction>& out) {
    // The caller guarantees at least two words, the frame and the verb, so args cannot wrap below
    // zero. The action arrives with its frame and line filled in. In the branches below the count
    // is tested before any argument is read, which keeps the indexing within the words.
    const std::string& verb = w[1];
    const size_t args = w.size() - 2;
    if (verb == "call") {
        if (args < 2 || args > 3) return "expected: FRAME call OBJECT_PATH COMPONENT.OPERATION [ARG]";
        // The first dot separates the two names: "Button.click" gives Button and click, and any
        // further dot belongs to the operation.
        const size_t dot = w[3].find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == w[3].size()) return "expected COMPONENT.OPERATION";
        if (w[2].empty()) return "empty object path";
        a.kind = ScriptAction::Kind::Call;
        a.path = w[2];
        a.component = w[3].substr(0, dot);
        a.operation = w[3].substr(dot + 1);
        a.hasArgument = args == 3;
        if (a.hasArgument) a.argument = w[4];
        out.push_back(a);
    } else if (verb == "tap") {
        if (args != 2 || !parseCoordinate(w[2], a.position.x) || !parseCoordinate(w[3], a.position.y))
            return "expected: FRAME tap X Y";
        a.kind = ScriptAction::Kind::PointerDown;
        out.push_back(a);
        a.kind = ScriptAction::Kind::PointerUp;
        // "10 tap 5 5" becomes a press in frame 10 and a release in frame 11 at the same point.
        // The release can therefore come later than the actions of the next script lines, which is
        // one reason parseRunScript sorts.
        ++a.frame;
        out.push_back(a);
    } else if (verb == "key") {
        if (args != 2 || (w[3] != "down" && w[3] != "up")) return "expected: FRAME key NAME down|up";
        a.kind = ScriptAction::Kind::Key;
        a.key = eng::keyFromName(w[2]);
        if (a.key == eng::Key::Unknown) return "unknown key \"" + w[2] + "\"";
        a.down = w[3] == "down";
        out.push_back(a);
    } else if (verb == "touch") {
        if (args != 4 || !parseNumber(w[2], a.touchId) || !parsePhase(w[3], a.phase) ||
            !parseCoordinate(w[4], a.position.x) || !parseCoordinate(w[5], a.position.y))
            return "expected: FRAME touch ID began|moved|stationary|ended|canceled X Y";
        a.kind = ScriptAction::Kind::Touch;
        out.push_back(a);
    } else if (verb == "pointer") {
        static const std::pair<const char*, ScriptAction::Kind> kinds[] = {
            {"down", ScriptAction::Kind::PointerDown}, {"move", ScriptAction::Kind::PointerMove}, {"up", ScriptAction::Kind::PointerUp}};
        // The count is checked inside the search, so a line with too few words finds no kind and
        // w[3] and w[4] are not touched.
        const auto* k = std::find_if(std::begin(kinds), std::end(kinds), [&](const auto& e) { return args == 3 && w[2] == e.first; });
        if (k == std::end(kinds) || !parseCoordinate(w[3], a.position.x) || !parseCoordinate(w[4], a.position.y))
            return "expected: FRAME pointer down|move|up X Y";
        a.kind = k->second;
        out.push_back(a);
    } else if (verb == "pad") {
        if (args != 3 || !parseCoordinate(w[2], a.pad.x) || !parseCoordinate(w[3], a.pad.y) || !parseCoordinate(w[4], a.pad.z))
            return "expected: FRAME pad STEER THROTTLE BRAKE";
        a.kind = ScriptAction::Kind::Gamepad;
        out.push_back(a);
    } else if (verb == "focus") {
        if (args != 1 || (w[2] != "lost" && w[2] != "gained")) return "expected: FRAME focus lost|gained";
        a.kind = ScriptAction::Kind::Focus;
        a.focused = w[2] == "gained";
        out.push_back(a);
    } else if (verb == "timescale") {
        if (args != 1 || !parseCoordinate(w[2], a.timeScale) || a.timeScale < 0)
            return "expected: FRAME timescale SCALE (a number, 0 or more)";
        a.kind = ScriptAction::Kind::TimeScale;
        out.push_back(a);
    } else {
        return "unknown action \"" + verb + "\" (call, tap, key, touch, pointer, pad, focus, timescale)";
    }
    return {};
}

const char* phaseName(eng::TouchPhase p) {
    // Indexed by the enumerator's value, so the names must stay in the order of eng::TouchPhase.
    static const char* names[] = {"began", "moved", "stationary", "ended", "canceled"};
    return names[static_cast<int>(p)];
}

/// A number that reads back as the same float.
std::string exact(float v) {
    // Nine significant digits are enough to tell any two floats apart: 0.1f is written as
    // 0.100000001 and reads back as the same value. The longest result is far shorter than the
    // buffer.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

std::string quoted(const std::string& word) {
    // The counterpart of splitWords: whatever would end or alter a bare word there forces quotes
    // here. Level Flow becomes "Level Flow", and an empty word becomes "" because it would
    // otherwise vanish from the line.
    if (!word.empty() && word.find_first_of(" \t\"\\#") == std::string::npos) return word;
    std::string out = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

// Blank and comment lines yield no words and are passed over, but they still count, so the numbers
// in messages match an editor's. out is assigned only when every line has parsed; on failure it
// keeps its old content.
bool parseRunScript(const std::string& text, RunScript& out, std::string& error) {
    std::vector<ScriptAction> actions;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::vector<std::string> words;
        std::string problem;
        if (splitWords(line, words, problem) && !words.empty()) {
            ScriptAction a;
            a.line = number;
            // The type of the frame is unsigned, so a negative number already fails to parse; the
            // second test refuses 0.
            if (!parseNumber(words[0], a.frame) || a.frame < 1) problem = "expected a frame number (1 is the first frame)";
            else if (words.size() < 2) problem = "expected an action after the frame";
            else problem = parseAction(words, a, actions);
        }
        if (!problem.empty()) {
            // A script with Windows line ends would otherwise put a carriage return into the
            // message.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            error = "line " + std::to_string(number) + ": " + problem + ": " + line;
            return false;
        }
    }
    // Stable, so that actions of one frame run in the order written. "10 tap 5 5" followed by "10
    // key Left down" is collected as frames 10, 11, 10 and sorted to press, key, release.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
    out.actions = std::move(actions);
    return true;
}

namespace {

/// Reads a script file: regular files only (a FIFO would block the run, a device never ends)
/// and at most kMaxRunScriptBytes of them.
bool readScriptFile(const std::string& path, std::string& text, std::string& error) {
    // Non-blocking, so that opening a FIFO without a writer returns at once instead of waiting.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    // Asking the open descriptor and not the path makes sure that the file checked is the file
    // read.
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) error = "cannot read " + path + ": " + std::strerror(errno);
    else if (!S_ISREG(st.st_mode)) error = path + ": not a regular file";
    else if (static_cast<uint64_t>(st.st_size) > kMaxRunScriptBytes)
        error = path + ": larger than " + std::to_string(kMaxRunScriptBytes >> 20) + " MiB";
    if (ok && error.empty()) {
        // The size is checked again while reading: the file may grow after the check.
        text.resize(kMaxRunScriptBytes + 1);
        size_t got = 0;
        while (got < text.size()) {
            // A read may return less than asked for, so the loop goes on until 0 (end of file), an
            // error or a full buffer. A read interrupted by a signal is simply repeated.
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error = "cannot read " + path + ": " + std::strerror(errno);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        text.resize(got);
        if (error.empty() && got > kMaxRunScriptBytes)
            error = path + ": larger than " + std::to_string(kMaxRunScriptBytes >> 20) + " MiB";
    }
    ::close(fd);
    return error.empty();
}

}  // namespace

bool loadRunScript(const std::string& path, RunScript& out, std::string& error) {
    std::string text;
    if (!readScriptFile(path, text, error)) return false;
    if (!parseRunScript(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Gives one line without a line break that parseAction accepts again. A tap does not come back as
// a tap: it was split when parsed and is written as pointer down and pointer up.
std::string formatAction(const ScriptAction& a) {
    using K = ScriptAction::Kind;
    std::string line = std::to_string(a.frame) + " ";
    const std::string at = exact(a.position.x) + " " + exact(a.position.y);
    switch (a.kind) {
        case K::Call:
            // Component and operation are quoted together because the parser expects them as one
            // word.
            line += "call " + quoted(a.path) + " " + quoted(a.component + "." + a.operation);
            if (a.hasArgument) line += " " + quoted(a.argument);
            break;
        case K::PointerDown: line += "pointer down " + at; break;
        case K::PointerMove: line += "pointer move " + at; break;
        case K::PointerUp: line += "pointer up " + at; break;
        case K::Key: line += std::string("key ") + eng::keyName(a.key) + (a.down ? " down" : " up"); break;
        case K::Touch: line += "touch " + std::to_string(a.touchId) + " " + phaseName(a.phase) + " " + at; break;
        case K::Gamepad: line += "pad " + exact(a.pad.x) + " " + exact(a.pad.y) + " " + exact(a.pad.z); break;
        case K::Focus: line += a.focused ? "focus gained" : "focus lost"; break;
        case K::TimeScale: line += "timescale " + exact(a.timeScale); break;
    }
    return line;
}

void ScriptPlayer::apply(eng::Engine& engine) {
    // Everything up to and including the current frame is due, so an action whose frame has
    // already passed still runs, late, instead of blocking those behind it. The index moves on
    // before the action runs, so each one runs once, whether it succeeds or not.
    const uint64_t frame = engine.time().frame;
    while (next_ < script_.actions.size() && script_.actions[next_].frame <= frame) run(engine, script_.actions[next_++]);
}

void ScriptPlayer::run(eng::Engine& engine, const ScriptAction& a) {
    eng::Input& in = engine.input();
    // Input actions and the time scale return from inside the switch; only a call goes on to the
    // code below.
    switch (a.kind) {
        case ScriptAction::Kind::PointerDown: in.pointerPress(a.position); return;
        case ScriptAction::Kind::PointerUp: in.pointerRelease(a.position); return;
        case ScriptAction::Kind::Key: in.setKey(a.key, a.down); return;
        case ScriptAction::Kind::Touch: in.touch(a.touchId, a.phase, a.position); return;
        case ScriptAction::Kind::PointerMove: in.pointerMove(a.position); return;
        case ScriptAction::Kind::Gamepad: in.setGamepad(a.pad.x, a.pad.y, a.pad.z); return;
        case ScriptAction::Kind::Focus: in.setFocus(a.focused); return;
        case ScriptAction::Kind::TimeScale: engine.setTimeScale(a.timeScale); return;
        case ScriptAction::Kind::Call: break;
    }
    // The listener hears of a call before it is tried, so it also learns of those that then fail.
    if (onCall) onCall(a);
    std::string error;
    if (!call(engine, a, error)) {
        // A failed call does not stop the script. It is counted, and runHeadless turns a count
        // above zero into kExitFailed at the end.
        ++failures_;
        eng::log().error("runner", "script line {} (frame {}): {}", a.line, a.frame, error);
    }
}

namespace {
bool convertArgument(eng::Scene& scene, const std::string& kind, const std::string& text, eng::OpArg& out,
                     std::string& error) {
    // kind is the argument type the operation declares, empty when it takes none. The text must
    // fit it exactly: "1" is no bool and "1.5" no int, while "3" is a valid float. Text that does
    // not fit, or a kind not listed here, ends in the last branch.
    if (kind.empty()) {
        error = "the operation takes no argument";
        return false;
    }
    if (kind == "bool" && (text == "true" || text == "false")) out = text == "true";
    else if (int i = 0; kind == "int" && parseNumber(text, i)) out = i;
    else if (float f = 0; kind == "float" && parseNumber(text, f) && std::isfinite(f)) out = f;
    else if (kind == "string") out = text;
    else if (kind == "object") {
        eng::Ref<eng::GameObject> o = scene.findPath(text);
        if (!o) {
            error = "no object at \"" + text + "\"";
            return false;
        }
        out = o;
    } else {
        error = "\"" + text + "\" is not a " + kind;
        return false;
    }
    return true;
}
}  // namespace

// Each lookup needs the result of the one before, so the first that finds nothing ends the call
// with its own message. True means the operation was found and invoked, not that it achieved
// anything.
bool ScriptPlayer::call(eng::Engine& engine, const ScriptAction& a, std::string& error) {
    eng::Scene* scene = engine.scene();
    if (!scene) {
        error = "no scene";
        return false;
    }
    eng::GameObject* o = scene->findPath(a.path).get();
    if (!o) {
        error = "no object at \"" + a.path + "\" in scene \"" + scene->name() + "\"";
        return false;
    }
    eng::Component* c = o->findComponent(a.component);
    if (!c) {
        error = "\"" + a.path + "\" has no " + a.component;
        return false;
    }
    const eng::OpInfo* op = c->type().op(a.operation);
    if (!op) {
        error = a.component + " has no operation \"" + a.operation + "\"";
        return false;
    }
    eng::OpArg arg;
    // Only an argument that is present gets checked. Without one, arg is passed on as
    // default-constructed, even if the operation declares a type.
    if (a.hasArgument && !convertArgument(*scene, op->arg, a.argument, arg, error)) return false;
    // A failure inside the operation is the game's own and logged by the scene; the call ran.
    scene->callOperation(*c, a.operation, arg);
    return true;
}
