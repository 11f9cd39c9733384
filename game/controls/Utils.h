#pragma once
// Reference-screen helpers: a coordinate of the 800 x 480 layout in pixels of the actual
// screen, and the back key (Escape on a desktop). Stateless.
namespace eng {
class Engine;
}

namespace game {

class Utils {
public:
    /// valX / 800 x 100 / 100 x W, left to right in 32-bit floats.
    static float getX(eng::Engine& e, float valX);
    /// valY / 480 x 100 / 100 x H.
    static float getY(eng::Engine& e, float valY);
    /// True on the frame the back key goes down.
    static bool isBackKeyPressed(eng::Engine& e);
};

}  // namespace game
