#pragma once
// Removes its scene object once it has lived `destroyAfter` seconds of scaled game time: never
// while the game is paused, a hundred times later at the slow motion of 0.01.
#include "engine/runtime/script.h"

namespace game {

class DestroyTimerController : public eng::Script {
public:
    float destroyAfter = 2;

    void tick() override;

    static void describe(eng::TypeBuilder<DestroyTimerController>& t);

private:
    float timer = 0;
};

}  // namespace game
