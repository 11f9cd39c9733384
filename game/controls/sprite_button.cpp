/*
 * Turns the pointer position into a ray, casts it into the physics world and swaps a sprite's
 * picture on press and release. The caller owns the ray and the hit, and saveRay() and saveHitOf()
 * turn such values into JSON.
 */
#include "game/controls/sprite_button.h"

#include "engine/render/components.h"

namespace game {

eng::Ray cameraRay(const eng::Camera& camera, glm::ivec2 screen, eng::Vec2 point) {
    const eng::GameObject& o = camera.gameObject();
    const eng::Vec2 size(static_cast<float>(screen.x), static_cast<float>(screen.y));
    // The viewport is in fractions of the screen: with x 0.5 and width 0.5 on 800 pixels, origin
    // and extent are both 400, and a point at 600 becomes 200.
    const eng::Vec2 origin = eng::Vec2(camera.viewport.x, camera.viewport.y) * size;
    const eng::Vec2 extent = eng::Vec2(camera.viewport.z, camera.viewport.w) * size;
    return eng::screenPointToRay(o.position(), o.rotation(), camera.fieldOfView, extent, point - origin);
}

void spriteButtonFrame(eng::Script& self, const eng::Camera* camera, const std::string& normalBtnSprite,
                       const std::string& pressBtnSprite, eng::RaycastHit& hit, eng::Ray& myRay) {
    const eng::Input& in = self.input();
    bool hitSomething = false;
    const eng::Vec2 p = in.pointerPosition();
    // Without a finite pointer position nothing is cast, and hit and myRay keep what they held.
    if (camera && std::isfinite(p.x) && std::isfinite(p.y)) {
        myRay = cameraRay(*camera, self.platform().screenSize(), p);
        hitSomething = self.physics().raycast(myRay.origin, myRay.direction, hit);
    }
    auto sprite = self.getComponent<eng::SpriteRenderer>();
    if (hitSomething && in.pointerDown() && hit.object.get() == &self.self() && sprite) sprite->picture = pressBtnSprite;
    // Tested after the press, so a press and release within one frame end on the normal picture.
    if (in.pointerUp() && sprite) sprite->picture = normalBtnSprite;
}

eng::Json saveRay(const eng::Ray& r) {
    return {{"origin", {r.origin.x, r.origin.y, r.origin.z}}, {"direction", {r.direction.x, r.direction.y, r.direction.z}}};
}

eng::Json saveHitOf(const eng::RaycastHit& h) {
    const eng::GameObject* o = h.object.get();
    return {{"object", o ? eng::Json(o->path()) : eng::Json(nullptr)}, {"distance", h.distance}};
}

}  // namespace game
