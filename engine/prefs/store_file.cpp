#include "engine/prefs/store_file.h"

#include "engine/prefs/prefs_files.h"
#include "engine/prefs/prefs_schema.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace eng::prefs {
namespace {

constexpr std::size_t kHeaderSize = 100;
constexpr std::size_t kApplicationIdOffset = 68;

struct Finding {
    FileVerdict verdict = FileVerdict::Usable;
    std::string reason;
};

Finding fromStatus(const SqlStatus& status) {
    if (status.meansDamaged()) return {FileVerdict::Damaged, fmt::format("damaged ({})", status.message)};
    return {FileVerdict::Failed, status.message};
}

uint32_t readBigEndian32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
           uint32_t(bytes[3]);
}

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

Finding unreadable(int err) {
    bool damaged = err == EACCES || err == EPERM || err == EIO;
    return {damaged ? FileVerdict::Damaged : FileVerdict::Failed,
            fmt::format("unreadable ({})", std::strerror(err))};
}

// Looks at the raw bytes first, so that garbage never reaches SQLite and a foreign database is
// recognised from its header without SQLite touching its journal files.
Finding checkRawFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return {FileVerdict::Missing, {}};
        return {FileVerdict::Failed, std::strerror(errno)};
    }
    if (!S_ISREG(st.st_mode)) return {FileVerdict::Failed, "it is not a regular file"};
    if (st.st_size == 0) return {FileVerdict::Damaged, "empty (0 bytes)"};
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return unreadable(errno);
    unsigned char header[kHeaderSize];
    ssize_t got = readFully(fd, header, sizeof header);
    int err = errno;
    ::close(fd);
    if (got < 0) return unreadable(err);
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

SqlStatus configure(sqlite3* db, int busyTimeoutMs) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    return run(db, "PRAGMA trusted_schema = OFF");
}

Finding checkSchema(sqlite3* db) {
    int64_t version = 0;
    SqlStatus status = queryInt(db, "PRAGMA user_version", version);
    if (!status.ok()) return fromStatus(status);
    if (version != kSchemaVersion) {
        return {FileVerdict::Damaged,
                fmt::format("of schema version {} (this build reads {})", version, kSchemaVersion)};
    }
    StmtHandle stmt;
    status = prepare(db, "SELECT type, name, sql FROM sqlite_schema WHERE substr(name, 1, 7) <> 'sqlite_'", stmt);
    if (!status.ok()) return fromStatus(status);
    int objects = 0;
    bool ours = true;
    int code;
    while ((code = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        ++objects;
        ours = ours && columnText(stmt.get(), 0) == "table" && columnText(stmt.get(), 1) == "prefs" &&
               columnText(stmt.get(), 2) == kCreateTable;
    }
    if (code != SQLITE_DONE) return fromStatus(statusOf(db, code));
    if (objects != 1 || !ours) return {FileVerdict::Damaged, "not ours (it holds other tables)"};
    return {};
}

Finding checkIntegrity(sqlite3* db) {
    std::string result;
    SqlStatus status = queryText(db, "PRAGMA integrity_check(1)", result);
    if (!status.ok()) return fromStatus(status);
    if (result == "ok") return {};
    // The report spans lines; the log keeps one line per message.
    std::replace(result.begin(), result.end(), '\n', ' ');
    return {FileVerdict::Damaged, fmt::format("damaged (integrity check: {})", result)};
}

bool readRow(sqlite3_stmt* stmt, PrefCache& values) {
    std::string key = columnText(stmt, 0);
    std::string kind = columnText(stmt, 1);
    int type = sqlite3_column_type(stmt, 2);
    if (kind == "int" && type == SQLITE_INTEGER) {
        int64_t value = sqlite3_column_int64(stmt, 2);
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
            return false;
        }
        values.set(key, static_cast<int32_t>(value));
        return true;
    }
    if (kind == "string" && type == SQLITE_TEXT) {
        values.set(key, columnText(stmt, 2));
        return true;
    }
    return false;
}

Finding loadValues(sqlite3* db, StoreFile& file) {
    StmtHandle stmt;
    SqlStatus status = prepare(db, kSelectAll, stmt);
    if (!status.ok()) return fromStatus(status);
    int code;
    while ((code = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        if (!readRow(stmt.get(), file.values)) ++file.skippedRows;
    }
    if (code != SQLITE_DONE) return fromStatus(statusOf(db, code));
    return {};
}

Finding checkWithSqlite(const std::string& path, int busyTimeoutMs, StoreFile& file) {
    SqlStatus status = openDb(path, SQLITE_OPEN_READWRITE, file.db);
    if (!status.ok()) return fromStatus(status);
    sqlite3* db = file.db.get();
    // A file that turns out bad is moved aside as found: closing must not checkpoint into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    status = configure(db, busyTimeoutMs);
    if (!status.ok()) return fromStatus(status);
    for (auto check : {checkSchema, checkIntegrity}) {
        Finding found = check(db);
        if (found.verdict != FileVerdict::Usable) return found;
    }
    return loadValues(db, file);
}

SqlStatus buildEmptyStore(sqlite3* db, int busyTimeoutMs) {
    const std::string steps[] = {
        "PRAGMA synchronous = FULL",
        "BEGIN IMMEDIATE",
        fmt::format("PRAGMA application_id = {}", static_cast<int32_t>(kApplicationId)),
        fmt::format("PRAGMA user_version = {}", kSchemaVersion),
        std::string(kCreateTable),
        "COMMIT",
    };
    SqlStatus status = configure(db, busyTimeoutMs);
    for (const auto& step : steps) {
        if (!status.ok()) break;
        status = run(db, step);
    }
    return status;
}

}  // namespace

StoreFile inspectStoreFile(const std::string& path, int busyTimeoutMs) {
    StoreFile file;
    Finding found = checkRawFile(path);
    if (found.verdict == FileVerdict::Usable) found = checkWithSqlite(path, busyTimeoutMs, file);
    file.verdict = found.verdict;
    file.reason = std::move(found.reason);
    if (file.verdict != FileVerdict::Usable) {
        file.db.reset();
        file.values = {};
    }
    return file;
}

bool createStoreFile(const std::string& path, int busyTimeoutMs, std::string& error) {
    // Leftovers of an interrupted creation; they never held anyone's values.
    const std::string temp = path + ".new";
    ::unlink(temp.c_str());
    ::unlink((temp + "-journal").c_str());
    DbHandle db;
    SqlStatus status = openDb(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db);
    if (status.ok()) status = buildEmptyStore(db.get(), busyTimeoutMs);
    db.reset();
    if (!status.ok()) {
        ::unlink(temp.c_str());
        error = fmt::format("cannot create {}: {}", temp, status.message);
        return false;
    }
    if (!renameNoReplace(temp, path)) {
        int err = errno;
        ::unlink(temp.c_str());
        if (err == EEXIST) return true;
        error = fmt::format("cannot rename {} to {}: {}", temp, path, std::strerror(err));
        return false;
    }
    syncParentDir(path);
    return true;
}

SqlStatus prepareForWrites(sqlite3* db, std::string& journalMode) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    SqlStatus status = queryText(db, "PRAGMA journal_mode = WAL", journalMode);
    if (status.ok()) status = run(db, "PRAGMA synchronous = FULL");
    return status;
}

}  // namespace eng::prefs
