#include "engine/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/log.h"

// The browser's own calls, where html5.h has none. Each checks that the API exists: a browser
// without it (no share sheet, no wake lock, no orientation lock) simply goes without.

// clang-format off
// Full screen and the landscape lock, from inside a tap (the only time browsers grant them).
// Asked at every tap until the page has once been full screen: a player who leaves it then
// keeps the page as it is.
EM_JS(void, taxi_web_enter_fullscreen, (int landscape), {
    if (!Module.taxiFullscreenSeen) {
        Module.taxiFullscreenSeen = false;
        var seen = function() {
            if (document.fullscreenElement || document.webkitFullscreenElement) Module.taxiFullscreenSeen = true;
        };
        document.addEventListener("fullscreenchange", seen);
        document.addEventListener("webkitfullscreenchange", seen);
    }
    if (Module.taxiFullscreenSeen) return;
    var root = document.documentElement;
    var lock = function() {
        if (landscape && screen.orientation && screen.orientation.lock)
            screen.orientation.lock("landscape").catch(function() {});
    };
    if (!document.fullscreenElement && root.requestFullscreen)
        root.requestFullscreen({navigationUI: "hide"}).then(lock, function() {});
    else if (!document.webkitFullscreenElement && root.webkitRequestFullscreen)
        root.webkitRequestFullscreen();  // older Safari on iPads; iPhones have no full screen for pages
    else
        lock();
});

EM_JS(void, taxi_web_resume_sound, (), {
    if (Module.taxiAudio && Module.taxiAudio.ctx && Module.taxiAudio.ctx.state !== "running")
        Module.taxiAudio.ctx.resume().catch(function() {});
});

// A hidden tab draws no frames; its music should not play on either. Back in view it goes on
// where it was (the page had its tap already).
EM_JS(void, taxi_web_hide_sound, (int hidden), {
    var a = Module.taxiAudio;
    if (!a || !a.ctx) return;
    if (hidden && a.ctx.state === "running") {
        a.pausedByHiding = true;
        a.ctx.suspend();
    } else if (!hidden && a.pausedByHiding) {
        a.pausedByHiding = false;
        a.ctx.resume().catch(function() {});
    }
});

// A new tab, with no way back into this page. Browsers open one only shortly after a tap (the
// game's button clicks come a frame after theirs, in time); a refused one is offered as a link
// on the page (page.js) for the player to tap.
EM_JS(int, taxi_web_open_url, (const char* url), {
    var address = UTF8ToString(url);
    var w = window.open(address, "_blank");
    if (w) {
        w.opener = null;
        return 1;
    }
    if (Module.offerLink) Module.offerLink(address);
    return 0;
});

// 2: the share sheet took it; 1: copied to the clipboard; 0: neither is there.
EM_JS(int, taxi_web_share, (const char* subject, const char* text, const char* title), {
    var s = UTF8ToString(subject), t = UTF8ToString(text);
    if (navigator.share) {
        navigator.share({title: s, text: t}).catch(function(e) { console.log("[platform] share: " + e); });
        return 2;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(t).catch(function(e) { console.log("[platform] clipboard: " + e); });
        return 1;
    }
    // Pages served over plain http have no clipboard API: the old way still works from a tap.
    var area = document.createElement("textarea");
    area.value = t;
    area.style.position = "fixed";
    area.style.opacity = "0";
    document.body.appendChild(area);
    area.select();
    var ok = false;
    try { ok = document.execCommand("copy"); } catch (e) {}
    document.body.removeChild(area);
    return ok ? 1 : 0;
});

EM_JS(void, taxi_web_wake_lock, (int on), {
    if (!navigator.wakeLock) return;
    var keep = function() {
        if (!Module.taxiWakeWanted || document.visibilityState !== "visible") return;
        navigator.wakeLock.request("screen").then(function(l) { Module.taxiWakeLock = l; }, function() {});
    };
    Module.taxiWakeWanted = !!on;
    if (on) {
        keep();
        if (!Module.taxiWakeHooked) {  // the lock is dropped whenever the page is hidden
            Module.taxiWakeHooked = true;
            document.addEventListener("visibilitychange", keep);
        }
    } else if (Module.taxiWakeLock) {
        Module.taxiWakeLock.release();
        Module.taxiWakeLock = null;
    }
});
// clang-format on

