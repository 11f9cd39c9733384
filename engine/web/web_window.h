#pragma once
// The browser backend as the app sees it: the page's canvas with a WebGL 2 context, its
// platform (events, screen, links), the OpenGL renderer (WebGL 2 is OpenGL ES 3.0) and sound.
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/platform/platform.h"
#include "engine/runtime/renderer.h"

namespace eng {

struct WebSettings {
    std::string canvas = "#canvas";
    std::string contentDir = TAXI_CONTENT_DIR;
    /// Off: the cameras only, without the UI.
    bool drawUi = true;
};

class WebPlatform;
class WebAudio;
namespace gl {
class GlRenderer;
}

class WebWindow {
public:
    /// Null with `error` set when the browser gives no WebGL 2 context or the shaders fail.
    static std::unique_ptr<WebWindow> open(const WebSettings& settings, std::string& error);
    ~WebWindow();

    Platform& platform();
    Renderer& renderer();
    /// Null when the browser has no Web Audio (sources then keep time on their own).
    AudioBackend* audio();
    /// Puts the frame just drawn on the canvas; the browser shows it when the frame ends.
    void present();
    /// WebGL's renderer and version, for the log.
    std::string describeDriver() const;

private:
    WebWindow() = default;
    std::unique_ptr<WebPlatform> platform_;
    std::unique_ptr<gl::GlRenderer> renderer_;
    std::unique_ptr<WebAudio> audio_;
    int context_ = 0;
};

}  // namespace eng
