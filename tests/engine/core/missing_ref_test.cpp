// A missing reference stops that handler at that step; steps before it keep their effect; the
// next script still runs; one error line names the script, the operation and the field.
#include <gtest/gtest.h>

#include "engine/runtime/script.h"
#include "support/engine_fixture.h"

using testing_support::EngineFixture;

namespace {

class Careless : public eng::Script {
public:
    eng::Ref<eng::GameObject> target;
    int before = 0, after = 0;
    void tick() override {
        ++before;
        target->setActive(false);  // target is missing: stops here
        ++after;
    }
    void pickDone() {
        eng::OperationScope op;  // named after this function
        ++before;
        target->setActive(true);
        ++after;
    }
    eng::Sequence later() {
        co_await eng::waitSeconds(0.1);
        ++before;
        target->name();
        ++after;
    }
};

class Steady : public eng::Script {
public:
    int ticks = 0;
    void tick() override { ++ticks; }
};

struct MissingRefs : ::testing::Test {
    MissingRefs() {
        eng::registerType<Careless>("Careless", true, [](eng::TypeBuilder<Careless>& t) {
            ENG_FIELDS(t, target);
            ENG_OPS(t, pickDone);
        });
        eng::registerType<Steady>("Steady", true);
        eng::log().clearCaptured();
    }
    EngineFixture f;
};

int errorsContaining(const std::string& text) {
    int n = 0;
    for (const auto& l : eng::log().captured())
        if (l.find("error") != std::string::npos && l.find(text) != std::string::npos) ++n;
    return n;
}

TEST_F(MissingRefs, TickStopsAtTheStepAndTheNextScriptRuns) {
    auto& o = f.scene.createObject("Taxi");
    Careless& c = o.addComponent<Careless>();
    Steady& s = f.scene.createObject("Other").addComponent<Steady>();
    f.frames(2);
    EXPECT_EQ(c.before, 2);
    EXPECT_EQ(c.after, 0);
    EXPECT_EQ(s.ticks, 2);
    EXPECT_EQ(errorsContaining("Careless.tick: missing reference 'target'"), 2);
}

TEST_F(MissingRefs, OneFailingScriptAmongManyOfItsTypeStopsOnlyItself) {
    // Scripts of one type tick as a run; the failing one in the middle must not cut it short.
    auto& target = f.scene.createObject("Target");
    std::vector<Careless*> run;
    for (int i = 0; i < 5; ++i) {
        run.push_back(&f.scene.createObject("Taxi " + std::to_string(i)).addComponent<Careless>());
        if (i != 2) run.back()->target = &target;
    }
    Steady& s = f.scene.createObject("Other").addComponent<Steady>();
    f.frames(3);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(run[i]->before, 3) << i;
        EXPECT_EQ(run[i]->after, i == 2 ? 0 : 3) << i;
    }
    EXPECT_EQ(s.ticks, 3);
    EXPECT_EQ(errorsContaining("Careless.tick: missing reference 'target' (object \"Taxi 2\")"), 3);
}

TEST_F(MissingRefs, DestroyedTargetReadsMissing) {
    auto& o = f.scene.createObject("Taxi");
    auto& t = f.scene.createObject("Target");
    Careless& c = o.addComponent<Careless>();
    c.target = &t;
    f.frames(1);
    EXPECT_EQ(c.after, 1);
    f.scene.destroy(t);
    f.frames(3);  // the target goes at the end of the first of these frames
    EXPECT_EQ(c.after, 2);
    EXPECT_EQ(c.before, 4);
}

TEST_F(MissingRefs, BoundOperationAndSequenceNameTheirOperation) {
    auto& o = f.scene.createObject("Taxi");
    Careless& c = o.addComponent<Careless>();
    o.setActive(false);  // keep tick out of the way
    o.setActive(true);
    c.setEnabled(false);
    EXPECT_FALSE(f.scene.callOperation(c, "pickDone"));
    EXPECT_EQ(errorsContaining("Careless.pickDone: missing reference"), 1);
    EXPECT_FALSE(f.scene.callOperation(c, "noSuchOperation"));
    EXPECT_FALSE(f.scene.guarded(c, "tick", [&] { c.pickDone(); })) << "called from code, not bound";
    EXPECT_EQ(errorsContaining("Careless.pickDone: missing reference 'target'"), 2);
    c.startSequence(c.later());  // named after the coroutine
    f.frames(10);
    EXPECT_EQ(errorsContaining("Careless.later: missing reference"), 1);
    EXPECT_EQ(c.before, 3);
    EXPECT_EQ(c.after, 0);
    EXPECT_EQ(f.scene.sequences().waiting(), 0u);
}

}  // namespace
