// The traffic look-ahead workload: N cars in a city of 1,600 static blocks, each casting three
// 8 m rays. Two ray layouts: "fan" (from inside the car, spreading left and right) and
// "parallel" (the traffic cars' own: three parallel rays from 0.6 m either side along the world
// X axis, 0.5 m up). The same rays go through the engine's raycast and straight through
// Bullet's rayTest on the same world; the bare baseline skips the casting car, as the engine
// does with the collider a ray starts in. A fixed step of the city with N moving cars is
// measured too. "heap/iter" counts the physics backend's heap allocations per iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/scene/engine_types.h"
#include "engine/physics/bullet_world.h"
#include "engine/platform/headless_platform.h"
#include "engine/prefs/prefs.h"

namespace {

using eng::Vec3;

constexpr int kBlocksPerSide = 40;  // 1,600 blocks
constexpr float kPitch = 14;        // block 8 m wide, street 6 m
constexpr float kRayLength = 8;

/// Skips the casting car, as the engine skips the collider a ray starts in.
struct ClosestExcept final : btCollisionWorld::ClosestRayResultCallback {
    const btCollisionObject* caster;
    ClosestExcept(const btVector3& a, const btVector3& b, const btCollisionObject* c) : ClosestRayResultCallback(a, b), caster(c) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return p->m_clientObject != caster && ClosestRayResultCallback::needsCollision(p);
    }
};

struct City {
    eng::HeadlessPlatform platform;
    std::unique_ptr<eng::PrefStore> prefs = eng::makeMemoryPrefs();
    eng::Engine engine{eng::EngineConfig{}, platform, *prefs};
    eng::Scene* scene = nullptr;
    eng::PhysicsWorld* world = nullptr;
    btCollisionWorld* bare = nullptr;
    std::vector<eng::GameObject*> cars;
    std::vector<Vec3> carHome;
    std::vector<Vec3> rayFrom, rayDir;
    std::vector<const btCollisionObject*> rayCaster;
    std::vector<eng::GameObject*> rayCar;
    int hitCount = 0;

    enum Layout { kFan = 0, kParallel = 1 };

    City(int n, int layout) {
        eng::registerEngineTypes();
        scene = &engine.newScene("Bench");
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> height(6, 30);
        for (int x = 0; x < kBlocksPerSide; ++x)
            for (int z = 0; z < kBlocksPerSide; ++z) {
                eng::GameObject& b = scene->createObject("Block");
                const float h = height(rng);
                b.setPosition({float(x) * kPitch, h / 2, float(z) * kPitch});
                b.addComponent<eng::BoxCollider>().size = {8, h, 8};
            }
        // Cars on the streets between the blocks, driving along them either way.
        std::uniform_int_distribution<int> street(0, kBlocksPerSide - 2);
        std::uniform_real_distribution<float> along(0, float(kBlocksPerSide - 1) * kPitch);
        std::uniform_int_distribution<int> heading(0, 3);
        for (int i = 0; i < n; ++i) {
            eng::GameObject& car = scene->createObject("Car");
            const float lane = float(street(rng)) * kPitch + kPitch / 2;
            const int h = heading(rng);
            const Vec3 pos = h < 2 ? Vec3(lane, 0.8f, along(rng)) : Vec3(along(rng), 0.8f, lane);
            car.setPosition(pos);
            car.setEulerAngles({0, float(h) * 90, 0});
            car.addComponent<eng::RigidBody>().setKinematic(true);
            car.addComponent<eng::BoxCollider>().size = {1.8f, 1.4f, 4.2f};
            cars.push_back(&car);
            carHome.push_back(pos);
            for (float side : {-1.0f, 0.0f, 1.0f}) {
                if (layout == kFan) {
                    rayFrom.push_back(pos);
                    rayDir.push_back(glm::normalize(car.forward() + car.right() * (0.35f * side)));
                } else {
                    rayFrom.push_back(pos + Vec3(0.6f * side, 0.5f, 0));
                    rayDir.push_back(car.forward());
                }
                rayCar.push_back(&car);
            }
        }
        world = &scene->ensurePhysics();
        bare = &eng::bullet::bulletWorldOf(*scene)->dynamics();
        for (int i = 0; i < 10; ++i) world->simulate(world->fixedStep());  // joins and settles in
        for (eng::GameObject* car : rayCar)
            rayCaster.push_back(static_cast<eng::bullet::BodyEntry*>(car->getComponent<eng::RigidBody>()->backendData)->rb.get());
        hitCount = engineRays();
    }

