// The driver's guidance and the live fare meter on the tiny taxi level: the target follows the
// job (pickup, destination, finish), the label reads its distance, the meter counts each fare.
#include <gtest/gtest.h>

#include "game/state/keys.h"
#include "game/taxi/FareMeter.h"
#include "game/taxi/HoldRing.h"
#include "game/taxi/TaxiGuide.h"
#include "game/taxi/arrow.h"
#include "game/taxi/arrow1.h"
#include "support/taxi_fixture.h"

namespace {

using Goal = game::TaxiGuide::Goal;
using testing_support::framesIn;

struct GuideTest : testing_support::TaxiJob {
    GuideTest() {
        f.prefs->setInt(game::keys::Earning, 900);  // saved before the level starts
        eng::GameObject& hud = f.scene.createObject("Taxi HUD");
        label = &f.scene.createObject("Distance", &hud).addComponent<eng::Text>();
        meterLabel = &f.scene.createObject("Total", &hud).addComponent<eng::Text>();
        popLabel = &f.scene.createObject("Pop", &hud).addComponent<eng::Text>();
        guide = &hud.addComponent<game::TaxiGuide>();
        guide->distanceText = label;
        guide->showMap = false;
        meter = &hud.addComponent<game::FareMeter>();
        meter->meterText = meterLabel;
        meter->popText = popLabel;
        finish = &f.scene.createObject("Finish");
        finish->setTag(std::string(game::tags::CompletePoint));
        finish->setPosition({0, 0, -100});
    }
    eng::Text* label = nullptr;
    eng::Text* meterLabel = nullptr;
    eng::Text* popLabel = nullptr;
    game::TaxiGuide* guide = nullptr;
    game::FareMeter* meter = nullptr;
    eng::GameObject* finish = nullptr;
};

TEST_F(GuideTest, TheTargetFollowsTheJobAndTheLabelReadsItsDistance) {
    t.taxi->setPosition({33, 0.5f, 4});  // 7.1 m from the pickup at x = 40, 13.6 m from x = 20
    f.frames(1);
    EXPECT_EQ(guide->goal(), Goal::Pickup);
    EXPECT_EQ(guide->target(), t.groups[2].start);
    t.taxi->setPosition({26, 0.5f, 4});
    f.frames(1);
    EXPECT_EQ(guide->target(), t.groups[1].start);
    EXPECT_NEAR(guide->distance(), std::hypot(6.0f, 4.0f), 1e-3f);
    EXPECT_EQ(label->text, "Pickup 7 m");

    pickUp(0);  // a fare aboard: its destination, however near another pickup is
    EXPECT_EQ(guide->goal(), Goal::Dropoff);
    EXPECT_EQ(guide->target(), t.groups[0].end);
    boarded();
    t.taxi->setPosition({0, 0.5f, 0});
    f.frames(1);
    EXPECT_EQ(label->text, "Drop-off 60 m");

    t.away();
    f.frames(1);
    for (int g = 0; g < 3; ++g) deliver(g);
    t.taxi->setPosition({0, 0.5f, 0});
    f.frames(1);
    EXPECT_EQ(guide->goal(), Goal::Finish);
    EXPECT_EQ(label->text, "Finish 100 m");

    finish->setActive(false);
    f.frames(1);
    EXPECT_EQ(guide->goal(), Goal::None);
    EXPECT_EQ(label->text, "");
}

TEST_F(GuideTest, TheRouteArrowsMarkerIsTheLastActiveRouteChildOnTheTarget) {
    // The route arrow turns to the last active child of the object tagged "circle".
    eng::GameObject& route = f.scene.createObject("Route");
    route.setTag(std::string(game::tags::Circle));
    f.scene.createObject("Checkpoint 1", &route).setPosition({0, 0, 300});
    eng::GameObject& guideObject = f.scene.createObject("Second Guide");
    game::TaxiGuide& g = guideObject.addComponent<game::TaxiGuide>();
    g.showMap = false;
    t.taxi->setPosition({26, 0.5f, 4});
    f.frames(1);
    ASSERT_TRUE(g.nextStop);
    EXPECT_EQ(g.nextStop->parentPtr(), &route);
    EXPECT_EQ(route.children().back(), g.nextStop.get());
    EXPECT_TRUE(g.nextStop->activeSelf());
    EXPECT_EQ(g.nextStop->position(), t.groups[1].start->position());
    pickUp(1);
    f.frames(1);
    EXPECT_EQ(g.nextStop->position(), t.groups[1].end->position());
    // With nowhere to go the marker goes off, and the route's own checkpoints lead.
    finish->setActive(false);
    for (const auto& group : t.groups) {
        group.start->setActive(false);
        group.end->setActive(false);
    }
    f.frames(1);
    EXPECT_EQ(g.goal(), game::TaxiGuide::Goal::None);
    EXPECT_FALSE(g.nextStop->activeSelf());
}

TEST_F(GuideTest, OnePointerAtATimeAndNoneOverAStopInPlainViewAhead) {
    // The taxi's two arrows, as the player's vehicles carry them: a script, its model below.
    eng::GameObject& roadArrow = f.scene.createObject("Route Arrow", t.taxi);
    roadArrow.setLocalPosition({0, -0.52f, 8});  // on the road ahead, as the template has it
    roadArrow.addComponent<game::arrow>();
    eng::GameObject* road = &f.scene.createObject("Model", &roadArrow);
    eng::GameObject& roofArrow = f.scene.createObject("End Arrow", t.taxi);
    roofArrow.addComponent<game::arrow1>();
    eng::GameObject* roof = &f.scene.createObject("Model", &roofArrow);
    t.taxi->setRotation(eng::Quat(1, 0, 0, 0));  // heading +z; the middle pickup is at (20, 0)
    struct Case {
        eng::Vec3 at;
        bool routeArrow;
        const char* why;
    };
    const Case cases[] = {
        {{20, 0.5f, -10}, false, "10 m straight ahead: its own ring and arrow say it"},
        {{20, 0.5f, -13.5f}, false, "just past the edge after being near: still hidden (no flicker)"},
        {{20, 0.5f, 10}, true, "10 m behind: the arrow says turn round"},
        {{8, 0.5f, -4}, true, "close but off to the side (the left pickup, 63 degrees away)"},
        {{20, 0.5f, -60}, true, "60 m ahead: too far to see"},
        {{20, 0.5f, -13.5f}, true, "13.5 m ahead coming from afar: not near yet"},
    };
    for (const Case& c : cases) {
        t.taxi->setPosition(c.at);
        f.frames(1);
        EXPECT_EQ(guide->routeArrowShown(), c.routeArrow) << c.why;
        EXPECT_EQ(road->activeSelf(), c.routeArrow) << c.why;
        EXPECT_FALSE(roof->activeSelf()) << "the roof arrow points at the finish, not at this stop";
    }
    // The taxi's nose dips as it brakes: the arrow stays on the road rather than under it.
    const float level = roadArrow.position().y;
    t.taxi->setRotation(eng::euler(4, 0, 0));
    f.frames(1);
    EXPECT_NEAR(roadArrow.position().y, level, 0.01f) << "8 m ahead a 4 degree dip is 0.56 m";
    t.taxi->setRotation(eng::Quat(1, 0, 0, 0));
    // Held at the stop, the ring says why the taxi stands; let go, the arrow leads to the drop.
    pickUp(1);
    EXPECT_FALSE(road->activeSelf());
    boarded();
    f.frames(2);
    EXPECT_EQ(guide->goal(), Goal::Dropoff);
    EXPECT_TRUE(road->activeSelf()) << "the destination is 60 m on";
    // Nowhere to go: both arrows are back to their own rules.
    finish->setActive(false);
    for (const auto& group : t.groups) {
        group.start->setActive(false);
        group.end->setActive(false);
    }
    f.frames(1);
    EXPECT_TRUE(road->activeSelf());
    EXPECT_TRUE(roof->activeSelf());
}

TEST(GuideWords, ReadAsAPlayerSaysThem) {
    const std::pair<std::pair<Goal, float>, const char*> cases[] = {
        {{Goal::Pickup, 0.4f}, "Pickup 0 m"},     {{Goal::Dropoff, 85.5f}, "Drop-off 86 m"},
        {{Goal::Finish, 999.4f}, "Finish 999 m"}, {{Goal::Finish, 1234}, "Finish 1.2 km"},
        {{Goal::None, 12}, ""},
    };
    for (const auto& [in, words] : cases) EXPECT_EQ(game::TaxiGuide::describeGoal(in.first, in.second), words);
    EXPECT_EQ(game::FareMeter::money(0), "$0");
    EXPECT_EQ(game::FareMeter::money(1250), "$1,250");
    EXPECT_EQ(game::FareMeter::money(2147483647), "$2,147,483,647");
    EXPECT_EQ(game::FareMeter::money(-300), "-$300");
}

TEST_F(GuideTest, TheMeterCountsEachFareWhileTheEarningsLabelKeepsTheStartTotal) {
    // The meter joined before the level's first frame: the label starts at the saved total.
    f.frames(1);
    EXPECT_EQ(t.label->text, "900");
    EXPECT_EQ(meterLabel->text, "$900");
    EXPECT_EQ(popLabel->text, "");

    deliver(0);
    EXPECT_EQ(meterLabel->text, "$1,000");
    EXPECT_EQ(t.label->text, "900");  // the specified label keeps its own text
    f.frames(1);
    deliver(1);
    f.frames(1);
    EXPECT_EQ(meterLabel->text, "$1,100");
    EXPECT_EQ(meter->shown(), 1100);
    // The pop shows the fare and goes within its time, even with the game slowed down.
    pickUp(2);
    boarded();
    t.over(*t.groups[2].end);
    f.frames(1);
    EXPECT_EQ(popLabel->text, "+100");
    f.engine.setTimeScale(0.01f);
    f.frames(framesIn(game::FareMeter::kPopSeconds) + 1);
    EXPECT_EQ(popLabel->text, "");
}

TEST_F(GuideTest, TheHoldRingFillsAsTheWalkersComeAndOverTheDropsWait) {
    game::HoldRing& ring = f.scene.createObject("Ring").addComponent<game::HoldRing>();
    ring.taxi = t.taxi;
    f.frames(1);
    EXPECT_LT(ring.fill(), 0);  // driving: no ring
    pickUp(0);
    float last = ring.fill();
    EXPECT_GE(last, 0);
    EXPECT_LT(last, 0.2f);
    bool full = false;
    for (int i = 0; i < framesIn(testing_support::kPickClipSeconds) - 1; ++i) {
        f.frames(1);
        EXPECT_GE(ring.fill(), last - 1e-4f) << "the ring never empties while the walkers come";
        last = ring.fill();
        full = full || last >= 1;
    }
    EXPECT_TRUE(full) << "the walkers were aboard before the release; the ring reached " << last;
    f.frames(2);
    EXPECT_LT(ring.fill(), 0);  // released

    dropOff(0);
    f.frames(framesIn(game::DriveScript::kDropRelease / 2));
    EXPECT_NEAR(ring.fill(), 0.5f, 0.05f);
}

}  // namespace
