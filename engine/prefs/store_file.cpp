/*
 * Judges a preference file, builds a new one and upgrades an old one. inspectStoreFile tests the
 * raw bytes, then opens the file through SQLite and checks version, tables, integrity and rows in
 * turn; the first step that finds something wrong decides the verdict. Damage and mere
 * unavailability are kept apart throughout, because a damaged file is moved aside while an
 * unavailable one must stay where it is. createStoreFile builds under another name and renames,
 * migrateStore rewrites a version 1 file under the write lock, and prepareForWrites turns an
 * inspected connection into a writing one.
 */
#include "engine/prefs/store_file.h"

#include "engine/prefs/prefs_files.h"
#include "engine/prefs/prefs_schema.h"
#include "engine/prefs/row_check.h"
#include "engine/prefs/store_rows.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace eng::prefs {
namespace {

// An SQLite file starts with a 100-byte header, which holds the application id as four big-endian
// bytes at offset 68.
constexpr std::size_t kHeaderSize = 100;
constexpr std::size_t kApplicationIdOffset = 68;

// The result of one check. The default, Usable with no reason, means "nothing wrong so far", so a
// check passes by returning {} and its caller goes on to the next.
struct Finding {
    FileVerdict verdict = FileVerdict::Usable;
    std::string reason;
};

// Only a status that proves damage may condemn the file. Anything else, such as a lock held too
// long, becomes Unavailable, which also lets inspectStoreFile try its read-only ways in.
Finding fromStatus(const SqlStatus& status) {
    if (status.meansDamaged()) return {FileVerdict::Damaged, fmt::format("damaged ({})", status.message)};
    return {FileVerdict::Unavailable, status.message};
}

// Each byte is widened before the shift, so a first byte of 0x80 or more does not overflow a
// signed int. The bytes 00 00 01 02 give 258.
uint32_t readBigEndian32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
           uint32_t(bytes[3]);
}

// Returns the bytes read, fewer than `size` only when the file ends first, or -1 with errno set. A
// short read in the middle is continued, so it is not mistaken for a short file.
ssize_t readFully(int fd, unsigned char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// Lacking permission or a failing disk says nothing about the file's content: it is left alone.
Finding unreadable(int err) {
    return {FileVerdict::Unavailable, fmt::format("cannot be read: {}", std::strerror(err))};
}

// Looks at the raw bytes first, so that garbage never reaches SQLite and a foreign database is
// recognised from its header without SQLite touching its journal files.
Finding checkRawFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return {FileVerdict::Missing, {}};
        return unreadable(errno);
    }
    // Tested before the open, since opening a FIFO for reading would block until a writer appears.
    if (!S_ISREG(st.st_mode)) return {FileVerdict::Unavailable, "it is not a regular file"};
    // SQLite itself takes a zero-byte file for a new, empty database, so it has to be caught here.
    if (st.st_size == 0) return {FileVerdict::Damaged, "empty (0 bytes)"};
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return unreadable(errno);
    unsigned char header[kHeaderSize];
    ssize_t got = readFully(fd, header, sizeof header);
    // Kept now because close may overwrite errno.
    int err = errno;
    ::close(fd);
    if (got < 0) return unreadable(err);
    // The 16 bytes compared are the 15 visible characters and the literal's closing zero, which is
    // part of SQLite's signature. A file shorter than the header fails before its unset bytes are
    // looked at.
    if (got < static_cast<ssize_t>(kHeaderSize) || std::memcmp(header, "SQLite format 3", 16) != 0) {
        return {FileVerdict::Damaged, "not an SQLite database"};
    }
    uint32_t applicationId = readBigEndian32(header + kApplicationIdOffset);
    if (applicationId != kApplicationId) {
        return {FileVerdict::Damaged,
                fmt::format("not ours (an SQLite database with application_id {:#x})", applicationId)};
    }
    return {};
}

