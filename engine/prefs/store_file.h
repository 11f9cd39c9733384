#pragma once
// Deciding what a preference file is and how it may be used, making a new one and bringing an
// old one up to date.
#include "engine/prefs/pref_cache.h"
#include "engine/prefs/sqlite_handle.h"
#include "engine/prefs/sqlite_prefs.h"

namespace eng::prefs {

enum class FileVerdict {
    Missing,      // no file: a first run
    Usable,       // ours, of this version and sound; `db` is open and `values` holds its rows
    Old,          // ours, of the version before checks, sound: to be migrated (values loaded)
    Newer,        // ours, of a later version: the rows this build understands are loaded
    Damaged,      // empty, broken or not ours: to be moved aside and salvaged
    Unavailable,  // cannot be read now (permission, I/O error, a lock): left as it is
};

struct StoreFile {
    FileVerdict verdict = FileVerdict::Unavailable;
    std::string reason;   // for Damaged: "was <reason>"; for Unavailable: what went wrong
    DbHandle db;
    PrefCache values;
    bool readOnly = false;  // opened read-only: the file or its folder takes no writes
    std::string writeProblem;  // when readOnly: why it could not be opened for writing
    int version = 0;        // the schema version read from the file
    int skippedRows = 0;    // Newer: rows this build does not understand, left alone
    bool sqliteOpens = false;  // Damaged: SQLite still opens it, so rows may be read through it
};

StoreFile inspectStoreFile(const std::string& path, const SqlitePrefsOptions& options);

/// Builds an empty store under a temporary name and renames it to `path`, so that `path` never
/// holds a half-made file. If another process made `path` meanwhile, theirs is kept.
bool createStoreFile(const std::string& path, const SqlitePrefsOptions& options, std::string& error);

/// Switches a usable file to WAL with full syncs, so that each write is on disk when it returns,
/// and has freed space zeroed, so that old copies of rows never linger in the file.
SqlStatus prepareForWrites(sqlite3* db, std::string& journalMode);

/// Rewrites a version 1 store as the current version in one transaction, rows and values kept.
/// On success `values` holds the rows as they were at the migration.
SqlStatus migrateStore(sqlite3* db, PrefCache& values);

/// Applies the connection settings every store connection uses.
SqlStatus configureConnection(sqlite3* db, int busyTimeoutMs);

}  // namespace eng::prefs
