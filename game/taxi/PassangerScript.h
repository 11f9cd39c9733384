#pragma once
// A decorative figure that loops its walk clip while `animationPlay` is on.
#include "engine/runtime/script.h"

namespace game {

class PassangerScript : public eng::Script {
public:
    bool animationPlay = false;

    void firstFrame() override;
    void tick() override;

    static void describe(eng::TypeBuilder<PassangerScript>& t);
};

}  // namespace game