// The tables and indexes in the file, by name, with their SQL.
SqlStatus schemaObjects(sqlite3* db, std::map<std::string, std::string>& objects) {
    StmtHandle stmt;
    // Names starting with "sqlite_" belong to SQLite's own objects, such as automatic indexes, and
    // would upset the exact comparison in checkTables.
    SqlStatus status = prepare(db, "SELECT type, name, sql FROM sqlite_schema WHERE substr(name, 1, 7) <> 'sqlite_'", stmt);
    if (!status.ok()) return status;
    int code;
    while ((code = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        // The type goes in front of the SQL, so an object matches only if its type, name and text
        // all agree.
        objects[columnText(stmt.get(), 1)] = columnText(stmt.get(), 0) + ": " + columnText(stmt.get(), 2);
    }
    return statusOf(db, code);
}

// Compares the schema text exactly. SQLite keeps the text of a CREATE TABLE as it was given, so
// even a change of spacing in the kCreate constants would make existing files count as having
// another shape.
Finding checkTables(sqlite3* db, int version) {
    std::map<std::string, std::string> objects;
    SqlStatus status = schemaObjects(db, objects);
    if (!status.ok()) return fromStatus(status);
    std::map<std::string, std::string> expected = {{"prefs", "table: " + std::string(kCreateTableV1)}};
    if (version == kSchemaVersion) {
        expected = {{"prefs", "table: " + std::string(kCreateTable)},
                    {"prefs_digest", "table: " + std::string(kCreateDigest)}};
    }
    if (objects == expected) return {};
    // An unexpected name gives the more telling reason. If there is none, an expected table is
    // absent or its SQL differs.
    for (const auto& [name, sql] : objects) {
        if (!expected.contains(name)) return {FileVerdict::Damaged, fmt::format("not ours (it holds other tables, such as \"{}\")", name)};
    }
    return {FileVerdict::Damaged, "not ours (its tables have another shape)"};
}

// The argument 1 makes SQLite stop at the first problem, which is enough for a verdict and keeps
// the report short. A sound file yields the single text "ok".
Finding checkIntegrity(sqlite3* db) {
    std::string result;
    SqlStatus status = queryText(db, "PRAGMA integrity_check(1)", result);
    if (!status.ok()) return fromStatus(status);
    if (result == "ok") return {};
    // The report spans lines; the log keeps one line per message.
    std::replace(result.begin(), result.end(), '\n', ' ');
    return {FileVerdict::Damaged, fmt::format("damaged (integrity check: {})", result)};
}

// Each row's own check finds altered rows, but not rows that vanished whole. The stored digest
// covers those: if it counts 5 rows and only 4 are read, the file is damaged although all 4 are
// sound. The values are handed over only after both tests.
Finding loadCurrent(sqlite3* db, StoreFile& file) {
    RowsRead rows;
    SqlStatus status = readRows(db, RowFormat::Checked, rows);
    if (!status.ok()) return fromStatus(status);
    TableDigest stored;
    bool present = false;
    status = readDigest(db, stored, present);
    if (!status.ok()) return fromStatus(status);
    if (rows.badRows > 0) return {FileVerdict::Damaged, fmt::format("damaged ({} entries fail their check)", rows.badRows)};
    if (!present || stored != rows.digest) {
        return {FileVerdict::Damaged, fmt::format("damaged (it should hold {} entries, {} are there as written)",
                                                  present ? stored.rows : -1, rows.digest.rows)};
    }
    file.values = std::move(rows.values);
    return {};
}

// Rows of this version carry no check, so only kind and type can be tested. Success is reported as
// Old, not Usable, so that the caller knows to migrate.
Finding loadOld(sqlite3* db, StoreFile& file) {
    RowsRead rows;
    SqlStatus status = readRows(db, RowFormat::Unchecked, rows);
    if (!status.ok()) return fromStatus(status);
    if (rows.badRows > 0) return {FileVerdict::Damaged, fmt::format("damaged ({} entries of an unknown kind)", rows.badRows)};
    file.values = std::move(rows.values);
    return {FileVerdict::Old, {}};
}

// A later version may add tables, columns and kinds; what this build can check, it reads.
Finding loadNewer(sqlite3* db, StoreFile& file) {
    RowsRead rows;
    SqlStatus status = readRows(db, RowFormat::Checked, rows);
    // SQLITE_ERROR is what SQLite reports when the SQL does not fit the tables, for example when
    // the check column is gone. The plainer version 1 select may still work then.
    if (!status.ok() && status.primary() == SQLITE_ERROR) {
        // Drops whatever the first attempt gathered, so that no row is counted twice.
        rows = {};
        status = readRows(db, RowFormat::Unchecked, rows);
    }
    if (!status.ok() && status.meansDamaged()) return fromStatus(status);
    file.values = std::move(rows.values);
    file.skippedRows = rows.badRows;
    if (!status.ok()) {
        return {FileVerdict::Newer, fmt::format("its table has a layout this build cannot read ({})", status.message)};
    }
    return {FileVerdict::Newer, {}};
}

// Picks the checks by schema version. A newer file skips the table comparison, since its tables
// may rightly differ, but must still pass the integrity check. Both known versions go through
// tables, integrity and rows in that order, so a foreign database is reported as not ours before
// its pages are examined.
Finding checkContent(sqlite3* db, StoreFile& file) {
    int64_t version = 0;
    SqlStatus status = queryInt(db, "PRAGMA user_version", version);
    if (!status.ok()) return fromStatus(status);
    // Clamped so that the value fits an int. The comparisons below use the unclamped number.
    file.version = static_cast<int>(std::clamp<int64_t>(version, -1, 1 << 30));
    if (version > kSchemaVersion) {
        Finding found = checkIntegrity(db);
        return found.verdict == FileVerdict::Usable ? loadNewer(db, file) : found;
    }
    if (version != kSchemaVersion && version != kOldSchemaVersion) {
        return {FileVerdict::Damaged, fmt::format("of schema version {} (this build reads {})", version, kSchemaVersion)};
    }
    if (Finding found = checkTables(db, file.version); found.verdict != FileVerdict::Usable) return found;
    if (Finding found = checkIntegrity(db); found.verdict != FileVerdict::Usable) return found;
    return version == kSchemaVersion ? loadCurrent(db, file) : loadOld(db, file);
}

// The file as an SQLite URI that opens it as unchanging: no lock, no -shm or -wal needed.
std::string immutableUri(const std::string& path) {
    // In a URI, '%', '?' and '#' have meanings of their own and must be escaped to stay part of
    // the name: "a#b%.db" becomes "file:a%23b%25.db?immutable=1".
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%') uri += "%25";
        else if (c == '?') uri += "%3f";
        else if (c == '#') uri += "%23";
        else uri += c;
    }
    return uri + "?immutable=1";
}

