/*
 * Sends a dropped passenger off on foot: the first frame picks a target and starts the clip, ticks
 * move it, and a trigger contact or the lifetime ends it.
 */
#include "game/taxi/PassengerExitAI.h"

#include "game/state/contract.h"
#include "game/taxi/walker.h"

namespace game {

namespace {
constexpr float kCreatedSpeed = 1;
constexpr float kWalkSpeed = 2;
}  // namespace

void PassengerExitAI::created() {
    speed = kCreatedSpeed;
    targetTagName = tags::Hardle;
}

void PassengerExitAI::firstFrame() {
    // From here the walker moves at 2, not the 1 set in created.
    speed = kWalkSpeed;
    tempObj = findWithTag(tags::Hardle);
    target = &*tempObj;
    eng::Animation& walk = walker::needClip(walker::needFigure(self()), clips::Walk);
    walk.setSpeed(clips::Walk, clips::WalkSpeed);
    walk.play(clips::Walk);
}

void PassengerExitAI::tick() {
    if (const eng::GameObject* goal = target.get()) walker::step(self(), *goal, deltaTime(), speed);
    // Repeated each frame, but the first call sets the deadline; it runs without a goal too.
    destroy(self(), kLifetime);
}

void PassengerExitAI::triggerEnter(eng::Collider& other) {
    // Any object with this tag ends the walk, not just the target.
    if (!other.gameObject().compareTag(tags::Hardle)) return;
    self().setActive(false);
    // Switched off before its first frame, it would never schedule its own removal.
    destroy(self(), kLifetime);
}

void PassengerExitAI::describe(eng::TypeBuilder<PassengerExitAI>& t) {
    ENG_FIELDS(t, speed, targetTagName, target, tempObj);
}

}  // namespace game
