/*
 * Sets the 800 x 480 reference size, then runs fitToScreen on itself.
 */
#include "game/controls/Multires.h"

#include "game/controls/screen_fit.h"

namespace game {

void Multires::firstFrame() {
    x = 800;
    y = 480;
    fitToScreen(*this);
}

void Multires::describe(eng::TypeBuilder<Multires>& t) { (void)t; }

}  // namespace game
