#pragma once
// The layout of the preference file. Changing the tables means a new kSchemaVersion.
//
// Version 1 held one table of key, kind and value. Version 2 adds a CRC-32 to every row and a
// one-row table with the row count and the XOR of all row CRCs (see row_check.h); a version 1
// file is migrated in place when opened. A file of a higher version is read for the rows this
// build understands (kind "int" or "string" with a matching check) and is never written.
#include <cstdint>
#include <string_view>

namespace eng::prefs {

/// Stored in the SQLite header so that a file of another program is never taken for ours.
inline constexpr uint32_t kApplicationId = 0x54415849;  // "TAXI"
inline constexpr int kSchemaVersion = 2;
inline constexpr int kOldSchemaVersion = 1;

// The CHECK keeps every row readable as exactly one kind; integrity_check verifies it.
inline constexpr std::string_view kCreateTableV1 =
    "CREATE TABLE prefs (key TEXT NOT NULL PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL, "
    "CHECK ((kind = 'int' AND typeof(value) = 'integer' "
    "AND value BETWEEN -2147483648 AND 2147483647) "
    "OR (kind = 'string' AND typeof(value) = 'text'))) WITHOUT ROWID";

inline constexpr std::string_view kCreateTable =
    "CREATE TABLE prefs (key TEXT NOT NULL PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL, "
    "crc INTEGER NOT NULL CHECK (typeof(crc) = 'integer' AND crc BETWEEN 0 AND 4294967295), "
    "CHECK ((kind = 'int' AND typeof(value) = 'integer' "
    "AND value BETWEEN -2147483648 AND 2147483647) "
    "OR (kind = 'string' AND typeof(value) = 'text'))) WITHOUT ROWID";

inline constexpr std::string_view kCreateDigest =
    "CREATE TABLE prefs_digest (id INTEGER PRIMARY KEY CHECK (id = 1), rows INTEGER NOT NULL, "
    "crcs INTEGER NOT NULL)";

inline constexpr std::string_view kUpsert =
    "INSERT INTO prefs (key, kind, value, crc) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value, crc = excluded.crc";

inline constexpr std::string_view kSelectAll = "SELECT key, kind, value, crc FROM prefs";
inline constexpr std::string_view kSelectAllV1 = "SELECT key, kind, value FROM prefs";
inline constexpr std::string_view kSelectOne = "SELECT kind, value, crc FROM prefs WHERE key = ?1";
inline constexpr std::string_view kSelectDigest = "SELECT rows, crcs FROM prefs_digest WHERE id = 1";
inline constexpr std::string_view kSaveDigest =
    "INSERT INTO prefs_digest (id, rows, crcs) VALUES (1, ?1, ?2) "
    "ON CONFLICT (id) DO UPDATE SET rows = excluded.rows, crcs = excluded.crcs";

}  // namespace eng::prefs
