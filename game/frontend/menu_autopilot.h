#pragma once
// The whole game by itself (`taxi --autopilot` with no --scene): it waits out the splash, taps
// through the tap-to-play panel and the main menu as a player would (real pointer taps on the
// buttons), pans the level row with a finger if the highest unlocked level is not on screen,
// taps it, and in the level hands over to the level driver. The run is finished when the
// level driver is.
#include <cstdint>

#include "engine/core/math.h"

namespace eng {
class Engine;
class Scene;
class Button;
}  // namespace eng

namespace game {

class RunAutopilot {
public:
    /// Seconds between two menu actions, so that each one can be seen.
    static constexpr double kPause = 0.6;
    /// Taps on a level that will not load before the autopilot gives up.
    static constexpr int kLevelTries = 3;

    /// False (logged) when the first scene is neither the front end nor a drivable level.
    bool start(eng::Engine& engine);
    /// From the runner's before-frame hook: feeds this frame's taps and drags.
    void beforeFrame(eng::Engine& engine);
    bool finished(eng::Engine& engine) const;
    /// True when it stopped without reaching a level's end (a level that will not open).
    bool failed() const { return gaveUp_; }

private:
    void menus(eng::Engine& engine);
    bool tap(eng::Engine& engine, const eng::Button* b);
    void drag(eng::Engine& engine, eng::Vec2 from, float dx);

    const eng::Scene* seen_ = nullptr;
    double nextAction_ = 0;
    bool releasePending_ = false;
    eng::Vec2 releaseAt_{0};
    int dragStep_ = 0;  // 0 none; 1..3 moving; then ended
    eng::Vec2 dragAt_{0};
    float dragDx_ = 0;
    int levelTaps_ = 0;
    bool gaveUp_ = false;
    bool inLevel_ = false;
};

}  // namespace game
