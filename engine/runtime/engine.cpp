#include "engine/runtime/engine.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/ui/widgets.h"

namespace eng {

Engine::Engine(EngineConfig cfg, Platform& platform, PrefStore& prefs)
    : cfg_(std::move(cfg)), platform_(platform), prefs_(&prefs), random_(cfg_.seed) {}

Engine::~Engine() {
    readyScene_.reset();
    scene_.reset();
}

PhysicsWorldPtr Engine::createPhysics(Scene& scene) {
    return adoptPhysicsWorld(createPhysicsWorld(scene));
}

int Engine::randomRange(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(random_);
}

float Engine::randomValue() { return std::uniform_real_distribution<float>(0.f, 1.f)(random_); }

int Engine::buildIndexOf(const std::string& name) const {
    auto it = std::find(buildList_.begin(), buildList_.end(), name);
    return it == buildList_.end() ? -1 : static_cast<int>(it - buildList_.begin());
}

std::unique_ptr<Scene> Engine::buildScene(const std::string& name) {
    const int index = buildIndexOf(name);
    if (index < 0) {
        log().error("scene", "no scene named \"{}\" in the build list", name);
        return nullptr;
    }
    if (!loader_) {
        log().error("scene", "cannot load \"{}\": no scene loader", name);
        return nullptr;
    }
    return loader_(*this, name, index);
}

bool Engine::loadSceneNow(const std::string& name) {
    std::unique_ptr<Scene> s = buildScene(name);
    if (!s) return false;
    setScene(std::move(s));
    return true;
}

Scene& Engine::setScene(std::unique_ptr<Scene> s) {
    scene_.reset();  // the old scene's scripts see it go before the new one wakes
    scene_ = std::move(s);
    log().info("scene", "scene \"{}\" started", scene_->name());
    reportBrokenBindings(*scene_);
    scene_->activate();
    return *scene_;
}

Scene& Engine::newScene(const std::string& name) { return setScene(std::make_unique<Scene>(*this, name, buildIndexOf(name))); }

void Engine::loadScene(const std::string& name) {
    pendingLoad_ = name;
    hasPendingLoad_ = true;
}

void Engine::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        log().error("scene", "no scene at build position {}", buildIndex);
        return;
    }
    loadScene(buildList_[static_cast<size_t>(buildIndex)]);
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(const std::string& name) {
    auto load = std::make_shared<AsyncLoad>();
    load->scene = name;
    async_.push_back(load);
    return load;
}

void Engine::switchScenes() {
    if (hasPendingLoad_) {
        hasPendingLoad_ = false;
        if (auto s = buildScene(pendingLoad_)) setScene(std::move(s));
        return;
    }
    // A background load becomes ready at the end of the frame after it was asked for and is
    // switched to at the end of a later one, once activation is allowed.
    if (readyScene_) {
        if (readyLoad_->allowActivation) {
            readyLoad_->progress = 1;
            readyLoad_->done = true;
            readyLoad_.reset();
            setScene(std::move(readyScene_));
        }
        return;
    }
    while (!async_.empty()) {
        std::shared_ptr<AsyncLoad> load = async_.front();
        async_.erase(async_.begin());
        if (auto s = buildScene(load->scene)) {
            load->progress = 0.9f;
            readyScene_ = std::move(s);
            readyLoad_ = std::move(load);
            return;
        }
        load->failed = true;
        load->done = true;
    }
}

void Engine::frame(double realDt) {
    // Time: a fixed step headless, the real clock (capped) in a window.
    const double dt = cfg_.fixedStep ? cfg_.stepSeconds : std::clamp(realDt, 0.0, cfg_.maxFrameSeconds);
    time_.unscaledDeltaTime = static_cast<float>(dt);
    time_.deltaTime = static_cast<float>(dt * time_.timeScale);
    time_.now += static_cast<double>(time_.deltaTime);
    time_.realNow += dt;
    ++time_.frame;

    input_.beginFrame();
    platform_.pumpEvents(input_);
    if (onBeforeFrame) onBeforeFrame();
    input_.updateAxes(time_.unscaledDeltaTime);

    Scene* s = scene_.get();
    if (s) {
        // One frame, in this order:
        //  0. UI: the pointer and touches press buttons, move sliders and drag relays; clicks
        //     call their bindings;
        //  1. physics: fixed steps of scaled time; contacts and trigger entries dispatched after
        //     each step, before any frame tick;
        //  2. first-frame calls of scripts that became live, then every frame tick;
        //  3. timed sequences whose waits are over;
        //  4. after-tick callbacks (cameras);
        //  5. the immediate-mode GUI pass;
        //  6. drawing;
        //  7. end of frame: end-of-frame waits, destroys, then scene switches.
        ui_.update(*s, input_, platform_.screenSize());
        if (PhysicsWorld* p = s->physics()) p->simulate(time_.deltaTime);
        s->runFirstFrames();
        s->runTicks();
        s->sequences().resumeDue();
        s->runAfterTicks();
        gui_.beginPass(keepGuiCommands_ || renderer_->drawsGui());
        s->runGui([this] { gui_.resetState(); });
        renderer_->render(*s, gui_);
        s->sequences().resumeEndOfFrame();
        s->endOfFrame();
    }
    switchScenes();
}

}  // namespace eng
