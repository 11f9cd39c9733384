/*
 * Swaps the tap panel for the main menu after a timed wait, with the check flag linking the two
 * halves: TabPlay sets it, tick() moves the bar while it holds, and MenuActive clears it at the
 * hand-over.
 */
#include "game/frontend/TabToPlay.h"

#include "game/frontend/frontend_util.h"

namespace game {

void TabToPlay::TabPlay() {
    eng::OperationScope op;
    playClick(*this, click);
    TabPlayBtn->setActive(false);
    Loading->setActive(true);
    check = true;
    startSequence(MenuActive());
}

void TabToPlay::tick() {
    // One step a rendered frame; the bar's own maximum stops it.
    if (check) loadingbar->setValue(loadingbar->value + 1);
}

eng::Sequence TabToPlay::MenuActive() {
    // The wait sets when the menu appears; how full the bar is plays no part.
    co_await eng::waitSeconds(kWait);
    MainMenuPanel->setActive(true);
    MainMenuScript->setActive(true);
    TabBtnPanel->setActive(false);
    TabBtnScript->setActive(false);
    check = false;
    Loading->setActive(false);
}

void TabToPlay::describe(eng::TypeBuilder<TabToPlay>& t) {
    ENG_FIELDS(t, loadingbar, check, TabPlayBtn, Loading, MainMenuPanel, MainMenuScript, TabBtnPanel, TabBtnScript, click);
    ENG_OPS(t, TabPlay);
}

}  // namespace game
