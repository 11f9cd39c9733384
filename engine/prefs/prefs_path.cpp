#include "engine/prefs/prefs.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace eng {
namespace {

std::string homeDir() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : ".";
}

}  // namespace

std::string defaultPrefsPath() {
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::string base = dataHome && dataHome[0] == '/' ? dataHome : homeDir() + "/.local/share";
    return base + "/taxi-game/prefs.sqlite";
}

}  // namespace eng
