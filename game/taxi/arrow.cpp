/*
 * Turns the arrow by facing each active child in turn, so the last one wins.
 */
#include "game/taxi/arrow.h"

#include "game/state/contract.h"

namespace game {

void arrow::tick() {
    eng::GameObject* holder = circle.get();
    // The tick that looks the holder up does not turn the arrow.
    if (!holder) {
        circle = findWithTag(tags::Circle);
        return;
    }
    for (const eng::GameObject* c : holder->children())
        if (c->activeInHierarchy()) self().lookAt(c->position(), eng::axis::up);
}

void arrow::describe(eng::TypeBuilder<arrow>& t) { ENG_FIELDS(t, circle); }

}  // namespace game
