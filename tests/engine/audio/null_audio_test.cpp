// Sounds without a device: clip timing in the null backend, AudioSource's lifecycle, WAV files
// and the synthesised sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio.h"
#include "engine/audio/sound_library.h"
#include "engine/core/log.h"
#include "support/engine_fixture.h"

using testing_support::EngineFixture;

namespace {

// Checks that playback follows a clock and not a device: whether a play has ended depends on the
// engine time handed to the null backend, so tests advance that time by hand or by running frames.
// The AudioSource tests go through a component, where activation, enabling and destruction start
// or stop the sound. The last tests need no backend: they synthesise clips, pass them through the
// WAV encoder and decoder, and feed the decoder altered bytes.
TEST(NullAudio, ClipsPlayForTheirLengthLoopsUntilStoppedUnknownClipsDoNot) {
    eng::Time clock;
    eng::NullAudio audio(clock, TAXI_CONTENT_DIR);
    const float horn = audio.clipLength("horn");
    EXPECT_NEAR(horn, 0.7f, 0.01f);
    const int once = audio.play("horn", 1, 1, false);
    const int fast = audio.play("horn", 1, 2, false);  // double pitch: half as long
    const int looped = audio.play("engine_hum", 0.5f, 1, true);
    ASSERT_NE(once, 0);
    EXPECT_EQ(audio.playingCount(), 3);
    // 0.6 of the horn is about 0.42 s, past the 0.35 s that the double-pitch play lasts but short
    // of the full 0.7 s.
    clock.realNow += horn * 0.6;
    EXPECT_TRUE(audio.isPlaying(once));
    EXPECT_FALSE(audio.isPlaying(fast));
    clock.realNow += horn * 0.5;
    EXPECT_FALSE(audio.isPlaying(once));
    clock.realNow += 100;
    EXPECT_TRUE(audio.isPlaying(looped));
    EXPECT_EQ(audio.clipOf(looped), "engine_hum");
    audio.stop(looped);
    EXPECT_FALSE(audio.isPlaying(looped));
    EXPECT_EQ(audio.play("no_such_sound", 1, 1, false), 0);
    EXPECT_FALSE(audio.isPlaying(0));
}

struct Source : ::testing::Test {
    EngineFixture f;
    eng::GameObject& car = f.scene.createObject("Car");
    eng::AudioSource& addSource(const char* clip, bool loop, bool awake) {
        auto& s = car.addComponent<eng::AudioSource>();
        s.clip = clip;
        s.loop = loop;
        s.playOnAwake = awake;
        return s;
    }
};

TEST_F(Source, PlayOnAwakeLoopsUntilItsObjectIsSwitchedOff) {
    // The source is added while the car is off so that playOnAwake is already set when
    // setActive(true) wakes it; the sound is expected at once, before any frame runs.
    car.setActive(false);
    eng::AudioSource& hum = addSource("engine_hum", true, true);
    EXPECT_FALSE(hum.isPlaying());
    car.setActive(true);
    EXPECT_TRUE(hum.isPlaying());
    f.frames(120);
    EXPECT_TRUE(hum.isPlaying());
    car.setActive(false);
    EXPECT_FALSE(hum.isPlaying());
}

TEST_F(Source, PlayEndsWithTheClipAndOneShotsDoNotCountAsPlaying) {
    eng::AudioSource& s = addSource("warning_beep", false, false);
    s.playOneShot("level_up");
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_TRUE(s.isPlaying());
    f.frames(10);  // 1/6 s: still going (the beep lasts 0.25 s)
    EXPECT_TRUE(s.isPlaying());
    f.frames(10);
    EXPECT_FALSE(s.isPlaying());
    s.setEnabled(false);
    eng::log().clearCaptured();
    s.play();
    EXPECT_FALSE(s.isPlaying());
    ASSERT_FALSE(eng::log().captured().empty());
    EXPECT_NE(eng::log().captured().back().find("not active"), std::string::npos);
}

TEST_F(Source, TheEnginesBackendIsUsedWhenThereIsOne) {
    eng::NullAudio shared(f.engine.time(), TAXI_CONTENT_DIR);
    f.engine.setAudio(&shared);
    eng::AudioSource& s = addSource("horn", false, false);
    s.play();
    EXPECT_EQ(shared.playingCount(), 1);
    s.stop();
    EXPECT_EQ(shared.playingCount(), 0);
    s.play();
    // Destruction waits for the end of the frame, so one frame must run before the sound is gone.
    f.scene.destroy(car);
    f.frames(1);
    EXPECT_EQ(shared.playingCount(), 0) << "a destroyed source stops its sound";
    // shared is a local of this test and dies before the fixture's engine, which must not be left
    // pointing at it.
    f.engine.setAudio(nullptr);
}

TEST(SoundLibrary, EverySoundIsAudibleInRangeAndSurvivesAWavRoundTrip) {
    for (const std::string& name : eng::soundNames()) {
        SCOPED_TRACE(name);
        eng::SoundClip c;
        ASSERT_TRUE(eng::synthesizeSound(name, c));
        ASSERT_GT(c.seconds(), 0.02f);
        float peak = 0;
        for (float s : c.samples) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.0f);
        eng::SoundClip back;
        std::string error;
        ASSERT_TRUE(eng::decodeWav(eng::encodeWav(c), back, error)) << error;
        // Equal lengths are asserted first because the middle sample is then read from both clips;
        // 1/16000 allows about two steps of 1/32768, the resolution of 16-bit samples.
        ASSERT_EQ(back.samples.size(), c.samples.size());
        EXPECT_EQ(back.sampleRate, c.sampleRate);
        EXPECT_NEAR(back.samples[c.samples.size() / 2], c.samples[c.samples.size() / 2], 1.0f / 16000);
    }
    // The engine hum loops: the step from its end back to its start is no bigger than any step
    // between neighbouring samples inside it, so the loop does not click.
    eng::SoundClip hum;
    eng::synthesizeSound("engine_hum", hum);
    float biggestStep = 0;
    for (size_t i = 1; i < hum.samples.size(); ++i) biggestStep = std::max(biggestStep, std::abs(hum.samples[i] - hum.samples[i - 1]));
    EXPECT_LE(std::abs(hum.samples.front() - hum.samples.back()), biggestStep);
}

