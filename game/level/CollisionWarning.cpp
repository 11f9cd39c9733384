/*
 * Casts four rays from the car's position each frame and starts the warning sound when one hits.
 */
#include "game/level/CollisionWarning.h"

#include "engine/audio/audio_source.h"
#include "game/state/contract.h"

namespace game {

void CollisionWarning::created() { layerMask = layers::WarningMask; }

void CollisionWarning::tick() {
    const eng::GameObject& car = self();
    const eng::Vec3 from = car.position();
    const eng::Vec3 directions[4] = {car.forward(), -car.forward(), car.right(), -car.right()};
    // Same order as the directions above, since one index picks both.
    const float lengths[4] = {forward, backward, right, left};
    for (int i = 0; i < 4; ++i) {
        if (!physics().raycast(from, directions[i], hit, lengths[i], static_cast<uint32_t>(layerMask))) continue;
        // (The editor draws the ray here; a build has nothing to draw it with.)
        if (!warningSound->isPlaying()) warningSound->play();
    }
}

void CollisionWarning::describe(eng::TypeBuilder<CollisionWarning>& t) {
    ENG_FIELDS(t, warningSound, layerMask, forward, backward, right, left);
}

}  // namespace game
