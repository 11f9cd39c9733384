#pragma once
// On an obstacle: once the car's camera target touches it, `MeshBody` blinks between the warning
// colour and its own look every 0.1 s until the obstacle goes (the obstacle's own renderer turns
// red for good). Every further touch starts one more blink chain beside the running ones. The
// camera target may be a trigger shell around the car, so a trigger entry counts as a touch.
#include "engine/runtime/script.h"
#include "engine/render/components.h"

namespace game {

class GameOver : public eng::Script {
public:
    static constexpr float kBlink = 0.1f;

    eng::Ref<eng::MeshRenderer> MeshBody;
    eng::Material redcolor;
    eng::Material OriginalMat;

    void contactBegin(const eng::Contact& contact) override;
    void triggerEnter(eng::Collider& other) override;

    static void describe(eng::TypeBuilder<GameOver>& t);

private:
    void touched(const eng::GameObject& other);
    eng::Sequence changecolor();
    eng::Sequence RepeatColor();
};

}  // namespace game
