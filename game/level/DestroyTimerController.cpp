/*
 * Sums frame times and destroys its own object once the sum reaches destroyAfter, equality
 * included.
 */
#include "game/level/DestroyTimerController.h"

namespace game {

void DestroyTimerController::tick() {
    timer += deltaTime();
    if (!(destroyAfter > timer)) destroy(self());
}

void DestroyTimerController::describe(eng::TypeBuilder<DestroyTimerController>& t) {
    ENG_FIELDS(t, destroyAfter, timer);
}

}  // namespace game
