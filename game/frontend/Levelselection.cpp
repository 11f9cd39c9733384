/*
 * Runs the level menu: unlocks cards from the saved progress, checks a picked level against it,
 * loads the scene and scrolls the row of cards. The pick is held in levelNum; LoadLevel() and
 * selectlevel() save it and hand over to nextButtonFunction(), which either shows the lock dialog
 * or starts Wait(). load_ stays set during a load and blocks a second one. LevelSelectionScroll
 * moves the row by touch or by keyboard focus, and place() has the last word on where it ends up.
 */
#include "game/frontend/Levelselection.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/video_ad.h"
#include "engine/ui/key_navigation.h"
#include "engine/ui/layout.h"
#include "game/frontend/frontend_util.h"
#include "game/state/contract.h"
#include "game/state/keys.h"

namespace game {

namespace {
constexpr const char* kTag = "levels";
}

void Levelselection::enabled() {
    eng::OperationScope op;
    bool first = false;
    // A counter of 0 marks the first visit: it is raised to 1 so that the first level is open, and
    // the lambda passes the fact out through `first`.
    unlockLevelNum = prefs().updateInt(keys::UnlockedLevel, 0, [&first](int32_t v) {
        first = v == 0;
        return first ? 1 : v;
    });
    if (first) prefs().setString(keys::FirstVisit, keys::FirstVisitValue);
    levelNum = 1;
    showUnlocked();
}

void Levelselection::showUnlocked() {
    eng::OperationScope op;
    const int n = static_cast<int>(levelButton.size());
    // With 3 levels unlocked and five buttons, indexes 0 to 2 lose their overlay. The second bound
    // matters once the counter exceeds the number of buttons. Overlays are only hidden here, not
    // put back.
    for (int i = 0; i < unlockLevelNum && i < n; ++i) {
        eng::Ref<eng::GameObject> overlay = levelButton[static_cast<size_t>(i)]->gameObject().child(children::LockOverlay);
        overlay.setLabel("lock overlay");
        overlay->setActive(false);
    }
}

void Levelselection::LoadLevel(std::string levelName) {
    eng::OperationScope op;
    // Parsed before anything is stored, so a bad name leaves both the current pick and the saved
    // level unchanged.
    const std::optional<int> n = parseLevelNumber(levelName, scenes::LevelCount);
    if (!n) {
        eng::log().error(kTag, "Levelselection.LoadLevel: \"{}\" is not a level number from 1 to {}; nothing loaded", levelName,
                         scenes::LevelCount);
        return;
    }
    levelNum = *n;
    eng::log().info(kTag, "{}", levelNum);
    prefs().setInt(keys::Level, levelNum);
    if (locked()) {
        lockDialog->setActive(true);
        loading->setActive(false);
    } else {
        loading->setActive(true);
        lockDialog->setActive(false);
    }
    nextButtonFunction();
}

void Levelselection::selectlevel() {
    eng::OperationScope op;
    prefs().setInt(keys::Level, levelNum);
    if (locked()) eng::log().info(kTag, "level {} is locked", levelNum);
    lockDialog->setActive(locked());
    nextButtonFunction();
}

void Levelselection::nextButtonFunction() {
    eng::OperationScope op;
    if (locked()) {
        lockDialog->setActive(true);
        return;
    }
    loading->setActive(true);
    // A second tap while the level loads would queue the same scene again after it opened.
    if (load_) return;
    startSequence(Wait());
}

eng::Sequence Levelselection::Wait() {
    load_ = engine().loadSceneAsync(scenes::level(levelNum));
    while (!load_->done) co_await eng::nextFrame();
    if (load_->failed) {
        // The scene is missing or broken (logged by the loader): stay in the menu.
        eng::log().error(kTag, "level {} could not be loaded", levelNum);
        // Without this reset nextButtonFunction() would keep returning early and no other level
        // could be started from this menu.
        load_.reset();
        loading->setActive(false);
    }
}

void Levelselection::OkButtonClick() { lockDialog->setActive(false); }

void Levelselection::BackButton() {
    eng::OperationScope op;
    loading->setActive(true);
    startSequence(WaitforBack());
}

eng::Sequence Levelselection::WaitforBack() {
    // The overlay put up by BackButton() covers this pause; the panels are swapped only after it.
    co_await eng::waitSeconds(kBackWait);
    mainMenuScript->setActive(true);
    mainMenuPanel->setActive(true);
    levelSelectionScript->setActive(false);
    levelSelectionPanel->setActive(false);
    loading->setActive(false);
}

void Levelselection::unlocklevelbutton() {
    eng::OperationScope op;
    unlockLevelNum = prefs().updateInt(keys::UnlockedLevel, 0, [](int32_t v) { return addClamped(v, 1); });
    prefs().setInt(keys::UnlockLevelAdd, 1);
    // Reads unlockLevelNum, so it has to come after the update above for the new card to open at
    // once.
    showUnlocked();
}

void Levelselection::watchToUnlock() {
    eng::OperationScope op;
    eng::RewardedVideo* video = eng::findRewardedVideo(engine());
    if (!video) {
        eng::log().warn(kTag, "no rewarded video to play");
        return;
    }
    // The video ends later, when this object may be gone; the callback therefore goes through a
    // Ref and does nothing if it no longer resolves.
    const eng::Ref<Levelselection> self(this);
    video->show({[self] {
                     if (Levelselection* l = self.get()) l->unlocklevelbutton();
                 },
                 [] { eng::log().info(kTag, "video closed early: no level unlocked"); }});
}

void Levelselection::describe(eng::TypeBuilder<Levelselection>& t) {
    ENG_FIELDS(t, levelButton, loading, levelNum, unlockLevelNum, lockDialog, levelSelectionPanel, levelSelectionScript, mainMenuScript, mainMenuPanel);
    ENG_OPS(t, LoadLevel, selectlevel, nextButtonFunction, OkButtonClick, BackButton, unlocklevelbutton, watchToUnlock);
}

// --- the row ------------------------------------------------------------------------------------

float LevelSelectionScroll::pixelsPerUnitRef() const {
    // Reference pixels per world unit. If kUnitsPerPixel were 0.01 and the UI scale 2, one unit
    // would be 1 / (0.01 x 2) = 50 of them.
    return 1 / (kUnitsPerPixel * eng::UiScreen::of(platform().screenSize()).scale);
}

// The laid-out x of the row is kept as a fixed base; place() adds the scroll offset to it each
// time, so offsets do not pile up.
void LevelSelectionScroll::created() { baseX_ = levels->getComponent<eng::UIElement>().need().position.x; }

void LevelSelectionScroll::enabled() {
    eng::OperationScope op;
    eng::GameObject& row = *levels;
    if (row.childCount() == 0) return;
    // Nothing stored gives the first card, and progress past the end gives the last. An empty row
    // has to return before this, as std::clamp needs its lower bound not to exceed the upper.
    const int n = std::clamp(prefs().getInt(keys::UnlockedLevel), 1, row.childCount());
    eng::Button* card = row.child(n - 1) ? row.child(n - 1)->getComponent<eng::Button>().get() : nullptr;
    if (!card) return;
    if (eng::GameObject* panel = row.parentPtr())
        if (eng::KeyNavigation* nav = panel->getComponent<eng::KeyNavigation>().get()) nav->first = card;
    const float screenWidth = eng::UiScreen::of(platform().screenSize()).reference.x;
    eng::Vec3 p = row.localPosition();
    // Brings the furthest unlocked card to the middle: on a reference width of 800, a card at x
    // 1000 needs an offset of 400 - 1000 = -600 pixels, stored in units. place() then limits it.
    p.x = (screenWidth / 2 - card->position.x) / pixelsPerUnitRef();
    row.setLocalPosition(p);
    place();
}

void LevelSelectionScroll::tick() {
    eng::OperationScope op;
    eng::GameObject& row = *levels;
    const auto& touches = input().touches();
    if (!touches.empty()) {
        const eng::Touch& t = touches.front();
        if (t.phase == eng::TouchPhase::Began) {
            travel_ = 0;
            panning_ = false;
        } else if (t.phase == eng::TouchPhase::Moved) {
            // Sums the distance without its sign, so moving back and forth also adds up to a pan.
            // The row follows the finger from the first move, even below the threshold.
            travel_ += std::abs(t.delta.x);
            row.translate(eng::Vec3(t.delta.x * kUnitsPerPixel, 0, 0), eng::Space::Self);
            if (!panning_ && travel_ > kPanThreshold) {
                panning_ = true;
                // Past the threshold the gesture is a scroll, so the press on the card under the
                // finger is dropped. panning_ makes this happen once per gesture.
                engine().ui().cancelPress(t.id);
                if (t.id == 0) engine().ui().cancelPress(-1);  // the mouse is touch 0 and the pointer
            }
        }
    }
    // The focus may shift the row, so it is followed before place() applies the limits and updates
    // the UI position.
    followFocus();
    place();
}

void LevelSelectionScroll::followFocus() {
    eng::Button* f = engine().ui().focused();
    // Only a button directly under the row moves it; focus elsewhere leaves the scroll alone.
    if (!f || f->gameObject().parentPtr() != levels.get()) return;
    auto* rowUi = levels->getComponent<eng::UIElement>().get();
    if (!rowUi) return;
    const float screenWidth = eng::UiScreen::of(platform().screenSize()).reference.x;
    const float at = rowUi->position.x + f->position.x;  // the button's centre on screen
    float shift = 0;
    // Shifts just far enough to reach the margin: with a margin of 100 and a width of 800, a
    // button at 750 gives 700 - 750 = -50, while one between 100 and 700 gives no shift.
    if (at < focusMargin) shift = focusMargin - at;
    else if (at > screenWidth - focusMargin) shift = screenWidth - focusMargin - at;
    if (shift != 0) levels->translate(eng::Vec3(shift / pixelsPerUnitRef(), 0, 0), eng::Space::Self);
}

void LevelSelectionScroll::place() {
    eng::GameObject& row = *levels;
    eng::UIElement& ui = row.getComponent<eng::UIElement>().need();
    const float perUnit = pixelsPerUnitRef();
    // The two limits may be set in either order, but std::clamp needs the smaller one first.
    const float lo = std::min(minOffset, maxOffset), hi = std::max(minOffset, maxOffset);
    const float offset = std::clamp(row.localPosition().x * perUnit, lo, hi);
    eng::Vec3 p = row.localPosition();
    // The limited offset is written back, so dragging beyond the end does not build up hidden
    // travel that must be undone before the row moves again.
    p.x = offset / perUnit;
    row.setLocalPosition(p);
    ui.position.x = baseX_ + offset;
}

void LevelSelectionScroll::describe(eng::TypeBuilder<LevelSelectionScroll>& t) {
    ENG_FIELDS(t, levels, minOffset, maxOffset, focusMargin);
}

}  // namespace game
