/*
 * Shows the result of the level just played and takes the player onward. firstFrame picks the
 * panel from the GameOver value in the prefs, and completedLevel also updates the unlocked level.
 * Restart, mainMenu and Next each show the loading panel and start a sequence that loads a scene;
 * if the load fails, stayHere hides that panel again so the player can choose anew.
 */
#include "game/level/FinalGameOver.h"

#include "game/state/contract.h"
#include "game/state/keys.h"

namespace game {

void FinalGameOver::created() {
    instance = this;
    // Hidden wherever it could not skip (from level 15 on, not only at 15): a button that does
    // nothing is never shown.
    if (prefs().getInt(keys::Level) >= kLastSkip) panels_.show(*this, NextButtonSkip, false);
}

void FinalGameOver::firstFrame() {
    panels_.check(*this, {&crash, &timeUp, &levelComplete, &dialog, &NextButtonSkip, &loading});
    if (prefs().getString(keys::GameOver) == keys::TimeUp) panels_.show(*this, timeUp, true);
    if (prefs().getString(keys::GameOver) == keys::Crash) panels_.show(*this, crash, true);
    if (prefs().getString(keys::GameOver) == kLevelComplete) completedLevel();
}

void FinalGameOver::completedLevel() {
    const int level = prefs().getInt(keys::Level);
    // Only finishing the highest unlocked level opens another: replaying 3 with 7 unlocked changes
    // nothing.
    if (prefs().getInt(keys::UnlockedLevel) == level) prefs().setInt(keys::UnlockedLevel, level + 1);
    // Asks after levels 3, 6, 9 and so on, until RateUs is set.
    if (level % 3 == 0 && prefs().getInt(keys::RateUs) == 0) {
        panels_.show(*this, dialog, true);
        prefs().setInt(keys::RateUsLowerCase, 1);
    }
    panels_.show(*this, levelComplete, true);
}

void FinalGameOver::Restart() {
    panels_.show(*this, loading, true);
    startSequence(Wait());
    engine().setTimeScale(1);
}

eng::Sequence FinalGameOver::Wait() {
    co_await eng::waitSeconds(kLeaveWait);
    startSequence(watchLoad(engine().loadSceneAsync(scenes::level(levelToLoad(prefs())))), "Wait");
}

void FinalGameOver::mainMenu() {
    panels_.show(*this, loading, true);
    startSequence(Wait1());
}

eng::Sequence FinalGameOver::Wait1() {
    co_await eng::waitSeconds(kLeaveWait);
    engine().loadScene(std::string(scenes::Mainmenu));
    co_await eng::nextFrame();
    stayHere();  // only reached when the main menu did not load
}

void FinalGameOver::Next() {
    const int level = prefs().getInt(keys::Level);
    // The same limit as in created, which hides the button from kLastSkip upward.
    if (level > kLastSkip - 1) return;
    panels_.show(*this, loading, true);
    // Stored before the sequence starts, because levelToLoad works from the prefs.
    prefs().setInt(keys::Level, level + 1);
    startSequence(LoadAsync());
}

eng::Sequence FinalGameOver::LoadAsync() {
    return watchLoad(engine().loadSceneAsync(scenes::level(levelToLoad(prefs()))));
}

// The shared pointer is taken by value so that the load's state outlives the caller while this
// sequence waits across frames.
eng::Sequence FinalGameOver::watchLoad(std::shared_ptr<eng::AsyncLoad> load) {
    while (!load->done) co_await eng::nextFrame();
    if (load->failed) stayHere();
}

void FinalGameOver::stayHere() { panels_.show(*this, loading, false); }

void FinalGameOver::rateusnow() {
    platform().openUrl(links::storePage(platform().applicationId()));
    // Stops completedLevel from asking again; rateuslater leaves this unset, so the question
    // returns.
    prefs().setInt(keys::RateUs, 1);
    panels_.show(*this, dialog, false);
}

void FinalGameOver::rateuslater() { panels_.show(*this, dialog, false); }

void FinalGameOver::describe(eng::TypeBuilder<FinalGameOver>& t) {
    ENG_FIELDS(t, crash, timeUp, levelComplete, dialog, NextButtonSkip, loading);
    ENG_OPS(t, Restart, mainMenu, Next, rateusnow, rateuslater);
}

}  // namespace game
