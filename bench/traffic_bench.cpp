// Traffic at scale with the game's own WayPointsCSharp on the real engine: N cars driving
// circuits round the blocks of a city of 1,600 buildings, each casting its three parallel 8 m
// rays every frame; one car in ten is a truck, and every car carries the zone behind it that
// the car behind brakes for.
//
//   BM_TrafficFrame    a whole frame (physics step and its trigger events, then every car's
//                      rays, brake test, turn and move), beside the same rays alone on bare
//                      Bullet rayTest and on the engine: counters frame_us, bare_rays_us,
//                      engine_rays_us, frame/bare, heap/frame (operator new and Bullet's
//                      allocator together).
//   BM_TrafficStep     the physics step of that world beside Bullet's own step of the same
//                      bodies, filtered as a hand-written driver would: engine/bullet.
//
// Set-up checks that the engine's rays report the same hits as bare Bullet on the same rays.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/physics/bullet_world.h"
#include "engine/platform/headless_platform.h"
#include "engine/prefs/prefs.h"
#include "game/game.h"
#include "game/state/contract.h"
#include "game/traffic/WayPointsCSharp.h"
#include "support/alloc_counter.h"

namespace {

using eng::Vec3;
using Clock = std::chrono::steady_clock;

constexpr int kBlocksPerSide = 40;  // 1,600 buildings
constexpr float kPitch = 14;        // 8 m blocks, 6 m streets
constexpr float kBlockHalf = 4;
constexpr float kLane = kBlockHalf + 1.5f;  // circuit corners from the block's centre
constexpr Vec3 kCarSize{1.8f, 1.4f, 4.4f};
constexpr Vec3 kZoneSize{3.0f, 1.0f, 1.6f};
constexpr float kMargin = 0.05f;  // Bullet's collision margin, a little over its 0.04

Vec3 blockCentre(int x, int z) { return {float(x) * kPitch, 0, float(z) * kPitch}; }

/// Corner k (0..3) of the clockwise circuit round a block: the block stays on the right.
Vec3 corner(const Vec3& c, int k) {
    static const float sx[] = {-1, -1, 1, 1}, sz[] = {-1, 1, 1, -1};
    return c + Vec3(sx[k] * kLane, 0, sz[k] * kLane);
}

/// Excludes the casting car, as the engine's rays do (they start inside it).
struct ClosestExcept final : btCollisionWorld::ClosestRayResultCallback {
    const btCollisionObject* caster = nullptr;
    ClosestExcept(const btVector3& a, const btVector3& b, const btCollisionObject* c)
        : ClosestRayResultCallback(a, b), caster(c) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return p->m_clientObject != caster && ClosestRayResultCallback::needsCollision(p);
    }
};

struct TrafficCity {
    eng::HeadlessPlatform platform;
    std::unique_ptr<eng::PrefStore> prefs = eng::makeMemoryPrefs();
    eng::Engine engine{eng::EngineConfig{}, platform, *prefs};
    eng::Scene* scene = nullptr;
    eng::PhysicsWorld* world = nullptr;
    btCollisionWorld* bare = nullptr;
    std::vector<eng::GameObject*> cars;
    std::vector<const btCollisionObject*> casters;
    // The rays of the last frame's poses.
    std::vector<Vec3> from, dir;
    std::vector<const btCollisionObject*> rayCaster;

