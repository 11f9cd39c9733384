/*
 * Plays the front end by feeding pointer and touch input, one small step per frame. start records
 * the first scene; beforeFrame then finishes a pending tap, notices scene changes, and calls menus
 * while the main menu scene is current. menus picks at most one action per call, and nextAction_,
 * releasePending_ and dragStep_ keep actions from overlapping. Once a level scene appears, the
 * level driver takes over and finished reports its status.
 */
#include "game/frontend/menu_autopilot.h"

#include <algorithm>

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/ui/layout.h"
#include "game/frontend/Levelselection.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/TabToPlay.h"
#include "game/state/contract.h"
#include "game/state/keys.h"
#include "game/taxi/level_autopilot.h"

namespace game {

namespace {
constexpr const char* kTag = "autopilot";

bool isLevel(const std::string& name) {
    // The length test rejects a name that is only the prefix.
    return name.rfind(scenes::LevelPrefix, 0) == 0 && name.size() > scenes::LevelPrefix.size();
}

bool shown(const eng::Ref<eng::GameObject>& o) { return o && o->activeInHierarchy(); }

/// The first live button on `o` or its children.
const eng::Button* buttonIn(const eng::GameObject* o) {
    if (!o || !o->activeInHierarchy()) return nullptr;
    if (const eng::Button* b = o->getComponent<eng::Button>().get(); b && b->isLive()) return b;
    for (const eng::GameObject* c : o->children())
        if (const eng::Button* b = buttonIn(c)) return b;
    return nullptr;
}

const eng::Button* namedButton(const eng::Scene& s, const eng::GameObject* under, std::string_view name) {
    if (!under) return nullptr;
    for (const eng::GameObject* c : under->children()) {
        // The first active object with this name decides the result, even when it holds no live
        // button and the answer is null. An inactive match is passed over.
        if (c->name() == name && c->activeInHierarchy()) return buttonIn(c);
        if (const eng::Button* b = namedButton(s, c, name)) return b;
    }
    return nullptr;
}
}  // namespace

bool RunAutopilot::start(eng::Engine& engine) {
    const eng::Scene* s = engine.scene();
    if (!s) return false;
    if (s->name() == scenes::Splash || s->name() == scenes::Mainmenu) {
        eng::log().info(kTag, "playing from \"{}\" through the menus", s->name());
        seen_ = s;
        return true;
    }
    // Recording the scene here keeps beforeFrame from taking it for a new one and attaching the
    // driver a second time.
    seen_ = s;
    inLevel_ = true;
    return attachLevelAutopilot(engine);
}

bool RunAutopilot::finished(eng::Engine& engine) const {
    return gaveUp_ || (inLevel_ && levelAutopilotStatus(engine).finished);
}

void RunAutopilot::beforeFrame(eng::Engine& engine) {
    eng::Input& in = engine.input();
    // The release comes a frame after the press, and before the scene checks, so a press whose tap
    // changed the scene is still let go.
    if (releasePending_) {
        in.pointerRelease(releaseAt_);
        releasePending_ = false;
    }
    const eng::Scene* s = engine.scene();
    if (!s) return;
    // A new scene drops any unfinished drag and gets a full pause before the first action. If the
    // driver cannot attach to a level, the run ends as failed.
    if (s != seen_) {
        seen_ = s;
        dragStep_ = 0;
        nextAction_ = engine.time().now + kPause;
        if (isLevel(s->name())) {
            inLevel_ = attachLevelAutopilot(engine);
            if (!inLevel_) gaveUp_ = true;
        }
    }
    if (s->name() == scenes::Mainmenu) menus(engine);
}

// Finds the button's on-screen rectangle in the current layout and presses its centre. Returns
// false, with no input sent, for a null or non-interactable button or one the layout does not
// contain.
bool RunAutopilot::tap(eng::Engine& engine, const eng::Button* b) {
    if (!b || !b->interactable) return false;
    const eng::UiScreen screen = eng::UiScreen::of(engine.platform().screenSize());
    for (const eng::UiItem& i : eng::layoutUi(*engine.scene(), screen)) {
        if (i.element != b) continue;
        const eng::Vec2 at = i.pixels.center();
        engine.input().pointerPress(at);
        releasePending_ = true;
        releaseAt_ = at;
        nextAction_ = engine.time().now + kPause;
        eng::log().info(kTag, "tap \"{}\"", b->gameObject().path());
        return true;
    }
    return false;
}

// Only puts the finger down; menus carries out the rest on the following frames.
void RunAutopilot::drag(eng::Engine& engine, eng::Vec2 from, float dx) {
    dragStep_ = 1;
    dragAt_ = from;
    dragDx_ = dx;
    engine.input().touch(0, eng::TouchPhase::Began, dragAt_);
}

void RunAutopilot::menus(eng::Engine& engine) {
    eng::Input& in = engine.input();
    // A drag runs over a few frames: down, three moves, up.
    if (dragStep_ > 0) {
        // Each move covers a third of the distance: for -300 pixels, three frames of -100, then
        // the finger lifts on the next frame.
        if (dragStep_ <= 3) {
            dragAt_.x += dragDx_ / 3;
            in.touch(0, eng::TouchPhase::Moved, dragAt_);
            ++dragStep_;
        } else {
            in.touch(0, eng::TouchPhase::Ended, dragAt_);
            dragStep_ = 0;
            nextAction_ = engine.time().now + kPause / 2;
        }
        return;
    }
    if (engine.time().now < nextAction_ || releasePending_) return;
    const eng::Scene& s = *engine.scene();

    // Dialogs first: they sit over the panels.
    if (MainMenu* m = MainMenu::instance.get(); m && m->isLive()) {
        if (shown(m->exitdialoge)) {
            tap(engine, namedButton(s, m->exitdialoge.get(), "No"));
            return;
        }
        if (shown(m->RateUsDialog)) {
            tap(engine, namedButton(s, m->RateUsDialog.get(), "Later"));
            return;
        }
        if (!shown(m->Loading)) tap(engine, namedButton(s, m->MainMenupanel.get(), "Play"));
        return;
    }
    if (TabToPlay* t = s.findObjectOfType<TabToPlay>().get()) {
        if (!t->check && shown(t->TabPlayBtn)) tap(engine, buttonIn(t->TabPlayBtn.get()));
        // Returns even without a tap, so the level row is left alone as long as a TabToPlay is
        // found.
        return;
    }
    Levelselection* l = s.findObjectOfType<Levelselection>().get();
    if (!l || l->loadingLevel() || shown(l->loading)) return;
    if (shown(l->lockDialog)) {
        tap(engine, namedButton(s, l->lockDialog.get(), "OK"));
        return;
    }
    // A stored 0 counts as level 1. The target is also capped by the number of buttons, and level
    // 5 is the button at index 4.
    const int unlocked = std::clamp(engine.prefs().getInt(keys::UnlockedLevel), 1, scenes::LevelCount);
    const int target = std::min(unlocked, static_cast<int>(l->levelButton.size()));
    if (target < 1) return;
    const eng::Button* b = l->levelButton[static_cast<size_t>(target - 1)].get();
    if (!b) return;
    // The count is never reset, so after three taps that leave this scene in place the next
    // attempt gives up instead of tapping forever.
    if (levelTaps_ >= kLevelTries) {
        eng::log().error(kTag, "level {} does not open; giving up", target);
        gaveUp_ = true;
        return;
    }
    // Pan the row until the level's button is well inside the screen, then tap it.
    const eng::UiScreen screen = eng::UiScreen::of(engine.platform().screenSize());
    for (const eng::UiItem& i : eng::layoutUi(s, screen)) {
        if (i.element != b) continue;
        const float w = static_cast<float>(screen.pixels.x), x = i.pixels.center().x;
        // On a screen 1000 pixels wide the button must lie between 150 and 850. At 1200 the wanted
        // shift of -700 is clamped to -400, so the finger stays on screen; if the row follows it
        // one to one, the button lands at 800 and is tapped after the pause.
        if (x < w * 0.15f || x > w * 0.85f) {
            const eng::Vec2 start(w / 2, i.pixels.center().y);
            drag(engine, start, std::clamp(w / 2 - x, -w * 0.4f, w * 0.4f));
            return;
        }
        if (tap(engine, b)) ++levelTaps_;
        return;
    }
}

}  // namespace game
