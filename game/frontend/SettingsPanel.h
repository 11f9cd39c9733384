#pragma once
// The settings panel, opened from the main menu and from the pause panel: music and effects
// volume (sliders, 0..100), vibration on or off, steering by wheel or arrows and its
// sensitivity, and the camera view a level starts with. Every change is saved at once and the
// sound and vibration follow it at once; steering and the camera view count from the next level.
#include "engine/audio/audio_source.h"
#include "engine/runtime/script.h"
#include "engine/ui/widgets.h"
#include "game/state/settings.h"

namespace game {

class SettingsPanel : public eng::Script {
public:
    /// The panel shown by `open` and hidden by `close`; this object when not set.
    eng::Ref<eng::GameObject> panel;
    eng::Ref<eng::Slider> musicSlider;
    eng::Ref<eng::Slider> effectsSlider;
    eng::Ref<eng::Slider> sensitivitySlider;
    eng::Ref<eng::Button> vibrationButton;
    eng::Ref<eng::Button> steeringButton;
    eng::Ref<eng::Button> cameraButton;
    /// A click for the toggles (optional).
    eng::Ref<eng::AudioSource> clickSound;

    void firstFrame() override;
    void open();
    void close();
    void setMusic(float percent);
    void setEffects(float percent);
    void setSensitivity(float percent);
    void toggleVibration();
    void toggleSteering();
    void nextCameraView();

    const Settings& settings() const { return settings_; }
    /// The toggles' words: "Vibration: On", "Steering: Wheel", "Camera: Near".
    static std::string vibrationLabel(bool on);
    static std::string steeringLabel(Settings::Steering s);
    static std::string cameraLabel(int view);

    static void describe(eng::TypeBuilder<SettingsPanel>& t);

private:
    void changed();
    void show();
    Settings settings_;
    bool showing_ = false;  // widgets being set from the settings: their bindings must not save
};

}  // namespace game