namespace eng {

namespace {

Key keyOf(const char* code) {
    struct Name {
        const char* code;
        Key key;
    };
    static constexpr Name kNames[] = {
        {"Escape", Key::Escape},
        {"ArrowLeft", Key::Left},
        {"ArrowRight", Key::Right},
        {"ArrowUp", Key::Up},
        {"ArrowDown", Key::Down},
        {"KeyW", Key::W},
        {"KeyA", Key::A},
        {"KeyS", Key::S},
        {"KeyD", Key::D},
        {"Space", Key::Space},
        {"Enter", Key::Enter},
        {"NumpadEnter", Key::Enter},
        {"Tab", Key::Tab},
        {"KeyC", Key::C},
        {"KeyP", Key::P},
        {"KeyH", Key::H},
        {"BrowserBack", Key::Escape},
    };
    for (const Name& n : kNames)
        if (std::strcmp(code, n.code) == 0) return n.key;
    return Key::Unknown;
}

/// Stick or trigger to -1..1 (0..1), with a dead zone so a resting stick reads zero.
float padAxis(double raw, float dead) {
    const float v = std::clamp(static_cast<float>(raw), -1.0f, 1.0f);
    if (std::abs(v) < dead) return 0;
    return (v - std::copysign(dead, v)) / (1 - dead);
}

// The buttons of the browser's "standard" gamepad layout, as the desktop maps its pads.
constexpr std::pair<int, Key> kPadButtons[] = {
    {0, Key::Enter}, {1, Key::Escape}, {8, Key::Escape}, {2, Key::Space},  {9, Key::P},
    {12, Key::Up},   {13, Key::Down},  {14, Key::Left},  {15, Key::Right},
};

}  // namespace

WebPlatform::WebPlatform(std::string canvas) : canvas_(std::move(canvas)) {
    const char* c = canvas_.c_str();
    // Touches and the mouse on the canvas; keys, focus and visibility on the whole page.
    emscripten_set_touchstart_callback(c, this, true, &WebPlatform::onTouch);
    emscripten_set_touchmove_callback(c, this, true, &WebPlatform::onTouch);
    emscripten_set_touchend_callback(c, this, true, &WebPlatform::onTouch);
    emscripten_set_touchcancel_callback(c, this, true, &WebPlatform::onTouch);
    emscripten_set_mousedown_callback(c, this, true, &WebPlatform::onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebPlatform::onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebPlatform::onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebPlatform::onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebPlatform::onKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebPlatform::onFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebPlatform::onFocus);
    emscripten_set_visibilitychange_callback(this, true, &WebPlatform::onVisibility);
    fitCanvas();
}

WebPlatform::~WebPlatform() { emscripten_html5_remove_all_event_listeners(); }

void WebPlatform::fitCanvas() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(canvas_.c_str(), &w, &h);
    if (w < 1 || h < 1) return;  // not laid out yet
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
    const glm::ivec2 size(static_cast<int>(std::lround(w * ratio)), static_cast<int>(std::lround(h * ratio)));
    cssSize_ = Vec2(static_cast<float>(w), static_cast<float>(h));
    if (size == size_) return;
    emscripten_set_canvas_element_size(canvas_.c_str(), size.x, size.y);
    size_ = size;
}

Vec2 WebPlatform::toPixels(Vec2 css) const {
    const Vec2 k = Vec2(size_) / cssSize_;
    return {css.x * k.x, static_cast<float>(size_.y) - css.y * k.y};
}

EM_BOOL WebPlatform::onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto& p = *static_cast<WebPlatform*>(self);
    TouchPhase phase = TouchPhase::Moved;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) phase = TouchPhase::Began;
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) phase = TouchPhase::Ended;
    if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) phase = TouchPhase::Canceled;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        p.queue_.push_back(Event{Event::Kind::Touch, t.identifier, phase,
                                 Vec2(static_cast<float>(t.targetX), static_cast<float>(t.targetY))});
    }
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) p.gesture(false);
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) p.gesture(true);
    return true;  // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL WebPlatform::onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto& p = *static_cast<WebPlatform*>(self);
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && e->button != 0) return false;
    if (type == EMSCRIPTEN_EVENT_MOUSEUP && !p.mouseHeld_) return false;  // a click elsewhere on the page
    Event ev{Event::Kind::MouseMove};
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) ev.kind = Event::Kind::MouseDown;
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) ev.kind = Event::Kind::MouseUp;
    // The canvas fills the page from its top-left corner: page coordinates are canvas coordinates
    // (the move and up listeners are on the window, to follow a drag off the canvas).
    ev.position = Vec2(static_cast<float>(e->clientX), static_cast<float>(e->clientY));
    if (ev.kind == Event::Kind::MouseDown) p.mouseHeld_ = true;
    if (ev.kind == Event::Kind::MouseUp) p.mouseHeld_ = false;
    p.queue_.push_back(ev);
    if (ev.kind != Event::Kind::MouseMove) p.gesture(false);
    return ev.kind != Event::Kind::MouseMove;
}

