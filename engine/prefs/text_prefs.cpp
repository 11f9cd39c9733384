#include "engine/prefs/text_prefs.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/pref_cache.h"
#include "engine/prefs/prefs_schema.h"
#include "engine/prefs/row_check.h"

namespace eng {
namespace prefs {
namespace {

constexpr std::string_view kTag = "prefs";
// Marks the text as ours: any other JSON in the slot is not taken for preferences.
constexpr std::string_view kFormat = "taxi-prefs";

using Json = nlohmann::json;

/// What a stored text held.
struct Parsed {
    PrefCache values;      // rows that passed their checks
    bool damaged = false;  // not ours, unreadable, a row failed its check or the digest differs
    bool newer = false;    // written by a later build: read, never written
    int64_t lost = 0;      // rows that failed their checks
    std::string reason;
};

Json rowOf(const PrefEntry& e) {
    const uint32_t check = rowCheck(e.key, e.value);
    if (const auto* n = std::get_if<int32_t>(&e.value)) return Json::array({e.key, "int", *n, check});
    return Json::array({e.key, "string", std::get<std::string>(e.value), check});
}

/// One row, or nothing when it is malformed or fails its check.
std::optional<PrefEntry> entryOf(const Json& row) {
    if (!row.is_array() || row.size() != 4 || !row[0].is_string() || !row[1].is_string() ||
        !row[3].is_number_unsigned())
        return std::nullopt;
    PrefEntry e;
    e.key = row[0].get<std::string>();
    const std::string kind = row[1].get<std::string>();
    if (kind == "int" && row[2].is_number_integer()) {
        const auto v = row[2].get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        e.value = static_cast<int32_t>(v);
    } else if (kind == "string" && row[2].is_string()) {
        e.value = row[2].get<std::string>();
    } else {
        return std::nullopt;
    }
    const auto check = row[3].get<uint64_t>();
    if (check > UINT32_MAX || rowCheck(e.key, e.value) != static_cast<uint32_t>(check)) return std::nullopt;
    return e;
}

/// JSON holds only UTF-8: other bytes become U+FFFD here, once, so that what is kept in memory
/// and what the store reads back (and checks) are the same.
std::string storable(std::string_view value) {
    const std::string text = Json(std::string(value)).dump(-1, ' ', false, Json::error_handler_t::replace);
    return Json::parse(text).get<std::string>();
}

Parsed parse(const std::string& text) {
    Parsed p;
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || doc.value("format", "") != kFormat) {
        p.damaged = true;
        p.reason = doc.is_discarded() ? "not readable" : "not a preference store";
        return p;
    }
    const Json& version = doc["version"];
    const Json& rows = doc["rows"];
    if (!version.is_number_integer() || version.get<int64_t>() < kSchemaVersion || !rows.is_array()) {
        p.damaged = true;
        p.reason = "not in a form this build knows";
        return p;
    }
    p.newer = version.get<int64_t>() > kSchemaVersion;
    TableDigest digest;
    for (const Json& row : rows) {
        std::optional<PrefEntry> e = entryOf(row);
        if (!e || p.values.holdsKey(e->key)) {
            ++p.lost;
            continue;
        }
        digest.add(rowCheck(e->key, e->value));
        p.values.set(e->key, std::move(e->value));
    }
    if (p.newer) return p;  // a later build's digest may be reckoned otherwise
    const Json& d = doc["digest"];
    const bool digestOk = d.is_array() && d.size() == 2 && d[0].is_number_integer() && d[1].is_number_unsigned() &&
                          d[0].get<int64_t>() == digest.rows && d[1].get<uint64_t>() == digest.bits;
    if (p.lost > 0 || !digestOk) {
        p.damaged = true;
        p.reason = p.lost > 0 ? std::to_string(p.lost) + " entries failed their checks"
                              : "missing entries (its digest differs)";
    }
    return p;
}

class TextPrefs final : public PrefStore {
public:
    explicit TextPrefs(std::unique_ptr<TextSlot> slot) : slot_(std::move(slot)) { load(); }

