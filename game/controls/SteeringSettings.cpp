/*
 * Loads the saved settings once, on the first frame, and walks all objects of the scene to push
 * the sensitivity and the wheel-or-arrows choice into the steering components it finds.
 */
#include "game/controls/SteeringSettings.h"

#include "engine/vehicle/player_car_input.h"
#include "engine/vehicle/touch_drive_controls.h"
#include "game/controls/Rotation.h"
#include "game/state/settings.h"

namespace game {

void SteeringSettings::firstFrame() {
    const Settings s = Settings::load(prefs());
    // The setting is a percentage: 150 becomes a factor of 1.5.
    const float speed = static_cast<float>(s.sensitivity) / 100;
    const bool arrows = s.steering == Settings::Steering::Arrows;
    for (eng::GameObject* o : scene().allObjects()) {
        for (Rotation* wheel : o->getComponents<Rotation>()) {
            wheel->sensitivity = speed;
            // The wheel was created already (it chose the vehicle); it only stops steering.
            if (arrows) wheel->setEnabled(false);
        }
        for (eng::TouchDriveControls* pad : o->getComponents<eng::TouchDriveControls>()) {
            // Multiplied rather than assigned, so each pad keeps its own speed as the base; a
            // second run would scale it twice.
            pad->steerSpeed *= speed;
            if (!arrows) continue;
            for (eng::Button* b : {pad->left.get(), pad->right.get()})
                if (b) b->gameObject().setActive(true);
        }
        for (eng::PlayerCarInput* keys : o->getComponents<eng::PlayerCarInput>()) keys->steerSpeed *= speed;
    }
}

}  // namespace game
