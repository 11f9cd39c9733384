// The player's settings in the preference store: keys of their own, defaults, clamping, effect.
#include <gtest/gtest.h>

#include <set>

#include "game/state/keys.h"
#include "game/state/settings.h"
#include "support/engine_fixture.h"

namespace {

TEST(Settings, KeysCollideWithNoneOfTheGamesOwn) {
    std::set<std::string_view> game = {game::keys::Level,        game::keys::UnlockedLevel, game::keys::Earning,
                                       game::keys::Passenger,    game::keys::TotalEarning,  game::keys::Vehicle,
                                       game::keys::Texture,      game::keys::GameOver,      game::keys::RateUs,
                                       game::keys::ShowRateDialog, game::keys::AlreadyRated, game::keys::UnlockLevelAdd,
                                       game::keys::FirstVisit};
    for (std::string_view k : game::keys::VehicleOwned) game.insert(k);
    std::set<std::string_view> seen;
    for (std::string_view k : game::keys::SettingsKeys) {
        EXPECT_EQ(k.rfind("Settings.", 0), 0u) << k;
        EXPECT_EQ(game.count(k), 0u) << k;
        EXPECT_TRUE(seen.insert(k).second) << k << " twice";
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST(Settings, AFreshStoreReadsTheDefaultsAndASavedSetReadsBack) {
    testing_support::EngineFixture fx;
    const game::Settings fresh = game::Settings::load(*fx.prefs);
    EXPECT_EQ(fresh.musicVolume, 70);
    EXPECT_EQ(fresh.effectsVolume, 100);
    EXPECT_TRUE(fresh.vibration);
    EXPECT_EQ(fresh.steering, game::Settings::Steering::Wheel);
    EXPECT_EQ(fresh.sensitivity, 100);
    EXPECT_EQ(fresh.cameraView, 0);
    EXPECT_EQ(fx.prefs->getInt(game::keys::Earning, -1), -1) << "reading settings writes nothing";

    game::Settings s;
    s.musicVolume = 0;
    s.effectsVolume = 35;
    s.vibration = false;
    s.steering = game::Settings::Steering::Arrows;
    s.sensitivity = 150;
    s.cameraView = 3;
    s.save(*fx.prefs);
    const game::Settings back = game::Settings::load(*fx.prefs);
    EXPECT_EQ(back.musicVolume, 0);
    EXPECT_EQ(back.effectsVolume, 35);
    EXPECT_FALSE(back.vibration);
    EXPECT_EQ(back.steering, game::Settings::Steering::Arrows);
    EXPECT_EQ(back.sensitivity, 150);
    EXPECT_EQ(back.cameraView, 3);
}

TEST(Settings, OutOfRangeValuesReadAsTheNearestAllowed) {
    testing_support::EngineFixture fx;
    fx.prefs->setInt(game::keys::SettingsMusicVolume, 400);
    fx.prefs->setInt(game::keys::SettingsEffectsVolume, -5);
    fx.prefs->setInt(game::keys::SettingsSteering, 7);
    fx.prefs->setInt(game::keys::SettingsSensitivity, 1);
    fx.prefs->setInt(game::keys::SettingsCameraView, 12);
    const game::Settings s = game::Settings::load(*fx.prefs);
    EXPECT_EQ(s.musicVolume, 100);
    EXPECT_EQ(s.effectsVolume, 0);
    EXPECT_EQ(s.steering, game::Settings::Steering::Wheel);
    EXPECT_EQ(s.sensitivity, 50);
    EXPECT_EQ(s.cameraView, game::Settings::kCameraViews - 1);
}

TEST(Settings, VibrationOffKeepsThePhoneStill) {
    testing_support::EngineFixture fx;
    game::Settings s;
    s.vibration = false;
    s.apply(fx.engine);
    fx.platform.vibrate();
    EXPECT_EQ(fx.platform.vibrations(), 0);
    s.vibration = true;
    s.apply(fx.engine);
    fx.platform.vibrate();
    EXPECT_EQ(fx.platform.vibrations(), 1);
}

}  // namespace
