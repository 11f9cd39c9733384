/*
 * Edits a private copy of the saved settings and keeps the widgets in step with it. A slider or
 * toggle handler alters one field of settings_ and calls changed(), which saves, applies to the
 * engine and redraws through show(). The showing_ flag breaks the loop that would arise if a
 * redraw set off those same handlers.
 */
#include "game/frontend/SettingsPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"

namespace game {

std::string SettingsPanel::vibrationLabel(bool on) { return on ? "Vibration: On" : "Vibration: Off"; }

std::string SettingsPanel::steeringLabel(Settings::Steering s) {
    return s == Settings::Steering::Wheel ? "Steering: Wheel" : "Steering: Arrows";
}

// Views count from 0 in the settings and from 1 on the button, so view 0 reads "Camera: View 1".
std::string SettingsPanel::cameraLabel(int view) { return "Camera: View " + std::to_string(view + 1); }

void SettingsPanel::firstFrame() {
    if (!panel) panel = &self();
    settings_ = Settings::load(prefs());
    show();
}

void SettingsPanel::open() {
    eng::OperationScope op;
    // Read again at each opening, so values saved elsewhere since the first frame are not shown
    // stale or written back by the next change.
    settings_ = Settings::load(prefs());
    show();
    panel->setActive(true);
}

void SettingsPanel::close() {
    eng::OperationScope op;
    panel->setActive(false);
}

/// Puts the settings on the widgets without their bindings saving them back.
void SettingsPanel::show() {
    showing_ = true;
    if (musicSlider) musicSlider->setValue(static_cast<float>(settings_.musicVolume), false);
    if (effectsSlider) effectsSlider->setValue(static_cast<float>(settings_.effectsVolume), false);
    if (sensitivitySlider) sensitivitySlider->setValue(static_cast<float>(settings_.sensitivity), false);
    if (vibrationButton) vibrationButton->label = vibrationLabel(settings_.vibration);
    if (steeringButton) steeringButton->label = steeringLabel(settings_.steering);
    if (cameraButton) cameraButton->label = cameraLabel(settings_.cameraView);
    showing_ = false;
}

void SettingsPanel::changed() {
    // A widget set by show() may call its handler; returning here stops it from saving and from
    // starting another redraw.
    if (showing_) return;
    settings_.save(prefs());
    settings_.apply(engine());
    // Redraws from the stored values, so a slider left at 49.6 moves to the rounded 50 and a
    // toggle gets its new label.
    show();
}

void SettingsPanel::setMusic(float percent) {
    eng::OperationScope op;
    // Clamped before rounding, so the stored whole number stays within 0 to 100; 72.5 is stored as
    // 73.
    settings_.musicVolume = static_cast<int>(std::lround(std::clamp(percent, 0.0f, 100.0f)));
    changed();
}

void SettingsPanel::setEffects(float percent) {
    eng::OperationScope op;
    settings_.effectsVolume = static_cast<int>(std::lround(std::clamp(percent, 0.0f, 100.0f)));
    changed();
    // Must follow changed(), which applies the new volume to the engine first.
    if (clickSound && !showing_) clickSound->playOneShot("click");  // hear the new level
}

void SettingsPanel::setSensitivity(float percent) {
    eng::OperationScope op;
    // Sensitivity has a floor of 50, unlike the volumes, which may go down to 0.
    settings_.sensitivity = static_cast<int>(std::lround(std::clamp(percent, 50.0f, 200.0f)));
    changed();
}

void SettingsPanel::toggleVibration() {
    eng::OperationScope op;
    settings_.vibration = !settings_.vibration;
    changed();
    if (settings_.vibration) platform().vibrate();  // feel that it is back
}

void SettingsPanel::toggleSteering() {
    eng::OperationScope op;
    settings_.steering = settings_.steering == Settings::Steering::Wheel ? Settings::Steering::Arrows : Settings::Steering::Wheel;
    changed();
}

void SettingsPanel::nextCameraView() {
    eng::OperationScope op;
    // The remainder wraps the last view back to view 0.
    settings_.cameraView = (settings_.cameraView + 1) % Settings::kCameraViews;
    changed();
}

void SettingsPanel::describe(eng::TypeBuilder<SettingsPanel>& t) {
    ENG_FIELDS(t, panel, musicSlider, effectsSlider, sensitivitySlider, vibrationButton, steeringButton, cameraButton,
               clickSound);
    ENG_OPS(t, open, close, setMusic, setEffects, setSensitivity, toggleVibration, toggleSteering, nextCameraView);
}

}  // namespace game
