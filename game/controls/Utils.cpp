/*
 * Scales 800 x 480 layout coordinates to screen pixels, so that on a screen 1600 pixels wide an x
 * of 400 becomes 800.
 */
#include "game/controls/Utils.h"

#include "engine/runtime/engine.h"

namespace game {

float Utils::getX(eng::Engine& e, float valX) {
    return valX / 800 * 100 / 100 * static_cast<float>(e.platform().screenSize().x);
}

float Utils::getY(eng::Engine& e, float valY) {
    return valY / 480 * 100 / 100 * static_cast<float>(e.platform().screenSize().y);
}

bool Utils::isBackKeyPressed(eng::Engine& e) { return e.input().keyDown(eng::Key::Escape); }

}  // namespace game
