// A steady-state frame of ticking scripts and waiting sequences makes no heap allocation.
#include <gtest/gtest.h>

#include "engine/runtime/script.h"
#include "support/alloc_counter.h"
#include "support/engine_fixture.h"

namespace {

class Ticker : public eng::Script {
public:
    float t = 0;
    int resumed = 0;
    void tick() override { t += deltaTime(); }
    void afterTick() override { t -= 0.5f * deltaTime(); }
    eng::Sequence pulse() {
        for (;;) {
            co_await eng::waitSeconds(0.25);
            ++resumed;
        }
    }
};

/// Looks an object up by a tag too long for a short-string buffer, as scripts do every frame.
class Seeker : public eng::Script {
public:
    int found = 0;
    void tick() override { found += findWithTag("PassengerWaitingSpot") ? 1 : 0; }
};

TEST(SteadyFrame, MakesNoHeapAllocation) {
    eng::registerType<Ticker>("AllocTicker", true);
    eng::registerType<Seeker>("AllocSeeker", true);
    testing_support::EngineFixture f;
    f.scene.setPhysics(nullptr);
    f.scene.createObject("spot").setTag("PassengerWaitingSpot");
    Seeker& seeker = f.scene.createObject("seeker").addComponent<Seeker>();
    std::vector<Ticker*> all;
    for (int i = 0; i < 500; ++i) {
        auto& t = f.scene.createObject("t").addComponent<Ticker>();
        t.startSequence(t.pulse(), "pulse");
        all.push_back(&t);
    }
    f.scene.sequences().reserve(1024);
    f.frames(120);  // warm up: first frames, list growth
    const long before = testing_support::allocationCount();
    f.frames(120);
    EXPECT_EQ(testing_support::allocationCount() - before, 0);
    EXPECT_GT(all.front()->resumed, 4);
    EXPECT_EQ(seeker.found, 240);
}

}  // namespace
