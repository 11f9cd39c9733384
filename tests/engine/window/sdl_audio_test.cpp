// The SDL mixer on SDL's dummy sound driver, which runs the audio callback in real time on its
// own thread like a sound card would.
#ifdef TAXI_HAVE_WINDOW
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/window/sdl_audio.h"

namespace {

struct SdlMixer : ::testing::Test {
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = std::make_unique<eng::SdlAudio>(TAXI_CONTENT_DIR);
        if (!audio->open()) GTEST_SKIP() << "no dummy sound driver in this SDL";
    }
    /// Waits (up to two seconds of callbacks) for `voice` to end.
    bool endsSoon(int voice) {
        for (int i = 0; i < 200 && audio->isPlaying(voice); ++i) SDL_Delay(10);
        return !audio->isPlaying(voice);
    }
    std::unique_ptr<eng::SdlAudio> audio;
};

TEST_F(SdlMixer, ShortClipsEndAndStoppedLoopsGo) {
    const int click = audio->play("click", 1, 1, false);
    const int hum = audio->play("engine_hum", 0.5f, 1, true);
    ASSERT_NE(click, 0);
    ASSERT_NE(hum, 0);
    EXPECT_TRUE(endsSoon(click));
    EXPECT_TRUE(audio->isPlaying(hum));
    audio->stop(hum);
    EXPECT_FALSE(audio->isPlaying(hum));
    EXPECT_EQ(audio->play("no_such_sound", 1, 1, false), 0);
}

// A script that divides by zero hands the mixer NaN; the callback must not step through the
// clip by NaN (reading far outside it) but play on at normal pitch.
TEST_F(SdlMixer, NotANumberPitchOrVolumePlaysAtNormalPitch) {
    const int once = audio->play("click", NAN, NAN, false);
    ASSERT_NE(once, 0);
    EXPECT_TRUE(endsSoon(once));
    const int hum = audio->play("engine_hum", 1, 1, true);
    audio->setPitch(hum, NAN);
    audio->setVolume(hum, NAN);
    SDL_Delay(100);
    EXPECT_TRUE(audio->isPlaying(hum));
    const int later = audio->play("click", 1, 1, false);
    EXPECT_TRUE(endsSoon(later)) << "the mixer still runs";
}

}  // namespace
#endif
