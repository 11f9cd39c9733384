#pragma once
// A trigger script that only remembers the level number it was started in.
#include "engine/runtime/script.h"

namespace game {

class PlayerTriggerController : public eng::Script {
public:
    eng::Ref<eng::GameObject> gameover;

    void firstFrame() override;

    static void describe(eng::TypeBuilder<PlayerTriggerController>& t);

private:
    int levelPrefs = 0;
    int count = 0;
};

}  // namespace game
