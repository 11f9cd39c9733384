/*
 * Keeps one index, activeObjectIdx, which browsing moves and which the lock, price and purchase
 * code read. tick() rebuilds the cash label, arrows and lock from it and the saved values, so code
 * that spends or grants cash just writes the prefs. A purchase runs from NextBtnFun through
 * showDialogs to UnlockYesFun and unlockFunction. Leaving in either direction sets check, which
 * lets tick() fill the loading bar, and starts a timed sequence that swaps the screens. The saved
 * vehicle number counts from 1, while the index, the owned flags and the saved texture count from
 * 0.
 */
#include "game/frontend/VehicleSelection.h"

#include <algorithm>

#include "engine/runtime/video_ad.h"
#include "game/frontend/frontend_util.h"
#include "game/state/keys.h"

namespace game {

namespace {
constexpr const char* kTag = "garage";
}

void VehicleSelection::created() {
    instance = this;
    if (eng::Slider* bar = loadingbar.get()) bar->setValue(0, false);
    // The garage opens on the vehicle the player drives, when that one is owned.
    const int chosen = prefs().getInt(keys::Vehicle);
    // The saved number is one above the index: a saved 3 opens index 2. If it is out of range or
    // locked, the index loaded with the scene stands, and falls back to 0 when it does not fit the
    // list.
    if (chosen >= 1 && chosen <= static_cast<int>(vehicleList.size()) && !lockedAt(chosen - 1)) activeObjectIdx = chosen - 1;
    else if (activeObjectIdx < 0 || activeObjectIdx >= static_cast<int>(vehicleList.size())) activeObjectIdx = 0;
    if (!vehicleList.empty()) {
        // Hiding the whole list first leaves just the chosen vehicle visible, whatever the scene
        // had switched on.
        hideAll();
        showAt(activeObjectIdx);
    }
}

void VehicleSelection::enabled() {
    eng::OperationScope op;
    setCashLabel();
    isLocked = false;
    // The first vehicle is free, so its owned flag is written here and lockedAt(0) reads false
    // from then on.
    prefs().setInt(keys::VehicleOwned[0], 1);
    prefs().setInt(keys::Texture, activeObjectIdx);
}

int VehicleSelection::cash() { return std::max(prefs().getInt(keys::TotalEarning), 0); }

int VehicleSelection::chargedPrice(int position) const {
    // Indexed by position, not by the number in the name: position 2 costs Vehicle3Price. The
    // table must keep kOwnedFlags entries, because the range check below relies on that size. A
    // negative price is charged as 0.
    const int prices[] = {0, Vehicle2Price, Vehicle3Price, Vehicle4Price, Vehicle5Price, Vehicle6Price, Vehicle7Price, Vehicle8Price};
    return position >= 1 && position < kOwnedFlags ? std::max(prices[position], 0) : 0;
}

bool VehicleSelection::lockedAt(int position) {
    // Positions without an owned flag count as unlocked, so a vehicle past the eighth can be
    // driven without buying.
    if (position < 0 || position >= kOwnedFlags) return false;
    return prefs().getInt(keys::VehicleOwned[position]) == 0;
}

void VehicleSelection::setCashLabel() { totalEarningTxt->text = " $ " + std::to_string(cash()); }

void VehicleSelection::tick() {
    eng::OperationScope op;
    setCashLabel();
    setLeftRightButtons(activeObjectIdx, 0, static_cast<int>(vehicleList.size()) - 1);
    // Runs each tick, so a purchase clears the lock without unlockFunction touching the widgets.
    // NextBtnFun relies on the isLocked value left here.
    setLocks();
    if (check) loadingbar->setValue(loadingbar->value + 1);
}

void VehicleSelection::setLeftRightButtons(int number, int min, int max) {
    // The arrows stop at the ends of the list: with 5 vehicles, index 0 hides the left one, index
    // 4 hides the right one, and 1 to 3 show both.
    if (number != min && number != max) {
        leftButton->setActive(true);
        rightButton->setActive(true);
    }
    if (number == min) {
        leftButton->setActive(false);
        rightButton->setActive(true);
    }
    if (number == max) {
        rightButton->setActive(false);
        leftButton->setActive(true);
    }
}

void VehicleSelection::setLocks() {
    buyBtn->setActive(false);
    lockedImage->setActive(false);
    isLocked = false;
    if (lockedAt(activeObjectIdx)) {
        buyBtn->setActive(true);
        lockedImage->setActive(true);
        isLocked = true;
    }
}

void VehicleSelection::playClickSound() { playClick(*this, click); }
void VehicleSelection::SettingsClickSound() { playClick(*this, SettingsClick); }

void VehicleSelection::hideAll() {
    for (size_t i = 0; i < vehicleList.size(); ++i) {
        if (eng::GameObject* v = vehicleList[i].get()) v->setActive(false);
        // Car_Specs may be shorter than vehicleList, so each index is checked against its size.
        if (i < Car_Specs.size())
            if (eng::GameObject* s = Car_Specs[i].get()) s->setActive(false);
    }
}

void VehicleSelection::showAt(int position) {
    const auto p = static_cast<size_t>(position);
    if (p < Car_Specs.size()) Car_Specs[p]->setActive(true);
    // at() throws for a position outside the list, so callers must pass a valid index; created()
    // and browse() check for an empty list first.
    vehicleList.at(p)->setActive(true);
    if (eng::Text* n = vehicleName.get(); n && p < vehicleNames.size()) n->text = vehicleNames[p];
}

void VehicleSelection::browse(int step) {
    SettingsClickSound();
    const int count = static_cast<int>(vehicleList.size());
    // An empty list leaves before the remainder below, which would divide by zero.
    if (count == 0) return;
    // In C++ the remainder of a negative number is negative, hence the added count and second
    // remainder. With 5 vehicles, a step of -1 from 0 gives -1, then 4, and stays 4; a step of 1
    // from 4 gives 0.
    activeObjectIdx = ((activeObjectIdx + step) % count + count) % count;
    hideAll();
    showAt(activeObjectIdx);
    // This list feeds the label alone; the amount taken at purchase comes from chargedPrice().
    if (static_cast<size_t>(activeObjectIdx) < vehiclepricetext.size())
        price->text = std::to_string(vehiclepricetext[static_cast<size_t>(activeObjectIdx)]);
}

void VehicleSelection::LeftFun() {
    eng::OperationScope op;
    browse(-1);
}

void VehicleSelection::RightFun() {
    eng::OperationScope op;
    browse(1);
}

void VehicleSelection::NextBtnFun() {
    eng::OperationScope op;
    playClickSound();
    if (isLocked) {
        showDialogs();
        return;
    }
    loading->setActive(true);
    check = true;
    startSequence(waitforNext());
}

eng::Sequence VehicleSelection::waitforNext() {
    co_await eng::waitSeconds(kLeaveWait);
    loading->setActive(false);
    // Emptied for the next use of the overlay, as tick() adds to whatever value the bar holds.
    loadingbar->setValue(0, false);
    check = false;
    // Index 2 is saved as vehicle 3 and texture 2; created() takes the 1 off again when the garage
    // next opens.
    prefs().setInt(keys::Vehicle, activeObjectIdx + 1);
    prefs().setInt(keys::Texture, activeObjectIdx);
    mainMenuScript->setActive(false);
    vehicleSelectionScript->setActive(false);
    levelSelectionScript->setActive(true);
    vehcicleselectionPanel->setActive(false);
    levelSelectionPanel->setActive(true);
}

void VehicleSelection::showDialogs() {
    const int p = activeObjectIdx;
    if (p >= 1 && p < kOwnedFlags && cash() > chargedPrice(p) && lockedAt(p)) unlockDialog->setActive(true);
    else insuficientCash->setActive(true);
}

void VehicleSelection::UnlockYesFun() {
    eng::OperationScope op;
    playClickSound();
    unlockFunction();
    unlockDialog->setActive(false);
}

void VehicleSelection::unlockFunction() {
    const int p = activeObjectIdx;
    // Position 0 is never sold and positions past the flags have no flag to set, so neither may
    // reach the spending below.
    if (p < 1 || p >= kOwnedFlags) return;
    const int cost = chargedPrice(p);
    bool bought = false;
    // Read, checked and spent in one step: another copy of the game cannot spend it meanwhile.
    prefs().updateInt(keys::TotalEarning, 0, [&](int32_t v) {
        // The callback returns the cash to store and reports the outcome through bought. With 500
        // saved and a cost of 300 it stores 200; with 100 it returns the value unchanged, and the
        // purchase stops after the update.
        const int32_t have = std::max(v, 0);
        bought = have >= cost;
        return bought ? have - cost : v;
    });
    if (!bought) return;
    // Written after the cash has been taken, so a refused purchase never marks the vehicle as
    // owned.
    prefs().setInt(keys::VehicleOwned[p], 1);
    eng::log().info(kTag, "bought position {} for {}", p, cost);
}

void VehicleSelection::UnlockNoBtn() {
    eng::OperationScope op;
    playClickSound();
    unlockDialog->setActive(false);
}

void VehicleSelection::CashOKBtnFun() {
    eng::OperationScope op;
    playClickSound();
    insuficientCash->setActive(false);
}

void VehicleSelection::BackButtonFun() {
    eng::OperationScope op;
    playClickSound();
    loading->setActive(true);
    check = true;
    startSequence(waitforback());
}

eng::Sequence VehicleSelection::waitforback() {
    co_await eng::waitSeconds(kLeaveWait);
    // Unlike waitforNext, going back saves no vehicle, so the earlier choice stays in the prefs.
    vehcicleselectionPanel->setActive(false);
    vehicleSelectionScript->setActive(false);
    mainMenuScript->setActive(true);
    mainMenuPanel->setActive(true);
    MainmenuCam->setActive(true);
    VehicleCam->setActive(false);
    loading->setActive(false);
    loadingbar->setValue(0, false);
    check = false;
}

void VehicleSelection::RewardedAdDiaglogue() { RewardedVideoAd->setActive(true); }

void VehicleSelection::showAd() {
    eng::OperationScope op;
    const int pick = engine().randomRange(1, 3);
    playClickSound();
    // The pick affects the log line alone; both cases play the same video found below.
    if (pick == 1) eng::log().info(kTag, "rewarded video from the first network");
    else eng::log().info(kTag, "rewarded video from the second network");
    RewardedVideoAd->setActive(false);
    eng::RewardedVideo* video = eng::findRewardedVideo(engine());
    if (!video) {
        eng::log().warn(kTag, "no rewarded video to play");
        rewardfail->setActive(true);
        return;
    }
    // The handlers run later, perhaps after the garage closed: they look the garage up again.
    const eng::Ref<VehicleSelection> self(this);
    // The first handler pays and then shows the success panel, the second shows the failure panel
    // without paying. Either does nothing if the garage no longer exists.
    const bool started = video->show({[self] {
                                          if (VehicleSelection* g = self.get()) {
                                              g->GiveReward();
                                              g->rewardsuccess->setActive(true);
                                          }
                                      },
                                      [self] {
                                          if (VehicleSelection* g = self.get()) g->rewardfail->setActive(true);
                                      }});
    if (!started) eng::log().info(kTag, "a rewarded video is playing already");
}

void VehicleSelection::GiveReward() {
    eng::OperationScope op;
    // Negative cash is raised to 0 before adding, so -20 becomes 50, and addClamped stops at the
    // top of the int range instead of wrapping.
    prefs().updateInt(keys::TotalEarning, 0, [](int32_t v) { return addClamped(std::max(v, 0), kReward); });
}

void VehicleSelection::RewardSuccess() { rewardsuccess->setActive(false); }
void VehicleSelection::RewardFail() { rewardfail->setActive(false); }

namespace {
/// A list field of plain values (prices, names) with the element reader `one`.
template <class E, class Read>
void listField(eng::TypeBuilder<VehicleSelection>& t, const char* name, const char* kind,
               std::vector<E> VehicleSelection::*member, Read one) {
    t.custom(
        name, kind, [member](const VehicleSelection& v) { return eng::Json(v.*member); },
        [member, one](VehicleSelection& v, const eng::Json& j, eng::FieldLoader&) {
            // Checked before the clear, so a value that is not an array leaves the old list
            // untouched.
            if (!j.is_array()) throw eng::FieldError("expected an array");
            (v.*member).clear();
            for (const eng::Json& x : j) (v.*member).push_back(one(x));
        });
}
}  // namespace

void VehicleSelection::describe(eng::TypeBuilder<VehicleSelection>& t) {
    ENG_FIELDS(t, click, SettingsClick, isLocked, price, totalEarningTxt, lockedImage, activeObjectIdx, rightButton, leftButton,
               vehicleList, Vehicle2Price, Vehicle3Price, Vehicle4Price, Vehicle5Price, Vehicle6Price, Vehicle7Price,
               Vehicle8Price, unlockDialog, insuficientCash, Car_Specs);
    listField(t, "vehiclepricetext", "ints", &VehicleSelection::vehiclepricetext, eng::detail::loadInt);
    ENG_FIELDS(t, vehcicleselectionPanel, mainMenuPanel, mainMenuScript, levelSelectionPanel, levelSelectionScript, loading,
               vehicleSelectionScript, buyBtn, rewardsuccess, rewardfail, RewardedVideoAd, loadingbar, check, MainmenuCam,
               VehicleCam, vehicleName);
    listField(t, "vehicleNames", "strings", &VehicleSelection::vehicleNames, eng::detail::loadString);
    ENG_OPS(t, LeftFun, RightFun, NextBtnFun, BackButtonFun, UnlockYesFun, UnlockNoBtn, CashOKBtnFun, RewardedAdDiaglogue, showAd,
            GiveReward, RewardSuccess, RewardFail);
}

}  // namespace game
