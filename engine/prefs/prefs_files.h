#pragma once
// File-system steps of the durable store: its directory, and moving a bad file out of the way.
#include <string>
#include <vector>

namespace eng::prefs {

/// The files SQLite may keep beside a database; they belong to it and move with it.
inline const std::vector<std::string> kSidecarSuffixes = {"-wal", "-shm", "-journal"};

/// Creates the missing directories above `path` with mode 0700. On failure fills `error`.
bool ensureParentDir(const std::string& path, std::string& error);

bool pathExists(const std::string& path);

/// Renames without ever replacing an existing file. On failure returns false and sets errno.
bool renameNoReplace(const std::string& from, const std::string& to);

/// Makes a rename or creation in the directory holding `path` survive a power cut.
void syncParentDir(const std::string& path);

struct MovedAside {
    bool ok = false;
    std::string base;   // the new name of `path`; sidecars get their suffix appended to it
    std::string error;  // what failed, when !ok
};

/// Moves `path` (if present) and its sidecar files to "<path>.damaged-<UTC timestamp>", picking
/// a free name so that an older damaged copy is never overwritten. Nothing is deleted.
MovedAside moveAside(const std::string& path);

/// True when a sidecar of `path` exists while `path` itself does not.
bool hasOrphanSidecars(const std::string& path);

}  // namespace eng::prefs
