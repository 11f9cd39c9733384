#pragma once
// The first scene: shows the studio's splash for 3 seconds, then loads "Mainmenu" in the
// background. The bar (optional) fills over the wait, so the player sees it is on its way.
#include "engine/runtime/script.h"
#include "engine/ui/widgets.h"

namespace game {

class splash : public eng::Script {
public:
    static constexpr double kWait = 3;

    eng::Ref<eng::Slider> bar;

    void firstFrame() override;
    void tick() override;

    static void describe(eng::TypeBuilder<splash>& t);

private:
    eng::Sequence wait();
    double startedAt_ = 0;
};

}  // namespace game