// True when a write-ahead log with bytes in it lies beside the file. Its rows may not have reached
// the main file yet, and an immutable open would not see them.
bool hasWalContent(const std::string& path) {
    struct stat st {};
    return ::stat((path + "-wal").c_str(), &st) == 0 && st.st_size > 0;
}

// The ways to open the file, in the order they are tried. ReadOnly still takes locks and may need
// the -shm file; Immutable uses neither and ignores the log.
enum class Access { ReadWrite, ReadOnly, Immutable };

// Opens and judges the file in one go. On return `file.db` may be open even when the finding is
// bad; inspectStoreFile closes it.
Finding checkWithSqlite(const std::string& path, const SqlitePrefsOptions& options, Access access, StoreFile& file) {
    file.db.reset();
    file.values = {};
    const bool readOnly = access != Access::ReadWrite;
    SqlStatus status = access == Access::Immutable
                           ? openDb(immutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, file.db, options.vfs)
                           : openDb(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, file.db, options.vfs);
    if (!status.ok()) return fromStatus(status);
    sqlite3* db = file.db.get();
    // Set before the content is judged, so that it also holds for a file found damaged further on.
    file.sqliteOpens = true;
    // Asked for read-write, SQLite may quietly fall back to read-only when the file takes no
    // writes, so the connection is asked what it really got.
    file.readOnly = readOnly || sqlite3_db_readonly(db, "main") == 1;
    if (file.readOnly && !readOnly) file.writeProblem = "the file is read-only";
    // A file that turns out bad is moved aside as found: closing must not checkpoint into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    status = configureConnection(db, options.busyTimeoutMs);
    if (!status.ok()) return fromStatus(status);
    return checkContent(db, file);
}

