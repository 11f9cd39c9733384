/*
 * Joins the SDL window, its platform, the OpenGL renderer and optional sound into one
 * DesktopWindow. open() makes the object and runs start(), which fills the pointers that
 * platform() and renderer() dereference, so neither may be called before it succeeds. A frame ends
 * in present(), which copies the renderer's picture to the window and then swaps. The display
 * checks look only at environment variables, and SDL reads its driver variable when its video
 * starts, so the offscreen choice has to be made before that.
 */
#include "engine/window/desktop.h"

#include <epoxy/gl.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/window/png_file.h"
#include "engine/window/gl_renderer.h"
#include "engine/window/sdl_audio.h"
#include "engine/window/sdl_platform.h"
#include "engine/window/sdl_window.h"

namespace eng {

namespace {

// A variable set to an empty string counts as not set.
bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

class SdlDesktop final : public DesktopWindow {
public:
    bool start(const WindowSettings& s, std::string& error) {
        if (!window_.open(s, error)) return false;
        // Each step takes the one before it: the platform holds on to the window and the renderer
        // gets the platform.
        platform_ = std::make_unique<SdlPlatform>(window_);
        renderer_ = std::make_unique<gl::GlRenderer>(*platform_, s.contentDir);
        if (!renderer_->init()) {
            error = "the OpenGL driver refused the game's shaders";
            return false;
        }
        renderer_->setDrawUi(s.drawUi);
        if (s.audio) {
            auto a = std::make_unique<SdlAudio>(s.contentDir);
            // Sound is optional: a device that does not open leaves audio_ null and start() still
            // succeeds.
            if (a->open()) audio_ = std::move(a);
        }
        return true;
    }
    ~SdlDesktop() override {
        // GL objects go while the context still exists; the window goes last.
        renderer_.reset();
        audio_.reset();
        platform_.reset();
    }

    Platform& platform() override { return *platform_; }
    Renderer& renderer() override { return *renderer_; }
    AudioBackend* audio() override { return audio_.get(); }
    void present() override {
        renderer_->blitToScreen();
        window_.swap();
    }
    void finish() override { glFinish(); }
    bool readPixels(std::vector<uint8_t>& rgba, glm::ivec2& size) override { return renderer_->readPixels(rgba, size); }
    bool saveScreenshot(const std::string& path) override {
        Picture p;
        glm::ivec2 size;
        if (!renderer_->readPixels(p.rgba, size)) {
            log().error("window", "no frame drawn yet: no screenshot");
            return false;
        }
        p.width = size.x;
        p.height = size.y;
        if (!writePng(path, p)) {
            log().error("window", "cannot write the screenshot {}", path);
            return false;
        }
        log().info("window", "screenshot {} ({}x{})", path, size.x, size.y);
        return true;
    }
    std::string describeDriver() const override {
        const auto str = [](GLenum e) {
            const auto* s = reinterpret_cast<const char*>(glGetString(e));
            return std::string(s ? s : "?");
        };
        // SDL returns null while no video driver is running, and null must not be appended to a
        // std::string.
        return str(GL_RENDERER) + ", OpenGL " + str(GL_VERSION) + ", SDL video \"" +
               (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?") + "\"";
    }

private:
    // Declared first so that it is destroyed last.
    SdlWindow window_;
    std::unique_ptr<SdlPlatform> platform_;
    std::unique_ptr<gl::GlRenderer> renderer_;
    std::unique_ptr<SdlAudio> audio_;
};

}  // namespace

bool DesktopWindow::displayAvailable() {
    return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY") || envSet("SDL_VIDEODRIVER");
}

bool DesktopWindow::useOffscreenWithoutDisplay() {
    if (displayAvailable()) return false;
    // The last argument overwrites. An empty SDL_VIDEODRIVER counted as unset above, and with 0
    // here that empty value would stay.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    return true;
}

std::unique_ptr<DesktopWindow> DesktopWindow::open(const WindowSettings& settings, std::string& error) {
    auto d = std::make_unique<SdlDesktop>();
    // On failure the destructor takes down whatever start() had built; resetting the pointers it
    // never filled does nothing.
    if (!d->start(settings, error)) return nullptr;
    log().info("window", "{}", d->describeDriver());
    return d;
}

}  // namespace eng
