#include "game/state/settings.h"

#include <algorithm>

#include "engine/audio/audio_backend.h"
#include "game/state/keys.h"

namespace game {

Settings Settings::load(eng::PrefStore& prefs) {
    const Settings d;
    Settings s;
    s.musicVolume = std::clamp(prefs.getInt(keys::SettingsMusicVolume, d.musicVolume), 0, 100);
    s.effectsVolume = std::clamp(prefs.getInt(keys::SettingsEffectsVolume, d.effectsVolume), 0, 100);
    s.vibration = prefs.getInt(keys::SettingsVibration, d.vibration ? 1 : 0) != 0;
    s.steering = prefs.getInt(keys::SettingsSteering, static_cast<int>(d.steering)) == 1 ? Steering::Arrows : Steering::Wheel;
    s.sensitivity = std::clamp(prefs.getInt(keys::SettingsSensitivity, d.sensitivity), 50, 200);
    s.cameraView = std::clamp(prefs.getInt(keys::SettingsCameraView, d.cameraView), 0, kCameraViews - 1);
    return s;
}

void Settings::save(eng::PrefStore& prefs) const {
    prefs.setInt(keys::SettingsMusicVolume, musicVolume);
    prefs.setInt(keys::SettingsEffectsVolume, effectsVolume);
    prefs.setInt(keys::SettingsVibration, vibration ? 1 : 0);
    prefs.setInt(keys::SettingsSteering, static_cast<int>(steering));
    prefs.setInt(keys::SettingsSensitivity, sensitivity);
    prefs.setInt(keys::SettingsCameraView, cameraView);
}

void Settings::apply(eng::Engine& engine) const {
    if (eng::AudioBackend* audio = engine.audio()) {
        audio->setGroupVolume(eng::SoundGroup::Music, static_cast<float>(musicVolume) / 100);
        audio->setGroupVolume(eng::SoundGroup::Effects, static_cast<float>(effectsVolume) / 100);
    }
    engine.platform().setVibrationAllowed(vibration);
}

}  // namespace game
