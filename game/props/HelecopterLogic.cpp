/*
 * Runs the intro as a chain of timed steps, and holds three small scripts that spin objects. Each
 * step waits, switches objects on or off and then starts the next, so the waits add up: 3, 3, 2,
 * 5, 4, 3 and 4 make 24 seconds. Changing one wait moves every later step. The object references
 * are used without a null test, so the scene must set them all.
 */
#include "game/props/HelecopterLogic.h"

#include "engine/audio/audio_source.h"

namespace game {

namespace {
constexpr const char* kTag = "intro";
}

void HelecopterLogic::firstFrame() {
    // Both stay off until wait6 switches them back on, so the player has no controls on screen
    // until a trigger entry has run the whole chain.
    maincam->setActive(false);
    controols->setActive(false);
}

// The collider is not looked at, so whatever enters the trigger starts a chain.
void HelecopterLogic::triggerEnter(eng::Collider&) {
    eng::log().info(kTag, "Entered");
    startSequence(wait());
}

eng::Sequence HelecopterLogic::wait() {
    co_await eng::waitSeconds(3);
    fadeinimage->setActive(true);
    helecam->setActive(false);
    startSequence(wait1());
}

eng::Sequence HelecopterLogic::wait1() {
    co_await eng::waitSeconds(3);
    fadeinimage->setActive(false);
    fadeoutimage->setActive(true);
    startSequence(wait2());
}

eng::Sequence HelecopterLogic::wait2() {
    co_await eng::waitSeconds(2);
    fadeoutimage->setActive(false);
    eng::Ref<eng::AudioSource> sound = hele->getComponent<eng::AudioSource>();
    sound.setLabel("hele's AudioSource");
    // Only the sound component is disabled; the helicopter object itself stays active.
    sound->setEnabled(false);
    camerashow->setActive(true);
    text1->setActive(true);
    startSequence(wait3());
}

// The captions change at 13, 17 and 20 seconds after the entry, each going off as the next comes
// on.
eng::Sequence HelecopterLogic::wait3() {
    co_await eng::waitSeconds(5);
    text1->setActive(false);
    text2->setActive(true);
    startSequence(wait4());
}

eng::Sequence HelecopterLogic::wait4() {
    co_await eng::waitSeconds(4);
    text2->setActive(false);
    text3->setActive(true);
    startSequence(wait5());
}

eng::Sequence HelecopterLogic::wait5() {
    co_await eng::waitSeconds(3);
    text3->setActive(false);
    text4->setActive(true);
    startSequence(wait6());
}

eng::Sequence HelecopterLogic::wait6() {
    co_await eng::waitSeconds(4);
    text4->setActive(false);
    // The presentation camera goes off before the gameplay camera comes on, so the two are not
    // active together.
    camerashow->setActive(false);
    maincam->setActive(true);
    controols->setActive(true);
}

void HelecopterLogic::describe(eng::TypeBuilder<HelecopterLogic>& t) {
    ENG_FIELDS(t, maincam, helecam, fadeinimage, fadeoutimage, camerashow, controols, hele, text1, text2, text3, text4);
}

// Per frame, not per second: the rotors keep turning even while the game is paused.
void Helefan::tick() { self().rotate(eng::axis::up, speed, eng::Space::Self); }
void Helefan::describe(eng::TypeBuilder<Helefan>& t) { ENG_FIELDS(t, speed); }

// The turn depends on the frame rate: the default 5 degrees makes 300 degrees per second at 60
// frames per second, and half that at 30.
void HeleSmallFan::tick() { self().rotate(eng::axis::forward, speed, eng::Space::Self); }
void HeleSmallFan::describe(eng::TypeBuilder<HeleSmallFan>& t) { ENG_FIELDS(t, speed); }

void ObjectRotation::tick() {
    // At a speed of 90 and a frame of 0.02 s the turn is 1.8 degrees. It is zero while game time
    // stands still, and the script then stops early.
    const float a = speed * deltaTime();
    if (a == 0) return;
    // Each turn is about the object's own axes as the turn before left them, so with several flags
    // set the order changes the result.
    if (x) self().rotate(eng::axis::right, a, eng::Space::Self);
    if (y) self().rotate(eng::axis::up, a, eng::Space::Self);
    if (z) self().rotate(eng::axis::forward, a, eng::Space::Self);
}

void ObjectRotation::describe(eng::TypeBuilder<ObjectRotation>& t) {
    ENG_FIELDS(t, speed, x, y, z);
}

}  // namespace game
