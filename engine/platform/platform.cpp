#include "engine/platform/platform.h"

namespace eng {

namespace {

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Letters, digits, the unreserved marks and the delimiters that give an address its shape, none
// of which a POSIX shell treats specially inside a word. Everything else is percent-encoded.
bool passesAsIs(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case '-': case '.': case '_': case '~': case ':': case '/': case '?': case '#': case '@':
        case '=': case '+': case ',':
            return true;
        default:
            return false;
    }
}

}  // namespace

bool isOpenableUrl(const std::string& url) {
    if (url.empty() || url.size() > 2048) return false;
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7f) return false;  // no spaces or control characters
    for (const char* scheme : {"https://", "http://", "market://"})
        if (url.rfind(scheme, 0) == 0) return url.size() > std::char_traits<char>::length(scheme);
    return false;
}

bool isStoreUrl(const std::string& url) { return url.rfind("market://", 0) == 0; }

std::optional<std::string> linkForOpening(const std::string& url) {
    if (!isOpenableUrl(url)) return std::nullopt;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    for (size_t i = 0; i < url.size(); ++i) {
        const char c = url[i];
        // An escape already in the address stays; a lone '%' is encoded like any other byte.
        if (c == '%' && i + 2 < url.size() && isHex(url[i + 1]) && isHex(url[i + 2])) {
            out += url.substr(i, 3);
            i += 2;
        } else if (passesAsIs(c)) {
            out += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    if (out.size() > 2048) return std::nullopt;
    return out;
}

}  // namespace eng
