/*
 * Runs the shared fitToScreen once at start, after setting the reference size.
 */
#include "game/controls/MultiresolutionObject.h"

#include "game/controls/screen_fit.h"

namespace game {

void MultiresolutionObject::firstFrame() {
    x = 800;
    y = 480;
    fitToScreen(*this);
}

void MultiresolutionObject::MultiScaleX(eng::GameObject& obj) {
    // The method is static, so the screen size is reached through obj's own scene.
    stretchPosition(obj, obj.scene().engine().platform().screenSize());
}

void MultiresolutionObject::describe(eng::TypeBuilder<MultiresolutionObject>& t) {
    t.field("x", &MultiresolutionObject::x).field("y", &MultiresolutionObject::y);
}

}  // namespace game
