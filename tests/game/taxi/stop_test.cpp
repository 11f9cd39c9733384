// The taxi job's stops: the pick, the drop and the two releases, on the tiny level of
// support/taxi_scene.h.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "game/state/keys.h"
#include "game/taxi/PassengerExitAI.h"
#include "support/taxi_fixture.h"
#include "support/taxi_promises.h"

using testing_support::framesIn;
using testing_support::kPickClipSeconds;
using testing_support::TaxiJob;

namespace {

// The yaw relative to the parent object, so the direction the taxi itself faces does not enter the
// checks.
float localYaw(const eng::GameObject& o) { return o.localEulerAngles().y; }

// Returns the taxi's log lines in the order they were written. Searching backwards from position 0
// can match only at the very start, so a line that merely contains the tag further on is left out.
std::vector<std::string> taxiLines() {
    std::vector<std::string> out;
    for (const auto& l : eng::log().captured())
        if (l.rfind("[taxi]", 0) == 0) out.push_back(l);
    return out;
}

// Checks everything a pick changes at once: the hold on the body, the camera, the roster and the
// walkers. In "010" each character stands for one group in array order, 1 for visible.
TEST_F(TaxiJob, PickHoldsTheTaxiAndHandsTheGroupToTheRoster) {
    f.frames(1);
    // The log is compared line for line at the end, so whatever the first frame wrote has to go
    // first.
    eng::log().clearCaptured();
    pickUp(1);
    EXPECT_TRUE(t.body->isKinematic());
    EXPECT_TRUE(t.bodyCollider->isTrigger());
    EXPECT_TRUE(t.drive->isBusParked);
    EXPECT_NEAR(localYaw(*t.cameraTarget), testing_support::kPromisedStopCameraYaw, 1e-3);
    EXPECT_EQ(t.drive->tempPassenger.get(), t.groups[1].root);
    EXPECT_EQ(t.drive->passengerScript.get(), t.groups[1].passenger);
    EXPECT_EQ(t.visibleGroups(), "010");
    EXPECT_TRUE(t.groups[1].end->activeSelf());
    EXPECT_FALSE(t.groups[1].start->activeSelf());
    // Walks over the walkers of all groups, because the ones left waiting must not be told that
    // the taxi has arrived.
    for (const auto& g : t.groups)
        for (eng::GameObject* w : g.walkers)
            EXPECT_EQ(w->getComponent<game::PassengerEnterAI>()->isBusArrive, g.root == t.groups[1].root);
    EXPECT_TRUE(t.clips->isPlaying(game::clips::PassengerPick));
    // The roster hides the others in array order before it counts the group's children.
    EXPECT_EQ(taxiLines(), (std::vector<std::string>{"[taxi] Current Passenger is = Group 0",
                                                     "[taxi] Current Passenger is = Group 2",
                                                     "[taxi] Number of Childes = 3"}));
}

// The taxi stands over the marker during the whole clip and after it. A marker that acted again
// would log a second "Number of Childes" line, or pay a second fare at the drop.
TEST_F(TaxiJob, EachMarkerActsOnceAndTheTaxiStaysHeldUntilPickDone) {
    pickUp(0);
    f.frames(framesIn(kPickClipSeconds) - 1);  // still standing over the switched-off marker
    EXPECT_TRUE(t.body->isKinematic());
    EXPECT_EQ(linesContaining("Number of Childes"), 1);
    // The last frame of the clip brings pickDone, which undoes the hold: the body is dynamic
    // again, its collider solid and the camera target back at yaw 0.
    f.frames(1);
    EXPECT_FALSE(t.body->isKinematic());
    EXPECT_FALSE(t.bodyCollider->isTrigger());
    EXPECT_FALSE(t.drive->isBusParked);
    EXPECT_TRUE(t.hudScript->startposition);
    EXPECT_NEAR(localYaw(*t.cameraTarget), 0, 1e-3);
    f.frames(30);
    EXPECT_EQ(linesContaining("Number of Childes"), 1);

    // The drop is made without waiting for the walkers to board, and still pays. Ten frames on the
    // marker leave the earnings at one fare.
    dropOff(0);
    f.frames(10);
    EXPECT_EQ(f.prefs->getInt(game::keys::Earning), testing_support::kPromisedFare);
}

TEST_F(TaxiJob, APickFreezesTheTaxiEvenAtSpeedAndItLeavesFromRest) {
    f.frames(1);
    t.taxi->setPosition(t.groups[0].start->position() + eng::Vec3(0, 1, -10));
    t.body->setVelocity({0, 0, 20});
    // At 20 m/s the 10 m to the marker take about 30 frames; the limit of 60 turns a missed marker
    // into a failed assert instead of an endless loop.
    for (int i = 0; i < 60 && !t.body->isKinematic(); ++i) f.frames(1);
    ASSERT_TRUE(t.body->isKinematic());
    const eng::Vec3 caught = t.taxi->position();
    // The tolerance is 1.5 plus the way covered in one frame, 20 / 60 = 0.33, because the hold can
    // come up to a step after the first touch.
    EXPECT_NEAR(caught.z, t.groups[0].start->position().z, 1.5 + 20.0 / 60);
    f.frames(framesIn(kPickClipSeconds) - 1);
    EXPECT_TRUE(t.body->isKinematic());
    EXPECT_EQ(t.taxi->position(), caught);
    f.frames(1);
    EXPECT_FALSE(t.body->isKinematic());
    // The speed from before the pick must not come back with the release: ten frames later the
    // taxi is still at rest on the very same spot.
    f.frames(10);
    EXPECT_EQ(t.body->velocity(), eng::Vec3(0));
    EXPECT_EQ(t.taxi->position(), caught);
}

// Runs the same drop at full and at half time scale. Payment and hold come with the drop itself,
// while the release waits for scaled time.
TEST_F(TaxiJob, DropPaysAtOnceAndReleasesExactlyTwoScaledSecondsLater) {
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        // Each round serves a group of its own, since a group that has been dropped is not offered
        // again.
        const int g = scale == 1.0f ? 0 : 1;
        // The pick and the boarding run at full speed in both rounds; the tested scale is set just
        // before the drop.
        f.engine.setTimeScale(1);
        pickUp(g);
        boarded();
        f.engine.setTimeScale(scale);
        // Taken before the drop, because the fare is paid during it. The walker count is also
        // relative, as the walker of the first round may still be around in the second.
        const int earned = f.prefs->getInt(game::keys::Earning);
        const size_t walkersBefore = t.exitWalkers().size();
        dropOff(g);
        EXPECT_TRUE(t.body->isKinematic());
        EXPECT_TRUE(t.bodyCollider->isTrigger());
        EXPECT_TRUE(t.drive->isBusParked);
        EXPECT_FALSE(t.groups[static_cast<size_t>(g)].end->activeSelf());
        EXPECT_NEAR(localYaw(*t.cameraTarget), testing_support::kPromisedStopCameraYaw, 1e-3);
        EXPECT_TRUE(t.clips->isPlaying(game::clips::PassengerDrop));
        EXPECT_EQ(f.prefs->getInt(game::keys::Earning), earned + testing_support::kPromisedFare);
        EXPECT_FALSE(t.hudScript->startposition);
        EXPECT_TRUE(t.groups[static_cast<size_t>(g)].passenger->isReached);

        // Half the time scale doubles the number of frames: at 60 frames a second two seconds are
        // 120 frames at scale 1 and 240 at scale 0.5.
        const int wait = static_cast<int>(framesIn(testing_support::kPromisedDropRelease) / scale);
        f.frames(wait - 1);
        EXPECT_TRUE(t.body->isKinematic());
        EXPECT_EQ(t.exitWalkers().size(), walkersBefore);
        f.frames(1);
        EXPECT_FALSE(t.body->isKinematic());
        EXPECT_FALSE(t.bodyCollider->isTrigger());
        ASSERT_EQ(t.exitWalkers().size(), walkersBefore + 1);
        // This reference holds the walker set down by the latest release. It is a copy of a
        // group's walker, placed at the back door and stripped of the boarding script, which would
        // otherwise send it back to the taxi.
        eng::GameObject* exit = t.drive->tempDropPassenger.get();
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit->name(), "Walker A(Clone)");
        EXPECT_TRUE(exit->activeSelf());
        EXPECT_EQ(exit->position(), t.backDoor->position());
        EXPECT_FALSE(exit->getComponent<game::PassengerEnterAI>());
        // The camera target keeps its stop yaw until the next pickDone or dropDone.
        EXPECT_NEAR(localYaw(*t.cameraTarget), testing_support::kPromisedStopCameraYaw, 1e-3);
        t.away();
    }
}

