#pragma once
// The on-screen steering wheel in the lower left. A finger that presses inside its catch area
// and drags around the wheel's centre turns it; when the finger lifts it springs back to
// straight ahead a fixed step per frame (a step that grows with the screen width). Its angle
// `total` (degrees, positive clockwise, held within +-270) steers the chosen vehicle: full lock
// at +-270, with no dead zone (see steering()).
//
// Two input paths, picked by the platform code when the wheel starts:
//   - device (phones, and the desktop build, whose mouse arrives as touch 0): touches that press
//     or move inside the catch area work the wheel;
//   - editor (the development editor on a desktop): the mouse anywhere and the "Horizontal"
//     axis; a held key turns the wheel 8 degrees a frame and never springs it back.
//
// When it is created the wheel also picks the vehicle in play from the saved "Vehicle"
// (1..8 name the slots Vehicle1..Vehicle8; anything else keeps the scene's `Vehicle`) and
// switches the chosen one in: it takes the scene vehicle's place, name and references, and
// every other slot vehicle is switched off. That happens before any vehicle script starts, so
// the taxi job, the cameras and the HUD only ever see the vehicle that is driven.
#include "engine/runtime/script.h"
#include "engine/ui/immediate_gui.h"

namespace eng {
class CarController;
}

namespace game {

class DriveScript;

class Rotation : public eng::Script {
public:
    static constexpr float kMaxTurn = 270;
    static constexpr float kKeyTurnPerFrame = 8;
    static constexpr float kSpringBackPerWidth = 0.0175f;
    static constexpr int kSlots = 8;

    eng::Rect steeringRect;
    eng::Rect steeringRect2;
    std::string touchRectTexture = "steering_wheel";
    float stx = 0;
    float sty = 0;
    eng::Ref<DriveScript> driveScript;
    eng::Ref<eng::GameObject> Vehicle{nullptr, "Vehicle"};
    eng::Ref<eng::GameObject> Vehicle1{nullptr, "Vehicle1"};
    eng::Ref<eng::GameObject> Vehicle2{nullptr, "Vehicle2"};
    eng::Ref<eng::GameObject> Vehicle3{nullptr, "Vehicle3"};
    eng::Ref<eng::GameObject> Vehicle4{nullptr, "Vehicle4"};
    // The garage sells eight: a bought fifth to eighth vehicle is driven too.
    eng::Ref<eng::GameObject> Vehicle5{nullptr, "Vehicle5"};
    eng::Ref<eng::GameObject> Vehicle6{nullptr, "Vehicle6"};
    eng::Ref<eng::GameObject> Vehicle7{nullptr, "Vehicle7"};
    eng::Ref<eng::GameObject> Vehicle8{nullptr, "Vehicle8"};
    eng::Vec2 p1{0};
    float angle2 = 0;
    float angle1 = 0;
    float total = 0;
    float prevtotal = 0;
    bool isMouseUp = false;
    bool isPaused = false;
    int Platform = 0;
    int steeringTouchPoint = 0;
    /// The player's steering speed setting: 1 gives full lock at kMaxTurn, 2 at half of it.
    float sensitivity = 1;

    Rotation();

    void created() override;
    void firstFrame() override;
    void tick() override;
    void gui() override;
    void disabled() override;

    void Pause(bool val) { isPaused = val; }
    /// A screen-space point (y up) inside the catch area.
    bool isInBounds(eng::Vec2 p) const;
    void OnDown(eng::Vec2 t);
    void OnDrag(eng::Vec2 t);
    void OnUp();
    /// Direction from a to b in degrees, (-180, 180], 0 pointing right, counter-clockwise positive.
    static float GetAngleOfLineBetweenTwoPoints(eng::Vec2 a, eng::Vec2 b);
    /// How much one drag step turns the wheel, from the previous and the newest finger angle:
    /// whole degrees only, and nothing when the two lie on different sides of 0 (the wrap at
    /// +-180 and the band between -1 and +1 degree).
    static float turnBetween(float previousAngle, float newestAngle);
    /// The spring-back of one frame at screen width `width`; `returning` clears once it is back.
    static float springBack(float total, float width, bool& returning);

    /// The steering input the wheel asks for: -1 full left .. 1 full right.
    float steering() const { return total / kMaxTurn * sensitivity; }
    /// The wheel's centre in screen space (y up).
    eng::Vec2 centre() const;
    bool editorPath() const;
    /// Lays the wheel out for a screen of `size` pixels (a degenerate size keeps the last layout).
    void layout(glm::ivec2 size);

    static void describe(eng::TypeBuilder<Rotation>& t);

private:
    void release();
    void devicePath();
    void editorInput();
    eng::Ref<eng::GameObject>* slot(int n);
    void pickVehicle();
    void switchIn(eng::GameObject& chosen);
    void steerVehicle();

    eng::Ref<eng::CarController> car_;  // the chosen vehicle's
    glm::ivec2 laidOut_{0};
    float width_ = 0;   // screen width of the layout (the spring-back step follows it)
    float height_ = 0;
    bool warnedSize_ = false;
};

}  // namespace game
