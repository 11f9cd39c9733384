// Scenes that break the taxi job's contract: each break is reported in one error line naming
// the script and operation, stops only what needs the missing piece, never leaves the taxi held
// for good, and the rest of the level plays on.
#include <gtest/gtest.h>

#include <functional>

#include "game/state/keys.h"
#include "game/taxi/PassengerExitAI.h"
#include "support/taxi_fixture.h"
#include "support/taxi_promises.h"

namespace {

using testing_support::TaxiJob;
using testing_support::TaxiScene;

// Takes one piece out of a complete taxi scene, plays part of the job and checks which errors are
// logged and what still works. Each test makes its break before the first frame, because scripts
// look up their references there; pickUp, boarded, dropOff and deliver from TaxiJob then move the
// job on. linesContaining() pins the expected message, and the closing errorLines() count shows
// that nothing else was logged. visibleGroups() gives one digit per group in index order, 1 for
// showing and 0 for hidden.
struct TaxiBreak {
    const char* name;
    std::function<void(TaxiScene&)> breakIt;
    const char* error;
};

// Joins the taxi fixture with a TaxiBreak parameter, so each break gets its own fresh scene and
// its own test result.
class TaxiWithoutWhatAStopNeeds : public TaxiJob, public ::testing::WithParamInterface<TaxiBreak> {};

TEST_P(TaxiWithoutWhatAStopNeeds, ReportsItOnceAndDrivesOnWithoutTheJob) {
    GetParam().breakIt(t);
    f.frames(1);
    EXPECT_EQ(linesContaining(GetParam().error), 1);
    pickUp(0);
    // Sixty more frames over the stop give a late hold or a repeated error the chance to appear.
    f.frames(60);
    EXPECT_FALSE(t.body->isKinematic());
    // The start marker staying on, with the groups still showing, means no part of the pick ran.
    EXPECT_TRUE(t.groups[0].start->activeSelf());
    EXPECT_EQ(t.visibleGroups(), "111");
    EXPECT_EQ(errorLines(), 1);
}

// The last argument turns each break's name into the test's suffix; GoogleTest accepts only
// letters, digits and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Taxi, TaxiWithoutWhatAStopNeeds,
    ::testing::Values(
        TaxiBreak{"NoHudObject", [](TaxiScene& taxi) { taxi.hud->setName("Somewhere else"); },
                  "DriveScript.firstFrame: missing reference 'hudCameraObj'"},
        TaxiBreak{"NoHudScript", [](TaxiScene& taxi) { taxi.scene.destroy(*taxi.hudScript); },
                  "DriveScript.firstFrame: missing reference 'hudScript'"},
        TaxiBreak{"NoCollider", [](TaxiScene& taxi) { taxi.scene.destroy(*taxi.bodyCollider); },
                  "DriveScript.firstFrame: missing reference 'Collider'"},
        TaxiBreak{"NoPickClip", [](TaxiScene& taxi) { taxi.clips->clips.erase(taxi.clips->clips.begin()); },
                  "DriveScript.firstFrame: missing reference 'Passenger Pick'"},
        TaxiBreak{"NoCameraTarget", [](TaxiScene& taxi) { taxi.drive->CameraTarget = nullptr; },
                  "DriveScript.firstFrame: missing reference 'CameraTarget'"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TaxiJob, AGroupWithoutItsPassengerComponentIsSkippedAndTheOthersPlay) {
    f.scene.destroy(*t.groups[1].passenger);
    f.frames(1);
    pickUp(1);
    EXPECT_EQ(linesContaining("DriveScript.rayCastFunction: missing reference 'passengerScript'"), 1);
    EXPECT_FALSE(t.body->isKinematic());
    // The marker is already off when the missing component is found, so this group cannot be
    // picked again, yet the taxi is not held and no group is hidden.
    EXPECT_FALSE(t.groups[1].start->activeSelf());
    EXPECT_EQ(t.visibleGroups(), "111");
    t.away();

    deliver(0);
    // The roster leaves the broken group as the pick left it and brings the others back.
    EXPECT_EQ(linesContaining("HudCameraScript.setArrayOfUnreachedPassengers: missing reference 'Passenger'"), 1);
    // Group 0 is delivered and hidden, group 1 stays hidden from group 0's pick, and group 2
    // returns: 001.
    EXPECT_EQ(t.visibleGroups(), "001");
    EXPECT_EQ(f.prefs->getInt(game::keys::Earning), testing_support::kPromisedFare);
    // One error from the failed pick and one from the roster at the later delivery.
    EXPECT_EQ(errorLines(), 2);
}

TEST_F(TaxiJob, AGroupWithNoWalkersStillPaysAndOnlyTheExitWalkerIsMissing) {
    for (eng::GameObject* w : t.groups[0].walkers) f.scene.destroy(*w);
    f.frames(1);
    deliver(0);
    // The release must not depend on producing the exit walker, or a group without walkers would
    // hold the taxi.
    EXPECT_FALSE(t.body->isKinematic());
    EXPECT_EQ(f.prefs->getInt(game::keys::Earning), testing_support::kPromisedFare);
    EXPECT_TRUE(t.exitWalkers().empty());
    EXPECT_EQ(linesContaining("DriveScript.generatePassenger: missing reference 'walker'"), 1);
    EXPECT_EQ(errorLines(), 1);
}

TEST_F(TaxiJob, AWalkerWithoutItsScriptIsReportedAndTheOthersStillBoard) {
    // Destroys only the script component; the walker object stays in its group, so the boarding
    // loop still meets it.
    f.scene.destroy(*t.groups[0].walkers[1]->getComponent<game::PassengerEnterAI>());
    f.frames(1);
    pickUp(0);
    EXPECT_EQ(linesContaining("HudCameraScript.pickPassengers: missing reference 'PassengerEnterAI'"), 1);
    // Walker 0 still gets its signal and the pick clip still starts, so the broken walker ends
    // neither the loop nor the pick.
    EXPECT_TRUE(t.groups[0].walkers[0]->getComponent<game::PassengerEnterAI>()->isBusArrive);
    EXPECT_TRUE(t.clips->isPlaying(game::clips::PassengerPick));
    boarded();
    EXPECT_FALSE(t.body->isKinematic());
    EXPECT_EQ(errorLines(), 1);
}

TEST_F(TaxiJob, AWalkerWithNoDoorToGoToStandsAndTheFareGoesOn) {
    // Has to be set before the first frame, since the door is looked up by this tag in firstFrame.
    t.groups[0].walkers[0]->getComponent<game::PassengerEnterAI>()->targetTagName = "NoSuchDoor";
    f.frames(1);
    EXPECT_EQ(linesContaining("PassengerEnterAI.firstFrame: missing reference 'tempObj'"), 1);
    // Both positions are taken before the pick, so a change can be put down to boarding.
    const eng::Vec3 stands = t.groups[0].walkers[0]->position();
    const eng::Vec3 walks = t.groups[0].walkers[1]->position();
    pickUp(0);
    f.frames(60);
    EXPECT_EQ(t.groups[0].walkers[0]->position(), stands);
    EXPECT_NE(t.groups[0].walkers[1]->position(), walks);
    // The hold ends although walker 0 never reached a door: the release does not wait for
    // arrivals.
    boarded();
    dropOff(0);
    EXPECT_EQ(f.prefs->getInt(game::keys::Earning), testing_support::kPromisedFare);
    EXPECT_EQ(errorLines(), 1);
}

TEST_F(TaxiJob, AWalkerWithoutItsWalkClipWalksUnanimated) {
    // The animation sits on the walker's first child, while the script moves the walker itself, so
    // clearing the clips leaves the movement intact.
    t.groups[0].walkers[0]->child(0)->getComponent<eng::Animation>()->clips.clear();
    f.frames(1);
    EXPECT_EQ(linesContaining("PassengerEnterAI.firstFrame: missing reference 'Walk'"), 1);
    const eng::Vec3 before = t.groups[0].walkers[0]->position();
    pickUp(0);
    f.frames(30);
    EXPECT_NE(t.groups[0].walkers[0]->position(), before);
    EXPECT_EQ(errorLines(), 1);
}

TEST_F(TaxiJob, WithoutAnyObstacleTheExitWalkerStaysAtTheDoorAndStillGoesOnTime) {
    // Removes the tag by which the exit walker finds the obstacle; the object itself stays in the
    // scene.
    t.hardle->setTag(std::string(game::tags::Untagged));
    f.frames(1);
    deliver(0);
    // Fatal on purpose, since the next line indexes the first walker.
    ASSERT_EQ(t.exitWalkers().size(), 1u);
    const eng::Vec3 door = t.exitWalkers()[0]->position();
    f.frames(30);
    EXPECT_EQ(linesContaining("PassengerExitAI.firstFrame: missing reference 'tempObj'"), 1);
    EXPECT_EQ(t.exitWalkers()[0]->position(), door);
    // Added to the 30 frames already run, this passes the walker's lifetime, which therefore
    // counts even when it has nowhere to go.
    f.frames(testing_support::framesIn(game::PassengerExitAI::kLifetime));
    EXPECT_TRUE(t.exitWalkers().empty());
    EXPECT_EQ(errorLines(), 1);
}

TEST_F(TaxiJob, ADestinationReachedWithoutAPickPaysThenStopsAtTheMissingGroup) {
    // Switched on by hand with no pick before it, so no picked group is recorded when the taxi
    // arrives.
    t.groups[2].end->setActive(true);
    f.frames(1);
    dropOff(2);
    // Paid and the release under way before the step that needs the picked group.
    EXPECT_EQ(f.prefs->getInt(game::keys::Earning), testing_support::kPromisedFare);
    EXPECT_EQ(linesContaining("DriveScript.rayCastFunction: missing reference 'passengerScript'"), 1);
    // Runs out the drop's wait; the second error comes from this later step, after the first one
    // on arrival.
    released();
    EXPECT_FALSE(t.body->isKinematic());
    EXPECT_EQ(linesContaining("DriveScript.generatePassenger: missing reference 'tempPassenger'"), 1);
    EXPECT_EQ(errorLines(), 2);
}

TEST_F(TaxiJob, PickingAGroupOffTheRosterHidesEveryListedGroup) {
    auto& roster = t.hudScript->passengersArray;
    // Takes group 1 off the list only; its object and its stops remain in the scene.
    roster.erase(roster.begin() + 1);
    f.frames(1);
    pickUp(1);
    // Groups 0 and 2 are listed and get hidden, while group 1 is not listed and keeps showing:
    // 010.
    EXPECT_EQ(t.visibleGroups(), "010");
    boarded();
    dropOff(1);
    // The drop brings back the two listed groups, and group 1, outside the roster, is not hidden
    // after its delivery.
    EXPECT_EQ(t.visibleGroups(), "111");
    EXPECT_EQ(errorLines(), 0);
}

}  // namespace
