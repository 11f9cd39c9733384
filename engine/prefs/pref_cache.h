#pragma once
// The values of a preference store, held in memory. Both stores read from it; the durable store
// also writes every change through to its file.
#include "engine/prefs/prefs.h"

#include <functional>
#include <map>

namespace eng::prefs {

class PrefCache {
public:
    int32_t getInt(std::string_view key, int32_t fallback) const;
    std::string getString(std::string_view key, std::string_view fallback) const;
    /// True when the key already holds exactly this value (same kind too).
    bool holds(std::string_view key, const PrefValue& value) const;
    bool holdsKey(std::string_view key) const { return values_.find(key) != values_.end(); }
    void set(std::string_view key, PrefValue value);
    std::vector<PrefEntry> all() const;
    std::size_t size() const { return values_.size(); }

private:
    // Transparent comparison lets reads look keys up by string_view without a copy.
    std::map<std::string, PrefValue, std::less<>> values_;
};

}  // namespace eng::prefs
