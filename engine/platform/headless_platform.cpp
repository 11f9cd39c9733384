/*
 * Counts or stores each request so that a run can be examined afterwards through the header's
 * getters. In openUrl an address must pass the shared link check and then the store-app setting
 * before it is recorded, in its percent-encoded form.
 */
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
    if (!storeApp_ && isStoreUrl(*link)) {
        log().info("platform", "no store app to open {}", *link);
        return false;
    }
    opened_.push_back(*link);
    log().info("platform", "open address {}", *link);
    return true;
}

ShareResult HeadlessPlatform::shareText(const std::string& subject, const std::string& text, const std::string& chooserTitle) {
    ++shares_;
    clipboard_ = text;
    log().info("platform", "share \"{}\" ({}): text copied to the clipboard", subject, chooserTitle);
    return ShareResult::Copied;
}

}  // namespace eng
