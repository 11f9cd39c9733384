#include "engine/runtime/video_ad.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace eng {

namespace {
constexpr const char* kTag = "video";
}

// Playback state and handlers are deliberately not copied. A new saved field must be added to this
// list by hand, or clones lose it.
VideoAdPanel::VideoAdPanel(const VideoAdPanel& o)
    : Component(o),
      RewardedVideo(),
      screen(o.screen),
      clip(o.clip),
      countdown(o.countdown),
      progress(o.progress),
      framePrefix(o.framePrefix),
      frameCount(o.frameCount),
      framesPerSecond(o.framesPerSecond),
      duration(o.duration) {}

// While a video plays, a second call returns false and neither of its handlers is ever run.
bool VideoAdPanel::show(Handlers handlers) {
    if (playing_) {
        log().info(kTag, "a video is playing already");
        return false;
    }
    playing_ = true;
    elapsed_ = 0;
    // No frame number or seconds count starts at -1, so the first showFrame() writes both picture
    // and text.
    shownFrame_ = shownSeconds_ = -1;
    handlers_ = std::move(handlers);
    log().info(kTag, "video started ({:.0f} s)", static_cast<double>(duration));
    if (GameObject* s = screen.get()) s->setActive(true);
    showFrame();
    return true;
}

void VideoAdPanel::close() {
    if (!playing_) return;
    log().info(kTag, "video closed after {:.1f} s: no reward", elapsed_);
    finish(false);
}

void VideoAdPanel::tick() {
    if (!playing_) return;
    elapsed_ += static_cast<double>(engine().time().unscaledDeltaTime);
    // The small tolerance absorbs rounding in the summed steps; without it a five-second video
    // could need one extra frame to end.
    if (elapsed_ + 1e-6 >= static_cast<double>(duration)) {
        log().info(kTag, "video watched to the end");
        finish(true);
        return;
    }
    showFrame();
}

void VideoAdPanel::disabled() {
    // The panel going away mid-video (a scene switch) is an early close: the handler still
    // hears of it, once.
    if (playing_) finish(false);
}

void VideoAdPanel::showFrame() {
    const int frames = std::max(frameCount, 1);
    // Loops the clip: at 8 pictures a second and 12 pictures, 2 s gives 16 % 12 = picture 4. The
    // minimum of 1 avoids a modulo by zero.
    const int frame = static_cast<int>(std::floor(elapsed_ * static_cast<double>(framesPerSecond))) % frames;
    if (frame != shownFrame_) {
        shownFrame_ = frame;
        if (Image* img = clip.get()) img->picture = framePrefix + std::to_string(frame);
    }
    // Rounds up, so a 5 s video shows 5 at the start and 1 at 4.2 s. The tolerance keeps a tiny
    // shortfall in elapsed_ from holding a number one frame longer.
    const int left = static_cast<int>(std::ceil(static_cast<double>(duration) - elapsed_ - 1e-6));
    if (left != shownSeconds_) {
        shownSeconds_ = left;
        if (Text* t = countdown.get()) t->text = "Reward in " + std::to_string(std::max(left, 0));
    }
    if (Slider* p = progress.get()) p->setValue(p->minValue + (p->maxValue - p->minValue) * static_cast<float>(elapsed_ / std::max(duration, 0.01f)), false);
}

void VideoAdPanel::finish(bool watched) {
    // Cleared before anything else runs, so a close() or disabled() arriving from the calls below
    // cannot finish the video twice, and a handler may call show() again.
    playing_ = false;
    if (GameObject* s = screen.get()) s->setActive(false);
    // Taken out first: whatever a handler does (even show another video) this one is done.
    Handlers h = std::move(handlers_);
    // A moved-from std::function has an unspecified value, so the handlers are emptied explicitly.
    handlers_ = {};
    const std::function<void()>& fn = watched ? h.rewarded : h.notRewarded;
    if (fn) scene().guarded(*this, watched ? "rewarded" : "notRewarded", fn);
}

// The caller does not own the result. A panel dies with its scene, so look it up again after a
// scene switch.
RewardedVideo* findRewardedVideo(Engine& engine) {
    if (RewardedVideo* own = engine.platform().rewardedVideo()) return own;
    Scene* s = engine.scene();
    if (!s) return nullptr;
    return s->findObjectOfType<VideoAdPanel>().get();
}

void registerVideoAdTypes() {
    registerType<VideoAdPanel>("VideoAdPanel", false, [](TypeBuilder<VideoAdPanel>& t) {
        t.field("screen", &VideoAdPanel::screen).field("clip", &VideoAdPanel::clip);
        t.field("countdown", &VideoAdPanel::countdown).field("progress", &VideoAdPanel::progress);
        t.field("framePrefix", &VideoAdPanel::framePrefix).field("frameCount", &VideoAdPanel::frameCount);
        t.field("framesPerSecond", &VideoAdPanel::framesPerSecond).field("duration", &VideoAdPanel::duration);
        t.op("close", &VideoAdPanel::close);
    });
}

}  // namespace eng
