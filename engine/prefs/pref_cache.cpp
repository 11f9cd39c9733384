/*
 * Keeps one value per key in a sorted map, where the last write decides both value and kind. Reads
 * return copies and never add a key.
 */
#include "engine/prefs/pref_cache.h"

namespace eng::prefs {

int32_t PrefCache::getInt(std::string_view key, int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // Null when the key holds a string: after set("a", "5") as text, getInt("a", 1) gives 1,
    // because nothing is converted between kinds.
    const auto* value = std::get_if<int32_t>(&it->second);
    return value ? *value : fallback;
}

std::string PrefCache::getString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const auto* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(fallback);
}

bool PrefCache::holds(std::string_view key, const PrefValue& value) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second == value;
}

void PrefCache::set(std::string_view key, PrefValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

std::vector<PrefEntry> PrefCache::all() const {
    std::vector<PrefEntry> entries;
    entries.reserve(values_.size());
    // Map order supplies the sorting by key that PrefStore::all() promises.
    for (const auto& [key, value] : values_) entries.push_back({key, value});
    return entries;
}

}  // namespace eng::prefs
