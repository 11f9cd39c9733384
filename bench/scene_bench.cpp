// Loading a level-sized scene: 5,000 objects from templates, with relative and absolute
// references, parsed, built and resolved (no lifecycle: that is the engine's part).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/log.h"
#include "engine/platform/headless_platform.h"
#include "engine/scene/scene_loader.h"
#include "game/game.h"

namespace {

// With the root that makes 5,001 objects.
constexpr int kBlocks = 1000;  // five objects each, under one root

// The sign's button holds one reference of each kind: "../Top" climbs to the block and down to a
// sibling, while "Level/Block 0" starts at the scene root. The second resolves only while
// levelText() keeps those two names.
const char* kBlockTemplate = R"({"name": "Block", "components": [
  {"type": "MeshRenderer", "mesh": "cube", "material": {"color": [0.8, 0.8, 0.8, 1]}},
  {"type": "BoxCollider", "size": [4, 2, 4]}],
 "children": [
  {"name": "Top", "position": [0, 2, 0], "components": [{"type": "MeshRenderer", "mesh": "plane"}]},
  {"name": "Left", "position": [-2, 0, 0], "components": [{"type": "BoxCollider"}]},
  {"name": "Right", "position": [2, 0, 0], "components": [{"type": "BoxCollider"}]},
  {"name": "Sign", "position": [0, 3, 0], "components": [{"type": "Button", "label": "go", "onClick": [
    {"target": "../Top", "component": "MeshRenderer", "operation": "none"},
    {"target": "Level/Block 0", "component": "BoxCollider", "operation": "none"}]}]}]})";

// Writes the blocks as template instances on a grid 40 wide with 5 m spacing. Block 83 lands at x
// = 83 % 40 * 5 = 15 and z = 83 / 40 * 5 = 10.
std::string levelText() {
    std::string s = R"({"objects": [{"name": "Level", "children": [)";
    for (int i = 0; i < kBlocks; ++i) {
        if (i) s += ",\n";
        s += R"({"template": "Block", "name": "Block )" + std::to_string(i) + R"(", "position": [)" +
             std::to_string(i % 40 * 5) + ", 0, " + std::to_string(i / 40 * 5) + "]";
        // Every tenth block also overrides two of the template's children, so the merging of
        // overrides is part of the load. The text closes "override" but not the block, whose brace
        // is added by the next line.
        if (i % 10 == 0) s += R"(, "override": {"Top": {"active": false}, "Left": {"components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}})";
        s += "}";
    }
    return s + "]}]}";
}

// Set-up shared by the benchmarks below. The engine is built on the platform and the prefs, so
// both must stay declared before it: members are constructed in order and destroyed in reverse.
struct Bench {
    eng::HeadlessPlatform platform;
    std::unique_ptr<eng::PrefStore> prefs = eng::makeMemoryPrefs();
    eng::Engine engine{eng::EngineConfig{}, platform, *prefs};
    eng::scene::MemoryTemplates templates;
    eng::scene::SourceText file{"bench.json", levelText()};
    Bench() {
        eng::log().setStderr(false);
        eng::log().setCapture(false);
        game::registerGameTypes();
        templates.texts["Block"] = kBlockTemplate;
    }
};

// Each iteration builds a new scene and lets go of it at the end of the loop body, so releasing it
// is timed too.
void BM_LoadScene5000(benchmark::State& state) {
    Bench b;
    size_t objects = 0;
    for (auto _ : state) {
        auto scene = eng::buildSceneFromText(b.engine, "Bench", -1, b.file, b.templates);
        if (!scene) {
            state.SkipWithError("the scene did not load");
            return;
        }
        objects = scene->objectCount();
    }
    state.counters["objects"] = static_cast<double>(objects);
    // This counter kind multiplies by the iterations and divides by the time: 5,001 objects at 10
    // ms each would show as about 500,000 per second.
    state.counters["objects/s"] = benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["KiB"] = static_cast<double>(b.file.text.size()) / 1024;
}
BENCHMARK(BM_LoadScene5000)->Unit(benchmark::kMillisecond);

// Parses the same text without building anything, so the difference from BM_LoadScene5000 is the
// cost of building and resolving.
void BM_ParseScene5000(benchmark::State& state) {
    Bench b;
    for (auto _ : state) benchmark::DoNotOptimize(eng::scene::parseDoc(b.file, {}));
}
BENCHMARK(BM_ParseScene5000)->Unit(benchmark::kMillisecond);

}  // namespace

