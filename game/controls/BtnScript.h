#pragma once
// A sprite button's pressed look, seen through the scene's main camera: while the player
// presses on it the button shows pressBtnSprite, and every release shows normalBtnSprite. The
// button's action belongs to whatever handles the press.
#include "engine/runtime/script.h"
#include "engine/physics/physics.h"

namespace game {

class BtnScript : public eng::Script {
public:
    std::string normalBtnSprite;
    std::string pressBtnSprite;
    eng::RaycastHit hit;
    eng::Ray myRay;

    void tick() override;

    static void describe(eng::TypeBuilder<BtnScript>& t);

private:
    bool warned_ = false;  // a missing camera is said once, not every frame
};

}  // namespace game
