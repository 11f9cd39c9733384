#pragma once
// Reading and writing the rows of a preference file, with their checks.
#include <optional>

#include "engine/prefs/pref_cache.h"
#include "engine/prefs/row_check.h"
#include "engine/prefs/sqlite_handle.h"

namespace eng::prefs {

/// Version 1 rows have no check of their own; only their kind and type can be verified.
enum class RowFormat { Checked, Unchecked };

struct RowsRead {
    PrefCache values;
    TableDigest digest;  // of the rows that passed their checks
    int badRows = 0;     // rows of an unknown kind or failing their check
    std::string lastKey; // the last key read, to resume after a damaged page
};

/// Binds key, kind, value and check to the upsert statement (kUpsert); the texts must outlive
/// the statement's next step.
void bindRow(sqlite3_stmt* upsert, std::string_view key, const PrefValue& value, uint32_t check);

/// The value a row holds, if its kind, type and check (when given) agree.
std::optional<PrefValue> decodeRow(sqlite3_stmt* stmt, int kindColumn, int valueColumn, int checkColumn,
                                   std::string_view key);

/// Reads every row, from the first or from the one after `after`. Stops at the first SQLite
/// error and returns it; the rows read until then stay in `out`.
SqlStatus readRows(sqlite3* db, RowFormat format, RowsRead& out, const std::string* after = nullptr);

/// The stored digest; `present` is false when the table holds no digest row.
SqlStatus readDigest(sqlite3* db, TableDigest& out, bool& present);

/// Writes rows inside one transaction, keeping the digest in step. SQLite statements are
/// prepared once; the object lives as long as the connection.
class RowWriter {
public:
    explicit RowWriter(sqlite3* db) : db_(db) {}
    SqlStatus prepareStatements();

    SqlStatus begin();
    /// The row as the file holds it now (inside the transaction: no other writer comes between).
    SqlStatus current(std::string_view key, std::optional<PrefValue>& value);
    SqlStatus put(std::string_view key, const PrefValue& value);
    SqlStatus commit();
    void rollback();

private:
    SqlStatus oldCheck(std::string_view key, std::optional<uint32_t>& check, std::optional<PrefValue>* value);

    sqlite3* db_;
    StmtHandle upsert_, selectOne_, selectDigest_, saveDigest_;
    TableDigest digest_;
    bool open_ = false;
};

}  // namespace eng::prefs
