#pragma once
// A rewarded-video service: plays one video on request and says whether it was watched to the
// end. A phone's ad service implements it behind its platform; the desktop plays a short clip
// of its own in the scene (engine/runtime/video_ad.h).
#include <functional>

namespace eng {

class RewardedVideo {
public:
    struct Handlers {
        /// Runs once when the video was watched to the end: grant the reward here.
        std::function<void()> rewarded;
        /// Runs once when the video was closed early or could not play: no reward.
        std::function<void()> notRewarded;
    };
    virtual ~RewardedVideo() = default;
    /// True when a video can start now (none is playing).
    virtual bool ready() const = 0;
    /// Starts a video. Exactly one of the handlers runs later, once. False (and neither runs)
    /// when a video is playing already.
    virtual bool show(Handlers handlers) = 0;
};

}  // namespace eng
