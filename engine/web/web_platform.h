#pragma once
// The browser as the game's device: the page's canvas, its touch, mouse and keyboard events,
// the screen's size and orientation, vibration, links, sharing and the screen wake lock.
//   - Fingers are touches with the browser's phases; the first finger down is touch 0 and the
//     primary pointer, as on a phone. A mouse is the pointer and touch 0 when no finger has it.
//   - Keys: arrows, WASD, Space, Enter, Tab, C, P, H; Escape is the back key.
//   - Gamepads of the browser's standard layout, as on the desktop: left stick steers, right
//     trigger is throttle, left trigger brakes; A = Enter, B = Escape, X = Space, Start = P.
//   - The canvas fills the page; it is drawn at the device's pixel ratio, at most
//     kMaxPixelRatio (a phone's 2.6 or 3 costs more pixels than it shows).
//   - A tap asks for full screen and a landscape lock (browsers allow both only from a tap)
//     until the page has been full screen once, and lets sound start.
#include <emscripten/html5.h>

#include <array>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/platform/platform.h"

namespace eng {

class WebPlatform final : public Platform {
public:
    static constexpr double kMaxPixelRatio = 2.0;

    /// `canvas` is the canvas's CSS selector ("#canvas").
    explicit WebPlatform(std::string canvas);
    ~WebPlatform() override;

    bool pumpEvents(Input& input) override;
    glm::ivec2 screenSize() const override { return size_; }
    Orientation orientation() const override;
    void setOrientation(Orientation o) override;
    void setNeverSleep(bool on) override;
    bool neverSleep() const override { return neverSleep_; }
    void vibrate() override;
    bool openUrl(const std::string& url) override;
    ShareResult shareText(const std::string& subject, const std::string& text,
                          const std::string& chooserTitle) override;
    int platformCode() const override { return static_cast<int>(PlatformCode::WebPlayer); }
    /// A page is not quit from inside: the tab stays, the game goes on.
    void quit() override;
    bool quitRequested() const override { return false; }
    double realTime() override;

    /// Matches the canvas's pixels to its size on the page (call once a frame, before drawing).
    void fitCanvas();

private:
    // Browser events are queued as they come and handed to the input at the start of a frame,
    // as the desktop's are.
    struct Event {
        enum class Kind { Touch, MouseDown, MouseMove, MouseUp, Key, Blur, Focus } kind;
        long id = 0;  // the browser's touch identifier
        TouchPhase phase = TouchPhase::Began;
        Vec2 position{0};  // CSS pixels from the canvas's top-left
        Key key = Key::Unknown;
        bool down = false;
    };
    struct Finger {
        long browser = 0;
        int id = 0;
    };
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self);
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* self);
    static EM_BOOL onFocus(int type, const EmscriptenFocusEvent* e, void* self);
    static EM_BOOL onVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
    /// Any tap, click or key: lets sound start; the first finger lifted also asks for full
    /// screen (`tapEnded`).
    void gesture(bool tapEnded);
    void apply(const Event& e, Input& input);
    void finger(const Event& e, Input& input);
    void releaseAll(Input& input);
    void readGamepads(Input& input);
    Vec2 toPixels(Vec2 css) const;  // CSS pixels, y down -> canvas pixels, y up

    std::string canvas_;
    glm::ivec2 size_{1, 1};
    Vec2 cssSize_{1, 1};
    std::vector<Event> queue_;
    std::vector<Finger> fingers_;
    std::array<bool, static_cast<size_t>(Key::Count)> keys_{}, pad_{}, applied_{};
    Vec3 appliedPad_{0};
    bool mouseHeld_ = false;  // as the browser saw it (for mouse-up outside the canvas)
    bool mouseDown_ = false;  // as the input was told
    bool neverSleep_ = false;
    bool portrait_ = false;
    bool landscapeWanted_ = true;
};

}  // namespace eng
