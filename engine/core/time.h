#pragma once
// Frame time. The time step is scaled game time since the previous frame (0 at time scale 0);
// the time scale is global and survives scene loads.
#include <cstdint>

namespace eng {

struct Time {
    /// Scaled game time of this frame, seconds since launch.
    double now = 0;
    /// Unscaled seconds since launch.
    double realNow = 0;
    /// Scaled seconds since the previous frame.
    float deltaTime = 0;
    /// Unscaled seconds since the previous frame.
    float unscaledDeltaTime = 0;
    /// Game-time multiplier: 1 normal play, 0 pause, 0.2 and 0.01 slow motion.
    float timeScale = 1;
    uint64_t frame = 0;
};

}  // namespace eng
