#pragma once
// The one struct every driver of a car writes: the keyboard and gamepad, on-screen pedals and
// arrows, a steering wheel, the autopilot, scripted input. The car reads it at each physics step.
#include <algorithm>
#include <cmath>

namespace eng {

struct CarControl {
    float steer = 0;     // -1 full left .. 1 full right
    float throttle = 0;  // 0..1, forward
    float brake = 0;     // 0..1; braking while stopped reverses
    bool handbrake = false;
};

/// Two drivers at once: the larger steering magnitude wins (the first on a tie), the harder
/// pedal, either handbrake.
inline CarControl combine(const CarControl& a, const CarControl& b) {
    CarControl c;
    c.steer = std::fabs(b.steer) > std::fabs(a.steer) ? b.steer : a.steer;
    c.throttle = std::max(a.throttle, b.throttle);
    c.brake = std::max(a.brake, b.brake);
    c.handbrake = a.handbrake || b.handbrake;
    return c;
}

/// Digital steering (keys, on-screen arrows) eased in and out: `steer` moves towards `target`
/// at `speed` a second, back towards the centre at `returnSpeed`. Returns the new steering.
inline float easeSteer(float steer, float target, float speed, float returnSpeed, float dt) {
    target = std::clamp(target, -1.0f, 1.0f);
    const bool returning = std::fabs(target) < std::fabs(steer) || target * steer < 0;
    const float rate = (returning ? returnSpeed : speed) * dt;
    return steer + std::clamp(target - steer, -rate, rate);
}

}  // namespace eng
