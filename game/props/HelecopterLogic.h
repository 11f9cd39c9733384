#pragma once
// The helicopter intro. On its first frame the gameplay camera and the on-screen controls go
// off, so the helicopter camera the scene starts with is the one in use. Each trigger entry
// starts a 24-second chain: a fade in at 3 s (the helicopter camera goes), a fade out at 6 s,
// then at 8 s the helicopter falls silent and the presentation camera shows four captions one
// after another; at 24 s the gameplay camera and the controls come back. Chains started by
// several entries run side by side, each doing every step.
#include "engine/runtime/script.h"

namespace game {

class HelecopterLogic : public eng::Script {
public:
    eng::Ref<eng::GameObject> maincam;
    eng::Ref<eng::GameObject> helecam;
    eng::Ref<eng::GameObject> fadeinimage;
    eng::Ref<eng::GameObject> fadeoutimage;
    eng::Ref<eng::GameObject> camerashow;
    eng::Ref<eng::GameObject> controols;
    eng::Ref<eng::GameObject> hele;
    eng::Ref<eng::GameObject> text1;
    eng::Ref<eng::GameObject> text2;
    eng::Ref<eng::GameObject> text3;
    eng::Ref<eng::GameObject> text4;

    void firstFrame() override;
    void triggerEnter(eng::Collider& other) override;

    static void describe(eng::TypeBuilder<HelecopterLogic>& t);

private:
    eng::Sequence wait();
    eng::Sequence wait1();
    eng::Sequence wait2();
    eng::Sequence wait3();
    eng::Sequence wait4();
    eng::Sequence wait5();
    eng::Sequence wait6();
};

/// Spins its object about the local Y axis by `speed` degrees every frame (the main rotor),
/// at any time scale.
class Helefan : public eng::Script {
public:
    float speed = 5;
    void tick() override;
    static void describe(eng::TypeBuilder<Helefan>& t);
};

/// Spins its object about the local Z axis by `speed` degrees every frame (the tail rotor), at
/// any time scale.
class HeleSmallFan : public eng::Script {
public:
    float speed = 5;
    void tick() override;
    static void describe(eng::TypeBuilder<HeleSmallFan>& t);
};

/// Spins its object about the chosen local axes at `speed` degrees per second of game time:
/// X, then Y, then Z, each turn applied in turn.
class ObjectRotation : public eng::Script {
public:
    float speed = 0;
    bool x = false;
    bool y = false;
    bool z = false;
    void tick() override;
    static void describe(eng::TypeBuilder<ObjectRotation>& t);
};

}  // namespace game
