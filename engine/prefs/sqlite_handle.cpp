/*
 * Wraps SQLite calls so that each result comes back as a status with code and message, while
 * connections and statements go into owning handles. The query helpers prepare a statement, step
 * it and finalize it on return, so they copy their results out first.
 */
#include "engine/prefs/sqlite_handle.h"

namespace eng::prefs {

// SQLite keeps only the latest error per connection, so this must run before another call on db.
// Without a connection, the text comes from the code alone.
SqlStatus statusOf(sqlite3* db, int code) {
    if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW) return {};
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return {db ? sqlite3_extended_errcode(db) : code, std::move(message)};
}

SqlStatus openDb(const std::string& path, int flags, DbHandle& db, const char* vfs) {
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &raw, flags | SQLITE_OPEN_EXRESCODE, vfs);
    // Taken over before the code is looked at: a failed open usually still returns a connection,
    // which holds the message and must be closed.
    db.reset(raw);
    return statusOf(raw, code);
}

SqlStatus prepare(sqlite3* db, std::string_view sql, StmtHandle& stmt) {
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                  SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    stmt.reset(raw);
    return statusOf(db, code);
}

namespace {

// Steps once; on SQLITE_ROW leaves the statement on that row.
SqlStatus prepareAndStep(sqlite3* db, std::string_view sql, StmtHandle& stmt, bool& hasRow) {
    SqlStatus status = prepare(db, sql, stmt);
    if (!status.ok()) return status;
    int code = sqlite3_step(stmt.get());
    hasRow = code == SQLITE_ROW;
    return statusOf(db, code);
}

}  // namespace

SqlStatus run(sqlite3* db, std::string_view sql) {
    StmtHandle stmt;
    SqlStatus status = prepare(db, sql, stmt);
    if (!status.ok()) return status;
    int code;
    do {
        code = sqlite3_step(stmt.get());
    } while (code == SQLITE_ROW);
    return statusOf(db, code);
}

SqlStatus queryText(sqlite3* db, std::string_view sql, std::string& out) {
    StmtHandle stmt;
    bool hasRow = false;
    SqlStatus status = prepareAndStep(db, sql, stmt, hasRow);
    // Overwrites out on failure too, so a caller's earlier value does not survive.
    out = hasRow ? columnText(stmt.get(), 0) : std::string();
    return status;
}

SqlStatus queryInt(sqlite3* db, std::string_view sql, int64_t& out) {
    StmtHandle stmt;
    bool hasRow = false;
    SqlStatus status = prepareAndStep(db, sql, stmt, hasRow);
    out = hasRow ? sqlite3_column_int64(stmt.get(), 0) : 0;
    return status;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    // Asked after the text, since fetching text may convert the value and change its length.
    int bytes = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

}  // namespace eng::prefs