// Serves the groups in the order 0, 2, 1. While a fare is aboard only its own group is shown;
// after the drop the groups not yet served come back, so the second drop leaves just group 1,
// "010".
TEST_F(TaxiJob, TheRosterShowsTheUnservedGroupsAroundEachFare) {
    f.frames(1);
    EXPECT_EQ(t.visibleGroups(), "111");
    const struct {
        int group;
        const char* whileAboard;
        const char* afterDrop;
    } fares[] = {{0, "100", "011"}, {2, "001", "010"}, {1, "010", "000"}};
    for (const auto& fare : fares) {
        pickUp(fare.group);
        boarded();
        EXPECT_EQ(t.visibleGroups(), fare.whileAboard);
        dropOff(fare.group);
        EXPECT_EQ(t.visibleGroups(), fare.afterDrop);
        released();
        t.away();
    }
    // Another second passes to show that no served group reappears. Three fares of 100 make the
    // 300 below.
    f.frames(60);
    EXPECT_EQ(t.visibleGroups(), "000");
    EXPECT_EQ(f.prefs->getInt(game::keys::Earning), 300);
    EXPECT_EQ(f.prefs->getInt(game::keys::Passenger), 3);
    EXPECT_EQ(t.hudScript->pointget, 300);
    EXPECT_EQ(t.label->text, "0");  // written once, when the HUD started
    EXPECT_EQ(errorLines(), 0);
}

