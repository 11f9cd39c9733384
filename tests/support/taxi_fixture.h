#pragma once
// A headless engine with the game's types and the tiny taxi level of taxi_scene.h, plus the
// steps of a fare as a player drives them.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "game/game.h"
#include "support/engine_fixture.h"
#include "support/taxi_scene.h"
#include "support/taxi_promises.h"

namespace testing_support {

struct GameTypes {
    GameTypes() { game::registerGameTypes(); }
};

/// Frames of the fixed 1/60 s step in `seconds`.
inline int framesIn(double seconds) { return static_cast<int>(seconds * 60 + 0.5); }

inline void runFrames(eng::Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.frame();
}

/// One whole fare as a player drives it: onto the pickup marker, wait for the pick clip, onto
/// the destination marker, wait for the release, drive off.
inline void deliver(eng::Engine& e, TaxiScene& t, int g) {
    const TaxiGroup& group = t.groups[static_cast<size_t>(g)];
    t.over(*group.start);
    runFrames(e, 1 + framesIn(kPickClipSeconds));
    t.over(*group.end);
    runFrames(e, 1 + framesIn(testing_support::kPromisedDropRelease));
    t.away();
}

struct TaxiJob : ::testing::Test {
    TaxiJob() { eng::log().clearCaptured(); }

    GameTypes types;
    EngineFixture f;
    TaxiScene t{f.scene};

    /// The probe sees group `g`'s pickup marker in the next frame.
    void pickUp(int g) {
        t.over(*t.groups[static_cast<size_t>(g)].start);
        f.frames(1);
    }
    /// The pick clip runs out and calls pickDone.
    void boarded() { f.frames(framesIn(kPickClipSeconds)); }
    void dropOff(int g) {
        t.over(*t.groups[static_cast<size_t>(g)].end);
        f.frames(1);
    }
    void released() { f.frames(framesIn(testing_support::kPromisedDropRelease)); }
    void deliver(int g) { testing_support::deliver(f.engine, t, g); }

    static int linesContaining(const std::string& text) {
        int n = 0;
        for (const auto& l : eng::log().captured())
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
    static int errorLines() { return linesContaining("error:"); }
};

}  // namespace testing_support
