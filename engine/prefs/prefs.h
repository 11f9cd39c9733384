#pragma once
// The preference store: 32-bit signed integers and strings under case-sensitive keys. A missing
// key reads as the default given. Every write is visible to later reads at once and, in the
// durable store, on disk when it returns.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

using PrefValue = std::variant<int32_t, std::string>;

struct PrefEntry {
    std::string key;
    PrefValue value;
};

class PrefStore {
public:
    virtual ~PrefStore() = default;
    virtual int32_t getInt(std::string_view key, int32_t fallback = 0) = 0;
    virtual void setInt(std::string_view key, int32_t value) = 0;
    virtual std::string getString(std::string_view key, std::string_view fallback = "") = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    /// Every key with its value, sorted by key (for the state dump).
    virtual std::vector<PrefEntry> all() = 0;
};

/// Keeps values in memory only: for tests.
std::unique_ptr<PrefStore> makeMemoryPrefs();

/// The durable store in an SQLite file. A file that is empty, damaged or not ours is moved
/// aside (with its -wal/-shm files) and the store starts empty, logging one line.
std::unique_ptr<PrefStore> openSqlitePrefs(const std::string& path);

/// The default file: $XDG_DATA_HOME/taxi-game/prefs.sqlite, else ~/.local/share/taxi-game/.
std::string defaultPrefsPath();

}  // namespace eng
