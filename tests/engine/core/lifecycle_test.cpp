// Lifecycle order, activation, clone, find and destroy on tiny scenes built in code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/script.h"
#include "support/engine_fixture.h"

using testing_support::EngineFixture;

namespace {

// Tests the order in which the engine calls script hooks and when activation, cloning and
// destruction take effect. Each Recorder hook appends its label and hook name to this shared list;
// a test acts on the scene, runs frames and compares the list with the exact sequence it expects.
// The list outlives a test, so the fixture empties it, and several tests clear it again after
// set-up. Spawner covers hooks that change the object being destroyed.
std::vector<std::string> events;

class Recorder : public eng::Script {
public:
    std::string label = "r";
    eng::Ref<eng::GameObject> other;
    void created() override { events.push_back(label + ":created"); }
    void enabled() override { events.push_back(label + ":enabled"); }
    void disabled() override { events.push_back(label + ":disabled"); }
    void firstFrame() override { events.push_back(label + ":first"); }
    void tick() override { events.push_back(label + ":tick"); }
    void afterTick() override { events.push_back(label + ":after"); }
    void destroyed() override { events.push_back(label + ":destroyed"); }
};

void registerRecorder() {
    // Both fields are registered so that a clone carries them: the clone tests expect the copied
    // label in its events and a kept or remapped other.
    eng::registerType<Recorder>("Recorder", true, [](eng::TypeBuilder<Recorder>& t) {
        t.field("label", &Recorder::label).field("other", &Recorder::other);
    });
}

// On an active object created and enabled have already been logged under "r" when the label is
// set; on an inactive one they run later and use the given label.
Recorder& addRecorder(eng::GameObject& o, const std::string& label) {
    auto& r = o.addComponent<Recorder>();
    r.label = label;
    return r;
}

struct Lifecycle : ::testing::Test {
    Lifecycle() {
        registerRecorder();
        events.clear();
    }
    EngineFixture f;
};

using Events = std::vector<std::string>;

TEST_F(Lifecycle, ActiveObjectRunsCreatedEnabledFirstFrameThenTicks) {
    auto& o = f.scene.createObject("A");
    // Added to an active object: created and enabled at once (the label is set afterwards).
    Recorder& r = o.addComponent<Recorder>();
    EXPECT_EQ(events, (Events{"r:created", "r:enabled"}));
    r.label = "a";
    events.clear();
    f.frames(2);
    EXPECT_EQ(events, (Events{"a:first", "a:tick", "a:after", "a:tick", "a:after"}));
}

TEST_F(Lifecycle, InactiveObjectWaitsUntilActivatedAndReactivationReenables) {
    auto& o = f.scene.createObject("A");
    o.setActive(false);
    addRecorder(o, "a");
    f.frames(1);
    EXPECT_TRUE(events.empty());

    o.setActive(true);
    EXPECT_EQ(events, (Events{"a:created", "a:enabled"}));
    f.frames(1);
    // Off and on again with no frame between still yields one disabled and one enabled, but
    // created and first are not repeated.
    o.setActive(false);
    o.setActive(true);
    f.frames(1);
    EXPECT_EQ(events, (Events{"a:created", "a:enabled", "a:first", "a:tick", "a:after", "a:disabled", "a:enabled",
                              "a:tick", "a:after"}));
}

TEST_F(Lifecycle, ParentActivationCascadesAndChildFlagIsKept) {
    auto& parent = f.scene.createObject("P");
    auto& child = f.scene.createObject("C", &parent);
    addRecorder(child, "c");
    events.clear();
    // The child has not been given a frame yet, so its firstFrame is still owed and comes after
    // the parent is switched on again.
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    f.frames(1);
    EXPECT_EQ(events, (Events{"c:disabled"}));
    parent.setActive(true);
    f.frames(1);
    EXPECT_EQ(events, (Events{"c:disabled", "c:enabled", "c:first", "c:tick", "c:after"}));
}

TEST_F(Lifecycle, DisabledComponentSkipsTicksButObjectStaysActive) {
    auto& o = f.scene.createObject("A");
    Recorder& r = addRecorder(o, "a");
    f.frames(1);
    events.clear();
    r.setEnabled(false);
    f.frames(2);
    EXPECT_EQ(events, (Events{"a:disabled"}));
}

TEST_F(Lifecycle, FindByTagSkipsInactiveObjects) {
    auto& a = f.scene.createObject("A");
    auto& b = f.scene.createObject("B");
    a.setTag("Hardle");
    b.setTag("Hardle");
    EXPECT_EQ(f.scene.findWithTag("Hardle").get(), &a);
    a.setActive(false);
    EXPECT_EQ(f.scene.findWithTag("Hardle").get(), &b);
    b.setActive(false);
    EXPECT_FALSE(f.scene.findWithTag("Hardle"));
    EXPECT_FALSE(f.scene.findWithTag("hardle"));  // tags are case-sensitive
    EXPECT_FALSE(f.scene.find("B"));              // name search skips inactive objects too
    EXPECT_EQ(f.scene.findPath("B").get(), &b);   // a path reaches them
}

TEST_F(Lifecycle, DestroyTakesEffectAtEndOfFrameAndRefsReadMissing) {
    auto& o = f.scene.createObject("A");
    addRecorder(o, "a");
    eng::Ref<eng::GameObject> ref(&o);
    f.frames(1);
    events.clear();
    // An object marked for destruction still gets its tick and afterTick in the coming frame;
    // disabled and destroyed follow at the end.
    f.scene.destroy(o);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    f.frames(1);
    EXPECT_FALSE(ref);
    EXPECT_THROW(ref->name(), eng::MissingReference);
    EXPECT_EQ(events, (Events{"a:tick", "a:after", "a:disabled", "a:destroyed"}));
}

TEST_F(Lifecycle, DelayedDestroyUsesScaledTimeAndIsNotPostponed) {
    auto& o = f.scene.createObject("A");
    eng::Ref<eng::GameObject> ref(&o);
    // Due at 1.0 s of scaled time. If the repeated calls postponed it, the last one, at 29/60 s,
    // would move that to about 1.48 s and the object would outlive the final check.
    f.scene.destroy(o, 1.0f);
    for (int i = 0; i < 30; ++i) {
        f.scene.destroy(o, 1.0f);  // asking again every frame does not postpone it
        f.engine.frame();
    }
    EXPECT_TRUE(ref);
    f.engine.setTimeScale(0.5f);
    f.frames(59);  // 0.5 s of scaled time after 30 frames at 1: 59 more frames at half speed
    EXPECT_TRUE(ref);
    // 59 half-speed frames add 0.492 s to the first 0.5 s and 61 add 0.508 s, so the two checks
    // lie on either side of the deadline without resting on rounding.
    f.frames(2);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, CloneCopiesTreeRemapsInnerRefsAndKeepsOuterRefs) {
    auto& outside = f.scene.createObject("Outside");
    auto& root = f.scene.createObject("Walker");
    auto& figure = f.scene.createObject("Figure", &root);
    root.setTag("Hardle");
    root.setPosition({1, 2, 3});
    Recorder& r = addRecorder(root, "w");
    // One reference stays inside the copied tree and one leaves it: the clone must point at its
    // own Figure, not at the original's, while Outside stays shared.
    r.other = &figure;
    Recorder& r2 = addRecorder(figure, "fig");
    r2.other = &outside;

    eng::GameObject& copy = f.scene.instantiate(root, {5, 0, 5}, eng::euler(0, 90, 0));
    EXPECT_EQ(copy.name(), "Walker(Clone)");
    EXPECT_EQ(copy.tag(), "Hardle");
    EXPECT_EQ(copy.parentPtr(), nullptr);
    ASSERT_EQ(copy.childCount(), 1);
    EXPECT_NEAR(copy.position().x, 5, 1e-5);
    EXPECT_NEAR(copy.child(0)->position().z, 5, 1e-5);
    auto cr = copy.getComponent<Recorder>();
    EXPECT_EQ(cr->other.get(), copy.child(0).get());                     // remapped into the copy
    EXPECT_EQ(copy.child(0)->getComponent<Recorder>()->other.get(), &outside);  // points outside: kept
    EXPECT_EQ(f.scene.findAllWithTag("Hardle").size(), 2u);
}

TEST_F(Lifecycle, CloneOfInactiveObjectStaysAsleepUntilActivated) {
    auto& o = f.scene.createObject("W");
    addRecorder(o, "w");
    o.setActive(false);
    events.clear();
    eng::GameObject& copy = f.scene.instantiate(o);
    EXPECT_TRUE(events.empty());
    copy.setActive(true);
    // The label is "w" and not "r": the clone's fields are filled in before its created runs.
    EXPECT_EQ(events, (Events{"w:created", "w:enabled"}));
}

TEST_F(Lifecycle, ComponentDestroyedAndAddedAtRunTime) {
    auto& o = f.scene.createObject("A");
    Recorder& r = addRecorder(o, "a");
    f.frames(1);
    events.clear();
    // Unlike a destroyed object, whose scripts still tick in the last frame, a destroyed component
    // gets no further tick; it leaves the component list by the end of the frame.
    f.scene.destroy(r);
    EXPECT_FALSE(o.getComponent<Recorder>());  // gone for lookups at once
    f.frames(1);
    EXPECT_EQ(o.components().size(), 0u);
    EXPECT_EQ(events, (Events{"a:disabled", "a:destroyed"}));
    EXPECT_NE(o.findComponent("Recorder"), &r);
}

TEST_F(Lifecycle, SceneUnloadDisablesThenDestroysEverything) {
    auto& o = f.scene.createObject("A");
    addRecorder(o, "a");
    f.frames(1);
    events.clear();
    f.engine.newScene("Next");
    EXPECT_EQ(events, (Events{"a:disabled", "a:destroyed"}));
}

/// Reacts to going away by adding to its own object: components from disabled and destroyed,
/// a child from destroyed.
class Spawner : public eng::Script {
public:
    void disabled() override { addMore(); }
    void destroyed() override {
        events.push_back("spawner:destroyed");
        addMore();
        scene().createObject("Late", &self());
    }
    void addMore() {
        // Each call grows the component list by four in the middle of teardown, so a reference or
        // iterator into it held across the hook could go stale. A late Recorder that woke would
        // log "r:created", as its label is set afterwards.
        for (int i = 0; i < 4; ++i) self().addComponent<Recorder>().label = "late";
    }
};

TEST_F(Lifecycle, HooksThatAddToAnObjectAsItGoesAwayDoNotBreakItsDestruction) {
    eng::registerType<Spawner>("Spawner", true);
    for (bool unloadScene : {false, true}) {
        SCOPED_TRACE(unloadScene ? "scene unload" : "destroy");
        events.clear();
        // Taken from the engine on each pass. The unload pass comes last and does not touch this
        // reference after newScene, which replaces the scene it refers to.
        eng::Scene& scene = *f.engine.scene();
        auto& o = scene.createObject("A");
        o.addComponent<Spawner>();
        o.addComponent<Spawner>();
        f.frames(1);
        if (unloadScene) {
            f.engine.newScene("Next");
        } else {
            scene.destroy(o);
            f.frames(1);
            EXPECT_EQ(scene.objectCount(), 0u);  // the late child went with its parent
            EXPECT_FALSE(scene.findPath("A/Late"));
        }
        // Components added to an object on its way out are never woken.
        EXPECT_EQ(events, (Events{"spawner:destroyed", "spawner:destroyed"}));
    }
}

}  // namespace
