#pragma once
// The end-of-game screen, reached from the last level's complete panel. Its two buttons are
// objects in the 3D scene, hit by a ray from the main camera through the pointer; a button acts
// when the pointer is released over it, wherever the press began. The menu button reaches the
// main menu under whichever of its two names the scene list holds.
#include "engine/runtime/script.h"

namespace game {

class GameCompleted : public eng::Script {
public:
    eng::Ref<eng::GameObject> MainMenuButton;
    eng::Ref<eng::GameObject> moreGamesButton;

    void tick() override;

    static void describe(eng::TypeBuilder<GameCompleted>& t);

private:
    void buttonUpFunctions(const eng::RaycastHit& hit);
    eng::Sequence toMainMenu();

    eng::RaycastHit hit;
    eng::Ray myRay;
};

}  // namespace game
