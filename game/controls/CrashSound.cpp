#include "game/controls/CrashSound.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr double kQuietAfter = 0.5;  // seconds: one crash, one sound, however many contacts it makes
}

void CrashSound::firstFrame() {
    if (!sound) sound = getComponent<eng::AudioSource>();
}

void CrashSound::contactBegin(const eng::Contact& contact) {
    if (std::abs(contact.relativeSpeed) < minimumSpeed) return;
    const double now = time().realNow;
    if (last_ >= 0 && now - last_ < kQuietAfter) return;
    last_ = now;
    ++crashes;
    // Harder crashes sound louder, up to full at three times the threshold.
    sound->playOneShot("crash", std::min(1.0f, std::abs(contact.relativeSpeed) / (3 * minimumSpeed)));
}

void CrashSound::describe(eng::TypeBuilder<CrashSound>& t) {
    ENG_FIELDS(t, sound, minimumSpeed, crashes);
}

}  // namespace game
