#include "engine/prefs/sqlite_prefs.h"

#include "engine/core/log.h"
#include "engine/prefs/pref_cache.h"
#include "engine/prefs/prefs_files.h"
#include "engine/prefs/prefs_schema.h"
#include "engine/prefs/salvage.h"
#include "engine/prefs/sqlite_handle.h"
#include "engine/prefs/store_file.h"
#include "engine/prefs/store_rows.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

namespace eng::prefs {
namespace {

constexpr std::string_view kTag = "prefs";
using Clock = std::chrono::steady_clock;
// How long a one-step update keeps trying while another copy holds the file.
constexpr int kBusyPatienceMs = 5000;

enum class Mode {
    Writable,  // every write reaches the file before it returns (or waits in memory on failure)
    ReadOnly,  // the file is read; writes wait in memory until it can be opened for writing
    Newer,     // a later version's file: read once, never written
};

class SqlitePrefs final : public PrefStore {
public:
    SqlitePrefs(std::string path, const SqlitePrefsOptions& options, StoreFile file, Mode mode)
        : path_(std::move(path)), options_(options), mode_(mode), values_(std::move(file.values)) {
        if (mode_ != Mode::Newer) attach(std::move(file.db));
    }

    ~SqlitePrefs() override {
        if (pending_.empty() || mode_ == Mode::Newer) return;
        nextRetry_ = {};
        flushPending();
        if (pending_.empty()) return;
        std::string keys;
        for (const auto& [key, value] : pending_) keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
        log().error(kTag, "could not save {} entries to {} before closing; their changes in this run are lost: {}",
                    pending_.size(), path_, keys);
    }

    int32_t getInt(std::string_view key, int32_t fallback) override {
        refresh();
        return values_.getInt(key, fallback);
    }
    void setInt(std::string_view key, int32_t value) override { write(key, value); }
    std::string getString(std::string_view key, std::string_view fallback) override {
        refresh();
        return values_.getString(key, fallback);
    }
    void setString(std::string_view key, std::string_view value) override { write(key, std::string(value)); }
    std::vector<PrefEntry> all() override {
        refresh();
        return values_.all();
    }

    int32_t updateInt(std::string_view key, int32_t fallback, const std::function<int32_t(int32_t)>& change) override {
        refresh();
        if (mode_ == Mode::Writable && writer_) {
            // Counting from the value in memory would undo what another copy wrote meanwhile (a
            // fare lost): while the file is only locked by it (longer than one lock wait, on a
            // loaded machine), keep trying, for a while.
            const auto giveUp = Clock::now() + std::chrono::milliseconds(std::max(kBusyPatienceMs, 4 * options_.busyTimeoutMs));
            bool busy = false;
            do {
                std::optional<int32_t> written = updateInFile(key, fallback, change, busy);
                if (written) return *written;
            } while (busy && Clock::now() < giveUp);
        }
        const int32_t value = change(values_.getInt(key, fallback));
        write(key, value);
        return value;
    }

private:
    void attach(DbHandle db) {
        db_ = std::move(db);
        version_.reset();
        writer_.reset();
        if (!db_) return;
        prepare(db_.get(), "PRAGMA data_version", version_);
        dataVersion_ = currentDataVersion().value_or(-1);
        if (mode_ == Mode::Writable) {
            writer_ = std::make_unique<RowWriter>(db_.get());
            if (!writer_->prepareStatements().ok()) writer_.reset();
        }
    }

    std::optional<int64_t> currentDataVersion() {
        if (!version_) return std::nullopt;
        const int code = sqlite3_step(version_.get());
        std::optional<int64_t> v;
        if (code == SQLITE_ROW) v = sqlite3_column_int64(version_.get(), 0);
        sqlite3_reset(version_.get());
        return v;
    }

    // Another copy of the game may have written since the last look: the file's data version
    // says so at the cost of one lock check, and only then are the rows read again.
    void refresh() {
        if (!pending_.empty() && Clock::now() >= nextRetry_) flushPending();
        const std::optional<int64_t> v = currentDataVersion();
        if (!v || *v == dataVersion_) return;
        dataVersion_ = *v;
        reload();
    }

