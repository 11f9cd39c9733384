// Loading each shipped level as the game does when it switches to it: the level file read,
// checked and built into a scene, its references resolved, then started (scripts created,
// colliders in the physics world). Goal: under 30 ms a level.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/platform/headless_platform.h"
#include "engine/scene/scene_loader.h"
#include "game/game.h"
#include "game/state/contract.h"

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

}  // namespace