// ---- Large and hostile scene files: every one is accepted or refused in linear time ---------

namespace {

// Joins as many copies of item as fit between head and tail without passing the given size. A
// limit of 7 with "[", "0", "]" gives "[0,0,0]", and 6 gives "[0,0]". The comma after the last
// item may overrun by one byte, but it is removed before the tail goes on. The head must not be
// empty, since back() is read even if no item fits.
std::string repeated(std::string_view head, std::string_view item, std::string_view tail, size_t bytes) {
    std::string s(head);
    s.reserve(bytes + tail.size() + item.size());
    while (s.size() + item.size() + tail.size() <= bytes) {
        s += item;
        s += ',';
    }
    if (s.back() == ',') s.pop_back();
    return s + std::string(tail);
}

constexpr size_t kMaxBytes = size_t{32} << 20;

/// One hostile input per case: a million empty objects in one array (3 MB), and files at the
/// 32 MiB limit made of the cheapest values, of empty containers, of one long string, of one
/// object with a million keys, and of nesting far beyond the limit.
std::string hostileText(int which) {
    // The case numbers index kHostileNames and are the benchmark's argument range, so all three
    // must change together.
    switch (which) {
        case 0: return repeated(R"({"objects": [)", "{}", "]}", 3000000);
        case 1: return repeated("[", "0", "]", kMaxBytes);
        case 2: return repeated("[", "[]", "]", kMaxBytes);
        // The two brackets and two quotes take the other 4 bytes, which makes the file exactly
        // kMaxBytes long.
        case 3: return "[\"" + std::string(kMaxBytes - 4, 'x') + "\"]";
        case 4: {
            std::string s = "{";
            // An entry here is at most 13 bytes, so stopping 32 short keeps the last one within
            // the limit. Its trailing comma then becomes the closing brace.
            for (int i = 0; s.size() < kMaxBytes - 32; ++i) s += "\"k" + std::to_string(i) + "\":0,";
            s.back() = '}';
            return s;
        }
        // The brackets balance, so depth is the only thing wrong with this input.
        default: return std::string(kMaxBytes / 2, '[') + std::string(kMaxBytes / 2, ']');
    }
}

const char* const kHostileNames[] = {"million_empty_objects_3MB", "numbers_32MiB", "empty_arrays_32MiB",
                                     "one_string_32MiB", "million_keys_32MiB", "deep_nesting_32MiB"};

void BM_HostileSceneFile(benchmark::State& state) {
    Bench b;
    const eng::scene::SourceText file{"hostile.json", hostileText(static_cast<int>(state.range(0)))};
    state.SetLabel(kHostileNames[state.range(0)]);
    for (auto _ : state) {
        // A null scene is an accepted result here, not an error: the time to refuse a file counts
        // as much as the time to load one.
        auto scene = eng::buildSceneFromText(b.engine, "Hostile", -1, file, b.templates);
        benchmark::DoNotOptimize(scene);
    }
    state.counters["MiB"] = static_cast<double>(file.text.size()) / (1 << 20);
}
BENCHMARK(BM_HostileSceneFile)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(1);

/// A valid scene near the object limit: 190,000 placed objects under one root.
std::string bigSceneText(int objects) {
    std::string s = R"({"objects": [{"name": "City", "children": [)";
    // An entry with its separator takes at most 52 bytes at this size, so 64 each avoids regrowing
    // the string.
    s.reserve(static_cast<size_t>(objects) * 64);
    for (int i = 0; i < objects; ++i) {
        if (i) s += ",\n";
        s += R"({"name": "Lamp )" + std::to_string(i) + R"(", "position": [)" + std::to_string(i % 400) + ", 0, " +
             std::to_string(i / 400) + "]}";
    }
    return s + "]}]}";
}

void BM_LoadScene190000(benchmark::State& state) {
    Bench b;
    // The "City" root is the 190,000th object.
    const eng::scene::SourceText file{"city.json", bigSceneText(189999)};
    size_t objects = 0;
    for (auto _ : state) {
        auto scene = eng::buildSceneFromText(b.engine, "City", -1, file, b.templates);
        if (!scene) {
            state.SkipWithError("the scene did not load");
            return;
        }
        objects = scene->objectCount();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["MiB"] = static_cast<double>(file.text.size()) / (1 << 20);
}
BENCHMARK(BM_LoadScene190000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
