#pragma once
// The sound of the taxi hitting something: on the taxi, a thump and glass when it runs into an
// obstacle, a wall or a car hard enough to feel. Quiet knocks stay quiet.
#include "engine/audio/audio_source.h"
#include "engine/runtime/script.h"

namespace game {

class CrashSound : public eng::Script {
public:
    /// Plays "crash"; the first AudioSource on this object when not set.
    eng::Ref<eng::AudioSource> sound;
    /// Slowest closing speed that sounds, metres a second.
    float minimumSpeed = 2.5f;
    int crashes = 0;

    void firstFrame() override;
    void contactBegin(const eng::Contact& contact) override;

    static void describe(eng::TypeBuilder<CrashSound>& t);

private:
    double last_ = -1;
};

}  // namespace game
