#pragma once
// On the player's car: the finish point (slow motion, the car frozen, the outside camera turning,
// the completion reported to the level manager), the speed zones ("speedup" 160, "speeddown" 60
// km/h: the car's real top speed), and the prop crash that fails the level inside the level
// scene. The outside camera shows from the moment it starts turning, set down at the car.
#include "engine/runtime/script.h"

namespace eng {
class AudioSource;
}

namespace game {

class PlayerTriger : public eng::Script {
public:
    static constexpr float kSlowMotion = 0.2f;
    static constexpr float kSpeedUp = 160, kSpeedDown = 60;
    static constexpr float kCrashWait = 0.5f;

    /// Muted after the car's first trigger contact or collision.
    eng::Ref<eng::AudioSource> beepbeep;
    /// Degrees per second of scaled game time.
    float lerpSpeed = 60;
    eng::Ref<eng::GameObject> cameracar;
    /// The player's car: its rigid body and its controller.
    eng::Ref<eng::GameObject> car;
    eng::Ref<eng::AudioSource> failSound;

    void firstFrame() override;
    void triggerEnter(eng::Collider& other) override;
    void contactBegin(const eng::Contact& contact) override;
    void afterTick() override;

    bool turning() const { return enter; }

    static void describe(eng::TypeBuilder<PlayerTriger>& t);

private:
    eng::Sequence slowmotion();
    void finishPoint();
    void propCrash();
    void setTopSpeed(float kmh);
    void freezeCar();
    void showOutsideCamera();

    int levelPrefs = 0;
    bool enter = false;
    int count = 0;
};

}  // namespace game
