/*
 * Multiplies an object's local x scale and x position by the screen's aspect relative to 800 x
 * 480. The factor is applied to the current values, so fitting the same object twice would stretch
 * it twice.
 */
#include "game/controls/screen_fit.h"

#include "engine/runtime/script.h"
#include "engine/platform/platform.h"

namespace game {

float widthStretch(float W, float H) { return 1.0f * 480 / 800 * W / H; }

namespace {
// A height of zero would divide by zero, and a width of zero would flatten the object.
bool usable(glm::ivec2 s) { return s.x > 0 && s.y > 0; }
}  // namespace

bool stretchScale(eng::GameObject& o, glm::ivec2 screen) {
    if (!usable(screen)) return false;
    eng::Vec3 s = o.localScale();
    // On a 1000 x 500 screen a scale of 2 becomes 2 x 480 / 800 x 1000 / 500 = 2.4.
    s.x = s.x * 480 / 800 * static_cast<float>(screen.x) / static_cast<float>(screen.y);
    o.setLocalScale(s);
    return true;
}

bool stretchPosition(eng::GameObject& o, glm::ivec2 screen) {
    if (!usable(screen)) return false;
    eng::Vec3 p = o.localPosition();
    p.x = p.x * 480 / 800 * static_cast<float>(screen.x) / static_cast<float>(screen.y);
    o.setLocalPosition(p);
    return true;
}

/// The fitting both screen-fitting scripts do when they start.
void fitToScreen(eng::Script& s) {
    eng::Platform& p = s.platform();
    const glm::ivec2 screen = p.screenSize();
    p.setOrientation(eng::Orientation::LandscapeLeft);
    if (!stretchScale(s.self(), screen) || !stretchPosition(s.self(), screen))
        eng::log().warn("controls", "{} on \"{}\": a screen of {}x{} pixels has no width to fit; left as laid out",
                        s.type().name, s.self().path(), screen.x, screen.y);
}

}  // namespace game