TEST_F(TaxiJob, WalkersOfTheServedGroupWalkToTheDoorAndTheOthersNeverMove) {
    f.frames(1);
    // Stored group by group and walker by walker; the loop after the pick runs in the same order,
    // so one running index pairs the old and new positions.
    std::vector<eng::Vec3> before;
    for (const auto& g : t.groups)
        for (eng::GameObject* w : g.walkers) before.push_back(w->position());
    pickUp(1);
    f.frames(60);
    size_t i = 0;
    for (const auto& g : t.groups)
        for (eng::GameObject* w : g.walkers) {
            // Progress is measured as distance to the back door: a served walker must be more than
            // 1 m closer after 60 frames, while the others are compared exactly and may not have
            // moved at all.
            const float was = glm::distance(before[i], t.backDoor->position());
            const float now = glm::distance(w->position(), t.backDoor->position());
            if (g.root == t.groups[1].root) EXPECT_LT(now, was - 1);
            else EXPECT_EQ(w->position(), before[i]);
            ++i;
        }
    EXPECT_TRUE(t.groups[1].walkers[0]->child(0)->getComponent<eng::Animation>()->isPlaying(game::clips::Walk));
    EXPECT_FLOAT_EQ(t.groups[1].walkers[0]->child(0)->getComponent<eng::Animation>()->clip(game::clips::Walk)->speed,
                    game::clips::WalkSpeed);
}

// Two different contacts with different reach: a walker's own door switches off that walker alone,
// while the taxi's body collider switches off the object that holds the passengers.
TEST_F(TaxiJob, AWalkerBoardsAtItsDoorAndTouchingTheTaxiSwitchesThePassengersObjectOff) {
    f.frames(1);
    pickUp(0);
    eng::GameObject& first = *t.groups[0].walkers[0];
    eng::GameObject& second = *t.groups[0].walkers[1];
    testing_support::enterTrigger(first, *t.frontDoor->getComponent<eng::Collider>());  // not its door
    EXPECT_TRUE(first.activeSelf());
    testing_support::enterTrigger(first, *t.backDoor->getComponent<eng::Collider>());
    EXPECT_FALSE(first.activeSelf());
    EXPECT_TRUE(t.passengersObject->activeSelf());
    testing_support::enterTrigger(second, *t.bodyCollider);
    EXPECT_FALSE(t.passengersObject->activeSelf());
    // activeSelf reads the walker's own flag, which stays on although the passengers object is
    // off.
    EXPECT_TRUE(second.activeSelf());
}

TEST_F(TaxiJob, TheExitWalkerHeadsForTheObstacleAndIsGoneTenSecondsAfterItStarted) {
    f.frames(1);
    pickUp(0);
    boarded();
    dropOff(0);
    released();
    t.away();
    eng::GameObject* exit = t.drive->tempDropPassenger.get();
    ASSERT_NE(exit, nullptr);
    const float start = glm::distance(exit->position(), t.hardle->position());
    f.frames(60);
    // At speed 2 one second covers at most 2 m; 1.5 leaves room for the frame in which the walker
    // starts.
    EXPECT_LT(glm::distance(exit->position(), t.hardle->position()), start - 1.5f);
    auto& ai = *exit->getComponent<game::PassengerExitAI>();
    EXPECT_EQ(ai.targetTagName, game::tags::Hardle);
    EXPECT_FLOAT_EQ(ai.speed, 2);
    // Reaching the obstacle only switches the walker off. It still exists and counts as an exit
    // walker until its time is up, so the lifetime must run on for an inactive object.
    testing_support::enterTrigger(*exit, *t.hardle->getComponent<eng::Collider>());
    EXPECT_FALSE(exit->activeSelf());
    // First frame one frame after it appeared; removed ten seconds after that.
    f.frames(framesIn(game::PassengerExitAI::kLifetime) + 1 - 61);
    // 60 frames have already run since the release, and 600 + 1 - 61 = 540 more make 600. The
    // walker is therefore still there, and the 601st frame removes it.
    EXPECT_EQ(t.exitWalkers().size(), 1u);
    f.frames(1);
    EXPECT_TRUE(t.exitWalkers().empty());
    // The taxi's reference to the walker reads as null once the object is destroyed.
    EXPECT_EQ(t.drive->tempDropPassenger.get(), nullptr);
}

}  // namespace
