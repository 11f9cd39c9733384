#pragma once
// The garage: browse the vehicles on the turntable, buy a locked one with the garage cash
// ("TotalEarning"), earn cash from rewarded videos, then go on to the level selection with the
// shown vehicle saved as the one to drive, or back to the main menu. Every frame redraws the
// cash, the arrows and the lock from the saved state.
//
// Saved values are read soundly: a negative cash counts as none, a reward at the top of the
// int range stays there, any owned flag other than 0 counts as owned, and a purchase never
// leaves the cash below zero.
#include <string>
#include <vector>

#include "engine/runtime/script.h"
#include "engine/ui/widgets.h"

namespace game {

class VehicleSelection : public eng::Script {
public:
    static constexpr double kLeaveWait = 2;
    static constexpr int kReward = 50;
    static constexpr int kOwnedFlags = 8;

    std::string click = "click";
    std::string SettingsClick = "click";
    bool isLocked = false;
    eng::Ref<eng::Text> price;
    eng::Ref<eng::Text> totalEarningTxt;
    eng::Ref<eng::GameObject> lockedImage;
    int activeObjectIdx = 0;
    eng::Ref<eng::GameObject> rightButton;
    eng::Ref<eng::GameObject> leftButton;
    std::vector<eng::Ref<eng::GameObject>> vehicleList;
    int Vehicle2Price = 0, Vehicle3Price = 0, Vehicle4Price = 0, Vehicle5Price = 0, Vehicle6Price = 0, Vehicle7Price = 0,
        Vehicle8Price = 0;
    eng::Ref<eng::GameObject> unlockDialog;
    eng::Ref<eng::GameObject> insuficientCash;
    std::vector<eng::Ref<eng::GameObject>> Car_Specs;
    std::vector<int> vehiclepricetext;
    eng::Ref<eng::GameObject> vehcicleselectionPanel;
    eng::Ref<eng::GameObject> mainMenuPanel;
    eng::Ref<eng::GameObject> mainMenuScript;
    eng::Ref<eng::GameObject> levelSelectionPanel;
    eng::Ref<eng::GameObject> levelSelectionScript;
    eng::Ref<eng::GameObject> loading;
    eng::Ref<eng::GameObject> vehicleSelectionScript;
    eng::Ref<eng::GameObject> buyBtn;
    eng::Ref<eng::GameObject> rewardsuccess;
    eng::Ref<eng::GameObject> rewardfail;
    eng::Ref<eng::GameObject> RewardedVideoAd;
    eng::Ref<eng::Slider> loadingbar;
    bool check = false;
    eng::Ref<eng::GameObject> MainmenuCam;
    eng::Ref<eng::GameObject> VehicleCam;
    /// The shown vehicle's name (optional).
    eng::Ref<eng::Text> vehicleName;
    std::vector<std::string> vehicleNames;

    static inline eng::Ref<VehicleSelection> instance{nullptr, "VehicleSelection.instance"};

    void created() override;
    void enabled() override;
    void tick() override;

    void LeftFun();
    void RightFun();
    void NextBtnFun();
    void BackButtonFun();
    void UnlockYesFun();
    void UnlockNoBtn();
    void CashOKBtnFun();
    void RewardedAdDiaglogue();
    void showAd();
    void GiveReward();
    void RewardSuccess();
    void RewardFail();

    /// The cash as the garage counts it: the saved value, negative read as none.
    int cash();
    /// The price charged at `position` (0 for position 0 and positions past the flags).
    int chargedPrice(int position) const;
    /// Whether `position` has an owned flag that reads 0.
    bool lockedAt(int position);

    static void describe(eng::TypeBuilder<VehicleSelection>& t);

private:
    void playClickSound();
    void SettingsClickSound();
    void setCashLabel();
    void setLeftRightButtons(int number, int min, int max);
    void setLocks();
    void showDialogs();
    void unlockFunction();
    void browse(int step);
    void hideAll();
    void showAt(int position);
    eng::Sequence waitforNext();
    eng::Sequence waitforback();
};

}  // namespace game
