#pragma once
// A headless engine with an in-memory store and an empty current scene, for tests that build a
// tiny scene in code.
#include <memory>

#include "engine/runtime/engine.h"
#include "engine/scene/engine_types.h"
#include "engine/platform/headless_platform.h"
#include "engine/prefs/prefs.h"

namespace testing_support {

struct EngineFixture {
    EngineFixture() { eng::registerEngineTypes(); }
    eng::HeadlessPlatform platform;
    std::unique_ptr<eng::PrefStore> prefs = eng::makeMemoryPrefs();
    eng::Engine engine{eng::EngineConfig{}, platform, *prefs};
    eng::Scene& scene = engine.newScene();

    /// Runs `n` frames of the fixed step.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame();
    }
};

}  // namespace testing_support
