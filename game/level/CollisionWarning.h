#pragma once
// On the car: a proximity warning. Every frame four rays (ahead, behind, right, left of the car)
// look for colliders on the warning layer 10; any hit plays the warning sound unless it is
// already playing.
#include "engine/runtime/script.h"

namespace eng {
class AudioSource;
}

namespace game {

class CollisionWarning : public eng::Script {
public:
    eng::Ref<eng::AudioSource> warningSound;
    /// Ray lengths, metres.
    float forward = 3;
    float backward = 3;
    float right = 2;
    float left = 2;

    void created() override;
    void tick() override;

    static void describe(eng::TypeBuilder<CollisionWarning>& t);

private:
    int layerMask = 0;
    eng::RaycastHit hit;
};

}  // namespace game
