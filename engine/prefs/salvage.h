#pragma once
// Carrying what can still be trusted out of a damaged preference file.
#include <string>

#include "engine/prefs/pref_cache.h"

namespace eng::prefs {

struct Salvaged {
    PrefCache values;   // every entry that could be read and passed its checks
    int64_t lost = 0;   // entries the file held that could not be carried over
    bool lostExact = false;  // false: the file no longer tells how many it held; `lost` is a floor
};

/// Reads a damaged store (moved aside at `file`, with its -wal beside it if any) without
/// changing it. Rows come first through SQLite, resuming after unreadable pages; then the pages
/// of the file and its write-ahead log are searched directly for rows SQLite cannot reach. A row
/// found that way is kept only when its check matches, and only when the copies found of it
/// agree, so an old copy of a row is never taken for its present value.
Salvaged salvageStore(const std::string& file);

}  // namespace eng::prefs
