#pragma once
// A ring of lights around the held taxi on the screen. At a pickup it fills as the walkers close
// in on the doors (full when they are aboard); at a drop it fills over the two seconds until
// the taxi is let go. The player sees why the taxi stands and how long it will.
#include "engine/runtime/script.h"

namespace game {

class DriveScript;

class HoldRing : public eng::Script {
public:
    /// The taxi; the object named "NewCar_Lighting" when not set.
    eng::Ref<eng::GameObject> taxi;
    /// Radius on the screen, reference pixels.
    float radius = 78;

    void firstFrame() override;
    void tick() override;
    void gui() override;

    /// How full the ring is, 0..1; negative while the taxi is not held.
    float fill() const { return fill_; }

    static void describe(eng::TypeBuilder<HoldRing>& t);

private:
    float boardingProgress();
    bool held() const;

    float fill_ = -1;
    bool atPickup_ = false;
    double heldSince_ = 0;  // game time the hold began
    float startDistance_ = 0;
    bool wasHeld_ = false;
};

}  // namespace game
