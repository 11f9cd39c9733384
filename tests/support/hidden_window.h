#pragma once
// A hidden window (SDL's offscreen driver when there is no display, as in CI) with an engine
// on its platform, drawing through its renderer: the render tests, the SDL input tests and the
// render benchmark all open their window this way.
#ifdef TAXI_HAVE_WINDOW
#include <memory>
#include <string>

#include "engine/prefs/prefs.h"
#include "engine/runtime/engine.h"
#include "engine/scene/engine_types.h"
#include "engine/window/desktop.h"

namespace testing_support {

struct HiddenWindow {
    /// Opens the window; on failure `window` is null and `error` says why.
    explicit HiddenWindow(glm::ivec2 size) {
        eng::registerEngineTypes();
        eng::DesktopWindow::useOffscreenWithoutDisplay();
        eng::WindowSettings s;
        s.size = size;
        s.hidden = true;
        s.vsync = false;
        s.audio = false;
        window = eng::DesktopWindow::open(s, error);
        if (!window) return;
        engine = std::make_unique<eng::Engine>(eng::EngineConfig{}, window->platform(), *prefs);
        engine->setRenderer(&window->renderer());
    }

    std::string error;
    std::unique_ptr<eng::PrefStore> prefs = eng::makeMemoryPrefs();
    std::unique_ptr<eng::DesktopWindow> window;
    std::unique_ptr<eng::Engine> engine;
};

}  // namespace testing_support
#endif