EM_BOOL WebPlatform::onKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    auto& p = *static_cast<WebPlatform*>(self);
    const Key k = keyOf(e->code);
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) p.gesture(false);
    if (k == Key::Unknown || e->ctrlKey || e->metaKey || e->altKey) return false;  // the browser's own shortcuts
    Event ev{Event::Kind::Key};
    ev.key = k;
    ev.down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    p.queue_.push_back(ev);
    return true;  // arrows and space do not scroll the page, Tab does not leave the canvas
}

EM_BOOL WebPlatform::onFocus(int type, const EmscriptenFocusEvent*, void* self) {
    static_cast<WebPlatform*>(self)->queue_.push_back(
        Event{type == EMSCRIPTEN_EVENT_BLUR ? Event::Kind::Blur : Event::Kind::Focus});
    return false;
}

EM_BOOL WebPlatform::onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    taxi_web_hide_sound(e->hidden ? 1 : 0);
    static_cast<WebPlatform*>(self)->queue_.push_back(Event{e->hidden ? Event::Kind::Blur : Event::Kind::Focus});
    return false;
}

void WebPlatform::gesture(bool tapEnded) {
    taxi_web_resume_sound();  // every gesture: a phone may suspend sound while the tab is hidden
    // A browser grants full screen only from a finger lifted (touchend), not one put down.
    if (tapEnded) taxi_web_enter_fullscreen(landscapeWanted_ ? 1 : 0);
}

bool WebPlatform::pumpEvents(Input& input) {
    fitCanvas();
    // Turned to portrait the game is hidden behind the page's notice: it pauses itself as when
    // the window loses the focus, and hears of the focus again once turned back.
    const bool portrait = orientation() == Orientation::Portrait;
    if (portrait != portrait_) {
        portrait_ = portrait;
        queue_.insert(queue_.begin(), Event{portrait ? Event::Kind::Blur : Event::Kind::Focus});
    }
    std::vector<Event> events;
    events.swap(queue_);
    for (const Event& e : events) apply(e, input);
    readGamepads(input);
    for (size_t i = 0; i < keys_.size(); ++i) {
        const bool down = keys_[i] || pad_[i];
        if (down != applied_[i]) input.setKey(static_cast<Key>(i), down);
        applied_[i] = down;
    }
    return true;
}

void WebPlatform::readGamepads(Input& input) {
    pad_.fill(false);
    Vec3 pad(0);  // steer, throttle, brake
    if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS) {
        for (int i = 0; i < emscripten_get_num_gamepads(); ++i) {
            EmscriptenGamepadEvent g;
            if (emscripten_get_gamepad_status(i, &g) != EMSCRIPTEN_RESULT_SUCCESS || !g.connected) continue;
            // Other layouts number their sticks and buttons as they like.
            if (std::strcmp(g.mapping, "standard") != 0 || g.numAxes < 1 || g.numButtons < 16) continue;
            pad +=
                Vec3(padAxis(g.axis[0], 0.15f), padAxis(g.analogButton[7], 0.05f), padAxis(g.analogButton[6], 0.05f));
            for (const auto& [button, key] : kPadButtons)
                if (g.digitalButton[button]) pad_[static_cast<size_t>(key)] = true;
        }
    }
    pad = Vec3(std::clamp(pad.x, -1.0f, 1.0f), std::clamp(pad.y, 0.0f, 1.0f), std::clamp(pad.z, 0.0f, 1.0f));
    if (pad != appliedPad_) input.setGamepad(pad.x, pad.y, pad.z);
    appliedPad_ = pad;
}

