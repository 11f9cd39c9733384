#pragma once
// The orbit camera: dragging on the scene's pointer-drag relay swings the camera round `target`
// (yaw unbounded) and tilts it between `yMinLimit` and `yMaxLimit`; the camera glides to the
// dragged pose at `lerpSpeed`. Its first frame sets the time scale back to 1, so a scene
// entered in slow motion or paused plays at normal speed.
//
// MouseOrbitScript and MouseOrbitScriptGamePlay are the same camera under two names; scenes
// pick either.
#include "engine/runtime/script.h"

namespace game {

class OrbitCamera : public eng::Script {
public:
    /// Drag gain per rendered frame (not scaled by the frame time).
    static constexpr float kDragStep = 0.02f;

    eng::Ref<eng::GameObject> target;
    float distance = 10;
    float lerpSpeed = 15;
    float xSpeed = 250;
    float ySpeed = 120;
    float yMinLimit = -20;
    float yMaxLimit = 80;
    bool isDrag = false;
    eng::Quat rotation{1, 0, 0, 0};
    eng::Vec3 position{0};
    float x = 0;
    float y = 0;

    void firstFrame() override;
    void tick() override;

    void HandleDragEvent();
    void OnPointerDrag();
    void OnEndDrag();
    static float ClampAngle(float angle, float min, float max);

    template <class T>
    static void describeOrbit(eng::TypeBuilder<T>& t);
};

class MouseOrbitScript : public OrbitCamera {
public:
    static void describe(eng::TypeBuilder<MouseOrbitScript>& t) { describeOrbit(t); }
};

class MouseOrbitScriptGamePlay : public OrbitCamera {
public:
    static void describe(eng::TypeBuilder<MouseOrbitScriptGamePlay>& t) { describeOrbit(t); }
};

template <class T>
void OrbitCamera::describeOrbit(eng::TypeBuilder<T>& t) {
    ENG_FIELDS(t, target, distance, lerpSpeed, xSpeed, ySpeed, yMinLimit, yMaxLimit, isDrag, rotation, position, x, y);
    ENG_OPS(t, HandleDragEvent);
}

}  // namespace game
