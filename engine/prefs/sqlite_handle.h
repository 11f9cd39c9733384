#pragma once
// Owning handles and a few one-line helpers over the SQLite C API, for the preference store.
// SQL text here is always a constant; values travel only as bound parameters.
#include <memory>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace eng::prefs {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

struct SqlStatus {
    int code = SQLITE_OK;  // extended result code
    std::string message;
    bool ok() const { return code == SQLITE_OK; }
    int primary() const { return code & 0xff; }
    /// The file is not a database or its content is broken (as opposed to locked, full, ...).
    bool meansDamaged() const { return primary() == SQLITE_NOTADB || primary() == SQLITE_CORRUPT; }
};

SqlStatus statusOf(sqlite3* db, int code);

SqlStatus openDb(const std::string& path, int flags, DbHandle& db, const char* vfs = nullptr);
SqlStatus prepare(sqlite3* db, std::string_view sql, StmtHandle& stmt);
/// Runs a statement to its end, ignoring any rows.
SqlStatus run(sqlite3* db, std::string_view sql);
/// Runs a statement and reads column 0 of its first row (empty / 0 when there is no row).
SqlStatus queryText(sqlite3* db, std::string_view sql, std::string& out);
SqlStatus queryInt(sqlite3* db, std::string_view sql, int64_t& out);

std::string columnText(sqlite3_stmt* stmt, int column);

}  // namespace eng::prefs
