// Timed sequences on scaled game time, their ownership, and the frame order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/script.h"
#include "support/engine_fixture.h"

using testing_support::EngineFixture;

namespace {

// Checks when a script's timed sequences resume and when they end. A test starts a coroutine of
// Waiter on an object, runs frames of 1/60 s and reads the step counter, or this shared list where
// the order within a frame matters. Waits count scaled time while resumedAt records real time,
// which lets the two be compared. The later tests make the owner or the whole scene go away and
// expect no sequence left waiting.
std::vector<std::string> order;

class Waiter : public eng::Script {
public:
    double resumedAt = -1;
    int steps = 0;
    eng::Sequence waitThenMark(double seconds) {
        co_await eng::waitSeconds(seconds);
        resumedAt = engine().time().realNow;
        ++steps;
    }
    // Has no end of its own, so it goes on until its owner or scene stops it.
    eng::Sequence countFrames() {
        for (;;) {
            co_await eng::nextFrame();
            ++steps;
        }
    }
    void tick() override { order.push_back("tick"); }
    void afterTick() override { order.push_back("after"); }
    eng::Sequence logAfterWait() {
        co_await eng::nextFrame();
        order.push_back("sequence");
        co_await eng::endOfFrame();
        order.push_back("endOfFrame");
    }
};

struct Sequences : ::testing::Test {
    Sequences() {
        eng::registerType<Waiter>("Waiter", true);
        order.clear();
    }
    EngineFixture f;
    Waiter& make() { return f.scene.createObject("W").addComponent<Waiter>(); }
};

struct ScaleCase {
    const char* name;
    float scale;
    double realSeconds;
};

class WaitUnderTimeScale : public Sequences, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(WaitUnderTimeScale, TwoSecondWaitLastsTwoOverScaleRealSeconds) {
    const ScaleCase c = GetParam();
    f.engine.setTimeScale(c.scale);
    Waiter& w = make();
    w.startSequence(w.waitThenMark(2.0), "waitThenMark");
    // Adding 0.5 rounds to the nearest frame before the cast truncates: scale 0.2 gives 10 s and
    // 600 frames. Still waiting after 599 and resumed after 600 pins the wait to a single frame.
    const int frames = static_cast<int>(c.realSeconds * 60.0 + 0.5);
    f.frames(frames - 1);
    EXPECT_EQ(w.steps, 0);
    f.frames(1);
    EXPECT_EQ(w.steps, 1);
    EXPECT_NEAR(w.resumedAt, c.realSeconds, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Scales, WaitUnderTimeScale,
                         ::testing::Values(ScaleCase{"NormalSpeed", 1.0f, 2.0}, ScaleCase{"SlowMotion", 0.2f, 10.0},
                                           ScaleCase{"NearlyStill", 0.01f, 200.0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Sequences, TimeScaleZeroStallsForeverAndResumesWhenRaised) {
    f.engine.setTimeScale(0);
    Waiter& w = make();
    w.startSequence(w.waitThenMark(2.0), "waitThenMark");
    f.frames(60 * 60);
    EXPECT_EQ(w.steps, 0);
    EXPECT_EQ(f.engine.time().deltaTime, 0.0f);
    f.engine.setTimeScale(1);
    // The stalled minute counted for nothing, so the full 2 s, 120 frames, are still to run.
    f.frames(120);
    EXPECT_EQ(w.steps, 1);
}

TEST_F(Sequences, ManyRunIndependently) {
    Waiter& a = make();
    Waiter& b = make();
    a.startSequence(a.waitThenMark(0.5), "a1");
    a.startSequence(a.waitThenMark(1.0), "a2");
    b.startSequence(b.waitThenMark(0.25), "b1");
    // 15 frames are 0.25 s, 30 are 0.5 s and 60 are 1 s; both of a's sequences add to the same
    // counter.
    f.frames(15);
    EXPECT_EQ(b.steps, 1);
    EXPECT_EQ(a.steps, 0);
    f.frames(15);
    EXPECT_EQ(a.steps, 1);
    f.frames(30);
    EXPECT_EQ(a.steps, 2);
}

TEST_F(Sequences, EndWhenOwnerDeactivatedOrDestroyedAndDoNotComeBack) {
    Waiter& a = make();
    Waiter& b = make();
    a.startSequence(a.waitThenMark(1.0), "a");
    b.startSequence(b.countFrames(), "count");
    f.frames(3);
    EXPECT_EQ(b.steps, 3);
    a.gameObject().setActive(false);
    f.scene.destroy(b.gameObject());
    // One frame carries out the destroy, and the count of 0 covers both owners.
    f.frames(1);
    EXPECT_EQ(f.scene.sequences().waiting(), 0u);
    a.gameObject().setActive(true);
    // Two seconds, twice the wait that was cut off, show that switching the owner on again does
    // not revive it.
    f.frames(120);
    EXPECT_EQ(a.steps, 0);
}

TEST_F(Sequences, WaitOneFrameResumesNextFrameNotThisOne) {
    Waiter& w = make();
    w.startSequence(w.countFrames(), "count");
    EXPECT_EQ(w.steps, 0);
    f.frames(1);
    EXPECT_EQ(w.steps, 1);
    f.frames(4);
    EXPECT_EQ(w.steps, 5);
}

TEST_F(Sequences, FrameOrderTicksSequencesAfterTicksEndOfFrame) {
    Waiter& w = make();
    f.frames(1);
    order.clear();
    w.startSequence(w.logAfterWait(), "log");
    f.frames(1);
    // nextFrame resumes between tick and afterTick, endOfFrame after afterTick, all in one frame.
    EXPECT_EQ(order, (std::vector<std::string>{"tick", "sequence", "after", "endOfFrame"}));
}

/// Starts a sequence from its destroyed hook, when it is already on its way out.
class LastWords : public Waiter {
public:
    void destroyed() override { startSequence(countFrames(), "count"); }
};

TEST_F(Sequences, OneStartedAsItsOwnerIsDestroyedEndsWithIt) {
    eng::registerType<LastWords>("LastWords", true);
    auto& o = f.scene.createObject("W");
    o.addComponent<LastWords>();
    f.frames(1);
    f.scene.destroy(o);
    f.frames(1);
    EXPECT_EQ(f.scene.sequences().waiting(), 0u);
    f.frames(3);  // nothing resumes on the destroyed owner
}

TEST_F(Sequences, UnloadingTheSceneEndsThem) {
    Waiter& w = make();
    w.startSequence(w.countFrames(), "count");
    f.engine.newScene("Other");
    // scene() now returns the new scene, so it is that scene's count that must be 0.
    EXPECT_EQ(f.engine.scene()->sequences().waiting(), 0u);
    f.frames(3);  // nothing left to resume, no crash
}

}  // namespace
