#include "engine/platform/headless_platform.h"

#include "engine/core/log.h"

namespace eng {

void HeadlessPlatform::vibrate() {
    if (!vibrationAllowed()) return;
    ++vibrations_;
    log().info("platform", "vibrate");
}

bool HeadlessPlatform::openUrl(const std::string& url) {
    const std::optional<std::string> link = linkForOpening(url);
    if (!link) {
        log().warn("platform", "refused to open address \"{}\"", url);
        return false;
    }
    opened_.push_back(*link);
    log().info("platform", "open address {}", *link);
    return true;
}

}  // namespace eng
