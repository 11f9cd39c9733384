// The player's settings in the preference store: keys of their own, defaults, clamping, effect.
#include <gtest/gtest.h>

#include <set>

#include "game/frontend/SettingsPanel.h"
#include "game/game.h"
#include "game/state/keys.h"
#include "game/state/settings.h"
#include "support/engine_fixture.h"

namespace {

TEST(Settings, KeysCollideWithNoneOfTheGamesOwn) {
    // Collects the keys the game already uses, so that a setting cannot overwrite progress or
    // money. A new game key has to be added here to be covered.
    std::set<std::string_view> game = {game::keys::Level,        game::keys::UnlockedLevel, game::keys::Earning,
                                       game::keys::Passenger,    game::keys::TotalEarning,  game::keys::Vehicle,
                                       game::keys::Texture,      game::keys::GameOver,      game::keys::RateUs,
                                       game::keys::ShowRateDialog, game::keys::AlreadyRated, game::keys::UnlockLevelAdd,
                                       game::keys::FirstVisit};
    for (std::string_view k : game::keys::VehicleOwned) game.insert(k);
    std::set<std::string_view> seen;
    for (std::string_view k : game::keys::SettingsKeys) {
        // Three separate rules for each key: it starts with "Settings.", it is not a game key, and
        // it appears once. insert().second is false when the key was already in the set.
        EXPECT_EQ(k.rfind("Settings.", 0), 0u) << k;
        EXPECT_EQ(game.count(k), 0u) << k;
        EXPECT_TRUE(seen.insert(k).second) << k << " twice";
    }
    // Fails when a setting is added or dropped, as a reminder to look at the tests below too.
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
    EXPECT_EQ(fresh.cameraView, 2) << "the view low behind the taxi, which shows the road ahead";
    // The fallback of -1 is returned only if the key is absent, or if -1 itself was stored, so it
    // shows that loading did not create the entry.
    EXPECT_EQ(fx.prefs->getInt(game::keys::Earning, -1), -1) << "reading settings writes nothing";

    // Each value differs from its default, so a field left out of save or load would read back as
    // the default and fail. The music volume of 0 also shows that a stored zero is not taken for a
    // missing value.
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
    // Written straight to the store, past save(), so the limits have to be applied on reading.
    // Numbers go to the nearer end, 400 to 100 and -5 to 0, while an unknown steering value falls
    // back to Wheel.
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
    // Changing the field alone does nothing; apply() hands the choice to the platform, which then
    // ignores or counts the call to vibrate().
    s.apply(fx.engine);
    fx.platform.vibrate();
    EXPECT_EQ(fx.platform.vibrations(), 0);
    s.vibration = true;
    s.apply(fx.engine);
    fx.platform.vibrate();
    EXPECT_EQ(fx.platform.vibrations(), 1);
}

TEST(SettingsPanel, EveryChangeIsSavedAtOnceAndTheWidgetsShowTheStore) {
    game::registerGameTypes();
    testing_support::EngineFixture fx;
    // Stored before the panel exists and different from the default of 70, so a slider at 40 can
    // only have read the store.
    fx.prefs->setInt(game::keys::SettingsMusicVolume, 40);
    eng::GameObject& root = fx.scene.createObject("Settings");
    // The script sits on the root and the panel is a child, so hiding the panel leaves the
    // script's own object active and able to open it again.
    eng::GameObject& panel = fx.scene.createObject("Panel", &root);
    panel.setActive(false);
    auto& music = fx.scene.createObject("Music", &panel).addComponent<eng::Slider>();
    music.maxValue = 100;
    auto& vibration = fx.scene.createObject("Vibration", &panel).addComponent<eng::Button>();
    auto& camera = fx.scene.createObject("Camera", &panel).addComponent<eng::Button>();
    auto& s = root.addComponent<game::SettingsPanel>();
    s.panel = &panel;
    s.musicSlider = &music;
    s.vibrationButton = &vibration;
    s.cameraButton = &camera;
    fx.frames(1);

    fx.scene.callOperation(s, "open");
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_FLOAT_EQ(music.value, 40);
    EXPECT_EQ(vibration.label, "Vibration: On");
    // The slider delivers a float and the store keeps whole numbers, so 65.4 is saved as 65.
    fx.scene.callOperation(s, "setMusic", 65.4f);
    EXPECT_EQ(fx.prefs->getInt(game::keys::SettingsMusicVolume), 65);
    fx.scene.callOperation(s, "toggleVibration");
    // With -1 as the fallback, a result of 0 means that "off" was really written.
    EXPECT_EQ(fx.prefs->getInt(game::keys::SettingsVibration, -1), 0);
    EXPECT_EQ(vibration.label, "Vibration: Off");
    EXPECT_FALSE(fx.platform.vibrationAllowed());
    // Starts from the default view 2: kCameraViews steps wrap round to 2 again and the extra one
    // gives 3. The label counts from 1, so index 3 reads "View 4".
    for (int i = 0; i < game::Settings::kCameraViews + 1; ++i) fx.scene.callOperation(s, "nextCameraView");
    EXPECT_EQ(fx.prefs->getInt(game::keys::SettingsCameraView), 3);  // round the views and one on
    EXPECT_EQ(camera.label, "Camera: View 4");
    fx.scene.callOperation(s, "close");
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(fx.prefs->getInt(game::keys::Earning, -1), -1) << "no key of the game's own is touched";
}

}  // namespace
