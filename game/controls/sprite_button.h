#pragma once
// The pressed look shared by the sprite buttons (BtnScript through the scene's main camera,
// HudBtnScript through its own): a press that lands first on the button's own object shows the
// pressed picture; any release anywhere shows the normal one again.
#include <string>

#include "engine/runtime/script.h"
#include "engine/physics/physics.h"

namespace eng {
class Camera;
}

namespace game {

/// The ray from `camera` through a screen point (pixels, y up), within the camera's viewport.
eng::Ray cameraRay(const eng::Camera& camera, glm::ivec2 screen, eng::Vec2 point);

/// One frame of a sprite button on `self`: casts `myRay` through the primary pointer into
/// `hit` and swaps the picture of the object's SpriteRenderer. Without a camera nothing is
/// cast, but a release still resets the picture.
void spriteButtonFrame(eng::Script& self, const eng::Camera* camera, const std::string& normalBtnSprite,
                       const std::string& pressBtnSprite, eng::RaycastHit& hit, eng::Ray& myRay);

eng::Json saveRay(const eng::Ray& r);
eng::Json saveHitOf(const eng::RaycastHit& h);

}  // namespace game
