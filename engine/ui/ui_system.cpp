/*
 * Turns touches and the pointer into one sample per finger, matches the samples by id to the
 * fingers remembered from earlier frames, and lets press(), move() and release() act on the widget
 * each finger went down on. That widget keeps the finger until it lifts, even when the finger
 * slides off. Key navigation shares the same layout and click queue. Held flags are rebuilt once
 * all samples are handled, and the queued clicks run after that.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/input/input.h"

namespace eng {

namespace {
// Text, images and switched-off buttons or sliders let the finger through to whatever lies beneath
// them.
bool interactive(const UIElement* e) {
    if (auto* b = dynamic_cast<const Button*>(e)) return b->interactable;
    if (auto* s = dynamic_cast<const Slider*>(e)) return s->interactable;
    return dynamic_cast<const PointerDragRelay*>(e) != nullptr;
}

const UiItem* itemOf(const UIElement* e, const std::vector<UiItem>& items) {
    for (const UiItem& i : items)
        if (i.element == e) return &i;
    return nullptr;
}

// A slider at x 100, 200 wide, touched at x 150 gives t = 0.25, so a range of 0 to 10 is set to
// 2.5. Beyond either edge the value stays at that end, and a slider without width gives minValue.
void slideTo(Slider& s, const Rect& pixels, Vec2 p) {
    const float t = pixels.width > 0 ? std::clamp((p.x - pixels.x) / pixels.width, 0.0f, 1.0f) : 0.0f;
    s.setValue(s.minValue + t * (s.maxValue - s.minValue));
}
}  // namespace

void UiSystem::readSamples(const Input& input) {
    samples_.clear();
    bool mirrored = false;
    for (const Touch& t : input.touches()) {
        if (t.id == 0) mirrored = true;
        const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        const bool known = std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == t.id; });
        // A touch not seen before counts as going down even if its Began phase was missed.
        samples_.push_back(Sample{t.id, t.position, !known || t.phase == TouchPhase::Began, ended});
    }
    if (!mirrored && (input.pointerDown() || input.pointerHeld() || input.pointerUp()))
        samples_.push_back(Sample{-1, input.pointerPosition(), input.pointerDown(), input.pointerUp() && !input.pointerHeld()});
}

void UiSystem::update(Scene& scene, const Input& input, glm::ivec2 screenPixels) {
    readSamples(input);
    const bool keys = nav_.wants(input);
    // Nothing touched, nothing held, no menu keys: no layout needed (and no allocation).
    if (samples_.empty() && fingers_.empty() && held_.empty() && !keys) return;
    screen_ = UiScreen::of(screenPixels);
    layoutUi(scene, screen_, items_);
    // Runs before nav_.update(), so a navigation key pressed in the same frame can bring the focus
    // back.
    if (std::any_of(samples_.begin(), samples_.end(), [](const Sample& s) { return s.down; })) nav_.pointerUsed();
    if (keys) nav_.update(input, items_, clicked_);
    const std::vector<UiItem>& items = items_;
    const std::vector<Sample>& now = samples_;
    // Fingers that vanished without lifting (a scene switch, a lost window) are let go.
    std::erase_if(fingers_, [&](const Finger& f) {
        // They get no release(), so nothing is clicked and a relay hears no end of drag.
        return std::none_of(now.begin(), now.end(), [&](const Sample& s) { return s.id == f.id; });
    });
    for (const Sample& s : now) {
        auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == s.id; });
        if (it == fingers_.end() || s.down) {
            if (it != fingers_.end()) fingers_.erase(it);
            if (s.down) press(s, items);
            else fingers_.push_back(Finger{s.id, nullptr, s.position, false});  // held from before: not ours
            // Both branches append one finger, which may move the vector's storage, so the
            // iterator is taken again.
            it = fingers_.end() - 1;
        }
        Finger& f = *it;
        if (f.element && !f.element->isLive()) f.element = nullptr;
        // Moving comes before lifting, so a slider or relay gets the last position first.
        if (s.position != f.last) move(f, s, items);
        if (s.up) {
            release(f, s, items);
            fingers_.erase(it);
        }
    }
    refreshHeld();
    // Clicks last: a click may switch panels or load a scene.
    if (clicked_.empty()) return;
    std::vector<Ref<Button>> clicks;
    // The queue is emptied before any handler runs. A button that an earlier click switched off is
    // then skipped by the isLive() test.
    clicks.swap(clicked_);
    for (const Ref<Button>& b : clicks) {
        if (b && b->isLive()) b->click();
    }
}

void UiSystem::press(const Sample& s, const std::vector<UiItem>& items) {
    Finger f{s.id, nullptr, s.position, false};
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!interactive(it->element) || !it->pixels.contains(s.position)) continue;
        f.element = it->element;
        if (auto* slider = dynamic_cast<Slider*>(it->element)) slideTo(*slider, it->pixels, s.position);
        break;
    }
    // Recorded even when no widget was hit, so that sliding onto a button later does not press it.
    fingers_.push_back(f);
}

void UiSystem::move(Finger& f, const Sample& s, const std::vector<UiItem>& items) {
    const Vec2 delta = s.position - f.last;
    f.last = s.position;
    UIElement* e = f.element.get();
    if (!e) return;
    if (auto* slider = dynamic_cast<Slider*>(e)) {
        if (const UiItem* item = itemOf(e, items); item && slider->interactable) slideTo(*slider, item->pixels, s.position);
    } else if (auto* relay = dynamic_cast<PointerDragRelay*>(e)) {
        f.dragged = true;
        relay->reportDrag(PointerDrag{s.id, s.position, delta});
    }
}

void UiSystem::release(Finger& f, const Sample& s, const std::vector<UiItem>& items) {
    UIElement* e = f.element.get();
    if (!e) return;
    if (auto* b = dynamic_cast<Button*>(e)) {
        const UiItem* item = itemOf(e, items);
        // Tested against this frame's rectangle: lifting elsewhere drops the click, and so does a
        // button switched off meanwhile.
        if (b->interactable && item && item->pixels.contains(s.position)) clicked_.emplace_back(b);
    } else if (auto* relay = dynamic_cast<PointerDragRelay*>(e)) {
        // A tap without movement reported no drag, so it reports no end either.
        if (f.dragged) relay->reportEndDrag(PointerDrag{s.id, s.position, Vec2(0)});
    }
    f.element = nullptr;
}

// Rebuilt from the fingers instead of toggled, so a button under two fingers stays held when one
// lifts.
void UiSystem::refreshHeld() {
    for (const Ref<Button>& b : held_)
        if (Button* p = b.get()) p->held = false;
    held_.clear();
    for (const Finger& f : fingers_) {
        auto* b = dynamic_cast<Button*>(f.element.get());
        if (!b || !b->isLive() || !b->interactable) continue;
        b->held = true;
        held_.emplace_back(b);
    }
}

// Only buttons are let go; sliders and relays keep their finger. The finger stays known but
// without a widget, so lifting it clicks nothing and captured() turns false.
void UiSystem::cancelPress(int touchId) {
    for (Finger& f : fingers_)
        if (f.id == touchId && dynamic_cast<Button*>(f.element.get())) f.element = nullptr;
    refreshHeld();
}

bool UiSystem::captured(int touchId) const {
    return std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == touchId && f.element; });
}

bool UiSystem::anyCaptured() const {
    return std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return static_cast<bool>(f.element); });
}

}  // namespace eng
