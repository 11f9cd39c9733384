#pragma once
// The durable store with its tunables exposed, for tests that need a short lock wait.
#include "engine/prefs/prefs.h"

namespace eng::prefs {

struct SqlitePrefsOptions {
    // How long a write waits for another process holding the file's lock before it fails.
    int busyTimeoutMs = 1000;
    // The SQLite VFS to open the file through (tests simulate failing and power-cut disks).
    const char* vfs = nullptr;
    // How long after a failed write the store waits before trying again on a read.
    int retryAfterMs = 2000;
};

std::unique_ptr<PrefStore> openSqlitePrefs(const std::string& path, const SqlitePrefsOptions& options);

}  // namespace eng::prefs
