/*
 * Builds the browser backend in the order its parts need each other: platform, WebGL 2 context,
 * renderer, then sound. A failed context or shader build returns null with the error text set,
 * while sound that does not open only leaves the audio pointer null. Once the window is open,
 * present() has the renderer copy its frame to the canvas.
 */
#include "engine/web/web_window.h"

#include <emscripten/html5.h>

#include "engine/core/log.h"
#include "engine/web/web_audio.h"
#include "engine/web/web_platform.h"
#include "engine/window/gl_renderer.h"

namespace eng {

std::unique_ptr<WebWindow> WebWindow::open(const WebSettings& s, std::string& error) {
    // The constructor is private, so std::make_unique cannot reach it, but new inside this member
    // can.
    std::unique_ptr<WebWindow> w(new WebWindow());
    w->platform_ = std::make_unique<WebPlatform>(s.canvas);
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    a.majorVersion = 2;
    a.minorVersion = 0;
    // The renderer draws into its own frame buffer and copies it over: the canvas needs no
    // depth or multisampling of its own (a multisampled canvas could not take the copy).
    a.alpha = false;
    a.depth = false;
    a.stencil = false;
    a.antialias = false;
    a.premultipliedAlpha = false;
    a.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(s.canvas.c_str(), &a);
    if (ctx <= 0) {
        error = "this browser gives no WebGL 2 context";
        return nullptr;
    }
    // Kept before the renderer is made, so that the early return below still lets the destructor
    // destroy the context.
    w->context_ = static_cast<int>(ctx);
    emscripten_webgl_make_context_current(ctx);
    w->renderer_ = std::make_unique<gl::GlRenderer>(*w->platform_, s.contentDir);
    if (!w->renderer_->init()) {
        error = "the WebGL shaders do not compile (see the log)";
        return nullptr;
    }
    w->renderer_->setDrawUi(s.drawUi);
    auto audio = std::make_unique<WebAudio>(s.contentDir);
    // A WebAudio that does not open is dropped here, and the window opens without it.
    if (audio->open()) w->audio_ = std::move(audio);
    log().info("window", "drawing through {} at {}x{}", w->describeDriver(), w->platform_->screenSize().x,
               w->platform_->screenSize().y);
    return w;
}

WebWindow::~WebWindow() {
    renderer_.reset();  // its GL objects go while the context is there
    audio_.reset();
    // context_ is still 0 when creation failed, so a half-built window skips this.
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

Platform& WebWindow::platform() { return *platform_; }
Renderer& WebWindow::renderer() { return *renderer_; }
AudioBackend* WebWindow::audio() { return audio_.get(); }
void WebWindow::present() { renderer_->blitToScreen(); }

std::string WebWindow::describeDriver() const {
    const auto text = [](GLenum name) {
        // glGetString gives null on an error, and a std::string must not be built from null.
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "?");
    };
    return text(GL_RENDERER) + " (" + text(GL_VERSION) + ")";
}

}  // namespace eng
