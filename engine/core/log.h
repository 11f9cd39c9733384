#pragma once
// The engine's log: one line per message, "[tag] text" (control characters escaped), to stderr, an optional file and an
// in-memory list that the headless runner dumps. One tag per subsystem keeps a log easy to scan.
#include <cstdio>
#include <fmt/format.h>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static Log& get();

    void write(LogLevel level, std::string_view tag, std::string_view text);

    template <class... Args>
    void info(std::string_view tag, fmt::format_string<Args...> f, Args&&... args) {
        write(LogLevel::Info, tag, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    void warn(std::string_view tag, fmt::format_string<Args...> f, Args&&... args) {
        write(LogLevel::Warning, tag, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    void error(std::string_view tag, fmt::format_string<Args...> f, Args&&... args) {
        write(LogLevel::Error, tag, fmt::format(f, std::forward<Args>(args)...));
    }

    /// Also append every line to this file (closed when another is opened or on "").
    bool openFile(const std::string& path);
    void setStderr(bool on) { toStderr_ = on; }
    /// Keep lines in memory (for the headless dump and for tests).
    void setCapture(bool on) { capture_ = on; }
    const std::vector<std::string>& captured() const { return lines_; }
    void clearCaptured() { lines_.clear(); }
    int errorCount() const { return errors_; }

private:
    Log() = default;
    ~Log();
    std::FILE* file_ = nullptr;
    bool toStderr_ = true;
    bool capture_ = true;
    int errors_ = 0;
    std::vector<std::string> lines_;
};

inline Log& log() { return Log::get(); }

/// Appends `text` with every control character written as an escape (\n, \t, \x00, \u0085,
/// \u2028, ...), so that a name with a newline cannot forge a second line and a NUL cannot cut
/// one short. Every log line goes through it. Backslashes are doubled too, unless the text may
/// hold log lines escaped already (`backslashes` false).
void appendEscaped(std::string& out, std::string_view text, bool backslashes = true);

}  // namespace eng
