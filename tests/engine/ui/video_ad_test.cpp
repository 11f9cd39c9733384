// The desktop's rewarded video on its own: exactly one handler call per video, whatever is
// tapped, and none from a second request while one plays.
#include <gtest/gtest.h>

#include "engine/runtime/video_ad.h"
#include "support/engine_fixture.h"

namespace {

// The panel component sits on the holder and not on the screen it shows, so it keeps running while
// that child is inactive.
struct VideoPanel : ::testing::Test {
    testing_support::EngineFixture f;
    eng::GameObject& holder = f.scene.createObject("Video Ad");
    eng::GameObject& screen = f.scene.createObject("Screen", &holder);
    eng::VideoAdPanel& panel = holder.addComponent<eng::VideoAdPanel>();
    int rewarded = 0, notRewarded = 0;

    VideoPanel() {
        panel.screen = &screen;
        panel.duration = 1;
        screen.setActive(false);
    }
    eng::RewardedVideo::Handlers handlers() {
        // The first handler is for a reward and the second for none. Each test checks both counts,
        // so a call to the wrong one shows up too.
        return {[this] { ++rewarded; }, [this] { ++notRewarded; }};
    }
};

TEST_F(VideoPanel, IsTheScenesServiceAndRewardsOnceAtTheEnd) {
    EXPECT_EQ(eng::findRewardedVideo(f.engine), &panel);
    ASSERT_TRUE(panel.show(handlers()));
    EXPECT_TRUE(screen.activeSelf());
    // The refused request reports nothing through its handlers, as the counts below confirm.
    EXPECT_FALSE(panel.show(handlers())) << "one at a time";
    // One frame short of the one-second duration at 60 frames a second. The next frame completes
    // it.
    f.frames(59);
    EXPECT_EQ(rewarded, 0);
    f.frames(1);
    EXPECT_EQ(rewarded, 1);
    EXPECT_FALSE(screen.activeSelf());
    // Closing after the end must not add a "not rewarded" call.
    panel.close();
    f.frames(120);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(notRewarded, 0);
}

TEST_F(VideoPanel, RunsOnRealTimeSoAPausedGameDoesNotStallIt) {
    f.engine.setTimeScale(0);
    ASSERT_TRUE(panel.show(handlers()));
    f.frames(61);
    EXPECT_EQ(rewarded, 1);
}

TEST_F(VideoPanel, AnEarlyCloseOrThePanelGoingAwayGrantsNothingOnce) {
    ASSERT_TRUE(panel.show(handlers()));
    f.frames(10);
    panel.close();
    // No video is playing by now, so the second close reports nothing.
    panel.close();
    EXPECT_EQ(notRewarded, 1);
    ASSERT_TRUE(panel.show(handlers()));
    // Switching the holder off ends the video at once, with no frame needed for the handler to
    // run.
    holder.setActive(false);
    EXPECT_EQ(notRewarded, 2);
    EXPECT_EQ(rewarded, 0);
}

}  // namespace
