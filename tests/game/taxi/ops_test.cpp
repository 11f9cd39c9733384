// What scenes bind or the physics delivers rather than the stops themselves: the bound
// operations, the taxi's contact handler and the decorative walking figure.
#include <gtest/gtest.h>

#include "game/state/keys.h"
#include "game/taxi/PassangerScript.h"
#include "support/taxi_fixture.h"

namespace {

using testing_support::framesIn;
using testing_support::TaxiJob;

// Losing the passenger ends the fare as a drop does for the roster, but without the payment:
// isReached turns true and the group stays hidden, so "101" shows groups 0 and 2 with the lost
// group 1 missing. The taxi is not released by it, because the hold belongs to the pick clip that
// is still running.
TEST_F(TaxiJob, PassengerLostGivesTheFareUpWithoutPayingOrTouchingTheTaxi) {
    f.frames(1);
    pickUp(1);
    // The operation is called by its name, as a scene binding would do it; the assert ends the
    // test if the call reports failure, since the checks below would then mean nothing.
    ASSERT_TRUE(f.scene.callOperation(*t.drive, "passengerLost"));
    EXPECT_EQ(linesContaining("[taxi] Passenger Lost"), 1);
    EXPECT_TRUE(t.groups[1].passenger->isReached);
    EXPECT_FALSE(t.hudScript->startposition);
    EXPECT_FLOAT_EQ(t.hudScript->passengerTime, 60);
    EXPECT_EQ(t.visibleGroups(), "101");
    EXPECT_TRUE(t.body->isKinematic());  // still held until the pick clip's pickDone
    EXPECT_EQ(f.prefs->getInt(game::keys::Earning), 0);
    EXPECT_EQ(errorLines(), 0);
}

// Two releases overlap here. The drop asks for one that comes two seconds later, the operation
// asks for another one second after the drop, so they fall due at about 2 s and 3 s and each must
// produce one exit walker.
TEST_F(TaxiJob, EveryPendingReleaseSetsDownItsOwnWalker) {
    f.frames(1);
    pickUp(0);
    boarded();
    dropOff(0);
    f.frames(framesIn(1));
    ASSERT_TRUE(f.scene.callOperation(*t.drive, "dropPassenger"));
    f.frames(framesIn(1));
    EXPECT_EQ(t.exitWalkers().size(), 1u);
    EXPECT_FALSE(t.body->isKinematic());
    // The second release finds the taxi driving again: it sets its walker down and leaves the
    // taxi moving.
    t.away();
    // A second release that held the taxi or reset its motion would change this velocity, so the
    // exact comparison at the end shows that it left the body alone.
    t.body->setVelocity({0, 0, 5});
    f.frames(framesIn(1));
    EXPECT_EQ(t.exitWalkers().size(), 2u);
    EXPECT_EQ(t.body->velocity(), eng::Vec3(0, 0, 5));
}

// In spite of its name the operation first shows the sign. Each edge is checked on both sides: one
// frame before it is due nothing has changed, and one more frame flips it, first after one second
// and then after three more.
TEST_F(TaxiJob, TheDollarSignShowsASecondAfterItIsAskedForThreeSeconds) {
    f.frames(1);
    eng::GameObject& dollar = *t.hudScript->dollarSign;
    ASSERT_TRUE(f.scene.callOperation(*t.hudScript, "DollarSignOff"));
    f.frames(framesIn(1) - 1);
    EXPECT_FALSE(dollar.activeSelf());
    f.frames(1);
    EXPECT_TRUE(dollar.activeSelf());
    f.frames(framesIn(3) - 1);
    EXPECT_TRUE(dollar.activeSelf());
    f.frames(1);
    EXPECT_FALSE(dollar.activeSelf());
}

TEST_F(TaxiJob, ObstaclesAndTrafficMakeThePhoneVibrateAndNothingElseDoes) {
    f.frames(1);
    const struct {
        const char* tag;
        int vibrations;
    } cases[] = {{"Hardle", 1}, {"TrafficCar", 1}, {"Untagged", 0}, {"PassengerStart", 0}, {"Water", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        eng::GameObject& other = f.scene.createObject("Passenger");  // the name alone never vibrates
        other.setTag(c.tag);
        eng::Contact contact;
        contact.other = &other;
        // The counter keeps running over all the cases, so each case compares with the value just
        // before its own contact.
        const int before = f.platform.vibrations();
        f.scene.dispatchContact(*t.drive, contact);
        EXPECT_EQ(f.platform.vibrations() - before, c.vibrations);
    }
    // Not even the contact tagged PassengerStart holds the taxi.
    EXPECT_FALSE(t.body->isKinematic());
}

TEST_F(TaxiJob, TheDecorativeFigureLoopsItsWalkWhileAskedTo) {
    eng::GameObject& figure = f.scene.createObject("Bystander");
    auto& anim = figure.addComponent<eng::Animation>();
    eng::AnimClip walk = testing_support::walkClip();
    // The script looks the clip up by this name, so the borrowed walk clip has to carry it.
    walk.name = game::clips::WalkAnimation;
    anim.clips = {walk};
    auto& script = figure.addComponent<game::PassangerScript>();
    f.frames(2);
    EXPECT_FLOAT_EQ(anim.clip(game::clips::WalkAnimation)->speed, game::clips::WalkAnimationSpeed);
    EXPECT_FALSE(anim.isPlaying());
    // The script reads the flag while it runs: the two frames before set the clip's speed but
    // started nothing, and one frame after the flag is set the clip plays.
    script.animationPlay = true;
    f.frames(1);
    EXPECT_TRUE(anim.isPlaying(game::clips::WalkAnimation));
}

}  // namespace
