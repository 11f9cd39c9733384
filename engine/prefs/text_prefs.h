#pragma once
// A preference store kept as one text value (JSON) in a slot that is written whole: the
// browser's localStorage item, or memory in tests. The same keys and rules as the SQLite file:
// every row carries its CRC-32 and the table its digest (row_check.h), so damage is never read
// as a value. A text that is not ours or fails its checks is set aside under a name of its own
// and the entries that pass their checks are carried into a fresh store; a store of a newer
// build is read and never written; a write the slot refuses (storage full) waits in memory and
// is tried again with the next write. Each of these logs one line.
#include <memory>
#include <optional>
#include <string>

#include "engine/prefs/prefs.h"

namespace eng {

class TextSlot {
public:
    virtual ~TextSlot() = default;
    /// Where the slot is, for log lines ("localStorage \"taxi-game.prefs\"").
    virtual std::string describe() const = 0;
    /// False when the slot cannot be read now (storage switched off); else `text` is the stored
    /// text, or nothing when the slot is empty.
    virtual bool read(std::optional<std::string>& text) = 0;
    /// True once the text is kept: a later read, a reload or a new tab sees it.
    virtual bool write(const std::string& text) = 0;
    /// Keeps `text` under another name beside the slot; that name, or "" when it cannot.
    virtual std::string setAside(const std::string& text) = 0;
    /// False when nobody else can have written the slot since it was last read or written here
    /// (the browser tells when another tab does); reads then need not read it again.
    virtual bool mayHaveChanged() { return true; }
};

/// The store over `slot`. Every read sees what another copy of the game (another tab) wrote;
/// every write reads the slot first and changes only its own key.
std::unique_ptr<PrefStore> openTextPrefs(std::unique_ptr<TextSlot> slot);

namespace prefs {
/// The text the store writes for `entries` (for tests that damage it on purpose).
std::string formatTextStore(const std::vector<PrefEntry>& entries);
}  // namespace prefs

}  // namespace eng
