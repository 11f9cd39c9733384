#pragma once
// The layout of the preference file. Changing the table means a new kSchemaVersion.
#include <cstdint>
#include <string_view>

namespace eng::prefs {

/// Stored in the SQLite header so that a file of another program is never taken for ours.
inline constexpr uint32_t kApplicationId = 0x54415849;  // "TAXI"
inline constexpr int kSchemaVersion = 1;

// The CHECK keeps every row readable as exactly one kind; integrity_check verifies it.
inline constexpr std::string_view kCreateTable =
    "CREATE TABLE prefs (key TEXT NOT NULL PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL, "
    "CHECK ((kind = 'int' AND typeof(value) = 'integer' "
    "AND value BETWEEN -2147483648 AND 2147483647) "
    "OR (kind = 'string' AND typeof(value) = 'text'))) WITHOUT ROWID";

inline constexpr std::string_view kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

inline constexpr std::string_view kSelectAll = "SELECT key, kind, value FROM prefs";

}  // namespace eng::prefs