    void reload() {
        RowsRead rows;
        SqlStatus status = readRows(db_.get(), RowFormat::Checked, rows);
        if (!status.ok() || rows.badRows > 0) {
            if (!reloadReported_) {
                reloadReported_ = true;
                log().warn(kTag, "entries another copy of the game wrote to {} could not all be read ({}); keeping the "
                           "values read before for those", path_,
                           status.ok() ? fmt::format("{} fail their check", rows.badRows) : status.message);
            }
        }
        // Keys are never removed, so what was known stays unless the file says otherwise; writes
        // still waiting to be saved are this run's latest word.
        for (auto& [key, value] : rows.values.all()) values_.set(key, std::move(value));
        for (const auto& [key, value] : pending_) values_.set(key, value);
    }

    void write(std::string_view key, PrefValue value) {
        refresh();
        // Saving an unchanged value costs a disk sync for nothing, unless it never reached disk.
        if (values_.holds(key, value) && !pending_.contains(key)) return;
        values_.set(key, value);
        pending_.insert_or_assign(std::string(key), std::move(value));
        // A failed write is cheap to try again; opening a read-only file for writing is not.
        if (mode_ == Mode::Writable) nextRetry_ = {};
        flushPending();
    }

    /// Nothing when the transaction failed; `busy` then says whether only another copy's lock
    /// was in the way.
    std::optional<int32_t> updateInFile(std::string_view key, int32_t fallback,
                                        const std::function<int32_t(int32_t)>& change, bool& busy) {
        SqlStatus status = writer_->begin();
        std::optional<PrefValue> stored;
        if (status.ok()) status = writer_->current(key, stored);
        int32_t value = 0;
        if (status.ok()) {
            // A write of this key still waiting is newer than the file; a row that fails its
            // check is not trusted over what was read before.
            if (const auto waiting = pending_.find(key); waiting != pending_.end()) stored = waiting->second;
            const int32_t* number = stored ? std::get_if<int32_t>(&*stored) : nullptr;
            value = change(number ? *number : stored ? fallback : values_.getInt(key, fallback));
            status = writer_->put(key, value);
        }
        for (auto it = pending_.begin(); status.ok() && it != pending_.end(); ++it) {
            if (it->first != key) status = writer_->put(it->first, it->second);
        }
        if (status.ok()) status = writer_->commit();
        if (!status.ok()) {
            writer_->rollback();
            busy = status.primary() == SQLITE_BUSY || status.primary() == SQLITE_LOCKED;
            return std::nullopt;
        }
        values_.set(key, value);
        savedPending();
        return value;
    }

    void flushPending() {
        if (pending_.empty() || mode_ == Mode::Newer) return;
        if (mode_ == Mode::ReadOnly && !reopenForWrites()) return;
        SqlStatus status = writer_ ? writer_->begin() : SqlStatus{SQLITE_CANTOPEN, "the file is not open for writing"};
        for (auto it = pending_.begin(); status.ok() && it != pending_.end(); ++it) status = writer_->put(it->first, it->second);
        if (status.ok()) status = writer_->commit();
        if (status.ok()) {
            savedPending();
            return;
        }
        if (writer_) writer_->rollback();
        failed(status.message);
    }

    void savedPending() {
        if (!reported_.empty()) {
            log().info(kTag, "saved {} entries to {} that had waited in memory", pending_.size(), path_);
        }
        pending_.clear();
        reported_.clear();
    }

    void failed(const std::string& why) {
        nextRetry_ = Clock::now() + std::chrono::milliseconds(options_.retryAfterMs);
        lastFailure_ = why;
        reportWaiting();
    }

    // Each entry that could not be saved is named once, until it is saved.
    void reportWaiting() {
        for (const auto& [key, value] : pending_) {
            if (!reported_.insert(key).second) continue;
            log().error(kTag, "could not save \"{}\" to {} ({}); it stays in memory and saving is tried again later",
                        key, path_, lastFailure_);
        }
    }

