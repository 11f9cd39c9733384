#pragma once
// Deciding whether a preference file can be used, and making a new one.
#include "engine/prefs/pref_cache.h"
#include "engine/prefs/sqlite_handle.h"

namespace eng::prefs {

enum class FileVerdict {
    Missing,  // no file: a first run
    Usable,   // ours and sound; `db` is open and `values` holds its rows
    Damaged,  // empty, broken, unreadable or not ours: to be moved aside
    Failed,   // could not be examined (locked, I/O error, ...): leave it alone
};

struct StoreFile {
    FileVerdict verdict = FileVerdict::Failed;
    std::string reason;  // for Damaged: "was <reason>"; for Failed: what went wrong
    DbHandle db;
    PrefCache values;
    int skippedRows = 0;  // rows of an unknown kind, read as missing
};

StoreFile inspectStoreFile(const std::string& path, int busyTimeoutMs);

/// Builds an empty store under a temporary name and renames it to `path`, so that `path` never
/// holds a half-made file. If another process made `path` meanwhile, theirs is kept.
bool createStoreFile(const std::string& path, int busyTimeoutMs, std::string& error);

/// Switches a usable file to WAL with full syncs, so that each write is on disk when it returns.
SqlStatus prepareForWrites(sqlite3* db, std::string& journalMode);

}  // namespace eng::prefs
