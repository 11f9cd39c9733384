/*
 * Prepares the directory for a preference file and renames a bad file, together with its sidecars,
 * to an unused name. moveAside finds a base name that is free for the whole set, renames the main
 * file, then the sidecars, and finally syncs the directory. Failures come back in return values,
 * with the reason as text or in errno, which has to be read before another system call changes it.
 */
#include "engine/prefs/prefs_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng::prefs {
namespace {

std::string parentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool makeDir(const std::string& dir, std::string& error) {
    if (::mkdir(dir.c_str(), 0700) == 0) return true;
    // Saved at once because the stat below may overwrite errno.
    int err = errno;
    struct stat st {};
    // An existing directory counts as success, which lets ensureParentDir walk through ancestors
    // that are already there; stat also accepts a symlink to a directory.
    if (err == EEXIST && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    if (err == EEXIST) err = ENOTDIR;
    error = fmt::format("cannot create directory {}: {}", dir, std::strerror(err));
    return false;
}

std::string utcTimestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    ::gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

bool nameIsFree(const std::string& base) {
    if (pathExists(base)) return false;
    // A leftover sidecar under this name would block the later sidecar rename, so the whole set
    // must be free.
    for (const auto& suffix : kSidecarSuffixes) {
        if (pathExists(base + suffix)) return false;
    }
    return true;
}

}  // namespace

bool pathExists(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself, so a dangling symlink still counts as occupying the name.
    return ::lstat(path.c_str(), &st) == 0;
}

bool ensureParentDir(const std::string& path, std::string& error) {
    std::string parent = parentOf(path);
    struct stat st {};
    if (::stat(parent.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        error = fmt::format("{} is not a directory", parent);
        return false;
    }
    // Starts at 1 to skip the root slash. For parent "/a/b/c" the loop makes "/a" and "/a/b", and
    // the final call makes "/a/b/c".
    for (auto slash = parent.find('/', 1); slash != std::string::npos;
         slash = parent.find('/', slash + 1)) {
        if (!makeDir(parent.substr(0, slash), error)) return false;
    }
    return makeDir(parent, error);
}

bool renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) return false;
    // The file system cannot refuse to replace by itself: check first, then rename.
    if (pathExists(to)) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void syncParentDir(const std::string& path) {
    int fd = ::open(parentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

MovedAside moveAside(const std::string& path) {
    const std::string stem = path + ".damaged-" + utcTimestamp();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        // The timestamp has one-second resolution, so a second move in the same second gets "-2"
        // appended.
        std::string base = attempt == 1 ? stem : fmt::format("{}-{}", stem, attempt);
        if (!nameIsFree(base)) continue;
        // A missing main file is no error: its orphaned sidecars are still moved.
        if (pathExists(path) && !renameNoReplace(path, base)) {
            // The name was taken after the check above, so the next one is tried.
            if (errno == EEXIST) continue;
            return {false, base, fmt::format("cannot rename {}: {}", path, std::strerror(errno))};
        }
        MovedAside moved {true, base, {}};
        for (const auto& suffix : kSidecarSuffixes) {
            if (!pathExists(path + suffix) || renameNoReplace(path + suffix, base + suffix)) continue;
            // The main file may already be moved by now, so base stays filled in to show where it
            // went.
            moved.ok = false;
            moved.error = fmt::format("cannot rename {}{}: {}", path, suffix, std::strerror(errno));
            break;
        }
        syncParentDir(path);
        return moved;
    }
    return {false, stem, "no free name to move it to"};
}

bool hasOrphanSidecars(const std::string& path) {
    if (pathExists(path)) return false;
    for (const auto& suffix : kSidecarSuffixes) {
        if (pathExists(path + suffix)) return true;
    }
    return false;
}

}  // namespace eng::prefs
