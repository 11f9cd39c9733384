#pragma once
// Every key of the saved progress, named once. Values are 32-bit ints unless marked string.
#include <string_view>

namespace game::keys {

inline constexpr std::string_view Level = "Level";                  // level being played, 1..20
inline constexpr std::string_view UnlockedLevel = "UnlockedLevel";  // highest startable level
inline constexpr std::string_view Earning = "Earning";              // all fares ever earned
inline constexpr std::string_view Passenger = "Passenger";          // groups delivered in the last level
inline constexpr std::string_view TotalEarning = "TotalEarning";    // garage cash
inline constexpr std::string_view Vehicle = "Vehicle";              // chosen vehicle, 1-based
inline constexpr std::string_view Texture = "texture";              // garage position shown, 0-based
inline constexpr std::string_view GameOver = "GameOver";            // string: "Crash" or "TimeUp"
inline constexpr std::string_view RateUs = "RateUs";
inline constexpr std::string_view ShowRateDialog = "ShowRateDialog";  // read with default 1
inline constexpr std::string_view AlreadyRated = "AlreadyRated";
inline constexpr std::string_view UnlockLevelAdd = "unlockleveladd";
inline constexpr std::string_view FirstVisit = "1";  // string: "20" once the level selection opened

/// "Vehicle1" .. "Vehicle8": owned flags of the garage positions.
inline constexpr std::string_view VehicleOwned[8] = {"Vehicle1", "Vehicle2", "Vehicle3", "Vehicle4",
                                                     "Vehicle5", "Vehicle6", "Vehicle7", "Vehicle8"};

inline constexpr int ShowRateDialogDefault = 1;

// --- The player's settings (the settings panel). All under "Settings.", a prefix no key of the
// game's own uses, so they never collide with saved progress. Ints; defaults in settings.h.
inline constexpr std::string_view SettingsMusicVolume = "Settings.MusicVolume";      // 0..100
inline constexpr std::string_view SettingsEffectsVolume = "Settings.EffectsVolume";  // 0..100
inline constexpr std::string_view SettingsVibration = "Settings.Vibration";          // 0 off, 1 on
inline constexpr std::string_view SettingsSteering = "Settings.Steering";            // 0 wheel, 1 arrows
inline constexpr std::string_view SettingsSensitivity = "Settings.SteeringSensitivity";  // percent, 50..200
inline constexpr std::string_view SettingsCameraView = "Settings.CameraView";        // view at start, 0..3
inline constexpr std::string_view SettingsKeys[] = {SettingsMusicVolume, SettingsEffectsVolume, SettingsVibration,
                                                    SettingsSteering,    SettingsSensitivity,   SettingsCameraView};

/// Values stored under GameOver.
inline constexpr std::string_view Crash = "Crash";
inline constexpr std::string_view TimeUp = "TimeUp";
inline constexpr std::string_view FirstVisitValue = "20";

// --- level flow -----------------------------------------------------------------------------
/// Written by the result screen's level-complete branch (lower-case u); nothing reads it.
inline constexpr std::string_view RateUsLowerCase = "Rateus";

}  // namespace game::keys
