#pragma once
// The platform with no window: fixed screen size, recorded vibration, links and shares, a
// clock that the runner advances. Like a desktop it has no share sheet (the text goes to its
// clipboard); it opens store addresses unless told it has no store app.
#include <string>
#include <vector>

#include "engine/platform/platform.h"

namespace eng {

class HeadlessPlatform final : public Platform {
public:
    explicit HeadlessPlatform(glm::ivec2 size = {1280, 720}) : size_(size) {}

    bool pumpEvents(Input&) override { return !quit_; }
    glm::ivec2 screenSize() const override { return size_; }
    void setScreenSize(glm::ivec2 s) { size_ = s; }
    Orientation orientation() const override { return orientation_; }
    void setOrientation(Orientation o) override { orientation_ = o; }
    void setNeverSleep(bool on) override { neverSleep_ = on; }
    bool neverSleep() const override { return neverSleep_; }
    void vibrate() override;
    bool openUrl(const std::string& url) override;
    /// Like a desktop: no share sheet, the text goes to the (recorded) clipboard.
    ShareResult shareText(const std::string& subject, const std::string& text, const std::string& chooserTitle) override;
    int platformCode() const override { return static_cast<int>(PlatformCode::Headless); }
    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }
    double realTime() override { return clock_; }
    void advanceClock(double dt) { clock_ += dt; }

    int vibrations() const { return vibrations_; }
    const std::vector<std::string>& openedUrls() const { return opened_; }
    /// Whether "market://" addresses open (a phone with a store app); off: like a desktop.
    void setStoreApp(bool on) { storeApp_ = on; }
    const std::string& clipboard() const { return clipboard_; }
    int shares() const { return shares_; }

private:
    glm::ivec2 size_;
    Orientation orientation_ = Orientation::LandscapeLeft;
    bool neverSleep_ = false;
    bool quit_ = false;
    double clock_ = 0;
    int vibrations_ = 0;
    std::vector<std::string> opened_;
    bool storeApp_ = true;
    std::string clipboard_;
    int shares_ = 0;
};

}  // namespace eng
