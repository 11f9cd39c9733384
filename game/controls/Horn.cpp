/*
 * Plays the horn clip on a key press or a call to honk(), dropping calls that come too soon.
 */
#include "game/controls/Horn.h"

namespace game {

namespace {
constexpr double kBlastSeconds = 0.7;  // the horn clip's length: no blast over a blast
}

void Horn::firstFrame() {
    if (!sound) sound = getComponent<eng::AudioSource>();
}

void Horn::tick() {
    if (input().keyDown(eng::Key::H)) honk();
}

void Horn::honk() {
    eng::OperationScope op;
    const double now = time().realNow;
    // A negative lastHonk_ means no blast yet; a call 0.5 s after the last one is dropped and not
    // counted.
    if (lastHonk_ >= 0 && now - lastHonk_ < kBlastSeconds) return;
    lastHonk_ = now;
    ++honks;
    sound->playOneShot("horn");
}

void Horn::describe(eng::TypeBuilder<Horn>& t) {
    ENG_FIELDS(t, sound, honks);
    ENG_OPS(t, honk);
}

}  // namespace game
