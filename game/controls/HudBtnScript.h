#pragma once
// BtnScript seen through the HUD's own camera (`hudCamera`), for buttons drawn by a second
// camera over the scene: the pointer ray runs through that camera, whatever the main one sees.
#include "engine/runtime/script.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"

namespace game {

class HudBtnScript : public eng::Script {
public:
    eng::Ref<eng::Camera> hudCamera{nullptr, "hudCamera"};
    std::string normalBtnSprite;
    std::string pressBtnSprite;
    eng::RaycastHit hit;
    eng::Ray myRay;

    void tick() override;

    static void describe(eng::TypeBuilder<HudBtnScript>& t);

private:
    bool warned_ = false;  // a missing camera is said once, not every frame
};

}  // namespace game
