#pragma once
// The desktop platform: SDL events into eng::Input.
//   - The mouse is the primary pointer and also touch 0, so scripts that read touches work
//     with a mouse. A real finger takes touch 0 and the pointer when they are free, else the
//     next free id from 1.
//   - Keys: arrows, WASD, Space, Enter, Tab, C, P, H; Escape is the back key; F11 toggles
//     full screen.
//   - Gamepads (SDL game controllers): left stick steers, right trigger is throttle, left
//     trigger brakes; A = Enter, B = Escape (back), X = Space, Start = P, the d-pad = arrows.
#include <SDL.h>

#include <array>
#include <vector>

#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/window/sdl_window.h"

namespace eng {

class SdlPlatform final : public Platform {
public:
    explicit SdlPlatform(SdlWindow& window);
    ~SdlPlatform() override;

    bool pumpEvents(Input& input) override;
    glm::ivec2 screenSize() const override { return window_.drawableSize(); }
    void setNeverSleep(bool on) override;
    bool neverSleep() const override { return neverSleep_; }
    void vibrate() override;
    bool openUrl(const std::string& url) override;
    /// No share sheet on a desktop: the text goes to the clipboard.
    ShareResult shareText(const std::string& subject, const std::string& text, const std::string& chooserTitle) override;
    int platformCode() const override { return static_cast<int>(PlatformCode::LinuxPlayer); }
    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }
    double realTime() override;

private:
    struct Finger {
        SDL_FingerID sdl = 0;
        int id = 0;
    };
    void handle(const SDL_Event& e, Input& input);
    void key(SDL_Keycode code, bool down);
    void padButton(Uint8 button, bool down);
    void mouse(const SDL_Event& e, Input& input);
    void finger(const SDL_Event& e, Input& input);
    void readGamepads(Input& input);
    void releaseAll(Input& input);
    Vec2 toPixels(float x, float y) const;  // window units, y down -> drawable pixels, y up

    SdlWindow& window_;
    std::vector<SDL_GameController*> pads_;
    std::array<bool, static_cast<size_t>(Key::Count)> keyboard_{}, pad_{};
    std::array<bool, static_cast<size_t>(Key::Count)> applied_{};  // what the input was last told
    Vec3 appliedPad_{0};
    std::vector<Finger> fingers_;
    bool mouseHeld_ = false;
    bool neverSleep_ = false;
    bool quit_ = false;
};

}  // namespace eng
