#pragma once
// Fits its sprite, laid out for 800 x 480, to the screen's width once when it starts (see
// screen_fit.h), and locks the screen to landscape. Running it twice would stretch twice; a
// later change of screen size is not followed.
#include "engine/runtime/script.h"

namespace game {

class Multires : public eng::Script {
public:
    void firstFrame() override;

    static void describe(eng::TypeBuilder<Multires>& t);

private:
    float x = 0;  // the reference size, set when it starts; the formula has it built in
    float y = 0;
};

}  // namespace game
