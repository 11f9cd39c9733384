#pragma once
// Frees a football that enters this object's trigger: its rigid body stops being kinematic, so
// physics moves it from then on. Only the player's car (tagged "Player") or an object with a
// non-kinematic rigid body of its own frees balls; a ball without a rigid body is left alone.
#include "engine/runtime/script.h"

namespace game {

class items : public eng::Script {
public:
    void triggerEnter(eng::Collider& other) override;
};

/// Gives a "bottle" entering this object's trigger a rigid body of mass 3 (adding one when it
/// has none), so that the car knocks it over.
class bottlle : public eng::Script {
public:
    static constexpr float kBottleMass = 3;

    void triggerEnter(eng::Collider& other) override;
};

}  // namespace game
