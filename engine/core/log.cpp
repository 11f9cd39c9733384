#include "engine/core/log.h"

namespace eng {

Log& Log::get() {
    static Log instance;
    return instance;
}

Log::~Log() {
    if (file_) std::fclose(file_);
}

bool Log::openFile(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (path.empty()) return true;
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
}

void Log::write(LogLevel level, std::string_view tag, std::string_view text) {
    std::string line;
    line.reserve(tag.size() + text.size() + 12);
    line += '[';
    line += tag;
    line += "] ";
    if (level == LogLevel::Error) line += "error: ";
    if (level == LogLevel::Warning) line += "warning: ";
    line += text;
    if (level == LogLevel::Error) ++errors_;
    if (toStderr_) std::fprintf(stderr, "%s\n", line.c_str());
    if (file_) {
        std::fprintf(file_, "%s\n", line.c_str());
        std::fflush(file_);
    }
    if (capture_) lines_.push_back(std::move(line));
}

}  // namespace eng
