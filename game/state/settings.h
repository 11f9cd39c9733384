#pragma once
// The player's settings, kept in the preference store under the "Settings." keys (keys.h) and
// read back whole: music and effects volume, vibration, the steering mode and its sensitivity,
// the camera view a level starts with. Values out of range (an old or edited store) read as the
// nearest allowed one.
#include "engine/runtime/engine.h"

namespace game {

struct Settings {
    enum class Steering { Wheel = 0, Arrows = 1 };
    static constexpr int kCameraViews = 4;

    int musicVolume = 70;    // percent
    int effectsVolume = 100;  // percent
    bool vibration = true;
    Steering steering = Steering::Wheel;
    int sensitivity = 100;  // percent of the normal steering speed, 50..200
    // 0..kCameraViews-1, steps of the level's view cycle; the third view, low behind the taxi,
    // shows the road ahead where the level's opening view looks down on the roof.
    int cameraView = 2;

    static Settings load(eng::PrefStore& prefs);
    void save(eng::PrefStore& prefs) const;
    /// What the engine does with them at once: the two sound volumes and vibration.
    void apply(eng::Engine& engine) const;
};

}  // namespace game
