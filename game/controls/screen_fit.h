#pragma once
// Fitting a sprite laid out for the 800 x 480 reference screen to the actual screen's width:
// its horizontal scale and position grow by 0.6 x W / H (1 on a 5:3 screen, 1.2 on a 2:1 one);
// heights never change.
#include "engine/core/gameobject.h"

namespace eng {
class Script;
}

namespace game {

/// The stretch factor for a screen of W x H pixels, computed as the game does: x 480 / 800 x W / H.
float widthStretch(float W, float H);
/// Stretches the object's horizontal local scale and position; false (unchanged) for a screen
/// with no area, which has no aspect to fit.
bool stretchScale(eng::GameObject& o, glm::ivec2 screen);
bool stretchPosition(eng::GameObject& o, glm::ivec2 screen);
/// What the screen-fitting scripts do when they start: lock landscape, stretch scale and
/// position of their own object (a screen with no area: left as laid out, one warning).
void fitToScreen(eng::Script& s);

}  // namespace game
