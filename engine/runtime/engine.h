#pragma once
// The engine: time, input, services and the current scene, and the one function that runs a
// frame. Backends (platform, renderer, audio, preference store) are handed in, so the same game
// runs in a window or headless.
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_host.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/renderer.h"
#include "engine/ui/immediate_gui.h"
#include "engine/ui/ui_system.h"

namespace eng {

// The sound backend; engine/audio sits above the runtime and reaches it through audio().
class AudioBackend;

struct EngineConfig {
    /// Headless runs use a fixed step; windowed runs the real clock, capped on long frames.
    bool fixedStep = true;
    double stepSeconds = 1.0 / 60.0;
    double maxFrameSeconds = 1.0 / 10.0;
    uint32_t seed = 1;
    std::string contentDir = TAXI_CONTENT_DIR;
};

/// A scene load requested in the background: ready in a later frame, then activated.
struct AsyncLoad {
    std::string scene;
    bool done = false;           // the new scene is the current one
    bool failed = false;
    bool allowActivation = true;
    float progress = 0;          // 0..1; 0.9 when ready and waiting for activation
};

class Engine final : public SceneHost {
public:
    using SceneLoader = std::function<std::unique_ptr<Scene>(Engine&, const std::string& name, int buildIndex)>;

    Engine(EngineConfig cfg, Platform& platform, PrefStore& prefs);
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineConfig& config() const { return cfg_; }
    Time& time() override { return time_; }
    Engine& engine() override { return *this; }
    /// The Bullet world a scene gets once something in it needs physics.
    PhysicsWorldPtr createPhysics(Scene& scene) override;
    const Time& time() const { return time_; }
    float timeScale() const { return time_.timeScale; }
    void setTimeScale(float s) { time_.timeScale = s < 0 ? 0 : s; }
    Input& input() { return input_; }
    Platform& platform() { return platform_; }
    PrefStore& prefs() { return *prefs_; }
    void setPrefs(PrefStore& p) { prefs_ = &p; }
    ImmediateGui& gui() { return gui_; }
    UiSystem& ui() { return ui_; }
    /// Null puts back the renderer that draws nothing.
    void setRenderer(Renderer* r) { renderer_ = r ? r : &nullRenderer_; }
    Renderer& renderer() const { return *renderer_; }
    /// Records the GUI pass's commands even when the renderer draws none (tests that look at
    /// what would be drawn); off, a headless frame skips building them.
    void keepGuiCommands(bool on) { keepGuiCommands_ = on; }
    void setAudio(AudioBackend* a) { audio_ = a; }
    AudioBackend* audio() const { return audio_; }

    /// Random integer in [min, maxExclusive).
    int randomRange(int min, int maxExclusive);
    float randomValue();  // [0, 1)

    // --- scenes ------------------------------------------------------------------------------
    /// The build's scene list, first scene first.
    void setBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    const std::vector<std::string>& buildList() const { return buildList_; }
    int buildIndexOf(const std::string& name) const;
    void setSceneLoader(SceneLoader loader) { loader_ = std::move(loader); }
    Scene* scene() const { return scene_.get(); }
    /// Loads and activates a scene right now (start-up, tests). False when it failed to load.
    bool loadSceneNow(const std::string& name);
    /// Replaces the current scene at the end of this frame.
    void loadScene(const std::string& name);
    void loadScene(int buildIndex);
    /// Loads in the background; the returned handle can be polled.
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name);
    /// Takes ownership of a scene built in code and makes it current (tests).
    Scene& setScene(std::unique_ptr<Scene> s);
    /// Makes an empty scene current (tests build their objects in it).
    Scene& newScene(const std::string& name = "Test");

    /// Runs one frame; `realDt` is the unscaled seconds since the last frame (ignored with a
    /// fixed step).
    void frame(double realDt = 0);
    /// Hooks the headless runner and the window use at fixed points of a frame.
    std::function<void()> onBeforeFrame;

private:
    std::unique_ptr<Scene> buildScene(const std::string& name);
    void switchScenes();

    EngineConfig cfg_;
    Platform& platform_;
    PrefStore* prefs_;
    NullRenderer nullRenderer_;
    Renderer* renderer_ = &nullRenderer_;
    bool keepGuiCommands_ = false;
    AudioBackend* audio_ = nullptr;
    Time time_;
    Input input_;
    ImmediateGui gui_;
    UiSystem ui_;
    std::mt19937 random_;
    std::vector<std::string> buildList_;
    SceneLoader loader_;
    std::unique_ptr<Scene> scene_;
    std::string pendingLoad_;
    bool hasPendingLoad_ = false;
    std::vector<std::shared_ptr<AsyncLoad>> async_;
    std::unique_ptr<Scene> readyScene_;
    std::shared_ptr<AsyncLoad> readyLoad_;
};

}  // namespace eng