void WebPlatform::apply(const Event& e, Input& input) {
    const bool fingerHasPointer =
        std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.id == 0; });
    switch (e.kind) {
        case Event::Kind::Touch:
            finger(e, input);
            break;
        case Event::Kind::MouseDown:
            if (fingerHasPointer) break;
            input.pointerPress(toPixels(e.position));
            input.touch(0, TouchPhase::Began, toPixels(e.position));
            mouseDown_ = true;
            break;
        case Event::Kind::MouseMove:
            if (fingerHasPointer) break;
            input.pointerMove(toPixels(e.position));
            if (mouseDown_) input.touch(0, TouchPhase::Moved, toPixels(e.position));
            break;
        case Event::Kind::MouseUp:
            if (!mouseDown_) break;
            mouseDown_ = false;
            input.pointerRelease(toPixels(e.position));
            input.touch(0, TouchPhase::Ended, toPixels(e.position));
            break;
        case Event::Kind::Key:
            keys_[static_cast<size_t>(e.key)] = e.down;
            break;
        case Event::Kind::Blur:
            // Keys and fingers held while the page goes away would never be let go.
            releaseAll(input);
            input.setFocus(false);
            break;
        case Event::Kind::Focus:
            input.setFocus(true);
            break;
    }
}

void WebPlatform::finger(const Event& e, Input& input) {
    const Vec2 p = toPixels(e.position);
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.browser == e.id; });
    if (e.phase == TouchPhase::Began) {
        if (it != fingers_.end()) return;
        int id = mouseDown_ ? 1 : 0;
        while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; })) ++id;
        fingers_.push_back(Finger{e.id, id});
        input.touch(id, TouchPhase::Began, p);
        if (id == 0) input.pointerPress(p);
        return;
    }
    if (it == fingers_.end()) return;
    const int id = it->id;
    if (e.phase == TouchPhase::Moved) {
        input.touch(id, TouchPhase::Moved, p);
        if (id == 0) input.pointerMove(p);
        return;
    }
    input.touch(id, e.phase, p);  // ended or canceled
    if (id == 0) input.pointerRelease(p);
    fingers_.erase(it);
}

void WebPlatform::releaseAll(Input& input) {
    keys_.fill(false);
    for (const Finger& f : fingers_) {
        for (const Touch& t : input.touches())
            if (t.id == f.id) input.touch(f.id, TouchPhase::Canceled, t.position);
        if (f.id == 0) input.pointerRelease(input.pointerPosition());
    }
    fingers_.clear();
    if (mouseDown_) {
        input.pointerRelease(input.pointerPosition());
        input.touch(0, TouchPhase::Canceled, input.pointerPosition());
    }
    mouseDown_ = false;
}

Orientation WebPlatform::orientation() const {
    return size_.y > size_.x ? Orientation::Portrait : Orientation::LandscapeLeft;
}

void WebPlatform::setOrientation(Orientation o) {
    // Only a tap may lock it: the wish is kept for the first tap.
    landscapeWanted_ = o == Orientation::LandscapeLeft || o == Orientation::LandscapeRight;
}

void WebPlatform::setNeverSleep(bool on) {
    neverSleep_ = on;
    taxi_web_wake_lock(on ? 1 : 0);
}

void WebPlatform::vibrate() {
    if (!vibrationAllowed()) return;
    // Browsers without vibration (desktops, iOS) ignore it.
    emscripten_vibrate(200);
    log().info("platform", "vibrate");
}

bool WebPlatform::openUrl(const std::string& url) {
    const std::optional<std::string> link = linkForOpening(url);
    if (!link) {
        log().warn("platform", "refused to open address \"{}\"", url);
        return false;
    }
    // A page cannot tell whether a store app would take "market://": the caller opens the
    // store's web page instead.
    if (isStoreUrl(*link)) {
        log().info("platform", "no store app to open {}", *link);
        return false;
    }
    if (taxi_web_open_url(link->c_str()) == 0) {
        log().info("platform", "the browser held back a new tab for {}; offered it as a link on the page", *link);
        return true;  // the player opens it with a tap
    }
    log().info("platform", "open address {}", *link);
    return true;
}

ShareResult WebPlatform::shareText(const std::string& subject, const std::string& text,
                                   const std::string& chooserTitle) {
    switch (taxi_web_share(subject.c_str(), text.c_str(), chooserTitle.c_str())) {
        case 2:
            log().info("platform", "share \"{}\" through the browser's share sheet", subject);
            return ShareResult::Shown;
        case 1:
            log().info("platform", "no share sheet here: copied \"{}\" to the clipboard", subject);
            return ShareResult::Copied;
        default:
            log().warn("platform", "cannot share \"{}\": no share sheet and no clipboard", subject);
            return ShareResult::Failed;
    }
}

void WebPlatform::quit() { log().info("platform", "a page does not quit; the game goes on"); }

double WebPlatform::realTime() { return emscripten_get_now() / 1000.0; }

}  // namespace eng
