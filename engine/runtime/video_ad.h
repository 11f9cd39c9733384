#pragma once
// The desktop's rewarded video: a panel in the scene that plays a short clip made of pictures
// (`framePrefix` + 0 .. frameCount-1), counts down the seconds left and offers a close button.
// Watched to the end, it closes itself and runs the rewarded handler; closed early it runs
// the not-rewarded handler. One video at a time, one handler call per video, whatever is
// tapped meanwhile. The clip runs on unscaled time, so a paused game does not stop it.
//
// Scripts reach the service through findRewardedVideo(): the platform's own (a phone's ad
// service) when it has one, else the first live VideoAdPanel of the scene.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/platform/rewarded_video.h"
#include "engine/ui/widgets.h"

namespace eng {

class VideoAdPanel final : public Component, public RewardedVideo {
public:
    /// Shown while a video plays (the holder of this component stays active).
    Ref<GameObject> screen{nullptr, "screen"};
    Ref<Image> clip{nullptr, "clip"};
    Ref<Text> countdown{nullptr, "countdown"};
    /// Fills up as the video plays (optional).
    Ref<Slider> progress{nullptr, "progress"};
    std::string framePrefix = "ad_clip_";
    int frameCount = 12;
    float framesPerSecond = 8;
    /// Length of one video, seconds.
    float duration = 5;

    VideoAdPanel() = default;
    /// A copy (clone) starts idle.
    VideoAdPanel(const VideoAdPanel& o);

    bool ready() const override { return !playing_; }
    bool show(Handlers handlers) override;
    /// The close button: before the end it forfeits the reward.
    void close();
    bool playing() const { return playing_; }
    float elapsed() const { return static_cast<float>(elapsed_); }

    void tick() override;
    void disabled() override;

private:
    void showFrame();
    void finish(bool watched);

    bool playing_ = false;
    double elapsed_ = 0;
    int shownFrame_ = -1;
    int shownSeconds_ = -1;
    Handlers handlers_;
};

class Engine;
/// The rewarded-video service for the current scene, or null when there is none.
RewardedVideo* findRewardedVideo(Engine& engine);

void registerVideoAdTypes();

}  // namespace eng
