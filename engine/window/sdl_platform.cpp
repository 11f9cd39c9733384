/*
 * Turns SDL events into key, pointer, touch and gamepad calls on an Input, and carries out desktop
 * requests such as opening a link or copying shared text. pumpEvents drains the SDL queue first:
 * key and button states are only recorded there, while mouse and finger events reach the input at
 * once. Afterwards the recorded states are compared with what was last sent, and the analogue axes
 * are polled. Mouse and fingers share the touch ids, where id 0 also drives the pointer and has
 * one owner at a time.
 */
#include "engine/window/sdl_platform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace eng {

namespace {
Key keyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE: case SDLK_AC_BACK: return Key::Escape;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_w: return Key::W;
        case SDLK_a: return Key::A;
        case SDLK_s: return Key::S;
        case SDLK_d: return Key::D;
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_F11: return Key::F11;
        case SDLK_TAB: return Key::Tab;
        case SDLK_c: return Key::C;
        case SDLK_p: return Key::P;
        case SDLK_h: return Key::H;
        default: return Key::Unknown;
    }
}

Key padKeyOf(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return Key::Enter;
        case SDL_CONTROLLER_BUTTON_B: case SDL_CONTROLLER_BUTTON_BACK: return Key::Escape;
        case SDL_CONTROLLER_BUTTON_X: return Key::Space;
        case SDL_CONTROLLER_BUTTON_START: return Key::P;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::Right;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::Down;
        default: return Key::Unknown;
    }
}

/// Stick or trigger to -1..1 (0..1), with a dead zone so a resting stick reads zero.
float axisValue(Sint16 raw, float dead) {
    // The lowest raw value, -32768, would land just below -1 without the clamp.
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    if (std::abs(v) < dead) return 0;
    // Rescales what lies beyond the dead zone so the output starts at zero instead of jumping:
    // with dead 0.15, an input of 0.575 gives 0.425 / 0.85 = 0.5.
    return (v - std::copysign(dead, v)) / (1 - dead);
}
}  // namespace

SdlPlatform::SdlPlatform(SdlWindow& window) : window_(window) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if (SDL_GameController* c = SDL_GameControllerOpen(i)) pads_.push_back(c);
}

SdlPlatform::~SdlPlatform() {
    for (SDL_GameController* c : pads_) SDL_GameControllerClose(c);
    // The screen saver setting is put back only if it is still switched off through this object.
    if (neverSleep_) SDL_EnableScreenSaver();
}

Vec2 SdlPlatform::toPixels(float x, float y) const {
    const glm::ivec2 win = window_.windowSize(), px = window_.drawableSize();
    // Both sizes are at least 1, so the division is defined. With an 800 x 600 window and a 1600 x
    // 1200 drawable, k is 2 and the point (100, 50) becomes (200, 1100).
    const Vec2 k = Vec2(px) / Vec2(win);
    return {x * k.x, static_cast<float>(px.y) - y * k.y};
}

bool SdlPlatform::pumpEvents(Input& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, input);
    // Only changes are passed on, so that keys and pad values a --script sets hold until the
    // script changes them, as they do headless.
    for (size_t i = 0; i < keyboard_.size(); ++i) {
        // Keyboard and pad are recorded apart, so an arrow key held on both stays down until both
        // let go.
        const bool down = keyboard_[i] || pad_[i];
        if (down != applied_[i]) input.setKey(static_cast<Key>(i), down);
        applied_[i] = down;
    }
    readGamepads(input);
    return !quit_;
}

void SdlPlatform::handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Key repeats are skipped, or holding F11 would keep switching back and forth.
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) window_.toggleFullscreen();
            key(e.key.keysym.sym, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: mouse(e, input); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: finger(e, input); break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                // SDL announces the pads that were there at start too, which the constructor
                // opened already: opening again hands back the same pad, counted once.
                if (std::find(pads_.begin(), pads_.end(), c) != pads_.end()) {
                    // The second open raised the pad's reference count; this close lowers it
                    // again, and the pad stays open for the entry already in the list.
                    SDL_GameControllerClose(c);
                    break;
                }
                pads_.push_back(c);
                log().info("input", "gamepad connected: {}", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            std::erase_if(pads_, [&](SDL_GameController* c) {
                // In a removal event the number is the joystick's instance id, unlike in the added
                // event above, where it is a device index.
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which) return false;
                SDL_GameControllerClose(c);
                return true;
            });
            // The button states are shared by all pads, and a pad that is gone sends no button-up,
            // so the whole set is cleared.
            pad_.fill(false);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: padButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN); break;
        case SDL_WINDOWEVENT:
            // Keys and buttons held while the window loses focus would never be released.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                // This ends touches and the pointer press at once, while the focus is still set;
                // held keys are released by the comparison in pumpEvents after the queue is empty.
                releaseAll(input);
                input.setFocus(false);
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input.setFocus(true);
            break;
        default: break;
    }
}

void SdlPlatform::key(SDL_Keycode code, bool down) {
    const Key k = keyOf(code);
    if (k != Key::Unknown) keyboard_[static_cast<size_t>(k)] = down;
}

void SdlPlatform::padButton(Uint8 button, bool down) {
    const Key k = padKeyOf(button);
    if (k != Key::Unknown) pad_[static_cast<size_t>(k)] = down;
}

