#pragma once
// The route arrow: every frame it turns to face the active route circle under the holder tagged
// "circle" (the last active child in child order decides). It finds the holder by its tag when
// none is set, and keeps its last direction while no circle is active.
#include "engine/runtime/script.h"

namespace game {

class arrow : public eng::Script {
public:
    eng::Ref<eng::GameObject> circle;

    void tick() override;

    static void describe(eng::TypeBuilder<arrow>& t);
};

}  // namespace game
