/*
 * Sets the rotation afresh from the clock each frame; at speed 0.1 the turn is complete after 10
 * seconds.
 */
#include "game/controls/lerpcamera.h"

namespace game {

void lerpcamera::tick() {
    const float t = eng::clamp01(static_cast<float>(time().now) * speed);
    self().setRotation(eng::nlerp(from->rotation(), to->rotation(), t));
}

void lerpcamera::describe(eng::TypeBuilder<lerpcamera>& t) {
    ENG_FIELDS(t, from, to, speed);
}

}  // namespace game