    int32_t getInt(std::string_view key, int32_t fallback) override {
        refresh();
        return values_.getInt(key, fallback);
    }
    std::string getString(std::string_view key, std::string_view fallback) override {
        refresh();
        return values_.getString(key, fallback);
    }
    void setInt(std::string_view key, int32_t value) override { write(key, value); }
    void setString(std::string_view key, std::string_view value) override { write(key, storable(value)); }
    int32_t updateInt(std::string_view key, int32_t fallback, const std::function<int32_t(int32_t)>& change) override {
        // The slot is read again right before the write, in the same call: another tab's change
        // in between is counted, not overwritten.
        refresh(true);
        const int32_t value = change(values_.getInt(key, fallback));
        write(key, value);
        return value;
    }
    std::vector<PrefEntry> all() override {
        refresh();
        return values_.all();
    }

private:
    enum class Mode { Writable, Newer, Unreadable };

    void load() {
        std::optional<std::string> text;
        if (!slot_->read(text)) {
            mode_ = Mode::Unreadable;
            log().error(kTag, "cannot read {}; keeping preferences in memory: progress made in this run is not saved",
                        slot_->describe());
            return;
        }
        take(text, true);
    }

    /// Takes what the slot holds now. A damaged text is set aside and what passed its checks is
    /// written back at once, so the damage is dealt with once, by whoever reads it first.
    void take(const std::optional<std::string>& text, bool first) {
        seen_ = text;
        if (!text) {
            if (!first) values_ = PrefCache{};  // another tab cleared the storage
            return;
        }
        Parsed p = parse(*text);
        if (p.newer && mode_ == Mode::Writable) {
            mode_ = Mode::Newer;
            log().warn(kTag,
                       "{} was written by a newer version of the game; playing on with its {} entries, changes "
                       "are not saved",
                       slot_->describe(), p.values.size());
        }
        if (p.damaged) {
            const std::string aside = slot_->setAside(*text);
            log().warn(kTag, "{} could not be used ({}); {} and carried its {} sound entries into a new store",
                       slot_->describe(), p.reason, aside.empty() ? "could not keep a copy" : "kept a copy as " + aside,
                       p.values.size());
        }
        // This run's writes that the slot has not taken yet stay on top of what it holds.
        for (const PrefEntry& e : pending_.all()) p.values.set(e.key, e.value);
        values_ = std::move(p.values);
        if (p.damaged || !pending_.all().empty()) save();
    }

    /// `always`: read the slot even when nobody is known to have changed it (before a write,
    /// since the news of another tab's write may still be on its way).
    void refresh(bool always = false) {
        if (mode_ == Mode::Unreadable || (!slot_->mayHaveChanged() && !always)) return;
        std::optional<std::string> text;
        if (!slot_->read(text) || text == seen_) return;
        take(text, false);
    }

    void write(std::string_view key, PrefValue value) {
        refresh(true);
        if (values_.holds(key, value)) return;
        values_.set(key, value);
        if (mode_ != Mode::Writable) return;
        pending_.set(key, std::move(value));
        save();
    }

    void save() {
        if (mode_ != Mode::Writable) return;
        const std::string text = formatTextStore(values_.all());
        if (slot_->write(text)) {
            if (failing_) log().info(kTag, "{} takes writes again; saved what had waited in memory", slot_->describe());
            failing_ = false;
            pending_ = PrefCache{};
            seen_ = text;
            return;
        }
        if (!failing_)
            log().error(kTag,
                        "could not save to {} (storage full or switched off); changes stay in memory and saving is "
                        "tried again with the next change",
                        slot_->describe());
        failing_ = true;
    }

    std::unique_ptr<TextSlot> slot_;
    Mode mode_ = Mode::Writable;
    PrefCache values_;
    PrefCache pending_;  // written in this run, not yet taken by the slot
    std::optional<std::string> seen_;
    bool failing_ = false;
};

}  // namespace

std::string formatTextStore(const std::vector<PrefEntry>& entries) {
    Json rows = Json::array();
    TableDigest digest;
    for (const PrefEntry& e : entries) {
        rows.push_back(rowOf(e));
        digest.add(rowCheck(e.key, e.value));
    }
    Json doc = {{"format", kFormat},
                {"version", kSchemaVersion},
                {"rows", std::move(rows)},
                {"digest", Json::array({digest.rows, digest.bits})}};
    return doc.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace prefs

std::unique_ptr<PrefStore> openTextPrefs(std::unique_ptr<TextSlot> slot) {
    return std::make_unique<prefs::TextPrefs>(std::move(slot));
}

}  // namespace eng