TEST(SoundLibrary, DamagedWavFilesAreRefusedWithAReason) {
    eng::SoundClip c;
    eng::synthesizeSound("click", c);
    const std::vector<uint8_t> good = eng::encodeWav(c);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The byte offsets below rely on the plain 44-byte WAV header: 60 bytes keep it and 16 bytes
    // of samples, while its data size still promises the whole clip.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 60);
    std::vector<uint8_t> eightBit = good;
    // Byte 34 is the low byte of the bits per sample.
    eightBit[34] = 8;
    std::vector<uint8_t> compressed = good;
    // Byte 20 is the low byte of the format tag, where 1 is PCM and 3 is floating point.
    compressed[20] = 3;
    std::vector<uint8_t> hugeChunk = good;
    // Bytes 40 to 43 hold the data size; 0xFFFFFFFF also wraps a 32-bit sum of offset and size, so
    // a bounds check that adds them could pass.
    hugeChunk[40] = hugeChunk[41] = hugeChunk[42] = hugeChunk[43] = 0xFF;
    const Case cases[] = {{"empty", {}},
                          {"not RIFF", std::vector<uint8_t>(64, 'x')},
                          {"truncated", truncated},
                          {"8-bit", eightBit},
                          {"float", compressed},
                          {"chunk past the end", hugeChunk}};
    for (const Case& k : cases) {
        eng::SoundClip out;
        std::string error;
        EXPECT_FALSE(eng::decodeWav(k.bytes, out, error)) << k.what;
        EXPECT_FALSE(error.empty()) << k.what;
    }
}

}  // namespace
