/*
 * Moves preference rows between SQLite and memory and keeps the table digest in step with them.
 * Reading goes through decodeRow, which drops a row whose kind, type or check disagrees. RowWriter
 * needs prepareStatements once, then begin, any number of current and put calls, and commit or
 * rollback. Between begin and commit the digest lives in memory, and commit stores it in the same
 * transaction as the rows.
 */
#include "engine/prefs/store_rows.h"

#include <cassert>
#include <limits>

#include "engine/prefs/prefs_schema.h"

namespace eng::prefs {
namespace {

// A null pointer would bind SQL NULL; an empty view must bind the empty text.
const char* textOf(std::string_view text) { return text.data() ? text.data() : ""; }

// SQLite takes text lengths as int, so a text may hold at most 2147483647 bytes.
int lengthOf(std::string_view text) {
    assert(text.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max()));
    return static_cast<int>(text.size());
}

// Readies a prepared statement for its next use when the scope ends, on error paths too. Without
// it the statement would stay active and keep pointers to texts bound as SQLITE_STATIC, which may
// be gone by then. A status in a return statement is computed before this runs.
struct Reset {
    sqlite3_stmt* stmt;
    ~Reset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

}  // namespace

void bindRow(sqlite3_stmt* upsert, std::string_view key, const PrefValue& value, uint32_t check) {
    sqlite3_bind_text(upsert, 1, textOf(key), lengthOf(key), SQLITE_STATIC);
    if (const auto* number = std::get_if<int32_t>(&value)) {
        sqlite3_bind_text(upsert, 2, "int", -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 3, *number);
    } else {
        const auto& text = std::get<std::string>(value);
        sqlite3_bind_text(upsert, 2, "string", -1, SQLITE_STATIC);
        sqlite3_bind_text(upsert, 3, textOf(text), lengthOf(text), SQLITE_STATIC);
    }
    // Bound as 64 bits so that a large check stays positive: 4000000000 would turn into -294967296
    // as a 32-bit int and fail the comparison in decodeRow.
    sqlite3_bind_int64(upsert, 4, check);
}

std::optional<PrefValue> decodeRow(sqlite3_stmt* stmt, int kindColumn, int valueColumn, int checkColumn,
                                   std::string_view key) {
    const std::string kind = columnText(stmt, kindColumn);
    // Asked before the value is read, because SQLite leaves the type undefined after a conversion.
    const int type = sqlite3_column_type(stmt, valueColumn);
    std::optional<PrefValue> value;
    if (kind == "int" && type == SQLITE_INTEGER) {
        const int64_t number = sqlite3_column_int64(stmt, valueColumn);
        // A number such as 3000000000 does not fit, so the row counts as bad instead of being cut
        // down.
        if (number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max()) {
            value = static_cast<int32_t>(number);
        }
    } else if (kind == "string" && type == SQLITE_TEXT) {
        value = columnText(stmt, valueColumn);
    }
    // A negative checkColumn means the row has no check, so kind and type decide alone.
    if (!value || checkColumn < 0) return value;
    if (sqlite3_column_type(stmt, checkColumn) != SQLITE_INTEGER) return std::nullopt;
    const int64_t check = sqlite3_column_int64(stmt, checkColumn);
    // The check covers the key as well, so a sound value under the wrong key is refused.
    if (check != static_cast<int64_t>(rowCheck(key, *value))) return std::nullopt;
    return value;
}

// Adds to `out` without clearing it, so a caller who resumes with `after` gathers values, digest
// and bad rows over several calls.
SqlStatus readRows(sqlite3* db, RowFormat format, RowsRead& out, const std::string* after) {
    const bool checked = format == RowFormat::Checked;
    std::string sql(checked ? kSelectAll : kSelectAllV1);
    if (after) sql += " WHERE key > ?1 ORDER BY key";
    StmtHandle stmt;
    SqlStatus status = prepare(db, sql, stmt);
    if (!status.ok()) return status;
    // SQLite makes its own copy here, so `after` may point to out.lastKey, which the loop
    // overwrites.
    if (after) sqlite3_bind_text(stmt.get(), 1, textOf(*after), lengthOf(*after), SQLITE_TRANSIENT);
    int code;
    while ((code = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        std::string key = columnText(stmt.get(), 0);
        std::optional<PrefValue> value = decodeRow(stmt.get(), 1, 2, checked ? 3 : -1, key);
        if (value) {
            out.digest.add(rowCheck(key, *value));
            out.values.set(key, std::move(*value));
        } else {
            ++out.badRows;
        }
        // Set for bad rows too, so that resuming goes past them.
        out.lastKey = std::move(key);
    }
    return statusOf(db, code);
}

SqlStatus readDigest(sqlite3* db, TableDigest& out, bool& present) {
    StmtHandle stmt;
    SqlStatus status = prepare(db, kSelectDigest, stmt);
    if (!status.ok()) return status;
    const int code = sqlite3_step(stmt.get());
    // Without a digest row `out` keeps what it held, so the caller must look at `present` first.
    present = code == SQLITE_ROW;
    if (present) {
        out.rows = sqlite3_column_int64(stmt.get(), 0);
        out.bits = static_cast<uint32_t>(sqlite3_column_int64(stmt.get(), 1));
    }
    return statusOf(db, code);
}

// Stops at the first failure. The tables must exist by now, and begin, put and commit rely on
// these statements.
SqlStatus RowWriter::prepareStatements() {
    SqlStatus status = prepare(db_, kUpsert, upsert_);
    if (status.ok()) status = prepare(db_, kSelectOne, selectOne_);
    if (status.ok()) status = prepare(db_, kSelectDigest, selectDigest_);
    if (status.ok()) status = prepare(db_, kSaveDigest, saveDigest_);
    return status;
}

SqlStatus RowWriter::begin() {
    // IMMEDIATE takes the write lock now, so that what is read below is what gets replaced.
    SqlStatus status = run(db_, "BEGIN IMMEDIATE");
    if (!status.ok()) return status;
    // Set as soon as the transaction exists, so that rollback can end it if reading the digest
    // fails.
    open_ = true;
    const int code = sqlite3_step(selectDigest_.get());
    Reset reset{selectDigest_.get()};
    digest_ = {};
    if (code == SQLITE_ROW) {
        digest_.rows = sqlite3_column_int64(selectDigest_.get(), 0);
        digest_.bits = static_cast<uint32_t>(sqlite3_column_int64(selectDigest_.get(), 1));
    }
    return statusOf(db_, code);
}

SqlStatus RowWriter::oldCheck(std::string_view key, std::optional<uint32_t>& check, std::optional<PrefValue>* value) {
    sqlite3_stmt* stmt = selectOne_.get();
    Reset reset{stmt};
    sqlite3_bind_text(stmt, 1, textOf(key), lengthOf(key), SQLITE_STATIC);
    const int code = sqlite3_step(stmt);
    if (code == SQLITE_ROW) {
        // Taken as stored, not worked out again from the value, because the stored check is what
        // the digest counted. With no row `check` stays empty.
        check = static_cast<uint32_t>(sqlite3_column_int64(stmt, 2));
        if (value) *value = decodeRow(stmt, 0, 1, 2, key);
    }
    return statusOf(db_, code);
}

// An empty value means either that there is no such row or that the row fails its check.
SqlStatus RowWriter::current(std::string_view key, std::optional<PrefValue>& value) {
    std::optional<uint32_t> check;
    value.reset();
    return oldCheck(key, check, &value);
}

// The digest changes only once the row is written: replacing a row removes the old check and adds
// the new one, so 3 rows stay 3, while a new key makes 4. On an error the transaction stays open,
// and the caller has to roll back.
SqlStatus RowWriter::put(std::string_view key, const PrefValue& value) {
    std::optional<uint32_t> old;
    SqlStatus status = oldCheck(key, old, nullptr);
    if (!status.ok()) return status;
    const uint32_t check = rowCheck(key, value);
    Reset reset{upsert_.get()};
    bindRow(upsert_.get(), key, value, check);
    status = statusOf(db_, sqlite3_step(upsert_.get()));
    if (!status.ok()) return status;
    if (old) digest_.remove(*old);
    digest_.add(check);
    return {};
}

SqlStatus RowWriter::commit() {
    sqlite3_stmt* stmt = saveDigest_.get();
    SqlStatus status;
    {
        // The inner block resets the statement before COMMIT runs.
        Reset reset{stmt};
        sqlite3_bind_int64(stmt, 1, digest_.rows);
        sqlite3_bind_int64(stmt, 2, digest_.bits);
        status = statusOf(db_, sqlite3_step(stmt));
    }
    if (status.ok()) status = run(db_, "COMMIT");
    if (!status.ok()) {
        rollback();
        return status;
    }
    open_ = false;
    return {};
}

// Does nothing when no transaction is open. The digest in memory may be out of date afterwards,
// but begin reads it afresh.
void RowWriter::rollback() {
    // A failed COMMIT may have rolled back already; ROLLBACK then only reports that.
    if (open_ && !sqlite3_get_autocommit(db_)) run(db_, "ROLLBACK");
    open_ = false;
}

}  // namespace eng::prefs
