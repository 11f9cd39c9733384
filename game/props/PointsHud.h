#pragma once
// The small score readout beside the fare total: shows the points the car's GetPoints has
// collected in this level, and nothing while the level has no GetPoints.
#include "engine/runtime/script.h"
#include "engine/ui/widgets.h"

namespace game {

class PointsHud : public eng::Script {
public:
    eng::Ref<eng::Text> label;

    void tick() override;

    static void describe(eng::TypeBuilder<PointsHud>& t);

private:
    int shown_ = -1;
};

}  // namespace game
