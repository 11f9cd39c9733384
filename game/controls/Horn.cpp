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
    eng::OperationScope op("honk");
    const double now = time().realNow;
    if (lastHonk_ >= 0 && now - lastHonk_ < kBlastSeconds) return;
    lastHonk_ = now;
    ++honks;
    sound->playOneShot("horn");
}

void Horn::describe(eng::TypeBuilder<Horn>& t) {
    t.field("sound", &Horn::sound).field("honks", &Horn::honks);
    t.op("honk", &Horn::honk);
}

}  // namespace game
