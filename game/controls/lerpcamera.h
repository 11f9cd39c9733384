#pragma once
// Turns its camera from the orientation of `from` to that of `to` over the first seconds of the
// game: the fraction is the game time since launch (not since the scene loaded) times `speed`.
// Only the orientation changes.
#include "engine/runtime/script.h"

namespace game {

class lerpcamera : public eng::Script {
public:
    eng::Ref<eng::GameObject> from;
    eng::Ref<eng::GameObject> to;
    /// Fraction of the turn per second of game time.
    float speed = 0.1f;

    void tick() override;

    static void describe(eng::TypeBuilder<lerpcamera>& t);
};

}  // namespace game
