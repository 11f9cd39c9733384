// Keyframe clips: posing child nodes, play/stop/speed rules, events once per pass, event
// targets, clip data in scene files, and clones.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animation.h"
#include "engine/runtime/script.h"
#include "support/engine_fixture.h"

using testing_support::EngineFixture;

namespace {

// Plays small clips on objects in a test scene, steps the engine a known number of frames and
// checks poses, clip time and fired events. Events call operations on this script by name, so it
// must be registered first, and its counters show what arrived. The first frame after play() poses
// the clip at time 0, so n further frames of 1/60 s bring it to n/60 s; that is why many tests run
// 1 + n frames.
class Counter : public eng::Script {
public:
    int hits = 0;
    int total = 0;
    // Must be set before off() is called, since off() uses it without a check.
    eng::Ref<eng::GameObject> switchOff;
    void hit() { ++hits; }
    void add(int n) { total += n; }
    void off() { switchOff->setActive(false); }
};

void registerCounter() {
    // Events find the component and its operations by these strings, so they must match the names
    // used in event() and in the tests.
    eng::registerType<Counter>("Counter", true, [](eng::TypeBuilder<Counter>& t) {
        t.op("hit", &Counter::hit).op("add", &Counter::add).op("off", &Counter::off);
    });
}

struct Anim : ::testing::Test {
    Anim() {
        registerCounter();
        // The fixture member is built before this body runs, so clearing here also drops whatever
        // its setup logged. errors() then counts this test's lines alone.
        eng::log().clearCaptured();
    }
    EngineFixture f;

