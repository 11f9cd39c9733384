/*
 * Turns drag input into yaw x and pitch y, builds a pose from them and moves the camera part of
 * the way there each tick. The relay's listeners set and clear isDrag, while tick() reads the
 * mouse axes itself.
 */
#include "game/controls/MouseOrbitScript.h"

#include <algorithm>

#include "engine/ui/widgets.h"
#include "game/state/contract.h"

namespace game {

void OrbitCamera::firstFrame() {
    const eng::Vec3 angles = self().eulerAngles();  // each in [0, 360)
    // Starts from the scene's own yaw, so the first tick does not swing the camera round to 0.
    x = angles.y;
    y = angles.x;
    HandleDragEvent();
    if (eng::RigidBody* body = self().getComponent<eng::RigidBody>().get())
        body->setConstraints(body->constraints() | eng::kFreezeRotation);
    engine().setTimeScale(1);
}

void OrbitCamera::HandleDragEvent() {
    eng::PointerDragRelay* relay = scene().findObjectOfType<eng::PointerDragRelay>().get();
    if (!relay) return;  // no drag input in this scene: the camera holds its pose
    relay->addDragListener([this](const eng::PointerDrag&) { OnPointerDrag(); }, this);
    relay->addEndDragListener([this](const eng::PointerDrag&) { OnEndDrag(); }, this);
}

void OrbitCamera::OnPointerDrag() {
    eng::log().info("camera", "Drag");
    isDrag = true;
}

void OrbitCamera::OnEndDrag() { isDrag = false; }

float OrbitCamera::ClampAngle(float angle, float min, float max) {
    // Takes off one turn at most: 400 becomes 40 before the limits apply.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

void OrbitCamera::tick() {
    if (isDrag) {
        x += input().axis(axes::MouseX) * xSpeed * kDragStep;
        y -= input().axis(axes::MouseY) * ySpeed * kDragStep;
    }
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    rotation = eng::euler(y, x, 0);
    // Backs off from the target by distance along the rotated z axis.
    position = rotation * eng::Vec3(0, 0, -distance) + target->position();
    // With lerpSpeed 15 and a frame of 1/60 s, t is 0.25: a quarter of the remaining way.
    const float t = lerpSpeed * deltaTime();
    self().setRotation(eng::nlerp(self().rotation(), rotation, t));
    self().setPosition(eng::lerp(self().position(), position, t));
}

}  // namespace game