// The synchronous setting comes before BEGIN because SQLite refuses to change it inside a
// transaction. All the rest is one transaction, including the digest row for zero rows, without
// which loadCurrent would call the new store damaged.
SqlStatus buildEmptyStore(sqlite3* db, int busyTimeoutMs) {
    const std::string steps[] = {
        "PRAGMA synchronous = FULL",
        "BEGIN IMMEDIATE",
        fmt::format("PRAGMA application_id = {}", static_cast<int32_t>(kApplicationId)),
        fmt::format("PRAGMA user_version = {}", kSchemaVersion),
        std::string(kCreateTable),
        std::string(kCreateDigest),
        "INSERT INTO prefs_digest (id, rows, crcs) VALUES (1, 0, 0)",
        "COMMIT",
    };
    SqlStatus status = configureConnection(db, busyTimeoutMs);
    for (const auto& step : steps) {
        if (!status.ok()) break;
        status = run(db, step);
    }
    return status;
}

}  // namespace

SqlStatus configureConnection(sqlite3* db, int busyTimeoutMs) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    return run(db, "PRAGMA trusted_schema = OFF");
}

StoreFile inspectStoreFile(const std::string& path, const SqlitePrefsOptions& options) {
    StoreFile file;
    Finding found = checkRawFile(path);
    if (found.verdict == FileVerdict::Usable) {
        found = checkWithSqlite(path, options, Access::ReadWrite, file);
        // A store that can be read but not written is opened read-only: its values are used and
        // writes wait for better times. A read-only folder cannot even hold the -shm file; the
        // file alone is then read as unchanging, which is only right while no log holds more.
        for (Access access : {Access::ReadOnly, Access::Immutable}) {
            // Only an unavailable file gets another try. Once an attempt has reached any other
            // verdict, this also ends the loop.
            if (found.verdict != FileVerdict::Unavailable) break;
            if (access == Access::Immutable && hasWalContent(path)) break;
            // A fresh object for each try, so that a failed one leaves `file` as it was.
            StoreFile readOnly;
            Finding again = checkWithSqlite(path, options, access, readOnly);
            if (again.verdict == FileVerdict::Unavailable) continue;
            // `found` still carries the reason the read-write attempt failed, even when the
            // read-only try failed in between; that is what kept the store from being written.
            readOnly.writeProblem = std::move(found.reason);
            found = std::move(again);
            file = std::move(readOnly);
            file.readOnly = true;
        }
    }
    file.verdict = found.verdict;
    file.reason = std::move(found.reason);
    const bool keepOpen = file.verdict == FileVerdict::Usable || file.verdict == FileVerdict::Old ||
                          file.verdict == FileVerdict::Newer;
    // Closes the connection before the caller moves the file or leaves it alone. The reason, the
    // version and sqliteOpens stay for the caller.
    if (!keepOpen) {
        file.db.reset();
        file.values = {};
    }
    return file;
}

bool createStoreFile(const std::string& path, const SqlitePrefsOptions& options, std::string& error) {
    // A name of its own, so that two copies of the game starting together never build in one
    // file; whichever renames first wins and the other uses that file.
    std::string temp = path + ".new-XXXXXX";
    // mkstemp replaces the X's in `temp` itself and creates the file, so the open below needs no
    // create flag.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = fmt::format("cannot create a file beside {}: {}", path, std::strerror(errno));
        return false;
    }
    ::close(fd);
    DbHandle db;
    SqlStatus status = openDb(temp, SQLITE_OPEN_READWRITE, db, options.vfs);
    if (status.ok()) status = buildEmptyStore(db.get(), options.busyTimeoutMs);
    // Closed before the rename, so that no connection is left holding the file under its temporary
    // name.
    db.reset();
    ::unlink((temp + "-journal").c_str());
    if (!status.ok()) {
        ::unlink(temp.c_str());
        error = fmt::format("cannot create {}: {}", temp, status.message);
        return false;
    }
    if (!renameNoReplace(temp, path)) {
        int err = errno;
        ::unlink(temp.c_str());
        // Another process put its store there first. That counts as success, and the caller uses
        // that file.
        if (err == EEXIST) return true;
        error = fmt::format("cannot rename {} to {}: {}", temp, path, std::strerror(err));
        return false;
    }
    // The new name is recorded in the folder, not in the file, so the folder has to be synced too.
    syncParentDir(path);
    return true;
}

