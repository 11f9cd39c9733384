// The durable store under the conditions a phone or a desktop puts it through: two copies of
// the game on one file, a file from a newer build, a file that cannot be read or written for a
// while, and damaged files, from one bad row to a torn page.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fmt/format.h>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/sqlite_prefs.h"
#include "support/fault_vfs.h"
#include "support/store_files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support::store;
using testing_support::FaultVfs;
using testing_support::TempDir;
using Values = std::map<std::string, eng::PrefValue>;

// Puts the entries in a map, so that tests can compare whole stores or look up a key without
// regard to the order of all().
Values valuesOf(eng::PrefStore& store) {
    Values values;
    for (auto& e : store.all()) values.emplace(e.key, e.value);
    return values;
}

std::string tripKey(int i) { return fmt::format("Trip{}", i); }
// The letter repeats after 26 trips, so texts 2 and 28 are both 200 times "c"; the keys tell them
// apart. At this size 300 trips hold 60,000 bytes of text, enough to spread a store over many
// pages.
std::string tripText(int i) { return std::string(200, static_cast<char>('a' + i % 26)); }

// A store as the game leaves it, closed, so that everything is in the main file.
Values makeRealStore(const std::string& path, int trips) {
    // The result has trips + 2 entries, and the counts expected by the tests build on that. The
    // values are collected before the store is destroyed on return.
    auto store = eng::openSqlitePrefs(path);
    for (int i = 0; i < trips; ++i) store->setString(tripKey(i), tripText(i));
    store->setInt("Level", 4);
    store->setInt("Earning", 1200);
    return valuesOf(*store);
}

size_t countLinesWith(const std::vector<std::string>& lines, std::string_view text) {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
}

class StoreSafety : public ::testing::Test {
protected:
    void SetUp() override { eng::log().clearCaptured(); }
    // The fault handler is reached through a shared object and refers to locals of the test that
    // set it. It has to be removed after each test, even one that stopped at a failed assertion.
    void TearDown() override { FaultVfs::get().restore(); }
    TempDir dir;
    std::string path = dir.file("prefs.sqlite");
};

// ---- Two copies of the game on one file ----------------------------------------------------

// Runs `work` in `count` child processes that start together; returns when all have ended.
void inChildren(int count, const std::function<void(int child)>& work) {
    // The pipe is the starting gate: each child blocks on reading one byte, and the parent writes
    // none until all of them have been forked.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(go[1]);
            char byte;
            // Anything but one byte means the parent never gave the start, and the child reports
            // that as status 2.
            if (::read(go[0], &byte, 1) != 1) ::_exit(2);
            eng::log().setStderr(false);
            // The child then leaves through _exit, which skips destructors and exit handlers
            // inherited from the test program. Stores must therefore be local to work, so that
            // they close when it returns. A failed expectation inside work doesn't change the exit
            // status, so the tests check the file afterwards in the parent.
            work(i);
            ::_exit(0);
        }
        children.push_back(pid);
    }
    ::close(go[0]);
    // One byte for each child, so that no child is left waiting.
    ASSERT_EQ(::write(go[1], std::string(static_cast<size_t>(count), 'x').data(), static_cast<size_t>(count)), count);
    ::close(go[1]);
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child killed by a signal fails this too, because WIFEXITED is then false.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
    }
}

TEST_F(StoreSafety, EveryReadSeesWhatAnotherCopyWrote) {
    auto store = eng::openSqlitePrefs(path);
    store->setInt("Level", 3);
    // Reads the value before the other process changes it, so a store that went on answering from
    // what it had already read would still say 3 below.
    EXPECT_EQ(store->getInt("Level"), 3);
    inChildren(1, [&](int) {
        auto other = eng::openSqlitePrefs(path);
        other->setInt("Level", 7);
        other->setString("GameOver", "Crash");
    });
    EXPECT_EQ(store->getInt("Level"), 7);
    EXPECT_EQ(store->getString("GameOver"), "Crash");
    EXPECT_EQ(valuesOf(*store).size(), 2u);
}