    int errors() const {
        int n = 0;
        for (const auto& l : eng::log().captured())
            if (l.find("error:") != std::string::npos) ++n;
        return n;
    }
};

eng::AnimClip clip(const char* name, float length, bool loop) {
    eng::AnimClip c;
    c.name = name;
    c.length = length;
    c.loop = loop;
    return c;
}

// An empty target means the object that plays the clip. The component is fixed to Counter; a test
// that wants another spelling or target builds the event itself.
eng::AnimEvent event(float time, const char* op, std::string target = "", eng::OpArg arg = {}) {
    return {time, std::move(target), "Counter", op, std::move(arg)};
}

constexpr float kStep = 1.0f / 60.0f;

TEST_F(Anim, TracksMoveChildNodesLinearlyAndOnceClipsHoldTheirLastPose) {
    auto& root = f.scene.createObject("Taxi");
    auto& door = f.scene.createObject("Door", &f.scene.createObject("Body", &root));
    auto& a = root.addComponent<eng::Animation>();
    eng::AnimClip c = clip("Open", 1, false);
    // Each track is a path relative to the animated object, then position keys, then rotation keys
    // in degrees.
    c.tracks = {{"Body/Door", {{0, {0, 0, 0}}, {1, {0, 0, 2}}}, {{0, {0, 0, 0}}, {1, {0, 90, 0}}}}};
    a.clips = {c};
    ASSERT_TRUE(a.play("Open"));
    f.frames(1);  // posed at time 0 in the frame it started
    EXPECT_FLOAT_EQ(door.localPosition().z, 0);
    f.frames(30);
    // Frame 31 is at 30/60 = 0.5 s, halfway between the keys: 1 of 2 units and 45 of 90 degrees.
    EXPECT_NEAR(door.localPosition().z, 1, 1e-4);
    EXPECT_NEAR(door.localEulerAngles().y, 45, 1e-3);
    f.frames(60);
    // By now 90/60 = 1.5 s have passed in a clip of one second, so it has stopped on its last key.
    EXPECT_FALSE(a.isPlaying());
    EXPECT_NEAR(door.localPosition().z, 2, 1e-5);
    EXPECT_NEAR(door.localEulerAngles().y, 90, 1e-3);
}

TEST_F(Anim, EulerKeysSpinPastAFullTurnAndLoopsWrap) {
    auto& wheel = f.scene.createObject("Wheel");
    auto& a = wheel.addComponent<eng::Animation>();
    eng::AnimClip c = clip("Spin", 1, true);
    // The empty path poses the object that owns the animation, and the empty list leaves its
    // position without keys.
    c.tracks = {{"", {}, {{0, {0, 0, 0}}, {1, {360, 0, 0}}}}};
    a.clips = {c};
    a.play("Spin");
    f.frames(1 + 75);  // 1.25 s: a quarter turn into the second loop
    EXPECT_TRUE(a.isPlaying("Spin"));
    EXPECT_NEAR(a.time(), 0.25, 1e-6);
    // A quarter turn about x points forward straight down, so the dot product with up is -1.
    // Blending the end rotations instead of the angles would show no spin, because 0 and 360
    // degrees are the same orientation.
    EXPECT_NEAR(glm::dot(wheel.localRotation() * eng::axis::forward, eng::axis::up), -1, 1e-3);
}

TEST_F(Anim, PlayKeepsARunningClipSwitchesOthersAndRestartsAFinishedOne) {
    auto& o = f.scene.createObject("O");
    auto& a = o.addComponent<eng::Animation>();
    a.clips = {clip("Walk", 1, true), clip("Wave", 0.5f, false)};
    EXPECT_FALSE(a.play("Run"));
    EXPECT_FALSE(a.isPlaying());
    a.play("Walk");
    f.frames(31);
    a.play("Walk");  // already playing: keeps its time
    f.frames(1);
    // The 31 frames reach 30/60 s and one more gives 31/60 s. A restart would have put the time
    // back to 0.
    EXPECT_NEAR(a.time(), 31 * kStep, 1e-6);
    a.play("Wave");
    EXPECT_TRUE(a.isPlaying("Wave"));
    EXPECT_FALSE(a.isPlaying("Walk"));
    // Forty frames reach 39/60 = 0.65 s, past the 0.5 s of Wave.
    f.frames(40);
    EXPECT_FALSE(a.isPlaying());
    a.play("Wave");
    f.frames(1);
    EXPECT_TRUE(a.isPlaying("Wave"));
    EXPECT_NEAR(a.time(), 0, 1e-9);
    a.stop();
    EXPECT_FALSE(a.isPlaying());
}

TEST_F(Anim, TimeFollowsScaledFrameTimeTimesTheClipSpeed) {
    auto& o = f.scene.createObject("O");
    auto& a = o.addComponent<eng::Animation>();
    // Long enough that the time never wraps in this test and can be read as a running total.
    a.clips = {clip("Walk", 100, true)};
    EXPECT_TRUE(a.setSpeed("Walk", 1.5f));
    EXPECT_FALSE(a.setSpeed("Run", 2));
    a.play("Walk");
    f.frames(1 + 60);
    EXPECT_NEAR(a.time(), 1.5, 1e-5);
    f.engine.setTimeScale(0.5f);
    f.frames(60);
    // One second at time scale 0.5 and clip speed 1.5 adds 0.75 to the earlier 1.5.
    EXPECT_NEAR(a.time(), 2.25, 1e-5);
    f.engine.setTimeScale(0);
    f.frames(60);
    EXPECT_NEAR(a.time(), 2.25, 1e-5);
    a.setSpeed("Walk", -3);  // never backwards
    EXPECT_EQ(a.clip("Walk")->speed, 0);
}

struct PassCase {
    const char* name;
    bool loop;
    float eventTime;
    double stepSeconds;
    // Includes the first frame, which is at time 0.
    int frames;
    int expected;
};

class AnimPasses : public ::testing::TestWithParam<PassCase> {};

TEST_P(AnimPasses, EventFiresExactlyOncePerPass) {
    const PassCase& p = GetParam();
    registerCounter();
    // Only the platform and preferences are borrowed from this fixture; the step length belongs to
    // the engine's configuration, so each case builds its own engine.
    testing_support::EngineFixture fx;
    eng::EngineConfig cfg;
    cfg.stepSeconds = p.stepSeconds;
    eng::Engine engine(cfg, fx.platform, *fx.prefs);
    eng::Scene& scene = engine.newScene();
    auto& o = scene.createObject("O");
    auto& counter = o.addComponent<Counter>();
    auto& a = o.addComponent<eng::Animation>();
    eng::AnimClip c = clip("C", 1, p.loop);
    c.events = {event(p.eventTime, "hit")};
    a.clips = {c};
    a.play("C");
    for (int i = 0; i < p.frames; ++i) engine.frame();
    EXPECT_EQ(counter.hits, p.expected);
}

// The frame at time 0 decides several counts. Sixty frames end at 59/60 s, short of an event at 1
// s, and the 61st reaches it. An event at 0 in a loop fires at 0, 1, 2 and 3 s, four times. With
// steps of 2.5 s, three frames stand at 0, 2.5 and 5 s and must cover 0.25, 1.25, 2.25, 3.25 and
// 4.25, five times.
INSTANTIATE_TEST_SUITE_P(Clips, AnimPasses,
                         ::testing::Values(PassCase{"OnceAtStart", false, 0, 1.0 / 60, 200, 1},
                                           PassCase{"OnceAtEnd", false, 1, 1.0 / 60, 200, 1},
                                           PassCase{"OnceNotYetDue", false, 1, 1.0 / 60, 60, 0},
                                           PassCase{"OnceDueOnItsFrame", false, 1, 1.0 / 60, 61, 1},
                                           PassCase{"LoopEverySecond", true, 0.5f, 1.0 / 60, 1 + 180, 3},
                                           PassCase{"LoopAtZeroEachPass", true, 0, 1.0 / 60, 1 + 180, 4},
                                           PassCase{"LongFrameCoversPasses", true, 0.25f, 2.5, 3, 5},
                                           PassCase{"LongFrameEndsOnceClip", false, 0.25f, 2.5, 3, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Anim, EventsReachTheirTargetsAndBadTargetsAreReported) {
    auto& root = f.scene.createObject("Root");
    auto& self = f.scene.createObject("Animated", &root);
    auto& sibling = f.scene.createObject("Sibling", &root);
    auto& mine = self.addComponent<Counter>();
    auto& theirs = sibling.addComponent<Counter>();
    auto& a = self.addComponent<eng::Animation>();
    eng::AnimClip c = clip("C", 1, false);
    // Targets can be relative to the animated object or a full path from the scene's root, as in
    // "Root/Sibling". The last three events fail one after another, so a bad one must not stop
    // those after it.
    c.events = {event(0.1f, "hit"),
                event(0.2f, "add", "../Sibling", 5),
                event(0.3f, "hit", "Root/Sibling"),
                event(0.4f, "hit", "../Nobody"),
                event(0.5f, "nothing"),
                {0.6f, "..", "Counter", "hit", {}}};
    a.clips = {c};
    a.play("C");
    f.frames(120);
    EXPECT_EQ(mine.hits, 1);
    EXPECT_EQ(theirs.total, 5);
    EXPECT_EQ(theirs.hits, 1);
    EXPECT_EQ(errors(), 3);  // no object, no operation, no component on the parent
}

TEST_F(Anim, AnEventThatSwitchesTheObjectOffEndsTheFramesEvents) {
    auto& o = f.scene.createObject("O");
    auto& counter = o.addComponent<Counter>();
    counter.switchOff = &o;
    auto& a = o.addComponent<eng::Animation>();
    eng::AnimClip c = clip("C", 1, false);
    // Both are due in the same frame, so their order in the list is what puts "off" before "hit".
    c.events = {event(0, "off"), event(0, "hit")};
    a.clips = {c};
    a.play("C");
    f.frames(1);
    EXPECT_EQ(counter.hits, 0);
}

TEST_F(Anim, ClipsLoadFromSceneDataAndSaveBack) {
    // The keys and events are written latest first to prove the sorting, and length is left out so
    // that it has to be derived: the last key is at 1 s and the last event at 4 s.
    const eng::Json data = eng::Json::parse(R"([
        {"name": "Pick", "loop": false, "speed": 2,
         "tracks": [{"path": "Door", "position": [[1, 0, 0, 1], [0, 0, 0, 0]]}],
         "events": [{"time": 4, "component": "DriveScript", "operation": "pickDone"},
                    {"time": 0.5, "target": "../HUD", "component": "HudCameraScript",
                     "operation": "DollarSignOff", "argument": 3}]}
    ])");
    std::vector<eng::AnimClip> clips = eng::loadClips(data);
    ASSERT_EQ(clips.size(), 1u);
    const eng::AnimClip& c = clips[0];
    EXPECT_FLOAT_EQ(c.length, 4);  // the last event time
    EXPECT_FLOAT_EQ(c.speed, 2);
    EXPECT_FLOAT_EQ(c.tracks[0].position[0].time, 0);  // keys sorted
    EXPECT_EQ(c.events[0].operation, "DollarSignOff");  // events sorted
    EXPECT_EQ(std::get<int>(c.events[0].argument), 3);
    EXPECT_EQ(eng::loadClips(eng::saveClips(clips))[0].events[1].component, "DriveScript");
    // Saving, loading and saving again must give identical data, so a field lost or altered on the
    // way shows up here.
    EXPECT_EQ(eng::saveClips(eng::loadClips(eng::saveClips(clips))), eng::saveClips(clips));
}

TEST_F(Anim, BadClipDataIsRefusedWithAReason) {
    // In order: not a list, no name, a key with too few numbers, a negative time, a scale track,
    // an event without a component, a time given as text, a repeated name, and a number too large
    // for a double.
    const char* bad[] = {
        R"({"name": "A"})",
        R"([{"length": 1}])",
        R"([{"name": "A", "tracks": [{"path": "", "position": [[0, 1, 2]]}]}])",
        R"([{"name": "A", "tracks": [{"path": "", "rotation": [[-1, 0, 0, 0]]}]}])",
        R"([{"name": "A", "tracks": [{"path": "", "scale": []}]}])",
        R"([{"name": "A", "events": [{"time": 1, "operation": "x"}]}])",
        R"([{"name": "A", "events": [{"time": "soon", "component": "C", "operation": "x"}]}])",
        R"([{"name": "A"}, {"name": "A"}])",
        R"([{"name": "A", "length": 1e400}])",
    };
    for (const char* text : bad) {
        // Parsing does not throw, so text the parser itself rejects still reaches loadClips, which
        // must refuse it with the same FieldError.
        const eng::Json v = eng::Json::parse(text, nullptr, false);
        EXPECT_THROW(eng::loadClips(v), eng::FieldError) << text;
    }
}

TEST_F(Anim, ACloneStartsIdleAndAnimatesItsOwnChildren) {
    auto& walker = f.scene.createObject("Walker");
    auto& figure = f.scene.createObject("Figure", &walker);
    auto& counter = walker.addComponent<Counter>();
    auto& a = walker.addComponent<eng::Animation>();
    eng::AnimClip c = clip("Walk", 1, true);
    c.tracks = {{"Figure", {{0, {0, 0, 0}}, {1, {0, 1, 0}}}, {}}};
    c.events = {event(0.5f, "hit")};
    a.clips = {c};
    a.play("Walk");
    // Cloning happens in mid-play, at 9/60 s, before the event at 0.5 s, so an idle clone and an
    // unhit original counter both mean something.
    f.frames(10);

    eng::GameObject& copy = f.scene.instantiate(walker);
    auto& ca = *copy.getComponent<eng::Animation>();
    EXPECT_FALSE(ca.isPlaying());
    ca.play("Walk");
    const float before = figure.localPosition().y;
    a.stop();
    f.frames(1 + 30);
    EXPECT_FLOAT_EQ(figure.localPosition().y, before);
    // The copy is at 30/60 = 0.5 s, halfway up its own Figure's track, while the stopped original
    // has not moved.
    EXPECT_NEAR(copy.child(0)->localPosition().y, 0.5, 1e-4);
    // The event fired on the copy went to the copy's Counter, not to the one it was cloned from.
    EXPECT_EQ(counter.hits, 0);
    EXPECT_EQ(copy.getComponent<Counter>()->hits, 1);
}

}  // namespace
