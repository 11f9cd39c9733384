#pragma once
// What the game needs of the device: events, the screen, vibration, links, identity, quitting.
// A backend per platform (SDL2 desktop window, headless); Android will be another one.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/math.h"

namespace eng {

class Input;
class RewardedVideo;

/// What became of a share request.
enum class ShareResult {
    Failed,  // nothing could take the text
    Shown,   // the system's share sheet has it; the player picks where it goes
    Copied,  // no share sheet here: the text went to the clipboard instead
};

enum class Orientation { LandscapeLeft, LandscapeRight, Portrait, PortraitUpsideDown, AutoRotation };

/// Platform codes scripts may compare (the values follow the usual engine numbering).
enum class PlatformCode : int { LinuxEditor = 16, LinuxPlayer = 13, Android = 11, Headless = 13, WebPlayer = 17 };

class Platform {
public:
    virtual ~Platform() = default;

    /// Moves pending device events into `input`. False once the user asked to quit.
    virtual bool pumpEvents(Input& input) = 0;
    /// Drawable size in pixels.
    virtual glm::ivec2 screenSize() const = 0;
    virtual Orientation orientation() const { return Orientation::LandscapeLeft; }
    virtual void setOrientation(Orientation) {}
    /// True: the screen never dims while the game runs.
    virtual void setNeverSleep(bool on) = 0;
    virtual bool neverSleep() const = 0;
    /// Does nothing while vibration is switched off (the player's setting).
    virtual void vibrate() = 0;
    void setVibrationAllowed(bool on) { vibrationAllowed_ = on; }
    bool vibrationAllowed() const { return vibrationAllowed_; }
    /// Opens an address in the browser or store app; never through a shell. False when refused.
    /// False for addresses this device has no app for (a desktop has no store app for
    /// "market://"): callers then fall back to a web address.
    virtual bool openUrl(const std::string& url) = 0;
    /// Hands a plain-text message to the system's share sheet under `chooserTitle`.
    virtual ShareResult shareText(const std::string& subject, const std::string& text, const std::string& chooserTitle) {
        (void)subject, (void)text, (void)chooserTitle;
        return ShareResult::Failed;
    }
    /// The device's own rewarded-video service, or null where there is none (the desktop
    /// plays its video in the scene instead, see engine/runtime/video_ad.h).
    virtual RewardedVideo* rewardedVideo() { return nullptr; }
    virtual std::string applicationId() const { return "com.studio.taxigame"; }
    virtual int platformCode() const = 0;
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;
    /// Seconds since some fixed point, for frame pacing (headless: advanced by the runner).
    virtual double realTime() = 0;

private:
    bool vibrationAllowed_ = true;
};

/// Only accepts the address kinds the game opens (web and store links); anything else, or
/// anything with control characters, is refused.
bool isOpenableUrl(const std::string& url);
/// A store app's address ("market://..."), which only a phone with a store opens.
bool isStoreUrl(const std::string& url);

/// The form of `url` handed to the opener, or nothing when it is refused (see isOpenableUrl).
/// The desktop opener may be a shell script that evaluates its argument, so every byte a shell
/// gives a meaning to ($, `, ;, &, |, quotes, brackets, \, ...) and every non-ASCII byte is
/// percent-encoded; existing %XX escapes are kept. Every platform's openUrl goes through it.
std::optional<std::string> linkForOpening(const std::string& url);

}  // namespace eng
