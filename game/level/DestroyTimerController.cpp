#include "game/level/DestroyTimerController.h"

namespace game {

void DestroyTimerController::tick() {
    timer += deltaTime();
    if (!(destroyAfter > timer)) destroy(self());
}

void DestroyTimerController::describe(eng::TypeBuilder<DestroyTimerController>& t) {
    t.field("destroyAfter", &DestroyTimerController::destroyAfter).field("timer", &DestroyTimerController::timer);
}

}  // namespace game
