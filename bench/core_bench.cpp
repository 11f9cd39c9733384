// Engine overhead per frame tick beside a plain loop over the same objects, waiting timed
// sequences, and a frame's cost with both.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/scene/engine_types.h"
#include "engine/runtime/script.h"
#include "engine/platform/headless_platform.h"
#include "engine/prefs/prefs.h"

namespace {

class Spinner : public eng::Script {
public:
    float angle = 0;
    void tick() override { angle += 1.0f; }
    eng::Sequence waitLong() { co_await eng::waitSeconds(1e9); }
};

struct World {
    eng::HeadlessPlatform platform;
    std::unique_ptr<eng::PrefStore> prefs = eng::makeMemoryPrefs();
    eng::Engine engine{eng::EngineConfig{}, platform, *prefs};
    eng::Scene* scene;
    std::vector<Spinner*> spinners;

    explicit World(int n, bool ticking = true) {
        eng::registerEngineTypes();
        eng::registerType<Spinner>("BenchSpinner", true);
        scene = &engine.newScene("Bench");
        scene->setPhysics(nullptr);  // measure the script dispatch alone
        for (int i = 0; i < n; ++i) {
            auto& s = scene->createObject("o").addComponent<Spinner>();
            s.setEnabled(ticking);
            spinners.push_back(&s);
        }
        engine.frame();  // first-frame calls
    }
};

void BM_FrameOf10kTickingScripts(benchmark::State& state) {
    World w(10000);
    for (auto _ : state) w.engine.frame();
    state.counters["ns_per_tick"] = benchmark::Counter(10000.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOf10kTickingScripts)->Unit(benchmark::kMicrosecond);

// The same work as a plain loop over the same objects: the floor the engine is compared with.
void BM_PlainLoopOver10kObjects(benchmark::State& state) {
    World w(10000, false);
    for (auto _ : state) {
        for (Spinner* s : w.spinners) s->angle += 1.0f;
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_tick"] = benchmark::Counter(10000.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainLoopOver10kObjects)->Unit(benchmark::kMicrosecond);

// Only the tick phase of the frame: the dispatch cost without time and input bookkeeping.
void BM_TickPhaseOf10kScripts(benchmark::State& state) {
    World w(10000);
    for (auto _ : state) w.scene->runTicks();
    state.counters["ns_per_tick"] = benchmark::Counter(10000.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TickPhaseOf10kScripts)->Unit(benchmark::kMicrosecond);

void BM_FrameWith10kWaitingSequences(benchmark::State& state) {
    World w(10000, false);
    for (Spinner* s : w.spinners) s->startSequence(s->waitLong(), "waitLong");
    for (auto _ : state) w.engine.frame();
    state.counters["waiting"] = static_cast<double>(w.scene->sequences().waiting());
}
BENCHMARK(BM_FrameWith10kWaitingSequences)->Unit(benchmark::kMicrosecond);

}  // namespace
