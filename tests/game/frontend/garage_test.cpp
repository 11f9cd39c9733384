// The garage: vehicles from vehicles.json, browsing, buying, leaving, the rewarded video and
// saved values that are out of their range.
#include <climits>

#include "engine/runtime/video_ad.h"
#include "game/frontend/VehicleSelection.h"
#include "game/frontend/vehicle_catalog.h"
#include "game/state/keys.h"
#include "menu_fixture.h"

namespace {

using Menu = testing_support::Menu;
// Names the object that carries the garage's component. Tests also pass it to shown(), where it
// tells whether the garage is switched on.
constexpr const char* kGarage = "VehicleSelection Script";

// Walks the player's own way in, from the tap panel through the main menu to the garage. Saved
// values that should affect the opening must be set before open().
struct Garage : Menu {
    game::VehicleSelection& g() { return *at(kGarage).getComponent<game::VehicleSelection>(); }
    void open() {
        load();
        toMainMenu();
        toGarage();
    }
    // Calls the operation by name without going through a button, so it also works while the
    // button is hidden.
    void op(const char* name) { call(kGarage, "VehicleSelection", name); }
    std::string cash() { return text("UI/Garage Panel/Cash/Amount"); }
    // Steps to the right only and relies on the wrap: from 3 to 1 it passes 4, 5, 6, 7 and 0. A
    // position outside 0 to 7 would never be reached and the loop would not end. The frame
    // afterwards lets the panel catch up.
    void browseTo(int position) {
        while (g().activeObjectIdx != position) op("RightFun");
        f.frames(1);
    }
};

TEST_F(Garage, ShowsTheEightVehiclesOfTheContentFileWithTheirPricesAndRealHandling) {
    open();
    const std::vector<game::VehicleInfo>& fleet = game::vehicleList(f.engine);
    ASSERT_EQ(fleet.size(), 8u);
    game::VehicleSelection& v = g();
    ASSERT_EQ(v.vehicleList.size(), 8u);
    ASSERT_EQ(v.Car_Specs.size(), 8u);
    // The price fields count from 1 and the list from 0, so Vehicle2Price belongs to fleet[1].
    EXPECT_EQ(v.Vehicle2Price, fleet[1].price);
    EXPECT_EQ(v.Vehicle8Price, fleet[7].price);
    EXPECT_EQ(v.vehiclepricetext[5], fleet[5].displayPrice);
    EXPECT_EQ(v.vehicleList[0]->name(), fleet[0].name);

    // The bars rank the vehicles by their real numbers.
    const auto bars = [&](size_t i) { return game::specBars(fleet[i], fleet); };
    // Finds the index with the highest maxSpeed; on a tie the earlier vehicle stays.
    size_t fastest = 0;
    for (size_t i = 0; i < fleet.size(); ++i) {
        const game::SpecBars b = bars(i);
        for (float x : {b.topSpeed, b.acceleration, b.handling}) {
            EXPECT_GT(x, 0) << i;
            EXPECT_LE(x, 1) << i;
        }
        if (fleet[i].number("maxSpeed", 0) > fleet[fastest].number("maxSpeed", 0)) fastest = i;
    }
    // The top speed bar is relative to the fleet, so the fastest vehicle fills it exactly.
    EXPECT_FLOAT_EQ(bars(fastest).topSpeed, 1);
    // The time is speed times mass over force, with 100 km/h taken as 27.78 m/s. A vehicle of 1500
    // kg with a force of 5000 would need 27.78 * 1500 / 5000, about 8.33 seconds.
    EXPECT_NEAR(bars(0).accelerationSeconds, (100 / 3.6) * fleet[0].mass / fleet[0].number("engineForce", 0), 1e-3);
    EXPECT_LT(bars(7).accelerationSeconds, bars(0).accelerationSeconds);
    // What the panel prints.
    browseTo(3);
    // Position 3 uses the panel named Spec 4. The expected speed is cut to a whole number, not
    // rounded.
    EXPECT_EQ(text("UI/Garage Panel/Specs/Spec 4/Speed/Value"), std::to_string(static_cast<int>(fleet[3].number("maxSpeed", 0))) + " km/h");
    EXPECT_TRUE(shown("UI/Garage Panel/Specs/Spec 4"));
    EXPECT_FALSE(shown("UI/Garage Panel/Specs/Spec 1"));
    EXPECT_EQ(text("UI/Garage Panel/Vehicle Name"), fleet[3].name);
    EXPECT_EQ(text("UI/Garage Panel/Buy/Price"), std::to_string(fleet[3].displayPrice));
}

TEST_F(Garage, BrowsingWrapsRoundAtBothEndsAndTheArrowsHideThere) {
    open();
    EXPECT_EQ(g().activeObjectIdx, 0);
    // Called as an operation because the left arrow is hidden at position 0. The index changes at
    // once, while the arrows are checked after a frame.
    op("LeftFun");
    EXPECT_EQ(g().activeObjectIdx, 7);
    f.frames(1);
    EXPECT_FALSE(shown("UI/Garage Panel/Right"));
    EXPECT_TRUE(shown("UI/Garage Panel/Left"));
    op("RightFun");
    EXPECT_EQ(g().activeObjectIdx, 0);
    f.frames(1);
    EXPECT_FALSE(shown("UI/Garage Panel/Left"));
    EXPECT_TRUE(shown("UI/Garage Panel/Right"));
    EXPECT_TRUE(g().vehicleList[0]->activeSelf());
    EXPECT_FALSE(g().vehicleList[7]->activeSelf());
}

TEST_F(Garage, PositionZeroIsNeverLockedAndOpeningSavesItsFlagAndTheShownPosition) {
    // Saved as not owned before the garage opens, so the 1 read later must have been written by
    // opening it.
    f.prefs->setInt("Vehicle1", 0);
    open();
    f.frames(1);
    EXPECT_EQ(pref("Vehicle1"), 1);
    EXPECT_EQ(pref("texture"), 0);
    EXPECT_FALSE(g().isLocked);
    EXPECT_FALSE(shown("UI/Garage Panel/Buy"));
    op("RightFun");
    f.frames(1);
    EXPECT_TRUE(g().isLocked);
    EXPECT_TRUE(shown("UI/Garage Panel/Buy"));
    EXPECT_TRUE(shown("UI/Garage Panel/Locked"));
}

// The price has to be exceeded, not just met. With price + 1 in hand the purchase goes through and
// leaves exactly 1.
TEST_F(Garage, CashEqualToThePriceGetsTheNotEnoughCashNoticeAndMoreBuysTheVehicle) {
    open();
    browseTo(1);
    const int price = g().Vehicle2Price;
    f.prefs->setInt(game::keys::TotalEarning, price);
    click("UI/Garage Panel/Buy");
    EXPECT_TRUE(shown("UI/Dialogs/Not Enough Cash"));
    EXPECT_FALSE(shown("UI/Dialogs/Unlock Dialog"));
    click("UI/Dialogs/Not Enough Cash/Card/OK");

    f.prefs->setInt(game::keys::TotalEarning, price + 1);
    click("UI/Garage Panel/Buy");
    ASSERT_TRUE(shown("UI/Dialogs/Unlock Dialog"));
    click("UI/Dialogs/Unlock Dialog/Card/Yes");
    EXPECT_FALSE(shown("UI/Dialogs/Unlock Dialog"));
    EXPECT_EQ(pref("TotalEarning"), 1);
    EXPECT_EQ(pref("Vehicle2"), 1);
    // The saved values change with the click itself; the lock and the cash text are read after one
    // more frame.
    f.frames(1);
    EXPECT_FALSE(g().isLocked);
    EXPECT_EQ(cash(), " $ 1");
}

TEST_F(Garage, NextSavesTheChoiceAfterTwoSecondsAndOpensTheLevelSelectionBackSavesNothing) {
    // Vehicle 4 has to be owned for the choice at position 3 to be taken.
    f.prefs->setInt("Vehicle4", 1);
    open();
    browseTo(3);
    click("UI/Garage Panel/Next");
    seconds(1.9);
    // The fallback of -1 tells "never written" from any saved vehicle. The two waits, 1.9 and then
    // 0.2 seconds, put the checks on either side of the two-second mark.
    EXPECT_EQ(f.prefs->getInt("Vehicle", -1), -1);
    seconds(0.2);
    // The same choice is saved twice with different counting: Vehicle from 1, so 4, and texture
    // from 0, so 3.
    EXPECT_EQ(pref("Vehicle"), 4);
    EXPECT_EQ(pref("texture"), 3);
    EXPECT_TRUE(shown("UI/Level Selection Panel"));
    EXPECT_FALSE(shown("UI/Garage Panel"));
    EXPECT_FALSE(shown(kGarage));

    levelsBack();
    toGarage();
    // Moves off the saved vehicle first. From position 3 this lands on 2, so a save made by Back
    // would show up as 3 instead of 4.
    op("LeftFun");
    click("UI/Garage Panel/Back");
    seconds(2.1);
    EXPECT_EQ(pref("Vehicle"), 4) << "back saves no choice";
    EXPECT_TRUE(shown("UI/Main Menu Panel"));
    EXPECT_TRUE(shown("MainmenuCam"));
    EXPECT_FALSE(shown("VehicleCam"));
}

TEST_F(Garage, OutOfRangeSavedValuesShowASoundGarage) {
    f.prefs->setInt(game::keys::Vehicle, 9);
    f.prefs->setInt(game::keys::TotalEarning, -500);
    f.prefs->setInt("Vehicle3", 2);
    f.prefs->setInt("Vehicle4", -1);
    open();
    f.frames(1);
    EXPECT_EQ(g().activeObjectIdx, 0) << "a saved vehicle outside 1-8 opens on the first";
    EXPECT_EQ(cash(), " $ 0");
    browseTo(2);
    EXPECT_FALSE(g().isLocked) << "an owned flag of 2 is owned";
    browseTo(3);
    EXPECT_FALSE(g().isLocked) << "an owned flag of -1 is owned";
    browseTo(1);
    click("UI/Garage Panel/Buy");
    EXPECT_TRUE(shown("UI/Dialogs/Not Enough Cash"));
    op("UnlockYesFun");  // even called straight, a purchase without the cash changes nothing
    EXPECT_EQ(pref("TotalEarning"), -500);
    EXPECT_EQ(pref("Vehicle2"), 0);
    op("GiveReward");
    // The reward is 50. Counted from -500 it would give -450; counted from zero it gives 50.
    EXPECT_EQ(pref("TotalEarning"), 50) << "a negative cash counts as none";

    // Ten below the limit, a reward of 50 would overflow, which is undefined for a signed int; the
    // sum has to stop at INT_MAX.
    f.prefs->setInt(game::keys::TotalEarning, INT_MAX - 10);
    op("GiveReward");
    EXPECT_EQ(pref("TotalEarning"), INT_MAX);
    f.frames(1);
    EXPECT_EQ(cash(), " $ " + std::to_string(INT_MAX));
}

// The saved number counts from 1, so 6 opens at position 5. The owned flag is set as well, since
// the case is about a vehicle the player has.
TEST_F(Garage, ASavedOwnedVehicleIsWhereTheGarageOpens) {
    f.prefs->setInt(game::keys::Vehicle, 6);
    f.prefs->setInt("Vehicle6", 1);
    open();
    EXPECT_EQ(g().activeObjectIdx, 5);
}

struct Video : Garage {
    eng::VideoAdPanel& panel() { return *at("UI/Video Ad").getComponent<eng::VideoAdPanel>(); }
    // click() runs the bindings without asking whether the button can be seen, so this also works
    // while a video plays. A failed ASSERT_TRUE leaves this helper, not the test that called it.
    void watch() {
        click("UI/Garage Panel/Cash/Earn");
        ASSERT_TRUE(shown("UI/Dialogs/Reward Offer"));
        click("UI/Dialogs/Reward Offer/Card/Watch");
        EXPECT_FALSE(shown("UI/Dialogs/Reward Offer"));
    }
};

// The video lasts five seconds: after 2 the countdown says 3, and 3.05 more carry it just past the
// end.
TEST_F(Video, WatchedToTheEndItRewardsOnceAndTheCashShowsTheNextFrame) {
    open();
    f.frames(1);
    watch();
    EXPECT_TRUE(shown("UI/Video Ad/Screen"));
    seconds(2);
    EXPECT_EQ(text("UI/Video Ad/Screen/Countdown/Text"), "Reward in 3");
    EXPECT_NE(at("UI/Video Ad/Screen/Clip").getComponent<eng::Image>()->picture, "ad_clip_0");
    // Taps while it plays start nothing more.
    op("showAd");
    // The offer opens and closes again, yet the running video must keep its own time; a restart
    // would still be playing at the check 3.05 seconds later.
    watch();
    seconds(3.05);
    EXPECT_FALSE(shown("UI/Video Ad/Screen"));
    EXPECT_TRUE(shown("UI/Dialogs/Reward Success"));
    EXPECT_EQ(pref("TotalEarning"), 50);
    f.frames(1);
    EXPECT_EQ(cash(), " $ 50");
    // Longer than a whole video, so a second one queued by the extra taps would have paid out by
    // now.
    seconds(6);
    EXPECT_EQ(pref("TotalEarning"), 50);
    click("UI/Dialogs/Reward Success/Card/OK");
    EXPECT_FALSE(shown("UI/Dialogs/Reward Success"));
}

TEST_F(Video, ClosedEarlyItGrantsNothingAndSaysWhy) {
    open();
    watch();
    // One second short of the end. The three seconds after closing pass the moment the reward
    // would have come.
    seconds(4);
    click("UI/Video Ad/Screen/Close");
    EXPECT_FALSE(shown("UI/Video Ad/Screen"));
    EXPECT_TRUE(shown("UI/Dialogs/Reward Fail"));
    seconds(3);
    EXPECT_EQ(pref("TotalEarning"), 0);
    click("UI/Video Ad/Screen/Close");  // closing again, or late, grants nothing either
    EXPECT_EQ(pref("TotalEarning"), 0);
    click("UI/Dialogs/Reward Fail/Card/OK");
    EXPECT_FALSE(shown("UI/Dialogs/Reward Fail"));
}

// The store starts empty, so there is no cash and Buy leads to the notice. Its Earn button must
// replace the notice with the offer, not stack the two.
TEST_F(Video, NotEnoughCashOffersTheVideo) {
    open();
    browseTo(2);
    click("UI/Garage Panel/Buy");
    click("UI/Dialogs/Not Enough Cash/Card/Earn");
    EXPECT_FALSE(shown("UI/Dialogs/Not Enough Cash"));
    EXPECT_TRUE(shown("UI/Dialogs/Reward Offer"));
}

}  // namespace