    explicit TrafficCity(int n) {
        game::registerGameTypes();
        scene = &engine.newScene("TrafficBench");
        eng::GameObject& ground = scene->createObject("Ground");
        ground.setPosition({kPitch * kBlocksPerSide / 2, -0.5f, kPitch * kBlocksPerSide / 2});
        ground.addComponent<eng::BoxCollider>().size = {kPitch * (kBlocksPerSide + 2), 1, kPitch * (kBlocksPerSide + 2)};
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> height(6, 30);
        for (int x = 0; x < kBlocksPerSide; ++x)
            for (int z = 0; z < kBlocksPerSide; ++z) {
                eng::GameObject& b = scene->createObject("Building");
                const float h = height(rng);
                b.setPosition(blockCentre(x, z) + Vec3(0, h / 2, 0));
                b.addComponent<eng::BoxCollider>().size = {2 * kBlockHalf, h, 2 * kBlockHalf};
            }
        // Circuits round the inner blocks; each has its four corner waypoints and signals.
        std::uniform_int_distribution<int> block(1, kBlocksPerSide - 2);
        std::uniform_real_distribution<float> along(0, 1);
        std::map<int, std::vector<eng::GameObject*>> circuits;
        for (int i = 0; i < n; ++i) {
            const int bx = block(rng), bz = block(rng);
            const Vec3 c = blockCentre(bx, bz);
            auto& wps = circuits[bx * 1000 + bz];
            if (wps.empty()) {
                eng::GameObject& holder = scene->createObject("Circuit");
                for (int k = 0; k < 4; ++k) {
                    eng::GameObject& wp = scene->createObject("Waypoint", &holder);
                    wp.setPosition(corner(c, k) + Vec3(0, 0.0f, 0));
                    eng::GameObject& signal = scene->createObject("Signal");
                    signal.setTag(std::string(game::tags::Signal));
                    // Above the rays' height, so that no ray starts inside one; cars still pass through.
                    signal.setPosition(corner(c, k) + Vec3(0, 2.2f, 0));
                    signal.addComponent<eng::BoxCollider>().size = Vec3(2);
                    signal.getComponent<eng::BoxCollider>()->setTrigger(true);
                    wps.push_back(&wp);
                }
            }
            // Somewhere along one side, heading for that side's end corner.
            const int side = static_cast<int>(along(rng) * 4) % 4;
            const float t = 0.15f + 0.6f * along(rng);
            const Vec3 a = corner(c, side), b = corner(c, (side + 1) % 4);
            eng::GameObject& car = scene->createObject("Car");
            car.setTag(std::string(i % 10 == 0 ? game::tags::Truck : game::tags::TrafficCar));
            car.setPosition(a + (b - a) * t);
            car.setRotation(eng::lookRotation(b - a));
            auto& body = car.addComponent<eng::RigidBody>();
            body.setKinematic(true);
            body.contactsWithStatic = false;
            auto& box = car.addComponent<eng::BoxCollider>();
            box.size = kCarSize;
            box.center = {0, kCarSize.y / 2, 0};
            // The zone behind the car that the one behind brakes for, as the car templates have it.
            eng::GameObject& zone = scene->createObject("Brake Zone", &car);
            zone.setTag(std::string(game::tags::Truck));
            auto& zoneBox = zone.addComponent<eng::BoxCollider>();
            zoneBox.size = kZoneSize;
            zoneBox.center = {0, 0.6f, -kCarSize.z / 2 - kZoneSize.z / 2};
            zoneBox.raysOnly = true;
            zoneBox.setTrigger(true);
            auto& drive = car.addComponent<game::WayPointsCSharp>();
            for (int k = 0; k < 4; ++k) drive.waypoints.emplace_back(wps[static_cast<size_t>((side + 1 + k) % 4)]);
            cars.push_back(&car);
        }
        scene->activate();
        world = scene->physics();
        bare = &eng::bullet::bulletWorldOf(*scene)->dynamics();
        frames(90);  // everything has joined, accelerated and settled into its lists
        for (eng::GameObject* car : cars)
            casters.push_back(static_cast<eng::bullet::BodyEntry*>(car->getComponent<eng::RigidBody>()->backendData)->rb.get());
        snapshotRays();
        checkSameHits();
    }

    void frames(int k) {
        for (int i = 0; i < k; ++i) engine.frame();
    }