void SdlPlatform::mouse(const SDL_Event& e, Input& input) {
    if (e.type == SDL_MOUSEMOTION) {
        // Mouse events made from touches are dropped, since finger() already handles the touch
        // itself.
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        const Vec2 p = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        input.pointerMove(p);
        // Without the button held, the motion moves the pointer but is no touch.
        if (mouseHeld_) input.touch(0, TouchPhase::Moved, p);
        return;
    }
    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
    const Vec2 p = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        // A finger that holds touch 0 keeps it. The press is then ignored, and so is its release,
        // because mouseHeld_ stays false.
        if (mouseHeld_ || std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.id == 0; })) return;
        mouseHeld_ = true;
        input.pointerPress(p);
        input.touch(0, TouchPhase::Began, p);
    } else if (mouseHeld_) {
        mouseHeld_ = false;
        input.pointerRelease(p);
        input.touch(0, TouchPhase::Ended, p);
    }
}

void SdlPlatform::finger(const SDL_Event& e, Input& input) {
    const glm::ivec2 px = window_.drawableSize();
    // SDL gives finger positions as fractions of the window with y down, so y = 0.25 on a drawable
    // 1200 pixels high becomes 900.
    const Vec2 p(e.tfinger.x * static_cast<float>(px.x), (1 - e.tfinger.y) * static_cast<float>(px.y));
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.sdl == e.tfinger.fingerId; });
    if (e.type == SDL_FINGERDOWN) {
        if (it != fingers_.end()) return;
        // Takes the lowest free id, leaving 0 to the mouse while its button is held. With fingers
        // on 0 and 2, a new one gets 1.
        int id = mouseHeld_ ? 1 : 0;
        while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; })) ++id;
        fingers_.push_back(Finger{e.tfinger.fingerId, id});
        input.touch(id, TouchPhase::Began, p);
        if (id == 0) input.pointerPress(p);
        return;
    }
    // After releaseAll has emptied the list, a finger still on the screen is ignored until it is
    // put down again.
    if (it == fingers_.end()) return;
    const int id = it->id;
    if (e.type == SDL_FINGERMOTION) {
        input.touch(id, TouchPhase::Moved, p);
        if (id == 0) input.pointerMove(p);
        return;
    }
    input.touch(id, TouchPhase::Ended, p);
    if (id == 0) input.pointerRelease(p);
    fingers_.erase(it);
}

// Adds up the axes of all connected pads and then limits the sum, so any pad can steer and two
// triggers at 0.8 and 0.7 give a throttle of 1. With no pads the values are zero.
void SdlPlatform::readGamepads(Input& input) {
    float steer = 0, throttle = 0, brake = 0;
    for (SDL_GameController* c : pads_) {
        steer += axisValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX), 0.15f);
        throttle += axisValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT), 0.05f);
        brake += axisValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT), 0.05f);
    }
    const Vec3 pad(std::clamp(steer, -1.0f, 1.0f), std::clamp(throttle, 0.0f, 1.0f), std::clamp(brake, 0.0f, 1.0f));
    if (pad != appliedPad_) input.setGamepad(pad.x, pad.y, pad.z);
    appliedPad_ = pad;
}

void SdlPlatform::releaseAll(Input& input) {
    keyboard_.fill(false);
    pad_.fill(false);
    // Worked out first, because the finger list and mouse flag it depends on are cleared below.
    const bool pointerHeld = mouseHeld_ || std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.id == 0; });
    for (const Finger& f : fingers_) {
        // Touch 0 may belong to the mouse instead of a finger, so it is cancelled once at the end,
        // together with the pointer.
        if (f.id == 0) continue;
        for (const Touch& t : input.touches())
            if (t.id == f.id) input.touch(f.id, TouchPhase::Canceled, t.position);
    }
    fingers_.clear();
    mouseHeld_ = false;
    if (pointerHeld) {
        input.pointerRelease(input.pointerPosition());
        input.touch(0, TouchPhase::Canceled, input.pointerPosition());
    }
}

void SdlPlatform::setNeverSleep(bool on) {
    neverSleep_ = on;
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

void SdlPlatform::vibrate() {
    if (!vibrationAllowed()) return;
    // The first pad that accepts the rumble ends the search; the log line is reached only when
    // none does.
    for (SDL_GameController* c : pads_)
        if (SDL_GameControllerRumble(c, 0xA000, 0xA000, 200) == 0) return;
    log().info("platform", "vibrate");
}

bool SdlPlatform::openUrl(const std::string& url) {
    // From here on only the returned link is opened, not the address as it was passed in.
    const std::optional<std::string> link = linkForOpening(url);
    if (!link) {
        log().warn("platform", "refused to open address \"{}\"", url);
        return false;
    }
    // A desktop has no store app; the caller opens the store's web page instead.
    if (isStoreUrl(*link)) {
        log().info("platform", "no store app to open {}", *link);
        return false;
    }
    // SDL runs the desktop's opener directly (no shell); the encoding covers openers that are
    // shell scripts themselves.
    if (SDL_OpenURL(link->c_str()) != 0) {
        log().warn("platform", "cannot open address {}: {}", *link, SDL_GetError());
        return false;
    }
    log().info("platform", "open address {}", *link);
    return true;
}

ShareResult SdlPlatform::shareText(const std::string& subject, const std::string& text, const std::string& chooserTitle) {
    // Only the text reaches the clipboard; the subject and chooser title appear just in the log.
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        log().warn("platform", "cannot share \"{}\": {}", subject, SDL_GetError());
        return ShareResult::Failed;
    }
    log().info("platform", "share \"{}\" ({}): text copied to the clipboard", subject, chooserTitle);
    return ShareResult::Copied;
}

double SdlPlatform::realTime() {
    // Seconds from an arbitrary start, so only differences between two readings mean anything.
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace eng
