#include "game/taxi/PassangerScript.h"

#include "game/state/contract.h"
#include "game/taxi/walker.h"

namespace game {

void PassangerScript::firstFrame() {
    walker::needClip(self(), clips::WalkAnimation).setSpeed(clips::WalkAnimation, clips::WalkAnimationSpeed);
}

void PassangerScript::tick() {
    if (!animationPlay) return;
    // A figure without its clip was reported when it started; it just stands.
    if (eng::Animation* a = walker::findClip(&self(), clips::WalkAnimation)) a->play(clips::WalkAnimation);
}

void PassangerScript::describe(eng::TypeBuilder<PassangerScript>& t) {
    ENG_FIELDS(t, animationPlay);
}

}  // namespace game