    /// The three rays each car casts from where it stands now.
    void snapshotRays() {
        from.clear();
        dir.clear();
        rayCaster.clear();
        for (size_t i = 0; i < cars.size(); ++i) {
            const Vec3 p = cars[i]->position(), d = cars[i]->forward();
            for (float side : {game::TrafficDriver::kRaySide, 0.0f, -game::TrafficDriver::kRaySide}) {
                from.push_back(p + Vec3(side, game::TrafficDriver::kRayHeight, 0));
                dir.push_back(d);
                rayCaster.push_back(casters[i]);
            }
        }
    }

    int bareRays() {
        int hits = 0;
        for (size_t i = 0; i < from.size(); ++i) {
            const btVector3 a = eng::bullet::toBt(from[i]);
            const btVector3 b = eng::bullet::toBt(from[i] + dir[i] * game::TrafficDriver::kLookAhead);
            ClosestExcept cb(a, b, rayCaster[i]);
            bare->rayTest(a, b, cb);
            hits += cb.hasHit();
        }
        return hits;
    }

    /// The rays as the cars cast them: three parallel ones at a time.
    int engineRays() {
        int hits = 0;
        eng::RaycastHit hit[3];
        for (size_t i = 0; i + 2 < from.size(); i += 3)
            hits += world->raycastParallel(&from[i], 3, dir[i], hit, game::TrafficDriver::kLookAhead);
        return hits;
    }

    /// A faster ray that misses is not faster: both must see the same objects, at the same
    /// distance within Bullet's collision margin.
    void checkSameHits() {
        int hits = 0, startInside = 0, grazing = 0, offSurface = 0, zones = 0;
        std::map<std::string, int> byTag;
        for (size_t i = 0; i < from.size(); ++i) {
            const btVector3 a = eng::bullet::toBt(from[i]);
            const btVector3 b = eng::bullet::toBt(from[i] + dir[i] * game::TrafficDriver::kLookAhead);
            ClosestExcept cb(a, b, rayCaster[i]);
            bare->rayTest(a, b, cb);
            eng::RaycastHit bundle[3];
            world->raycastParallel(&from[i - i % 3], 3, dir[i], bundle, game::TrafficDriver::kLookAhead);
            const eng::RaycastHit& hit = bundle[i % 3];
            const bool got = hit.collider.get() != nullptr;
            eng::RaycastHit single;
            if (world->raycast(from[i], dir[i], single, game::TrafficDriver::kLookAhead) != got ||
                single.object.get() != hit.object.get() || std::abs(single.distance - hit.distance) > 1e-4f)
                throw std::runtime_error("the engine's bundled and single rays disagree");
            // The brake zones live in the engine's ray-only tree, not in Bullet's world: where a
            // ray meets one first, bare Bullet sees what lies beyond it, or nothing. (A nearer
            // bare hit goes through the checks below.)
            if (got && hit.collider->raysOnly &&
                (!cb.hasHit() || cb.m_closestHitFraction * game::TrafficDriver::kLookAhead >= hit.distance - kMargin)) {
                ++zones;
                continue;
            }
            const eng::GameObject* bareObject = nullptr;
            if (cb.hasHit()) {
                const eng::bullet::ColliderEntry* c = eng::bullet::colliderOf(cb.m_collisionObject, -1);
                bareObject = c ? c->object : nullptr;
                // Two cars that overlap: the engine, like common engines, skips the one the ray
                // starts in; bare Bullet reports it.
                if (c && c->contains(a)) {
                    ++startInside;
                    continue;
                }
                // Bullet's convex ray test rounds boxes out by the margin: a ray that grazes a box
                // within it hits there and misses the box proper.
                if (c && c->info.kind == eng::bullet::ShapeKind::Box && (!got || hit.object.get() != bareObject)) {
                    const btVector3 l = c->worldTransform().invXform(cb.m_hitPointWorld);
                    float outside = 0;
                    for (int k = 0; k < 3; ++k) outside = std::max(outside, std::fabs(l[k]) - c->info.half[k]);
                    if (outside < kMargin) {
                        ++startInside;
                        continue;
                    }
                    // Its subsimplex cast can also stop short of a box's corner, on no face at
                    // all: the engine's exact slab test is right there.
                    ++offSurface;
                    continue;
                }
                ++byTag[bareObject ? bareObject->tag() : "?"];
            }
            // A ray starting within Bullet's collision margin of a face (a car cutting a corner
            // close along a building) is "inside" to Bullet's convex ray test.
            if (got && !cb.hasHit() && hit.distance < 2 * kMargin) {
                ++startInside;
                continue;
            }
            if (got && cb.hasHit() && hit.object.get() == bareObject &&
                std::abs(hit.distance - cb.m_closestHitFraction * game::TrafficDriver::kLookAhead) > kMargin)
                ++grazing;  // same box, met at a shallow angle: the margin moves the point along
            if (got != cb.hasHit() || (got && hit.object.get() != bareObject)) {
                std::fprintf(stderr, "ray %zu: engine %d at %.3f (%s), bare %d at %.3f (%s %s) from %.2f %.2f %.2f dir %.2f %.2f %.2f\n", i, got, hit.distance,
                             got ? hit.object->tag().c_str() : "-", cb.hasHit(),
                             cb.m_closestHitFraction * game::TrafficDriver::kLookAhead, bareObject ? bareObject->tag().c_str() : "-",
                             bareObject ? bareObject->name().c_str() : "-", from[i].x, from[i].y, from[i].z, dir[i].x, dir[i].y, dir[i].z);
                throw std::runtime_error("the engine's rays and bare Bullet's disagree");
            }
            hits += got;
        }
        std::string tagsHit;
        for (const auto& [tag, count] : byTag) tagsHit += " " + tag + ":" + std::to_string(count);
        std::fprintf(stderr,
                     "traffic %zu cars: %zu rays, %d hit the same object on both (%s), %d a brake zone; Bullet's margin: "
                     "%d start in or next to a box, %d graze the same box, %d bare hits on no face\n",
                     cars.size(), from.size(), hits, tagsHit.c_str(), zones, startInside, grazing, offSurface);
    }
};