TEST_F(StoreSafety, FaresAddedByTwoCopiesAtOnceAllCount) {
    // This store is a temporary and is closed before the fork, so the children start with no open
    // connection from the parent.
    eng::openSqlitePrefs(path)->setInt("Earning", 0);
    constexpr int kFares = 60;
    inChildren(2, [&](int) {
        auto store = eng::openSqlitePrefs(path);
        // updateInt has to read and write as one step. If both copies read 500 and then both wrote
        // 600, one fare would be gone.
        for (int i = 0; i < kFares; ++i) store->updateInt("Earning", 0, [](int32_t v) { return v + 100; });
    });
    // 2 children with 60 fares of 100 each make 12,000.
    EXPECT_EQ(eng::openSqlitePrefs(path)->getInt("Earning"), 2 * kFares * 100);
    EXPECT_TRUE(prefsLines().empty()) << prefsLines().front();
}

TEST_F(StoreSafety, FaresCountWhenTheOtherCopyHoldsTheFileLongerThanOneLockWait) {
    // A loaded machine as the stores see it: every lock wait runs out.
    eng::openSqlitePrefs(path)->setInt("Earning", 0);
    constexpr int kFares = 40;
    inChildren(3, [&](int) {
        eng::prefs::SqlitePrefsOptions quick;
        // With three writers and a wait of 1 ms, a store will often fail to get the lock. A fare
        // that missed its turn must still reach the file before the child's store closes, and must
        // be added to the value the file has by then; writing back an older total would wipe out
        // fares of the other children.
        quick.busyTimeoutMs = 1;
        auto store = eng::prefs::openSqlitePrefs(path, quick);
        for (int i = 0; i < kFares; ++i) store->updateInt("Earning", 0, [](int32_t v) { return v + 100; });
    });
    // 3 children with 40 fares of 100 each make 12,000.
    EXPECT_EQ(eng::openSqlitePrefs(path)->getInt("Earning"), 3 * kFares * 100);
}

// ---- A file of a newer build ---------------------------------------------------------------

