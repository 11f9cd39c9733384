/*
 * Forwards reads and writes to one PrefCache that lives and dies with the store; updateInt is
 * inherited, so it runs as a getInt followed by a setInt.
 */
#include "engine/prefs/pref_cache.h"

namespace eng {
namespace {

class MemoryPrefs final : public PrefStore {
public:
    int32_t getInt(std::string_view key, int32_t fallback) override {
        return values_.getInt(key, fallback);
    }
    void setInt(std::string_view key, int32_t value) override { values_.set(key, value); }
    std::string getString(std::string_view key, std::string_view fallback) override {
        return values_.getString(key, fallback);
    }
    void setString(std::string_view key, std::string_view value) override {
        // PrefValue has no implicit conversion from string_view, and the copy outlives the
        // caller's buffer.
        values_.set(key, std::string(value));
    }
    std::vector<PrefEntry> all() override { return values_.all(); }

private:
    prefs::PrefCache values_;
};

}  // namespace

std::unique_ptr<PrefStore> makeMemoryPrefs() { return std::make_unique<MemoryPrefs>(); }

}  // namespace eng
