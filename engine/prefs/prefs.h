#pragma once
// The preference store: 32-bit signed integers and strings under case-sensitive keys. A missing
// key reads as the default given. Every write is visible to later reads at once and, in the
// durable store, on disk when it returns (or, while the file cannot take it, kept in memory and
// saved as soon as it can).
#include <cstdint>
#include <functional>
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
    /// Reads an integer, changes it and writes the result back as one step, so that another copy
    /// of the game writing the same key cannot come in between (a fare added in two games at
    /// once counts twice). Returns the value written. Use it for every read-modify-write.
    virtual int32_t updateInt(std::string_view key, int32_t fallback, const std::function<int32_t(int32_t)>& change) {
        const int32_t value = change(getInt(key, fallback));
        setInt(key, value);
        return value;
    }
    /// Every key with its value, sorted by key (for the state dump).
    virtual std::vector<PrefEntry> all() = 0;
};

/// Keeps values in memory only: for tests.
std::unique_ptr<PrefStore> makeMemoryPrefs();

/// The durable store in an SQLite file, safe to share between copies of the game: every read
/// sees what the others wrote. A file that is damaged or not ours is moved aside (with its
/// -wal/-shm files) and every entry that still passes its checks is carried into a new file; a
/// file that cannot be read now is left alone and the run keeps its values in memory; a file
/// that cannot be written now is read, and its writes wait in memory and are tried again.
/// Each of these logs one line.
std::unique_ptr<PrefStore> openSqlitePrefs(const std::string& path);

/// The default file: $XDG_DATA_HOME/taxi-game/prefs.sqlite, else ~/.local/share/taxi-game/.
std::string defaultPrefsPath();

}  // namespace eng
