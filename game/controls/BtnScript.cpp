/*
 * Looks up the tagged main camera on each tick and passes it, with the button's own sprites, hit
 * and ray, to spriteButtonFrame, which HudBtnScript shares.
 */
#include "game/controls/BtnScript.h"

#include "engine/render/components.h"
#include "game/controls/sprite_button.h"
#include "game/state/contract.h"

namespace game {

void BtnScript::tick() {
    const eng::GameObject* main = findWithTag(tags::MainCamera).get();
    const eng::Camera* camera = main ? main->getComponent<eng::Camera>().get() : nullptr;
    if (!camera && !warned_) eng::log().error("controls", "BtnScript on \"{}\": no main camera to cast the pointer through", self().path());
    // Follows the camera's absence, so the error is logged again when a camera has come back and
    // gone once more.
    warned_ = !camera;
    spriteButtonFrame(*this, camera, normalBtnSprite, pressBtnSprite, hit, myRay);
}

void BtnScript::describe(eng::TypeBuilder<BtnScript>& t) {
    t.field("normalBtnSprite", &BtnScript::normalBtnSprite).field("pressBtnSprite", &BtnScript::pressBtnSprite);
    // hit and myRay can be written out, but loading either one throws.
    t.custom("hit", "raycast hit", [](const BtnScript& b) { return saveHitOf(b.hit); },
             [](BtnScript&, const eng::Json&, eng::FieldLoader&) { throw eng::FieldError("hit is set by the pointer ray"); });
    t.custom("myRay", "ray", [](const BtnScript& b) { return saveRay(b.myRay); },
             [](BtnScript&, const eng::Json&, eng::FieldLoader&) { throw eng::FieldError("myRay is set by the pointer"); });
}

}  // namespace game
