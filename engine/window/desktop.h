#pragma once
// The desktop backend as the app sees it: a window with an OpenGL view, its platform (events,
// gamepads, links), its renderer and its sound. Nothing here names SDL or OpenGL, so the app
// and tests build against it without those headers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/runtime/engine.h"
#include "engine/platform/platform.h"

namespace eng {

struct WindowSettings {
    glm::ivec2 size{1280, 720};
    bool fullscreen = false;
    bool vsync = true;
    /// No visible window (screenshots, tests): drawn all the same.
    bool hidden = false;
    std::string title = "Taxi";
    std::string contentDir = TAXI_CONTENT_DIR;
    /// Open the sound device (SDL_AUDIODRIVER=dummy in CI still works).
    bool audio = true;
    /// Off: the cameras only, without the UI (pictures of a level).
    bool drawUi = true;
};

class DesktopWindow {
public:
    virtual ~DesktopWindow() = default;
    /// Opens the window; null with `error` set when there is no display or no OpenGL 3.3.
    static std::unique_ptr<DesktopWindow> open(const WindowSettings& settings, std::string& error);
    /// Chooses SDL's offscreen video driver when there is no display and none was chosen, so
    /// screenshots work with no X server. True when it did.
    static bool useOffscreenWithoutDisplay();
    /// True when an X11 or Wayland display is set (or a video driver was chosen by hand).
    static bool displayAvailable();

    virtual Platform& platform() = 0;
    virtual Renderer& renderer() = 0;
    /// The sound device's mixer; null when there is none (sources then keep time on their own).
    virtual AudioBackend* audio() = 0;
    /// Shows the frame just drawn.
    virtual void present() = 0;
    /// Waits until the driver has finished drawing (for timing).
    virtual void finish() = 0;
    /// Writes the last drawn frame as PNG; false (logged) when it cannot.
    virtual bool saveScreenshot(const std::string& path) = 0;
    /// Reads the last drawn frame back, RGBA, top row first.
    virtual bool readPixels(std::vector<uint8_t>& rgba, glm::ivec2& size) = 0;
    /// The OpenGL driver's name and version, for the log.
    virtual std::string describeDriver() const = 0;
};

}  // namespace eng