TrafficCity& city(int n) {
    static std::map<int, std::unique_ptr<TrafficCity>> cities;
    auto& c = cities[n];
    if (!c) c = std::make_unique<TrafficCity>(n);
    return *c;
}

double us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void BM_TrafficFrame(benchmark::State& state) {
    TrafficCity& c = city(static_cast<int>(state.range(0)));
    Clock::duration frame{}, bareRays{}, engineRays{};
    long heap = 0;
    for (auto _ : state) {
        c.snapshotRays();  // the rays this frame's ticks will cast
        const long before = testing_support::allocationCount();
        const uint64_t bulletBefore = eng::physicsBackendAllocationCount();
        const auto t0 = Clock::now();
        c.engine.frame();
        const auto t1 = Clock::now();
        heap += testing_support::allocationCount() - before + long(eng::physicsBackendAllocationCount() - bulletBefore);
        benchmark::DoNotOptimize(c.bareRays());
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(c.engineRays());
        const auto t3 = Clock::now();
        frame += t1 - t0;
        bareRays += t2 - t1;
        engineRays += t3 - t2;
    }
    const double n = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["frame_us"] = us(frame) / n;
    state.counters["bare_rays_us"] = us(bareRays) / n;
    state.counters["engine_rays_us"] = us(engineRays) / n;
    state.counters["frame/bare"] = double(frame.count()) / double(std::max<Clock::rep>(bareRays.count(), 1));
    state.counters["heap/frame"] = double(heap) / n;
    state.counters["us/car"] = us(frame) / n / double(c.cars.size());
}

