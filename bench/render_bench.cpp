// One drawn frame of a Level1-sized street grid with its HUD at 1280x720, on whatever OpenGL
// the machine has (Mesa's llvmpipe software renderer in CI: SDL's offscreen driver when there
// is no display). Real time includes the driver's drawing threads; CPU time is the whole process.
#ifdef TAXI_HAVE_WINDOW
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/runtime/engine.h"
#include "engine/scene/engine_types.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "engine/render/components.h"
#include "engine/ui/widgets.h"
#include "engine/scene/scene_loader.h"
#include "engine/window/desktop.h"
#include "game/game.h"
#include "game/traffic/WayPointsCSharp.h"
#include "support/hidden_window.h"

namespace {

using eng::Vec3;

// Adds one root object that draws a single mesh. The mesh name doubles as the object's name, so
// names repeat across the grid. Yaw is in degrees about the vertical axis.
void model(eng::Scene& s, const char* mesh, Vec3 at, float yaw = 0, eng::Vec4 color = eng::Vec4(1)) {
    auto& o = s.createObject(mesh);
    o.setPosition(at);
    o.setEulerAngles({0, yaw, 0});
    auto& r = o.addComponent<eng::MeshRenderer>();
    r.mesh = mesh;
    r.material.color = color;
}

/// A grid of blocks like the levels': roads every 40 m with buildings, trees, lamps, traffic
/// and people along them (about 700 renderers).
void city(eng::Scene& s) {
    const char* buildings[] = {"building_a", "building_b", "building_c"};
    for (int gx = -3; gx <= 3; ++gx) {
        for (int gz = 0; gz < 8; ++gz) {
            const float x = static_cast<float>(gx) * 40, z = static_cast<float>(gz) * 40;
            // Four 10 m tiles fill the 40 m to the next crossing, so consecutive blocks join into
            // one unbroken road along Z.
            for (int t = 0; t < 4; ++t) model(s, "road", {x, 0, z + static_cast<float>(t) * 10});
            // Starts at 1 because the loop above has already laid the tile at the crossing itself.
            for (int t = 1; t < 4; ++t) model(s, "road", {x + static_cast<float>(t) * 10, 0, z}, 90);
            // The 9 keeps the index from going negative, since gx + gz can be as low as -3 and %
            // keeps the sign. For gx = -2, gz = 0 it gives 7 % 3 = 1, where the bare sum would
            // give -2. Being a multiple of 3, it leaves the pattern unchanged.
            model(s, buildings[(gx + gz + 9) % 3], {x + 20, 0, z + 20});
            model(s, "tree", {x + 7, 0, z + 12});
            model(s, "lamp", {x + 6, 0, z + 25}, -90);
            // Comparing with 0 works for negative sums too. This picks 28 of the 56 blocks for a
            // person, and the next test picks 14 for a sedan.
            if ((gx + gz) % 2 == 0) model(s, "person", {x + 6.5f, 0, z + 18}, -90);
            if ((gx * 3 + gz) % 4 == 0) model(s, "sedan", {x - 2.2f, 0, z + 15}, 180, {0.8f, 0.2f, 0.2f, 1});
        }
    }
    model(s, "taxi", {2.2f, 0, 6});
    model(s, "bus", {-2.4f, 0, 30}, 180);
    // The ring sits 1 cm above the height of the road tiles and the ground plane 2 cm below it, so
    // the flat layers do not share one depth.
    model(s, "marker_ring", {2.2f, 0.01f, 40}, 0, {0.2f, 0.95f, 0.3f, 0.8f});
    auto& ground = s.createObject("Ground");
    ground.setPosition({0, -0.02f, 150});
    ground.setLocalScale({40, 1, 40});
    ground.addComponent<eng::MeshRenderer>().mesh = "plane";
}

void hud(eng::Scene& s) {
    auto& earnings = s.createObject("Earnings").addComponent<eng::Text>();
    earnings.text = "$ 1250";
    // Using one point for both anchors and the pivot pins the box to a single corner of the
    // screen, whatever the window size.
    earnings.anchorMin = earnings.anchorMax = earnings.pivot = {0, 1};
    earnings.size = {200, 40};
    const char* pictures[] = {"arrow_left", "arrow_right", "pedal_brake", "pedal_gas"};
    for (int i = 0; i < 4; ++i) {
        auto& b = s.createObject(pictures[i]).addComponent<eng::Button>();
        b.picture = pictures[i];
        b.anchorMin = b.anchorMax = b.pivot = {i < 2 ? 0.0f : 1.0f, 0};
        // Offsets run from the side the button is anchored to: 16 and 124 from the left for the
        // arrows, -104 and -16 from the right for the pedals.
        b.position = {i < 2 ? 16 + 108.0f * static_cast<float>(i) : -16 - 88.0f * static_cast<float>(3 - i), 16};
        b.size = {96, 96};
    }
}

/// A hidden 1280x720 window on the software renderer when there is no display.
std::unique_ptr<testing_support::HiddenWindow> openBenchWindow(benchmark::State& state) {
    eng::log().setStderr(false);
    auto w = std::make_unique<testing_support::HiddenWindow>(glm::ivec2{1280, 720});
    // SkipWithError only marks the run as skipped and does not leave the function, so callers must
    // test for null and return before touching the window or engine.
    if (!w->window) {
        state.SkipWithError(w->error.c_str());
        return nullptr;
    }
    return w;
}

void BM_RenderLevelSizedFrame(benchmark::State& state) {
    auto hidden = openBenchWindow(state);
    if (!hidden) return;
    eng::DesktopWindow* window = hidden->window.get();
    eng::Engine& engine = *hidden->engine;
    eng::Scene& s = engine.newScene("Bench City");
    // Nothing in this scene has a collider or a body, so it goes without a physics world and the
    // frame time is about drawing.
    s.setPhysics(nullptr);
    auto& cam = s.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.setPosition({2.2f, 4, -4});
    cam.setEulerAngles({12, 0, 0});
    cam.addComponent<eng::Camera>();
    s.createObject("Sun").addComponent<eng::Light>();
    city(s);
    hud(s);
    engine.frame();  // uploads models and pictures once
    window->finish();
    for (auto _ : state) {
        engine.frame();
        // Called inside the timed loop so that each frame is charged for its own drawing instead
        // of passing it on to the next.
        window->finish();
    }
    state.counters["objects"] = static_cast<double>(s.objectCount());
    state.SetLabel(window->describeDriver());
}
// Wall time decides how many iterations run, because a software renderer draws on other threads
// whose work the main thread's CPU time would miss.
BENCHMARK(BM_RenderLevelSizedFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// A whole frame of the real Level1 as the player sees it: physics, scripts, drawing, HUD.
void BM_RenderLevel1Frame(benchmark::State& state) {
    auto hidden = openBenchWindow(state);
    if (!hidden) return;
    game::registerGameTypes();
    eng::DesktopWindow* window = hidden->window.get();
    eng::Engine& engine = *hidden->engine;
    // The order matters: the level is looked up by name among the scenes that the first call
    // installs.
    if (!eng::installContentScenes(engine, TAXI_CONTENT_DIR) || !engine.loadSceneNow("Level1")) {
        state.SkipWithError("Level1 did not load");
        return;
    }
    for (int i = 0; i < 30; ++i) engine.frame();  // settle the car, upload models and pictures
    window->finish();
    // The level keeps running, so the timed frames are successive moments of play and not one
    // picture repeated.
    for (auto _ : state) {
        engine.frame();
        window->finish();
    }
    state.counters["objects"] = static_cast<double>(engine.scene()->objectCount());
    state.SetLabel(window->describeDriver());
}
BENCHMARK(BM_RenderLevel1Frame)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Level1 with 200 traffic cars driving round its ring road, all in view of a camera high
// above the city: physics, 200 WayPointsCSharp, drawing (instanced per model) and the HUD.
void BM_RenderTraffic200Frame(benchmark::State& state) {
    auto hidden = openBenchWindow(state);
    if (!hidden) return;
    game::registerGameTypes();
    eng::DesktopWindow* window = hidden->window.get();
    eng::Engine& engine = *hidden->engine;
    if (!eng::installContentScenes(engine, TAXI_CONTENT_DIR) || !engine.loadSceneNow("Level1")) {
        state.SkipWithError("Level1 did not load");
        return;
    }
    eng::Scene& s = *engine.scene();
    eng::GameObject* circuit = s.findPath("Traffic Loop 1").get();
    // The waypoint arithmetic below counts two children per side of the ring and wraps at 8, so
    // any other number would give the cars wrong routes.
    if (!circuit || circuit->childCount() != 8) {
        state.SkipWithError("Level1 has no traffic circuit");
        return;
    }
    const char* models[] = {"sedan", "hatchback", "sedan", "truck"};
    const eng::Vec4 colours[] = {{0.15f, 0.4f, 0.9f, 1}, {0.9f, 0.2f, 0.15f, 1}, {0.95f, 0.95f, 0.95f, 1},
                                 {0.2f, 0.7f, 0.3f, 1},  {0.12f, 0.12f, 0.14f, 1}, {0.6f, 0.3f, 0.8f, 1}};
    for (int i = 0; i < 200; ++i) {
        // Along the ring, 2.3 m apart: leg, distance along it, heading.
        const float along = static_cast<float>(i) * 2.3f;
        // The ring has four sides of 115 m. Car 60 is 138 m along, which puts it on leg 1 with t =
        // 23, at (-34.5, 0, 57.5). The row of 200 cars just fills the 460 m. A longer one would
        // wrap the leg but not t, and place cars off the ring.
        const int leg = static_cast<int>(along / 115) % 4;
        const float t = along - 115 * static_cast<float>(leg);
        const Vec3 starts[4] = {{-57.5f, 0, -57.5f}, {-57.5f, 0, 57.5f}, {57.5f, 0, 57.5f}, {57.5f, 0, -57.5f}};
        const Vec3 dirs[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
        auto& car = s.createObject("Bench Car");
        car.setPosition(starts[leg] + dirs[leg] * t);
        car.setRotation(eng::lookRotation(dirs[leg]));
        auto& body = car.addComponent<eng::RigidBody>();
        // The script moves the car, not forces. With static contacts off as well, the cars add no
        // contacts with the buildings to the physics step.
        body.setKinematic(true);
        body.contactsWithStatic = false;
        car.addComponent<eng::BoxCollider>().size = {1.8f, 1.4f, 4.4f};
        auto& drive = car.addComponent<game::WayPointsCSharp>();
        // Each leg owns two waypoints, its middle and then its end. Car 60 (leg 1, t = 23) heads
        // for child 2, while car 90 (leg 1, t = 92) has passed the middle and heads for child 3.
        const int next = leg * 2 + (t < 57.5f ? 0 : 1);
        // Rotates the circuit so that the list begins with the waypoint ahead of the car. From
        // child 3 the order is 3, 4, 5, 6, 7, 0, 1, 2, and no car has to turn back at the start.
        for (int k = 0; k < 8; ++k) drive.waypoints.emplace_back(circuit->child((next + k) % 8).get());
        auto& look = s.createObject("Model", &car).addComponent<eng::MeshRenderer>();
        look.mesh = models[i % 4];
        // Four models against six colours: the pairing repeats every 12 cars.
        look.material.color = colours[i % 6];
    }
    eng::GameObject& cam = *s.findWithTag("MainCamera");
    // The follow script has to be off before the camera is placed, or it would move the camera
    // away again on the next frame.
    for (const auto& c : cam.components())
        if (c->typeName() == "SmoothFollowCSharp") c->setEnabled(false);
    cam.setPosition({0, 150, -95});
    // Looking 58 degrees down from 150 m, the view meets the ground about 94 m ahead, near z = -1,
    // which is almost the centre of the ring.
    cam.setEulerAngles({58, 0, 0});
    for (int i = 0; i < 30; ++i) engine.frame();
    window->finish();
    for (auto _ : state) {
        engine.frame();
        window->finish();
    }
    state.counters["cars"] = 200;
    state.SetLabel(window->describeDriver());
}
BENCHMARK(BM_RenderTraffic200Frame)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
#endif
