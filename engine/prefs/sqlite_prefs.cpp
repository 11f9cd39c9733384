#include "engine/prefs/sqlite_prefs.h"

#include "engine/core/log.h"
#include "engine/prefs/pref_cache.h"
#include "engine/prefs/prefs_files.h"
#include "engine/prefs/sqlite_handle.h"
#include "engine/prefs/store_file.h"
#include "engine/prefs/prefs_schema.h"

#include <cassert>
#include <limits>
#include <set>

namespace eng::prefs {
namespace {

constexpr std::string_view kTag = "prefs";

// A null pointer would bind SQL NULL; an empty view must bind the empty text.
const char* textOf(std::string_view text) { return text.data() ? text.data() : ""; }

int lengthOf(std::string_view text) {
    assert(text.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max()));
    return static_cast<int>(text.size());
}

class SqlitePrefs final : public PrefStore {
public:
    SqlitePrefs(std::string path, StoreFile file, StmtHandle upsert)
        : path_(std::move(path)), db_(std::move(file.db)), upsert_(std::move(upsert)),
          values_(std::move(file.values)) {}

    int32_t getInt(std::string_view key, int32_t fallback) override {
        return values_.getInt(key, fallback);
    }
    void setInt(std::string_view key, int32_t value) override { write(key, value); }
    std::string getString(std::string_view key, std::string_view fallback) override {
        return values_.getString(key, fallback);
    }
    void setString(std::string_view key, std::string_view value) override {
        write(key, std::string(value));
    }
    std::vector<PrefEntry> all() override { return values_.all(); }

private:
    void write(std::string_view key, PrefValue value) {
        // Saving an unchanged value costs a disk sync for nothing, unless it never reached disk.
        if (values_.holds(key, value) && !unsaved_.contains(key)) return;
        SqlStatus status = save(key, value);
        values_.set(key, std::move(value));
        auto it = unsaved_.find(key);
        if (status.ok()) {
            if (it != unsaved_.end()) unsaved_.erase(it);
            return;
        }
        if (it == unsaved_.end()) unsaved_.emplace(key);
        reportFailure(key, status);
    }

    SqlStatus save(std::string_view key, const PrefValue& value) {
        sqlite3_stmt* stmt = upsert_.get();
        sqlite3_bind_text(stmt, 1, textOf(key), lengthOf(key), SQLITE_STATIC);
        if (const auto* number = std::get_if<int32_t>(&value)) {
            sqlite3_bind_text(stmt, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int(stmt, 3, *number);
        } else {
            const auto& text = std::get<std::string>(value);
            sqlite3_bind_text(stmt, 2, "string", -1, SQLITE_STATIC);
            sqlite3_bind_text(stmt, 3, text.data(), lengthOf(text), SQLITE_STATIC);
        }
        SqlStatus status = statusOf(db_.get(), sqlite3_step(stmt));
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return status;
    }

    void reportFailure(std::string_view key, const SqlStatus& status) {
        if (!reportedFailures_.insert(status.primary()).second) return;
        log().error(kTag, "could not save \"{}\" to {}: {}; values stay in memory for this run",
                    key, path_, status.message);
    }

    std::string path_;
    DbHandle db_;
    StmtHandle upsert_;  // declared after db_ so that it is finalised first
    PrefCache values_;
    std::set<std::string, std::less<>> unsaved_;  // keys whose last write failed
    std::set<int> reportedFailures_;              // primary SQLite codes already logged
};

std::unique_ptr<PrefStore> keepInMemory(const std::string& path, std::string_view why) {
    log().error(kTag, "cannot open {} ({}); keeping preferences in memory for this run, nothing will be saved",
                path, why);
    return makeMemoryPrefs();
}

std::unique_ptr<PrefStore> startStore(const std::string& path, StoreFile file) {
    std::string journalMode;
    SqlStatus status = prepareForWrites(file.db.get(), journalMode);
    StmtHandle upsert;
    if (status.ok()) status = prepare(file.db.get(), kUpsert, upsert);
    if (!status.ok()) return keepInMemory(path, status.message);
    if (journalMode != "wal") {
        log().warn(kTag, "{} cannot use write-ahead logging (journal mode is {}); saving is slower",
                   path, journalMode);
    }
    if (file.skippedRows > 0) {
        log().warn(kTag, "{} holds {} entries of an unknown kind; they read as defaults", path,
                   file.skippedRows);
    }
    return std::make_unique<SqlitePrefs>(path, std::move(file), std::move(upsert));
}

// Moves a bad file (or journals left without their file) out of the way and says so in the log.
bool moveBadFilesAside(const std::string& path, const StoreFile& file, std::string& error) {
    MovedAside moved = moveAside(path);
    if (!moved.ok) {
        error = fmt::format("it is {} and could not be moved aside: {}", file.reason, moved.error);
        return false;
    }
    if (file.verdict == FileVerdict::Damaged) {
        log().warn(kTag, "{} was {}; moved it to {} and started with default preferences", path,
                   file.reason, moved.base);
    } else {
        log().warn(kTag, "found journal files of {} without the database; moved them to {}-* and "
                   "started with default preferences", path, moved.base);
    }
    return true;
}

}  // namespace

std::unique_ptr<PrefStore> openSqlitePrefs(const std::string& path, const SqlitePrefsOptions& options) {
    std::string error;
    if (!ensureParentDir(path, error)) return keepInMemory(path, error);
    StoreFile file = inspectStoreFile(path, options.busyTimeoutMs);
    bool damaged = file.verdict == FileVerdict::Damaged;
    // A journal without its database would be replayed into the new file and corrupt it.
    bool orphans = file.verdict == FileVerdict::Missing && hasOrphanSidecars(path);
    if (orphans) file.reason = "gone but its journal files remain";
    if ((damaged || orphans) && !moveBadFilesAside(path, file, error)) return keepInMemory(path, error);
    if (damaged || file.verdict == FileVerdict::Missing) {
        if (!createStoreFile(path, options.busyTimeoutMs, error)) return keepInMemory(path, error);
        file = inspectStoreFile(path, options.busyTimeoutMs);
    }
    if (file.verdict != FileVerdict::Usable) return keepInMemory(path, file.reason);
    return startStore(path, std::move(file));
}

}  // namespace eng::prefs

namespace eng {

std::unique_ptr<PrefStore> openSqlitePrefs(const std::string& path) {
    return prefs::openSqlitePrefs(path, prefs::SqlitePrefsOptions{});
}

}  // namespace eng
