#pragma once
// The taxi's horn: the H key or the HUD's horn button (bound to `honk`). One blast at a time.
#include "engine/audio/audio_source.h"
#include "engine/runtime/script.h"

namespace game {

class Horn : public eng::Script {
public:
    /// Plays "horn"; the first AudioSource on this object when not set.
    eng::Ref<eng::AudioSource> sound;
    int honks = 0;

    void firstFrame() override;
    void tick() override;
    void honk();

    static void describe(eng::TypeBuilder<Horn>& t);

private:
    double lastHonk_ = -1;
};

}  // namespace game