    int engineRays() {
        int hits = 0;
        eng::RaycastHit hit;
        for (size_t i = 0; i < rayFrom.size(); ++i) hits += world->raycast(rayFrom[i], rayDir[i], hit, kRayLength);
        return hits;
    }

    int bareRays() {
        int hits = 0;
        for (size_t i = 0; i < rayFrom.size(); ++i) {
            const btVector3 from = eng::bullet::toBt(rayFrom[i]);
            const btVector3 to = eng::bullet::toBt(rayFrom[i] + rayDir[i] * kRayLength);
            ClosestExcept cb(from, to, rayCaster[i]);
            bare->rayTest(from, to, cb);
            hits += cb.hasHit();
        }
        return hits;
    }
};

City& city(int n, int layout = City::kFan) {
    static std::map<std::pair<int, int>, std::unique_ptr<City>> cities;
    auto& c = cities[{n, layout}];
    if (!c) c = std::make_unique<City>(n, layout);
    return *c;
}

City& city(const benchmark::State& state) {
    return city(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}

void finish(benchmark::State& state, const City& c, uint64_t heapBefore) {
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.rayFrom.size()));
    state.counters["hit%"] = 100.0 * c.hitCount / double(std::max<size_t>(c.rayFrom.size(), 1));
    state.counters["heap/iter"] =
        double(eng::physicsBackendAllocationCount() - heapBefore) / double(std::max<int64_t>(state.iterations(), 1));
}

void BM_LookAheadEngine(benchmark::State& state) {
    City& c = city(state);
    c.engineRays();
    const uint64_t heap = eng::physicsBackendAllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(c.engineRays());
    finish(state, c, heap);
}

void BM_LookAheadBullet(benchmark::State& state) {
    City& c = city(state);
    c.bareRays();
    const uint64_t heap = eng::physicsBackendAllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(c.bareRays());
    finish(state, c, heap);
}

// Both, interleaved in one run: the ratio of engine to bare time.
void BM_LookAheadRatio(benchmark::State& state) {
    City& c = city(state);
    using Clock = std::chrono::steady_clock;
    Clock::duration engine{}, bare{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(c.engineRays());
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(c.bareRays());
        engine += t1 - t0;
        bare += Clock::now() - t1;
    }
    state.counters["engine/bare"] = double(engine.count()) / double(std::max<Clock::rep>(bare.count(), 1));
    state.counters["hit%"] = 100.0 * c.hitCount / double(std::max<size_t>(c.rayFrom.size(), 1));
}

// One fixed step of the city with every car moved by its transform.
void BM_CityStep(benchmark::State& state) {
    City& c = city(static_cast<int>(state.range(0)));
    const float step = c.world->fixedStep();
    int frame = 0;
    auto move = [&] {
        const float offset = std::sin(float(frame++) * 0.05f);
        for (size_t i = 0; i < c.cars.size(); ++i) c.cars[i]->setPosition(c.carHome[i] + c.cars[i]->forward() * offset);
    };
    for (int i = 0; i < 800; ++i) {  // warm up over several swings
        move();
        c.world->simulate(step);
    }
    const uint64_t heap = eng::physicsBackendAllocationCount();
    for (auto _ : state) {
        move();
        c.world->simulate(step);
    }
    state.counters["heap/iter"] =
        double(eng::physicsBackendAllocationCount() - heap) / double(std::max<int64_t>(state.iterations(), 1));
}

}  // namespace

// Second argument: 0 fan, 1 parallel.
BENCHMARK(BM_LookAheadEngine)->ArgsProduct({{100, 1000, 5000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookAheadBullet)->ArgsProduct({{100, 1000, 5000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookAheadRatio)->ArgsProduct({{100, 1000, 5000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CityStep)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
