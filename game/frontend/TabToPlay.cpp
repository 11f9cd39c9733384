#include "game/frontend/TabToPlay.h"

#include "game/frontend/frontend_util.h"

namespace game {

void TabToPlay::TabPlay() {
    eng::OperationScope op("TabPlay");
    playClick(*this, click);
    TabPlayBtn->setActive(false);
    Loading->setActive(true);
    check = true;
    startSequence(MenuActive(), "MenuActive");
}

void TabToPlay::tick() {
    // One step a rendered frame; the bar's own maximum stops it.
    if (check) loadingbar->setValue(loadingbar->value + 1);
}

eng::Sequence TabToPlay::MenuActive() {
    co_await eng::waitSeconds(kWait);
    MainMenuPanel->setActive(true);
    MainMenuScript->setActive(true);
    TabBtnPanel->setActive(false);
    TabBtnScript->setActive(false);
    check = false;
    Loading->setActive(false);
}

void TabToPlay::describe(eng::TypeBuilder<TabToPlay>& t) {
    t.field("loadingbar", &TabToPlay::loadingbar).field("check", &TabToPlay::check);
    t.field("TabPlayBtn", &TabToPlay::TabPlayBtn).field("Loading", &TabToPlay::Loading);
    t.field("MainMenuPanel", &TabToPlay::MainMenuPanel).field("MainMenuScript", &TabToPlay::MainMenuScript);
    t.field("TabBtnPanel", &TabToPlay::TabBtnPanel).field("TabBtnScript", &TabToPlay::TabBtnScript);
    t.field("click", &TabToPlay::click);
    t.op("TabPlay", &TabToPlay::TabPlay);
}

}  // namespace game
