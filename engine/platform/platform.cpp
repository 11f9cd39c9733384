#include "engine/platform/platform.h"

namespace eng {

bool isOpenableUrl(const std::string& url) {
    if (url.empty() || url.size() > 2048) return false;
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7f) return false;  // no spaces or control characters
    for (const char* scheme : {"https://", "http://", "market://"})
        if (url.rfind(scheme, 0) == 0) return url.size() > std::char_traits<char>::length(scheme);
    return false;
}

bool isStoreUrl(const std::string& url) { return url.rfind("market://", 0) == 0; }

}  // namespace eng