TEST_F(StoreSafety, NewerFileIsReadAsFarAsUnderstoodAndLeftAsItIs) {
    // Two trips plus Level and Earning give the 4 entries that are understood; the 'Speed' row
    // added below, of kind 'float', is the 1 other. Both numbers appear in the expected log line.
    makeRealStore(path, 2);
    // As a later build might lay it out: another column, another kind, another table.
    rawSql(path, "CREATE TABLE prefs_v3 (key TEXT NOT NULL PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL, "
                 "crc INTEGER NOT NULL, note TEXT DEFAULT '') WITHOUT ROWID; "
                 "INSERT INTO prefs_v3 (key, kind, value, crc) SELECT key, kind, value, crc FROM prefs; "
                 "INSERT INTO prefs_v3 (key, kind, value, crc) VALUES ('Speed', 'float', 1.5, 0); "
                 "DROP TABLE prefs; ALTER TABLE prefs_v3 RENAME TO prefs; CREATE TABLE garage (vehicle INT); "
                 "PRAGMA user_version = 3;");
    // Taken after the layout has been changed and before the store sees the file, for the byte
    // comparison at the end.
    const std::string before = readBytes(path);
    eng::log().clearCaptured();
    {
        auto store = eng::openSqlitePrefs(path);
        EXPECT_EQ(store->getInt("Level"), 4);
        EXPECT_EQ(store->getString(tripKey(1)), tripText(1));
        // An entry of an unknown kind reads as if it were missing.
        EXPECT_EQ(store->getInt("Speed", -1), -1);
        // From here on the changes live in this object alone: it answers 5 and 1300, while the
        // file must stay the same. The block ends before the bytes are compared, so a write made
        // on closing would be noticed as well.
        store->setInt("Level", 5);
        store->updateInt("Earning", 0, [](int32_t v) { return v + 100; });
        EXPECT_EQ(store->getInt("Level"), 5);
        EXPECT_EQ(store->getInt("Earning"), 1300);
    }
    const auto lines = prefsLines();
    ASSERT_EQ(lines.size(), 1u) << "said once";
    EXPECT_NE(lines[0].find("newer version of the game (schema version 3; this build reads 2)"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("using the 4 entries this build understands and leaving 1 others"), std::string::npos) << lines[0];
    // Compared inside EXPECT_TRUE so that a failure doesn't print two whole database files.
    EXPECT_TRUE(readBytes(path) == before) << "the file is not written";
    EXPECT_TRUE(damagedCopies(dir.path()).empty());
}

// ---- Files that cannot be read or written for a while --------------------------------------

TEST_F(StoreSafety, AnIoErrorIsNotDamage) {
    makeRealStore(path, 1);
    const std::string before = readBytes(path);
    eng::log().clearCaptured();
    FaultVfs::get().fault = [&](FaultVfs::Op op, const std::string& file) {
        // Only reads of the main file fail. Comparing the name leaves the files SQLite keeps
        // beside it working.
        return op == FaultVfs::Op::Read && file == path ? SQLITE_IOERR_READ : SQLITE_OK;
    };
    auto store = eng::prefs::openSqlitePrefs(path, {.vfs = FaultVfs::name()});
    store->setInt("Level", 9);
    // The value comes from memory, since the file can't be read in this run.
    EXPECT_EQ(store->getInt("Level"), 9);
    const auto lines = prefsLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("left it as it is"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("progress made in this run will not be kept"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("disk I/O error"), std::string::npos) << lines[0];
    store.reset();
    // readBytes doesn't go through the store's VFS, so it can read the file while the fault is
    // still set.
    EXPECT_TRUE(readBytes(path) == before);
    EXPECT_TRUE(damagedCopies(dir.path()).empty());
}

TEST_F(StoreSafety, AFullDiskKeepsThePlayGoingAndSavesOnceThereIsRoom) {
    makeRealStore(path, 1);
    eng::log().clearCaptured();
    // With a retry delay of 0 the store may try again on its next call, so the test needs no
    // sleep.
    const eng::prefs::SqlitePrefsOptions options{.vfs = FaultVfs::name(), .retryAfterMs = 0};
    auto store = eng::prefs::openSqlitePrefs(path, options);
    // The handler captures this by reference, so changing it later fills or empties the disk
    // without installing another handler. The store was opened before that and so starts normally.
    bool full = true;
    FaultVfs::get().fault = [&](FaultVfs::Op op, const std::string&) {
        return full && (op == FaultVfs::Op::Write || op == FaultVfs::Op::Truncate) ? SQLITE_FULL : SQLITE_OK;
    };
    store->updateInt("Earning", 0, [](int32_t v) { return v + 100; });
    store->updateInt("Earning", 0, [](int32_t v) { return v + 100; });
    store->setString("GameOver", "Crash");
    // Both updates count although neither reached the disk: 1200 + 100 + 100. The second has to
    // build on the first one's unsaved result.
    EXPECT_EQ(store->getInt("Earning"), 1400);
    EXPECT_EQ(store->getInt("Level"), 4) << "the file's values are still read";
    auto lines = prefsLines();
    // Two updates of "Earning" failed but give one line, as they concern the same entry. With
    // "GameOver" that makes the two "full" lines counted below.
    EXPECT_EQ(countLinesWith(lines, "could not save \"Earning\""), 1u) << "each failed write reported once";
    EXPECT_EQ(countLinesWith(lines, "could not save \"GameOver\""), 1u);
    EXPECT_EQ(countLinesWith(lines, "database or disk is full"), 2u);

    full = false;
    EXPECT_EQ(store->getString("GameOver"), "Crash");  // a later read retries the writes
    lines = prefsLines();
    // Two entries, not three writes: the updates of "Earning" are saved as one.
    EXPECT_EQ(countLinesWith(lines, "saved 2 entries"), 1u) << lines.back();
    store.reset();
    FaultVfs::get().restore();
    auto again = eng::openSqlitePrefs(path);
    EXPECT_EQ(again->getInt("Earning"), 1400);
    EXPECT_EQ(again->getString("GameOver"), "Crash");
}

// Runs `scenario` in a child process without root's powers (root reads and writes anything),
// in a folder of its own; returns what went wrong, "" when nothing did.
std::string withoutRootPowers(const std::function<std::string(const std::string& dir)>& scenario) {
    // The child sends its findings back as text through this pipe, because expectations that fail
    // in a forked process don't reach the parent's test result.
    int out[2];
    if (::pipe(out) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        std::string result;
        // The user id goes last, since a process that has given up root may no longer change its
        // groups. When the tests don't run as root, the first condition is false and nothing needs
        // dropping.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            result = "SKIP";
        } else {
            // mkdtemp writes the final name over the X's in place. The folder is created after the
            // change of user, so the child owns it and may change its permissions.
            std::string dir = (fs::temp_directory_path() / "store-user-XXXXXX").string();
            if (!::mkdtemp(dir.data())) {
                result = "mkdtemp failed";
            } else {
                eng::log().setStderr(false);
                eng::log().clearCaptured();
                // A scenario may leave the folder read-only, so its permissions are restored
                // before the removal, which could not delete the files otherwise.
                result = scenario(dir);
                ::chmod(dir.c_str(), 0700);
                std::error_code ignored;
                fs::remove_all(dir, ignored);
            }
        }
        (void)!::write(out[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::string result;
    char buffer[512];
    // Reads until the child's end of the pipe closes, which works because the parent has closed
    // its own copy of the write end. Waiting for the child first could hang: a result larger than
    // the pipe's buffer would block the child in write.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? result : "the scenario crashed";
}

// Gives "" for success and the text with a separator for failure, so a scenario can add up its
// checks with + and pass only if the sum is empty.
std::string check(bool ok, const std::string& what) { return ok ? "" : what + "; "; }

TEST_F(StoreSafety, AFileWithoutReadPermissionIsLeftInPlace) {
    const std::string failures = withoutRootPowers([](const std::string& folder) {
        const std::string file = folder + "/prefs.sqlite";
        makeRealStore(file, 1);
        ::chmod(file.c_str(), 0);
        eng::log().clearCaptured();
        auto store = eng::openSqlitePrefs(file);
        store->setInt("Level", 2);
        // Copied before the file is opened again below, so that the second opening can't add to
        // the count.
        const auto lines = prefsLines();
        ::chmod(file.c_str(), 0600);
        // With no log lines this stays empty, and the checks on its text fail in the normal way
        // where lines[0] would be out of range.
        const std::string line = lines.empty() ? "" : lines[0];
        // The last check opens the file again, readable by now, and must find the 4 from
        // makeRealStore: the 2 set during the run stayed in memory.
        return check(store->getInt("Level") == 2, "the run goes on in memory") +
               check(lines.size() == 1, "one line") + check(line.find("Permission denied") != std::string::npos, line) +
               check(line.find("will not be kept") != std::string::npos, line) +
               check(damagedCopies(folder).empty(), "not moved aside") +
               check(eng::openSqlitePrefs(file)->getInt("Level") == 4, "the file keeps its values");
    });
    if (failures == "SKIP") GTEST_SKIP() << "cannot drop root's powers here";
    EXPECT_EQ(failures, "");
}

TEST_F(StoreSafety, AReadOnlyFolderIsReadAndWritesWaitUntilItTakesThem) {
    const std::string failures = withoutRootPowers([](const std::string& folder) {
        const std::string file = folder + "/prefs.sqlite";
        makeRealStore(file, 1);
        ::chmod(folder.c_str(), 0500);
        eng::log().clearCaptured();
        // Opened with the folder at 0500, which lets the child list and enter it but not create
        // files there, and SQLite needs files beside the database to write. The 100 ms delay is
        // long enough for the writes below to fall into the waiting time.
        auto store = eng::prefs::openSqlitePrefs(file, {.retryAfterMs = 100});
        std::string failed = check(store->getInt("Level") == 4, "its values are read");
        store->updateInt("Earning", 0, [](int32_t v) { return v + 100; });
        store->updateInt("Earning", 0, [](int32_t v) { return v + 100; });
        store->setString("GameOver", "Crash");  // while waiting to try again
        failed += check(store->getInt("Earning") == 1400, "play goes on");
        auto lines = prefsLines();
        failed += check(countLinesWith(lines, "can be read but not written") == 1, "says it cannot write");
        failed += check(countLinesWith(lines, "could not save \"Earning\"") == 1, "one line per failed entry");
        failed += check(countLinesWith(lines, "could not save \"GameOver\"") == 1, "an entry written while waiting too");
        ::chmod(folder.c_str(), 0700);
        // Longer than the 100 ms retry delay, so the next call is allowed to try the file again.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        // This read is also what makes the store try again, so it has to come before the log is
        // checked for "takes writes again".
        failed += check(store->getInt("Earning") == 1400, "still there");
        lines = prefsLines();
        failed += check(countLinesWith(lines, "takes writes again") == 1, "reopened for writing");
        store.reset();
        auto again = eng::openSqlitePrefs(file);
        failed += check(again->getInt("Earning") == 1400 && again->getString("GameOver") == "Crash",
                        "saved once the folder took it");
        // The captured log stays in the child, so on failure its lines are added to the result to
        // be seen in the parent.
        if (!failed.empty()) for (const auto& l : prefsLines()) failed += "\n" + l;
        return failed;
    });
    if (failures == "SKIP") GTEST_SKIP() << "cannot drop root's powers here";
    EXPECT_EQ(failures, "");
}

// ---- Old files and damaged files -----------------------------------------------------------

TEST_F(StoreSafety, AStoreWithoutChecksIsBroughtUpToDateWithItsValues) {
    // A version 1 store, whose table has no crc column. The rows are written as plain SQL because
    // the current code creates tables of the newer layout.
    rawSql(path, "PRAGMA application_id = 1413568585; PRAGMA user_version = 1; "
                 "CREATE TABLE prefs (key TEXT NOT NULL PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL, "
                 "CHECK ((kind = 'int' AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647) "
                 "OR (kind = 'string' AND typeof(value) = 'text'))) WITHOUT ROWID; "
                 "INSERT INTO prefs VALUES ('Earning', 'int', 700), ('UnlockedLevel', 'int', 3), "
                 "('GameOver', 'string', 'TimeUp');");
    auto store = eng::openSqlitePrefs(path);
    const Values expected = {{"Earning", 700}, {"GameOver", std::string("TimeUp")}, {"UnlockedLevel", 3}};
    EXPECT_EQ(valuesOf(*store), expected);
    ASSERT_EQ(prefsLines().size(), 1u);
    EXPECT_NE(prefsLines()[0].find("brought " + path + " up to date: 3 entries"), std::string::npos);
    store.reset();
    eng::log().clearCaptured();
    // The second opening must find the same values and log nothing, which shows that the upgrade
    // was saved to the file and isn't repeated.
    EXPECT_EQ(valuesOf(*eng::openSqlitePrefs(path)), expected);
    EXPECT_TRUE(prefsLines().empty());
    EXPECT_TRUE(damagedCopies(dir.path()).empty());
}

// Changes the first `from` in the file's bytes into `to`, as a flipped bit on disk would.
void replaceInFile(const std::string& path, const std::string& from, const std::string& to) {
    std::string bytes = readBytes(path);
    const auto at = bytes.find(from);
    // A missing text would mean the file was never damaged and the test proved nothing. ASSERT_NE
    // can return early only from a void function, so keep that return type.
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, from.size(), to);
    writeBytes(path, bytes);
}

// One way to spoil a store, with what must be left of it. When make returns no values, the test
// also puts journal files beside the database and expects a start with defaults.
struct BadFile {
    const char* name;
    std::function<Values(const std::string& path)> make;  // returns the values it held
    const char* reason;                                    // what the log line must say
    size_t minKept;                                        // entries that must be carried over
    size_t lost;                                           // entries lost, when known exactly
    // False where the damage hits whole pages and the loss depends on how the rows were laid out.
    // The test then leaves lost alone and relies on minKept.
    bool lostExactly = true;
};

// The numbers follow from makeRealStore, which adds two entries to the trips: 3 trips make 5 and
// 10 make 12. FlippedValue has 5 + 2 = 7 entries and loses one, so 6 remain; its edit turns the
// ninth "c" of trip 2 into "s" (0x63 to 0x73), a single bit, and keeps the length. The two cases
// with 300 trips start from 302 entries and set a lower bound.
const BadFile kBadFiles[] = {
    {"Empty", [](const std::string& p) { writeBytes(p, ""); return Values{}; }, "empty", 0, 0},
    {"Garbage", [](const std::string& p) { writeBytes(p, randomBytes(5000, 1)); return Values{}; }, "not an SQLite database", 0, 0},
    {"ForeignDatabase",
     [](const std::string& p) { rawSql(p, "CREATE TABLE scores (name TEXT, points INT); INSERT INTO scores VALUES ('a', 1);"); return Values{}; },
     "not ours", 0, 0},
    {"ExtraTable",
     [](const std::string& p) { auto v = makeRealStore(p, 3); rawSql(p, "CREATE TABLE scores (name TEXT);"); return v; },
     "it holds other tables, such as \"scores\"", 5, 0},
    {"TableOfAnotherShape",
     [](const std::string& p) { auto v = makeRealStore(p, 10); rawSql(p, "ALTER TABLE prefs ADD COLUMN note TEXT;"); return v; },
     "its tables have another shape", 12, 0},
    {"OneBadRow",
     [](const std::string& p) {
         // Taken before the bad row goes in, so 'Speed' isn't among the held values, and a store
         // that carried it over would fail the test.
         auto v = makeRealStore(p, 5);
         rawSql(p, "PRAGMA ignore_check_constraints = 1; INSERT INTO prefs VALUES ('Speed', 'float', 1.5, 0);");
         return v;
     },
     "integrity check", 7, 1},
    {"FlippedValue",
     [](const std::string& p) { auto v = makeRealStore(p, 5); replaceInFile(p, tripText(2), "c" + tripText(2).substr(1).replace(7, 1, "s")); return v; },
     "1 entries fail their check", 6, 1},
    {"SchemaVersionZero", [](const std::string& p) { auto v = makeRealStore(p, 4); rawSql(p, "PRAGMA user_version = 0;"); return v; },
     "of schema version 0", 6, 0},
    {"TruncatedStore", [](const std::string& p) { auto v = makeRealStore(p, 300); writeBytes(p, readBytes(p).substr(0, readBytes(p).size() / 2)); return v; },
     "damaged", 100, 0, false},
    {"OverwrittenPage",
     [](const std::string& p) {
         auto v = makeRealStore(p, 300);
         std::string bytes = readBytes(p);
         // Starts at offset 12,298, ten bytes into the fourth block of 4096, and ends before the
         // fifth. Exactly 2000 bytes are exchanged for 2000, so the file keeps its size and the
         // other pages stay in place.
         bytes.replace(4096 * 3 + 10, 2000, randomBytes(2000, 2));
         writeBytes(p, bytes);
         return v;
     },
     "damaged", 250, 0, false},
};

class DamagedStoreFile : public StoreSafety, public ::testing::WithParamInterface<BadFile> {};

// The name of each row becomes part of the test's name, so it must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStoreFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_P(DamagedStoreFile, IsMovedAsideAndWhatPassesItsChecksIsCarriedOver) {
    const BadFile& bad = GetParam();
    const Values held = bad.make(path);
    // Read after the damage and before the store opens the file, as the copy set aside must match
    // these bytes.
    const std::string original = readBytes(path);
    const std::string wal = randomBytes(1000, 3), shm = randomBytes(700, 4);
    // Journals of random bytes are added only where there is nothing to carry over; the other
    // cases are decided by the main file alone.
    if (held.empty()) {
        writeBytes(path + "-wal", wal);
        writeBytes(path + "-shm", shm);
    }
    // Building the bad file may itself open a store and log, and only the lines of the opening
    // below are to be counted.
    eng::log().clearCaptured();

    auto store = eng::openSqlitePrefs(path);
    const Values kept = valuesOf(*store);
    EXPECT_GE(kept.size(), bad.minKept);
    for (const auto& [key, value] : kept) {
        // Stops here for an unknown key, because held.at would throw on the next line.
        ASSERT_TRUE(held.contains(key)) << key;
        EXPECT_EQ(held.at(key), value) << "a carried entry never has a wrong value: " << key;
    }

    auto copies = damagedCopies(dir.path().string());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(readBytes(copies[0]) == original) << "the old file is kept as it was";
    if (held.empty()) {
        // The journals must move along with the database under the same new name, so that the copy
        // stays complete and the new store doesn't pick them up.
        EXPECT_TRUE(readBytes(copies[0] + "-wal") == wal);
        EXPECT_TRUE(readBytes(copies[0] + "-shm") == shm);
    }
    auto lines = prefsLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(bad.reason), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("moved it to " + copies[0]), std::string::npos) << lines[0];
    if (held.empty()) {
        EXPECT_NE(lines[0].find("starting with default preferences"), std::string::npos) << lines[0];
    } else if (bad.lostExactly) {
        // The count comes from what the store really returned, so the log line has to agree with
        // the contents and not just with the table of cases.
        EXPECT_NE(lines[0].find(fmt::format("carried over the {} entries that passed their checks, {} lost", kept.size(), bad.lost)),
                  std::string::npos) << lines[0];
    } else {
        EXPECT_NE(lines[0].find(fmt::format("carried over the {} entries", kept.size())), std::string::npos) << lines[0];
    }

    // The new file is a working store, and reopening it is quiet.
    store->setInt("Level", 1);
    store.reset();
    EXPECT_EQ(eng::openSqlitePrefs(path)->getInt("Level"), 1);
    // Still the one line from the first opening, so neither the write nor the reopening has logged
    // anything.
    EXPECT_EQ(prefsLines().size(), 1u) << prefsLines().back();
}

}  // namespace
