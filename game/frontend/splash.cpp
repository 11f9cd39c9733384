/*
 * Runs two things off the same kWait: a sequence that waits and then starts loading the menu, and
 * a tick that fills the optional bar.
 */
#include "game/frontend/splash.h"

#include <algorithm>

#include "game/state/contract.h"

namespace game {

void splash::firstFrame() {
    startedAt_ = time().now;
    startSequence(wait());
}

void splash::tick() {
    eng::Slider* b = bar.get();
    if (!b) return;
    const float t = static_cast<float>(std::clamp((time().now - startedAt_) / kWait, 0.0, 1.0));
    // On a slider from 0 to 10, 1.5 of the 3 seconds gives 5.
    b->setValue(b->minValue + t * (b->maxValue - b->minValue), false);
}

eng::Sequence splash::wait() {
    co_await eng::waitSeconds(kWait);
    engine().loadSceneAsync(std::string(scenes::Mainmenu));
}

void splash::describe(eng::TypeBuilder<splash>& t) { ENG_FIELDS(t, bar); }

}  // namespace game
