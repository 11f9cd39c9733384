/*
 * Walks a waiting passenger to its door point in two stages: the first frame resolves the target
 * and the walk clip, then ticks idle until isBusArrive is set. Trigger contacts end the walk.
 */
#include "game/taxi/PassengerEnterAI.h"

#include "game/state/contract.h"
#include "game/taxi/DriveScript.h"
#include "game/taxi/HudCameraScript.h"
#include "game/taxi/walker.h"

namespace game {

namespace {
constexpr float kWalkSpeed = 2;
}

void PassengerEnterAI::firstFrame() {
    speed = kWalkSpeed;
    tempObj = findWithTag(targetTagName);
    target = &*tempObj;
    LevelPessenger = findWithTag(tags::Passengers);
    driveScript = target->parent()->getComponent<DriveScript>();
    // The start signal counts only from here on; one set earlier is cleared.
    isBusArrive = false;
    // Comes last: a missing figure or clip is reported with the target already set, so the walker
    // still moves.
    walker::needClip(walker::needFigure(self()), clips::Walk).setSpeed(clips::Walk, clips::WalkSpeed);
}

void PassengerEnterAI::tick() {
    if (!isBusArrive) return;
    const eng::GameObject* figure = self().child(children::WalkerFigure).get();
    if (eng::Animation* a = walker::findClip(figure, clips::Walk)) a->play(clips::Walk);
    if (const eng::GameObject* goal = target.get()) walker::step(self(), *goal, deltaTime(), speed);
}

void PassengerEnterAI::triggerEnter(eng::Collider& other) {
    eng::GameObject& entering = other.gameObject();
    // Only the walker's own door point switches it off, whatever other colliders it meets.
    if (&entering == tempObj.get()) self().setActive(false);
    if (entering.compareTag(tags::Vehicle)) LevelPessenger->setActive(false);
}

void PassengerEnterAI::setArrayFalseExcept(eng::Ref<eng::GameObject> group) {
    eng::OperationScope op;
    HudCameraScript::instance->setArrayFalseExcept(group);
}

void PassengerEnterAI::describe(eng::TypeBuilder<PassengerEnterAI>& t) {
    ENG_FIELDS(t, speed, targetTagName, isBusArrive, target, tempObj, driveScript, LevelPessenger);
    ENG_OPS(t, setArrayFalseExcept);
}

}  // namespace game
