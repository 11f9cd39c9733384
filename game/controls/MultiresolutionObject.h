#pragma once
// Multires with its reference size public (overwritten with 800 x 480 when it starts, so scene
// values have no effect), and the horizontal position stretch on its own for any object.
#include "engine/runtime/script.h"

namespace game {

class MultiresolutionObject : public eng::Script {
public:
    float x = 800;
    float y = 480;

    void firstFrame() override;
    /// The horizontal position stretch alone, applied to `obj` (the current screen's factor).
    static void MultiScaleX(eng::GameObject& obj);

    static void describe(eng::TypeBuilder<MultiresolutionObject>& t);
};

}  // namespace game
