/*
 * Runs the same spriteButtonFrame as BtnScript, but through the camera referenced by the hudCamera
 * field, so no tag lookup is needed.
 */
#include "game/controls/HudBtnScript.h"

#include "game/controls/sprite_button.h"

namespace game {

void HudBtnScript::tick() {
    if (!hudCamera && !warned_) eng::log().error("controls", "HudBtnScript on \"{}\": no hudCamera to cast the pointer through", self().path());
    // Cleared as soon as hudCamera is set, so losing it later is reported afresh.
    warned_ = !hudCamera;
    spriteButtonFrame(*this, hudCamera.get(), normalBtnSprite, pressBtnSprite, hit, myRay);
}

void HudBtnScript::describe(eng::TypeBuilder<HudBtnScript>& t) {
    t.field("hudCamera", &HudBtnScript::hudCamera);
    t.field("normalBtnSprite", &HudBtnScript::normalBtnSprite).field("pressBtnSprite", &HudBtnScript::pressBtnSprite);
    // Output only: the loaders of hit and myRay refuse a value from scene data.
    t.custom("hit", "raycast hit", [](const HudBtnScript& b) { return saveHitOf(b.hit); },
             [](HudBtnScript&, const eng::Json&, eng::FieldLoader&) { throw eng::FieldError("hit is set by the pointer ray"); });
    t.custom("myRay", "ray", [](const HudBtnScript& b) { return saveRay(b.myRay); },
             [](HudBtnScript&, const eng::Json&, eng::FieldLoader&) { throw eng::FieldError("myRay is set by the pointer"); });
}

}  // namespace game
