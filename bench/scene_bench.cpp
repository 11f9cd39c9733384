// Loading a level-sized scene: 5,000 objects from templates, with relative and absolute
// references, parsed, built and resolved (no lifecycle: that is the engine's part).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/log.h"
#include "engine/platform/headless_platform.h"
#include "engine/scene/scene_loader.h"
#include "game/game.h"

namespace {

constexpr int kBlocks = 1000;  // five objects each, under one root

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

std::string levelText() {
    std::string s = R"({"objects": [{"name": "Level", "children": [)";
    for (int i = 0; i < kBlocks; ++i) {
        if (i) s += ",\n";
        s += R"({"template": "Block", "name": "Block )" + std::to_string(i) + R"(", "position": [)" +
             std::to_string(i % 40 * 5) + ", 0, " + std::to_string(i / 40 * 5) + "]";
        if (i % 10 == 0) s += R"(, "override": {"Top": {"active": false}, "Left": {"components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}})";
        s += "}";
    }
    return s + "]}]}";
}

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
    state.counters["objects/s"] = benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["KiB"] = static_cast<double>(b.file.text.size()) / 1024;
}
BENCHMARK(BM_LoadScene5000)->Unit(benchmark::kMillisecond);

void BM_ParseScene5000(benchmark::State& state) {
    Bench b;
    for (auto _ : state) benchmark::DoNotOptimize(eng::scene::parseDoc(b.file, {}));
}
BENCHMARK(BM_ParseScene5000)->Unit(benchmark::kMillisecond);

}  // namespace
