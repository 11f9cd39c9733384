/*
 * Opens a window with an OpenGL 3.3 core context and reports its sizes. open() starts SDL video,
 * sets the context attributes, creates the window and then the context, and checks the version
 * last. Each stage is recorded as it succeeds, so the destructor can undo an open() that stopped
 * halfway.
 */
#include "engine/window/sdl_window.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

SdlWindow::~SdlWindow() {
    // Torn down in reverse order of creation: the context needs its window, and both need the
    // video subsystem.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

bool SdlWindow::open(const WindowSettings& s, std::string& error) {
    // Touches arrive as touches only; the platform turns the first finger into the pointer.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    videoInit_ = true;
    // SDL reads these attributes while creating the window and context, so they have to be set
    // before either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Raises each side to at least 64, so a requested 0 x 600 becomes 64 x 600.
    glm::ivec2 size = glm::max(s.size, glm::ivec2(64));
    glm::ivec2 at{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED};
    // A full-screen window starts as big as the screen: with no window manager to grow it, and
    // for a hidden window (a screenshot), that is the only way it gets the screen's size.
    if (SDL_Rect screen; s.fullscreen && SDL_GetDisplayBounds(0, &screen) == 0) {
        size = {screen.w, screen.h};
        at = {screen.x, screen.y};
    }
    window_ = SDL_CreateWindow(s.title.c_str(), at.x, at.y, size.x, size.y, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 192);
    fullscreen_ = s.fullscreen;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("cannot get an OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    // The version query needs a current context, which SDL_GL_CreateContext has just provided. It
    // packs the number as major * 10 + minor, so 33 stands for 3.3.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed; the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    // A refused swap interval doesn't fail the open; it is logged only if vsync was asked for.
    if (SDL_GL_SetSwapInterval(s.vsync ? 1 : 0) != 0 && s.vsync)
        log().info("window", "no vsync on this driver: {}", SDL_GetError());
    return true;
}

glm::ivec2 SdlWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // Kept at 1 or more so callers can divide by either side.
    return {std::max(w, 1), std::max(h, 1)};
}

glm::ivec2 SdlWindow::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
}

void SdlWindow::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    if (SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log().warn("window", "cannot switch full screen: {}", SDL_GetError());
        // Flips back, so the flag still matches the window after a failed switch.
        fullscreen_ = !fullscreen_;
    }
}

}  // namespace eng
