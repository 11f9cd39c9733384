#pragma once
// The taxi's speed on the HUD, "42 km/h", read from its car controller every frame.
#include "engine/runtime/script.h"
#include "engine/ui/widgets.h"

namespace game {

class Speedometer : public eng::Script {
public:
    /// The car; the object named "NewCar_Lighting" when not set.
    eng::Ref<eng::GameObject> car;
    eng::Ref<eng::Text> speedText;

    void firstFrame() override;
    void tick() override;

    static void describe(eng::TypeBuilder<Speedometer>& t);
};

}  // namespace game
