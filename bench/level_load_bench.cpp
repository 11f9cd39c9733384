// Loading each shipped level as the game does when it switches to it: the level file read,
// checked and built into a scene, its references resolved, then started (scripts created,
// colliders in the physics world). Goal: under 30 ms a level.
//
// Playing each level headless as the tour does: the autopilot's first minute of play (traffic,
// walkers, the HUD, the physics) at the fixed 1/60 s step. "speedup" is seconds of play per
// second of wall time. Goal: at least 1000.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/platform/headless_platform.h"
#include "engine/scene/scene_loader.h"
#include "game/game.h"
#include "game/state/contract.h"
#include "game/state/keys.h"

namespace {

void BM_LoadLevel(benchmark::State& state) {
    eng::log().setStderr(false);
    eng::log().setCapture(false);
    game::registerGameTypes();
    eng::HeadlessPlatform platform;
    std::unique_ptr<eng::PrefStore> prefs = eng::makeMemoryPrefs();
    eng::Engine engine{eng::EngineConfig{}, platform, *prefs};
    if (!eng::installContentScenes(engine, TAXI_CONTENT_DIR)) {
        state.SkipWithError("no build list");
        return;
    }
    const std::string name = game::scenes::level(static_cast<int>(state.range(0)));
    size_t objects = 0;
    for (auto _ : state) {
        if (!engine.loadSceneNow(name)) {
            state.SkipWithError("the level did not load");
            return;
        }
        objects = engine.scene()->objectCount();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_LoadLevel)->DenseRange(1, game::scenes::LevelCount)->Unit(benchmark::kMillisecond);

void BM_PlayLevel(benchmark::State& state) {
    eng::log().setStderr(false);
    eng::log().setCapture(false);
    game::registerGameTypes();
    eng::HeadlessPlatform platform;
    std::unique_ptr<eng::PrefStore> prefs = eng::makeMemoryPrefs();
    eng::Engine engine{eng::EngineConfig{}, platform, *prefs};
    if (!eng::installContentScenes(engine, TAXI_CONTENT_DIR)) {
        state.SkipWithError("no build list");
        return;
    }
    const int level = static_cast<int>(state.range(0));
    constexpr int kFrames = 60 * 60;
    for (auto _ : state) {
        state.PauseTiming();
        prefs->setInt(game::keys::Level, level);
        prefs->setInt(game::keys::UnlockedLevel, level);
        if (!engine.loadSceneNow(game::scenes::level(level)) || !game::attachLevelAutopilot(engine)) {
            state.SkipWithError("the level did not load");
            return;
        }
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) engine.frame();
        if (game::levelAutopilotStatus(engine).failed) {
            state.SkipWithError("the level failed");
            return;
        }
    }
    state.counters["speedup"] = benchmark::Counter(kFrames / 60.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlayLevel)->DenseRange(1, game::scenes::LevelCount)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
