#include "engine/platform/headless_platform.h"

#include "engine/core/log.h"

namespace eng {

void HeadlessPlatform::vibrate() {
    if (!vibrationAllowed()) return;
    ++vibrations_;
    log().info("platform", "vibrate");
}

bool HeadlessPlatform::openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        log().warn("platform", "refused to open address \"{}\"", url);
        return false;
    }
    opened_.push_back(url);
    log().info("platform", "open address {}", url);
    return true;
}

}  // namespace eng
