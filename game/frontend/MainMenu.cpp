/*
 * Drives the main menu through a saved showing counter, a timed hand-over and outside links.
 * Enabling the script advances the counter, and its old value together with the rated flag decides
 * what happens to the rating dialog. Play raises the loading overlay and leaves the swap of
 * screens to the Wait sequence, while the link buttons pass an entry of linkSettings to openLink.
 */
#include "game/frontend/MainMenu.h"

#include <cstdint>

#include "game/frontend/links.h"
#include "game/state/keys.h"

namespace game {

void MainMenu::created() {
    instance = this;
    platform().setNeverSleep(true);
}

void MainMenu::enabled() {
    eng::OperationScope op;
    // Counted first, in one step with its read: a missing dialog stops the showing below, not
    // the count.
    int n = keys::ShowRateDialogDefault;
    // The callback gets the stored count and returns the one to store, so n keeps the count from
    // before this showing: a stored 3 gives n = 3 and saves 4. At INT32_MAX the count stays put,
    // as adding 1 would overflow.
    prefs().updateInt(keys::ShowRateDialog, keys::ShowRateDialogDefault, [&n](int32_t v) {
        n = v;
        return v < INT32_MAX ? v + 1 : v;
    });
    const int rated = prefs().getInt(keys::AlreadyRated, 0);
    // When neither branch applies, such as unrated with n = 4, the dialog keeps the state it had.
    if (rated == 1) RateUsDialog->setActive(false);
    else if (rated == 0 && n % 3 == 0) RateUsDialog->setActive(true);
}

void MainMenu::firstFrame() { engine().setTimeScale(1); }

void MainMenu::tick() {
    // Held, not pressed: the dialog stays up for as long as the back key is down.
    if (input().key(eng::Key::Escape)) exitdialoge->setActive(true);
}

void MainMenu::Play() {
    eng::OperationScope op;
    Loading->setActive(true);
    startSequence(Wait());
}

eng::Sequence MainMenu::Wait() {
    co_await eng::waitSeconds(kWait);
    // No wait separates these calls, so the swap runs in one go, with the overlay taken away last.
    levelselection->setActive(true);
    levelselectioncript->setActive(true);
    mainmenuscript->setActive(false);
    MainMenupanel->setActive(false);
    Loading->setActive(false);
}

void MainMenu::RateUsButton() {
    eng::OperationScope op;
    // Saved before the link opens, so pressing the button counts as having rated, whatever the
    // player then does on the page.
    prefs().setInt(keys::AlreadyRated, 1);
    openLink(*this, linkSettings(*this).rate, "the game's store page");
    RateUsDialog->setActive(false);
}

void MainMenu::RateLater() {
    eng::OperationScope op;
    RateUsDialog->setActive(false);
}

void MainMenu::MoreAppsButton() { openLink(*this, linkSettings(*this).moreApps, "the developer's page"); }
void MainMenu::inhouse() { openLink(*this, linkSettings(*this).otherGame, "the other game's page"); }
void MainMenu::facebook() { openLink(*this, linkSettings(*this).social, "the social page"); }

void MainMenu::ExitDialogYesButton() {
    eng::log().info("menu", "quit from the exit dialog");
    platform().quit();
}

void MainMenu::ExitDialogNoButton() {
    eng::OperationScope op;
    exitdialoge->setActive(false);
}

void MainMenu::describe(eng::TypeBuilder<MainMenu>& t) {
    ENG_FIELDS(t, Loading, levelselection, levelselectioncript, MainMenupanel, mainmenuscript, exitdialoge, RateUsDialog);
    ENG_OPS(t, Play, RateUsButton, RateLater, MoreAppsButton, inhouse, facebook, ExitDialogYesButton, ExitDialogNoButton);
}

}  // namespace game