    // A file that could only be read is opened again for writing, at most once per retry delay.
    bool reopenForWrites() {
        if (Clock::now() < nextRetry_) {
            reportWaiting();
            return false;
        }
        StoreFile file = inspectStoreFile(path_, options_);
        std::string why = file.readOnly ? file.writeProblem : file.reason;
        std::string journalMode;
        bool ready = (file.verdict == FileVerdict::Usable || file.verdict == FileVerdict::Old) && !file.readOnly;
        if (ready) {
            SqlStatus status = prepareForWrites(file.db.get(), journalMode);
            if (status.ok() && file.verdict == FileVerdict::Old) status = migrateStore(file.db.get(), file.values);
            ready = status.ok();
            if (!ready) why = status.message;
        }
        if (!ready) {
            failed(why.empty() ? "it cannot be opened for writing" : why);
            return false;
        }
        mode_ = Mode::Writable;
        for (auto& [key, value] : file.values.all()) values_.set(key, std::move(value));
        for (const auto& [key, value] : pending_) values_.set(key, value);
        attach(std::move(file.db));
        log().info(kTag, "{} takes writes again", path_);
        return true;
    }

    std::string path_;
    SqlitePrefsOptions options_;
    Mode mode_;
    DbHandle db_;
    StmtHandle version_;  // declared after db_ so that statements are finalised first
    std::unique_ptr<RowWriter> writer_;
    int64_t dataVersion_ = -1;
    PrefCache values_;
    std::map<std::string, PrefValue, std::less<>> pending_;  // written in this run, not yet saved
    std::set<std::string, std::less<>> reported_;            // pending keys whose failure was logged
    Clock::time_point nextRetry_{};
    std::string lastFailure_ = "the file cannot be written";
    bool reloadReported_ = false;
};

std::unique_ptr<PrefStore> keepInMemory(const std::string& path, std::string_view why) {
    log().error(kTag, "cannot use {} ({}); left it as it is and keeping preferences in memory: progress made in this "
                "run will not be kept", path, why);
    return makeMemoryPrefs();
}

std::unique_ptr<PrefStore> startStore(const std::string& path, const SqlitePrefsOptions& options, StoreFile file) {
    if (file.verdict == FileVerdict::Newer) {
        log().warn(kTag, "{} was written by a newer version of the game (schema version {}; this build reads {}){}: "
                   "using the {} entries this build understands and leaving {} others as they are; changes made in "
                   "this run will not be saved to it", path, file.version, kSchemaVersion,
                   file.reason.empty() ? "" : "; " + file.reason, file.values.size(), file.skippedRows);
        return std::make_unique<SqlitePrefs>(path, options, std::move(file), Mode::Newer);
    }
    if (file.readOnly) {
        log().warn(kTag, "{} can be read but not written ({}); playing on with its {} entries, changes wait in memory "
                   "and saving them is tried again later", path, file.writeProblem, file.values.size());
        return std::make_unique<SqlitePrefs>(path, options, std::move(file), Mode::ReadOnly);
    }
    std::string journalMode;
    SqlStatus status = prepareForWrites(file.db.get(), journalMode);
    if (status.ok() && file.verdict == FileVerdict::Old) {
        const size_t entries = file.values.size();
        status = migrateStore(file.db.get(), file.values);
        if (status.ok()) log().info(kTag, "brought {} up to date: {} entries now carry checks", path, entries);
    }
    if (!status.ok()) {
        file.writeProblem = status.message;
        log().warn(kTag, "{} can be read but not written ({}); playing on with its {} entries, changes wait in memory "
                   "and saving them is tried again later", path, file.writeProblem, file.values.size());
        return std::make_unique<SqlitePrefs>(path, options, std::move(file), Mode::ReadOnly);
    }
    if (journalMode != "wal") {
        log().warn(kTag, "{} cannot use write-ahead logging (journal mode is {}); saving is slower", path, journalMode);
    }
    return std::make_unique<SqlitePrefs>(path, options, std::move(file), Mode::Writable);
}

// Writes the salvaged entries into the fresh file in one transaction.
SqlStatus storeSalvage(const std::string& path, const SqlitePrefsOptions& options, const PrefCache& values) {
    if (values.size() == 0) return {};
    DbHandle db;
    SqlStatus status = openDb(path, SQLITE_OPEN_READWRITE, db, options.vfs);
    if (status.ok()) status = configureConnection(db.get(), options.busyTimeoutMs);
    std::string journalMode;
    if (status.ok()) status = prepareForWrites(db.get(), journalMode);
    RowWriter writer(db.get());
    if (status.ok()) status = writer.prepareStatements();
    if (status.ok()) status = writer.begin();
    for (const auto& [key, value] : values.all()) {
        if (status.ok()) status = writer.put(key, value);
    }
    if (status.ok()) status = writer.commit();
    if (!status.ok()) writer.rollback();
    return status;
}

std::string salvageReport(const Salvaged& saved) {
    if (saved.values.size() == 0 && saved.lost == 0) return "nothing in it could be carried over; starting with default preferences";
    const std::string lost = saved.lostExact ? fmt::format("{} lost", saved.lost)
                             : saved.lost > 0 ? fmt::format("at least {} lost", saved.lost)
                                              : std::string("how many were lost it no longer tells");
    return fmt::format("carried over the {} entries that passed their checks, {}", saved.values.size(), lost);
}

// Moves a bad file (or journals left without their file) out of the way, makes a new one with
// what can be saved of the old, and says so in the log.
bool replaceBadFile(const std::string& path, const SqlitePrefsOptions& options, const StoreFile& file, std::string& error) {
    MovedAside moved = moveAside(path);
    if (!moved.ok) {
        error = fmt::format("it is {} and could not be moved aside: {}", file.reason, moved.error);
        return false;
    }
    if (!createStoreFile(path, options, error)) return false;
    if (file.verdict != FileVerdict::Damaged) {
        log().warn(kTag, "found journal files of {} without the database; moved them to {}-* and started with default "
                   "preferences", path, moved.base);
        return true;
    }
    Salvaged saved = salvageStore(moved.base);
    SqlStatus status = storeSalvage(path, options, saved.values);
    if (!status.ok()) {
        saved.lost += static_cast<int64_t>(saved.values.size());
        saved.values = {};
        log().error(kTag, "could not write what was saved of {} into the new file: {}", path, status.message);
    }
    log().warn(kTag, "{} was {}; moved it to {} and {}", path, file.reason, moved.base, salvageReport(saved));
    return true;
}

}  // namespace

std::unique_ptr<PrefStore> openSqlitePrefs(const std::string& path, const SqlitePrefsOptions& options) {
    std::string error;
    if (!ensureParentDir(path, error)) return keepInMemory(path, error);
    StoreFile file = inspectStoreFile(path, options);
    const bool damaged = file.verdict == FileVerdict::Damaged;
    // A journal without its database would be replayed into the new file and corrupt it.
    const bool orphans = file.verdict == FileVerdict::Missing && hasOrphanSidecars(path);
    if (orphans) file.reason = "gone but its journal files remain";
    if (damaged || orphans) {
        if (!replaceBadFile(path, options, file, error)) return keepInMemory(path, error);
    } else if (file.verdict == FileVerdict::Missing && !createStoreFile(path, options, error)) {
        return keepInMemory(path, error);
    }
    if (damaged || orphans || file.verdict == FileVerdict::Missing) file = inspectStoreFile(path, options);
    if (file.verdict == FileVerdict::Unavailable || file.verdict == FileVerdict::Damaged ||
        file.verdict == FileVerdict::Missing) {
        return keepInMemory(path, file.reason.empty() ? "it cannot be opened" : file.reason);
    }
    return startStore(path, options, std::move(file));
}

}  // namespace eng::prefs

namespace eng {

std::unique_ptr<PrefStore> openSqlitePrefs(const std::string& path) {
    return prefs::openSqlitePrefs(path, prefs::SqlitePrefsOptions{});
}

}  // namespace eng
