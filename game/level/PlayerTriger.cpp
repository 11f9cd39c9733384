/*
 * Reacts to what the car runs into: triggers are told apart by tag, and a solid contact ends the
 * level when the other object is a prop. Both endings slow the clock, freeze the car, switch on
 * the outside camera and set the enter flag, which makes afterTick turn that camera each frame.
 * After a crash the slowmotion sequence clears the flag, which stops the turning, and opens the
 * game-over panel.
 */
#include "game/level/PlayerTriger.h"

#include "engine/audio/audio_source.h"
#include "engine/vehicle/car_controller.h"
#include "game/level/FreeModeGameManager.h"
#include "game/state/contract.h"
#include "game/state/keys.h"

namespace game {

void PlayerTriger::firstFrame() { levelPrefs = prefs().getInt(keys::Level); }

void PlayerTriger::triggerEnter(eng::Collider& other) {
    const eng::GameObject& o = other.gameObject();
    if (o.compareTag(tags::CompletePoint)) finishPoint();
    if (o.compareTag(tags::SpeedUp)) setTopSpeed(kSpeedUp);
    if (o.compareTag(tags::SpeedDown)) setTopSpeed(kSpeedDown);
    beepbeep->setVolume(0);
}

void PlayerTriger::contactBegin(const eng::Contact& contact) {
    if (contact.other->compareTag(tags::Prop)) propCrash();
    beepbeep->setVolume(0);
}

void PlayerTriger::finishPoint() {
    eng::OperationScope op;
    engine().setTimeScale(kSlowMotion);
    FreeModeGameManager& manager = *FreeModeGameManager::instance;
    manager.LevelComplete();
    manager.showControls(false);
    enter = true;
    showOutsideCamera();
    freezeCar();
}

void PlayerTriger::propCrash() {
    eng::OperationScope op;
    enter = true;
    showOutsideCamera();
    engine().setTimeScale(kSlowMotion);
    freezeCar();
    FreeModeGameManager& manager = *FreeModeGameManager::instance;
    manager.showControls(false);
    manager.failed("crashed into a prop");
    startSequence(slowmotion());
    failSound->play();
}

eng::Sequence PlayerTriger::slowmotion() {
    co_await eng::waitSeconds(kCrashWait);
    enter = false;
    engine().setTimeScale(kSlowMotion);
    FreeModeGameManager& manager = *FreeModeGameManager::instance;
    manager.showPanel(manager.gameoverpanel, true);
}

void PlayerTriger::afterTick() {
    if (!enter) return;
    FreeModeGameManager* manager = FreeModeGameManager::instance.get();
    // The delta is scaled game time: at lerpSpeed 60 and a time scale of 0.2 the camera turns 12
    // degrees per real second.
    if (eng::GameObject* camera = manager ? manager->OutSideCamera.get() : nullptr)
        camera->rotate(eng::axis::up, lerpSpeed * deltaTime(), eng::Space::Self);
}

void PlayerTriger::setTopSpeed(float kmh) {
    eng::OperationScope op;
    eng::CarController* controller = car->getComponent<eng::CarController>().get();
    if (!controller) eng::throwMissing("car's CarController");
    controller->setTopSpeed(kmh);
}

void PlayerTriger::freezeCar() {
    eng::RigidBody* body = car->getComponent<eng::RigidBody>().get();
    if (!body) eng::throwMissing("car's RigidBody");
    // A kinematic body no longer answers to forces, so the car holds its place while the camera
    // turns.
    body->setKinematic(true);
}

void PlayerTriger::showOutsideCamera() {
    // The outside camera waits switched off; it shows the car from where the car stands now.
    FreeModeGameManager* manager = FreeModeGameManager::instance.get();
    eng::GameObject* camera = manager ? manager->OutSideCamera.get() : nullptr;
    // A camera that is already on stays where it was set down, so a second ending does not move it
    // to the car again.
    if (!camera || camera->activeSelf()) return;
    if (eng::GameObject* c = car.get()) camera->setPosition(c->position());
    camera->setActive(true);
}

void PlayerTriger::describe(eng::TypeBuilder<PlayerTriger>& t) {
    ENG_FIELDS(t, beepbeep, levelPrefs, enter, lerpSpeed, count, cameracar, car, failSound);
}

}  // namespace game
