#pragma once
// Starts the level on the camera view the player chose in the settings: the level manager
// opens on its first view, and this steps its view switch on to the chosen one in the level's
// first frame of ticks (after every script's first frame, the manager's included).
#include "engine/runtime/script.h"

namespace game {

class StartCameraView : public eng::Script {
public:
    void tick() override;

    static void describe(eng::TypeBuilder<StartCameraView>&) {}

private:
    bool done_ = false;
};

}  // namespace game
