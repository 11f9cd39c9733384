/*
 * Keeps one button focus for the keys and turns key presses into queued clicks. Each update()
 * finds the panel that owns the keys, collects its interactable buttons, repairs a focus that no
 * longer fits, then handles Escape, the arrows and Enter in that order. Nothing is clicked here:
 * buttons are appended to `clicked` for the caller to run. A focus can be held without showing, as
 * keyMode_ alone decides whether Button::focused is set.
 */
#include "engine/ui/key_navigation.h"

#include <cmath>
#include <limits>

#include "engine/core/gameobject.h"
#include "engine/core/types.h"
#include "engine/input/input.h"

namespace eng {

namespace {
// The order must match `dirs` in update(), which is read with the same index.
constexpr Key kArrows[] = {Key::Left, Key::Right, Key::Up, Key::Down};

// The nearest live KeyNavigation wins, starting at the button's own object, so a marked panel
// inside another keeps its buttons to itself.
KeyNavigation* rootOf(const Button& b) {
    for (GameObject* o = &b.gameObject(); o; o = o->parentPtr())
        if (KeyNavigation* k = o->getComponent<KeyNavigation>().get(); k && k->isLive()) return k;
    return nullptr;
}

const UiItem* itemOf(const Button* b, const std::vector<const UiItem*>& list) {
    for (const UiItem* i : list)
        if (i->element == b) return i;
    return nullptr;
}
}  // namespace

// A held focus or key mode asks for the layout even with no key down, so that update() notices
// when the panel changes or goes.
bool KeyNavigator::wants(const Input& input) const {
    if (focused_.get() || keyMode_) return true;
    for (Key k : kArrows)
        if (input.keyDown(k)) return true;
    return input.keyDown(Key::Enter) || input.keyDown(Key::Escape);
}

// The focus itself is kept, so the next arrow press shows it where it was.
void KeyNavigator::pointerUsed() {
    keyMode_ = false;
    if (Button* b = focused_.get()) b->focused = false;
}

void KeyNavigator::setFocus(Button* b) {
    if (Button* old = focused_.get(); old && old != b) old->focused = false;
    focused_ = b;
    if (b) b->focused = keyMode_;
}

void KeyNavigator::update(const Input& input, const std::vector<UiItem>& items, std::vector<Ref<Button>>& clicked) {
    // The topmost interactable button decides which panel has the focus.
    KeyNavigation* root = nullptr;
    // Items are in drawing order, so the scan runs from the top down. Buttons without a live
    // KeyNavigation above them are passed over and do not end it.
    for (auto it = items.rbegin(); it != items.rend() && !root; ++it)
        if (auto* b = dynamic_cast<Button*>(it->element); b && b->interactable) root = rootOf(*b);
    // These point into `items` and hold only for this call.
    candidates_.clear();
    if (root)
        for (const UiItem& i : items)
            if (auto* b = dynamic_cast<Button*>(i.element); b && b->interactable && rootOf(*b) == root) candidates_.push_back(&i);
    if (candidates_.empty()) {
        // Forgetting the panel makes its return count as a change, which places the focus afresh.
        setFocus(nullptr);
        root_ = nullptr;
        return;
    }
    const auto fallback = [&]() -> Button* {
        Button* f = root->first.get();
        return f && itemOf(f, candidates_) ? f : static_cast<Button*>(candidates_.front()->element);
    };
    if (root != root_.get()) {
        root_ = root;
        setFocus(keyMode_ ? fallback() : nullptr);
    } else if (focused_.get() && !itemOf(focused_.get(), candidates_)) {
        setFocus(keyMode_ ? fallback() : nullptr);
    }

    if (input.keyDown(Key::Escape))
        if (Button* b = root->back.get(); b && b->interactable && itemOf(b, candidates_)) clicked.emplace_back(b);
    const Vec2 dirs[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};  // reference space is y up
    for (size_t i = 0; i < 4; ++i) {
        if (!input.keyDown(kArrows[i])) continue;
        // The first arrow only reveals the focus; the next one moves it.
        const bool wasShowing = keyMode_ && focused_.get();
        keyMode_ = true;
        if (!wasShowing) setFocus(focused_.get() ? focused_.get() : fallback());
        else move(dirs[i], candidates_);
    }
    if (input.keyDown(Key::Enter)) {
        keyMode_ = true;
        if (!focused_.get()) setFocus(fallback());
        clicked.emplace_back(focused_.get());
    }
    if (Button* b = focused_.get()) b->focused = keyMode_;
}

void KeyNavigator::move(Vec2 direction, const std::vector<const UiItem*>& candidates) {
    const UiItem* from = itemOf(focused_.get(), candidates);
    if (!from) return;
    const Vec2 c = from->rect.center();
    const Vec2 side(direction.y, -direction.x);
    const UiItem* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const UiItem* i : candidates) {
        if (i == from) continue;
        const Vec2 d = i->rect.center() - c;
        const float along = glm::dot(d, direction);
        // Drops what lies behind, level or less than one unit ahead. Going right from (100,100), a
        // button at (200,100) scores 100 and one at (150,130) scores 50 + 2.5 * 30 = 125, so the
        // farther one wins.
        if (along < 1) continue;
        // Straight ahead beats nearer but off to the side.
        const float score = along + 2.5f * std::abs(glm::dot(d, side));
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    if (best) setFocus(static_cast<Button*>(best->element));
}

void registerKeyNavigation() {
    registerType<KeyNavigation>("KeyNavigation", false, [](TypeBuilder<KeyNavigation>& t) {
        t.field("first", &KeyNavigation::first).field("back", &KeyNavigation::back);
    });
}

}  // namespace eng