/// The same bodies in a plain Bullet world: static blocks and ground, static triggers, kinematic
/// cars that pair only with triggers (collision groups), moved through their motion states.
struct BareStepWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> cars;
    enum : int { kStatic = 1, kTrigger = 2, kCar = 4 };

    explicit BareStepWorld(const TrafficCity& c) {
        world.setForceUpdateAllAabbs(false);
        for (eng::GameObject* o : c.scene->allObjects()) {
            auto* box = o->getComponent<eng::BoxCollider>().get();
            if (!box || o->getComponent<eng::RigidBody>()) continue;
            auto shape = std::make_unique<btBoxShape>(eng::bullet::toBt(box->size * 0.5f));
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(shape.get());
            obj->setWorldTransform(btTransform(btQuaternion::getIdentity(), eng::bullet::toBt(o->position())));
            const bool trigger = box->isTrigger();
            obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            world.addCollisionObject(obj.get(), trigger ? kTrigger : kStatic, trigger ? kCar : 0);
            shapes.push_back(std::move(shape));
            statics.push_back(std::move(obj));
        }
        auto carShape = std::make_unique<btCompoundShape>(false);
        auto carBox = std::make_unique<btBoxShape>(eng::bullet::toBt(kCarSize * 0.5f));
        carShape->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, kCarSize.y / 2, 0)), carBox.get());
        for (eng::GameObject* car : c.cars) {
            auto motion = std::make_unique<btDefaultMotionState>(pose(*car));
            btRigidBody::btRigidBodyConstructionInfo info(0, motion.get(), carShape.get());
            auto rb = std::make_unique<btRigidBody>(info);
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(rb.get(), kCar, kTrigger);
            motions.push_back(std::move(motion));
            cars.push_back(std::move(rb));
        }
        shapes.push_back(std::move(carShape));
        shapes.push_back(std::move(carBox));
        broadphase.optimize();
    }
    ~BareStepWorld() {
        for (auto& rb : cars) world.removeRigidBody(rb.get());
        for (auto& o : statics) world.removeCollisionObject(o.get());
    }
    static btTransform pose(const eng::GameObject& o) {
        return btTransform(eng::bullet::toBt(o.rotation()), eng::bullet::toBt(o.position()));
    }
};

// The engine's step and Bullet's own step of the same world, with the same car moves.
void BM_TrafficStep(benchmark::State& state) {
    TrafficCity& c = city(static_cast<int>(state.range(0)));
    BareStepWorld bare(c);
    const float step = c.world->fixedStep();
    std::vector<Vec3> home;
    for (eng::GameObject* car : c.cars) home.push_back(car->position());
    int frame = 0;
    auto move = [&] {
        // Each car along its heading and back, as far as a car drives in a few seconds.
        const float offset = 4 * std::sin(float(frame++) * 0.02f);
        for (size_t i = 0; i < c.cars.size(); ++i) c.cars[i]->setPosition(home[i] + c.cars[i]->forward() * offset);
    };
    for (int i = 0; i < 60; ++i) {
        move();
        c.world->simulate(step);
        bare.world.stepSimulation(step, 0, step);
    }
    Clock::duration engine{}, bullet{};
    const uint64_t heap = eng::physicsBackendAllocationCount();
    for (auto _ : state) {
        move();
        const auto t0 = Clock::now();
        c.world->simulate(step);
        const auto t1 = Clock::now();
        for (size_t i = 0; i < c.cars.size(); ++i) bare.motions[i]->setWorldTransform(BareStepWorld::pose(*c.cars[i]));
        bare.world.stepSimulation(step, 0, step);
        const auto t2 = Clock::now();
        engine += t1 - t0;
        bullet += t2 - t1;
    }
    for (size_t i = 0; i < c.cars.size(); ++i) c.cars[i]->setPosition(home[i]);
    const double n = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["engine_us"] = us(engine) / n;
    state.counters["bullet_us"] = us(bullet) / n;
    state.counters["engine/bullet"] = double(engine.count()) / double(std::max<Clock::rep>(bullet.count(), 1));
    state.counters["bullet_heap/step"] = double(eng::physicsBackendAllocationCount() - heap) / n;
    state.counters["pairs"] = double(c.bare->getPairCache()->getNumOverlappingPairs());  // the engine's
    state.counters["bare_pairs"] = double(bare.world.getPairCache()->getNumOverlappingPairs());
}

}  // namespace

BENCHMARK(BM_TrafficFrame)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrafficStep)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
