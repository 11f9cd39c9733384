/*
 * Builds one escaped line per message and sends it to stderr, the open file and the in-memory
 * list, each only if in use. Tag and text both pass through appendEscaped(), so only write()
 * itself ends a line. All callers share the single instance from get().
 */
#include "engine/core/log.h"

namespace eng {

Log& Log::get() {
    static Log instance;
    return instance;
}

Log::~Log() {
    if (file_) std::fclose(file_);
}

// Closes the current file first, so a failed open leaves file output off. An empty path just
// closes and counts as success.
bool Log::openFile(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (path.empty()) return true;
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
}

void appendEscaped(std::string& out, std::string_view text, bool backslashes) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Reads as 0 at the end of the text, so a lone final 0xc2 is copied as it is.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if (c == '\\' && backslashes) out += "\\\\";  // so that an escape always means one character
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            // High four bits first, then the low four: byte 0x1b becomes \x1b.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {
            // C1 controls in UTF-8: some terminals act on them as on ESC sequences.
            out += "\\u00";
            out += kHex[next >> 4];
            out += kHex[next & 15];
            ++i;
        } else if (c == 0xe2 && next == 0x80 && i + 2 < text.size() &&
                   (text[i + 2] == '\xa8' || text[i + 2] == '\xa9')) {
            // The Unicode line and paragraph separators break lines in some viewers.
            out += text[i + 2] == '\xa8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
}

void Log::write(LogLevel level, std::string_view tag, std::string_view text) {
    std::string line;
    // The brackets, the space and the longest prefix, "warning: ", add 12 characters; escapes may
    // still make the line grow.
    line.reserve(tag.size() + text.size() + 12);
    line += '[';
    appendEscaped(line, tag);
    line += "] ";
    if (level == LogLevel::Error) line += "error: ";
    if (level == LogLevel::Warning) line += "warning: ";
    appendEscaped(line, text);
    if (level == LogLevel::Error) ++errors_;
    if (toStderr_) std::fprintf(stderr, "%s\n", line.c_str());
    if (file_) {
        std::fprintf(file_, "%s\n", line.c_str());
        // Flushed per line, so that lines already written survive a crash of the process.
        std::fflush(file_);
    }
    // Must stay last, as the move empties `line`.
    if (capture_) lines_.push_back(std::move(line));
}

}  // namespace eng