SqlStatus prepareForWrites(sqlite3* db, std::string& journalMode) {
    // Undoes the setting made during inspection: the file is known to be good now, so closing may
    // checkpoint the log into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // SQLite does not fail when it cannot switch to WAL; it answers with the mode still in force.
    // The caller must look at `journalMode`, as an ok status does not prove WAL.
    SqlStatus status = queryText(db, "PRAGMA journal_mode = WAL", journalMode);
    if (status.ok()) status = run(db, "PRAGMA synchronous = FULL");
    if (status.ok()) status = run(db, "PRAGMA secure_delete = ON");
    return status;
}

SqlStatus migrateStore(sqlite3* db, PrefCache& values) {
    SqlStatus status = run(db, "BEGIN IMMEDIATE");
    if (!status.ok()) return status;
    // Takes the failed status by value and returns it, so the outcome of ROLLBACK does not replace
    // the first error.
    auto rollback = [db](SqlStatus failed) {
        run(db, "ROLLBACK");
        return failed;
    };
    // Read again under the write lock: another copy of the game may have written, or migrated.
    int64_t version = 0;
    status = queryInt(db, "PRAGMA user_version", version);
    if (!status.ok()) return rollback(status);
    RowsRead rows;
    // Another process has migrated already. Nothing was written here, so the transaction is rolled
    // back even though the call succeeds with the rows just read.
    if (version == kSchemaVersion) {
        status = readRows(db, RowFormat::Checked, rows);
        if (status.ok()) values = std::move(rows.values);
        return rollback(status);
    }
    status = readRows(db, RowFormat::Unchecked, rows);
    if (!status.ok()) return rollback(status);
    for (std::string_view step : {std::string_view("DROP TABLE prefs"), kCreateTable, kCreateDigest}) {
        status = run(db, step);
        if (!status.ok()) return rollback(status);
    }
    // Prepared only now, because SQLite compiles a statement against the tables that exist at that
    // moment.
    StmtHandle upsert;
    status = prepare(db, kUpsert, upsert);
    if (!status.ok()) return rollback(status);
    for (const auto& [key, value] : rows.values.all()) {
        sqlite3_stmt* stmt = upsert.get();
        bindRow(stmt, key, value, rowCheck(key, value));
        status = statusOf(db, sqlite3_step(stmt));
        sqlite3_reset(stmt);
        // The bindings point into the entry's own texts, so they are dropped before the next
        // entry.
        sqlite3_clear_bindings(stmt);
        if (!status.ok()) return rollback(status);
    }
    upsert.reset();
    // readRows computes a check for each accepted row even when the file stores none, so this
    // digest matches the checks written above. The version number is part of the transaction too:
    // a crash leaves either the old store or the new one.
    const std::string finish[] = {
        fmt::format("INSERT INTO prefs_digest (id, rows, crcs) VALUES (1, {}, {})", rows.digest.rows, rows.digest.bits),
        fmt::format("PRAGMA user_version = {}", kSchemaVersion),
    };
    for (const auto& step : finish) {
        status = run(db, step);
        if (!status.ok()) return rollback(status);
    }
    status = run(db, "COMMIT");
    if (!status.ok()) return rollback(status);
    // Handed over only after COMMIT, so a failed migration leaves the caller's values as they
    // were.
    values = std::move(rows.values);
    return {};
}

}  // namespace eng::prefs
