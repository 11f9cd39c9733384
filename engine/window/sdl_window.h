#pragma once
// The SDL window with its OpenGL 3.3 core context.
#include <SDL.h>

#include <string>

#include "engine/core/math.h"
#include "engine/window/desktop.h"

namespace eng {

class SdlWindow {
public:
    ~SdlWindow();
    /// False with `error` set when SDL, the window or the GL context cannot be had.
    bool open(const WindowSettings& s, std::string& error);
    SDL_Window* handle() const { return window_; }
    /// Drawable size in pixels (bigger than the window size on high-DPI screens).
    glm::ivec2 drawableSize() const;
    /// Window size in SDL's units, which mouse coordinates use.
    glm::ivec2 windowSize() const;
    void toggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    void swap() { SDL_GL_SwapWindow(window_); }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool fullscreen_ = false;
    bool videoInit_ = false;
};

}  // namespace eng
