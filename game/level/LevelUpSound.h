#pragma once
// Plays a sound when anything enters its trigger volume.
#include "engine/runtime/script.h"

namespace eng {
class AudioSource;
}

namespace game {

class LevelUpSound : public eng::Script {
public:
    eng::Ref<eng::AudioSource> audioClip;

    void triggerEnter(eng::Collider& other) override;

    static void describe(eng::TypeBuilder<LevelUpSound>& t);
};

}  // namespace game
