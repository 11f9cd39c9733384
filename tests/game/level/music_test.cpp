// A scene's music loops in the music group and gives way to the result panels.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "game/game.h"
#include "game/level/GameMusic.h"
#include "support/engine_fixture.h"

namespace {

// The level is the music's own multiplier, 1 at rest and duckTo while an object in duckWhile is
// active. The panel therefore starts inactive, and duckWhile is filled before the first frame.
TEST(GameMusic, LoopsAsMusicAndSinksWhileAPanelShowsEvenInSlowMotion) {
    game::registerGameTypes();
    testing_support::EngineFixture fx;
    eng::GameObject& panel = fx.scene.createObject("Level Complete Panel");
    panel.setActive(false);
    eng::GameObject& o = fx.scene.createObject("Music");
    eng::AudioSource& source = o.addComponent<eng::AudioSource>();
    source.clip = "music_drive";
    source.volume = 0.5f;
    game::GameMusic& music = o.addComponent<game::GameMusic>();
    music.duckWhile = {&panel};
    fx.frames(2);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(source.music);
    EXPECT_TRUE(source.loop);
    EXPECT_FLOAT_EQ(music.level(), 1);

    panel.setActive(true);
    // At 0.01 the next 60 frames amount to 0.01 scaled seconds, so a fade on scaled time would
    // barely have begun. Reaching duckTo shows that it runs on real time.
    fx.engine.setTimeScale(0.01f);  // behind the complete panel
    fx.frames(60);                  // one real second
    EXPECT_FLOAT_EQ(music.level(), music.duckTo);
    EXPECT_NEAR(source.volume, 0.5f * music.duckTo, 1e-5f);

    panel.setActive(false);
    fx.frames(60);
    EXPECT_FLOAT_EQ(music.level(), 1);
    // The starting volume of 0.5 is kept as the base, so it comes back whole instead of staying at
    // the ducked product.
    EXPECT_NEAR(source.volume, 0.5f, 1e-5f);
}

TEST(GameMusic, AnIntroStingPlaysFirstAndTheLoopFollowsOnRealTime) {
    game::registerGameTypes();
    testing_support::EngineFixture fx;
    eng::GameObject& o = fx.scene.createObject("Music");
    eng::AudioSource& loop = o.addComponent<eng::AudioSource>();
    loop.clip = "music_gameover";
    eng::AudioSource& sting = fx.scene.createObject("Sting", &o).addComponent<eng::AudioSource>();
    sting.clip = "gameover_sting";
    game::GameMusic& music = o.addComponent<game::GameMusic>();
    music.intro = &sting;
    music.introSeconds = 2;
    fx.engine.setTimeScale(0.01f);  // the result screen opens in the level's slow motion
    fx.frames(2);
    EXPECT_TRUE(sting.isPlaying());
    EXPECT_TRUE(sting.music) << "the sting follows the music volume";
    EXPECT_FALSE(loop.isPlaying());
    // With the 2 frames above this makes 114, short of the 120 that introSeconds = 2 needs; 12
    // more make 126. On scaled time those 126 frames would be 0.021 seconds and the loop would
    // still be silent.
    fx.frames(112);  // 1.9 real seconds in
    EXPECT_FALSE(loop.isPlaying());
    fx.frames(12);  // 2.1
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_TRUE(loop.loop);
}

}  // namespace
