/*
 * Tests the preference stores through the PrefStore interface. One set of typed tests runs against
 * both the memory store and the SQLite store: a test writes through store(), and
 * checkBeforeAndAfterReopen then repeats its checks on the live object and, for SQLite, on a new
 * object that has to get the values from the file. The fixture tests after them look at what the
 * SQLite store leaves on disk and in the log, which is cleared in SetUp because the tests count
 * its lines. The last test sets environment variables and puts them back through ScopedEnv.
 */
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/sqlite_prefs.h"
#include "support/store_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using eng::PrefStore;

using testing_support::TempDir;

using namespace testing_support::store;

using Entries = std::vector<std::pair<std::string, eng::PrefValue>>;

// Pairs can be compared with ==, and the order of the input is kept, so a comparison with the
// result checks the order of all() as well as its contents.
Entries entriesOf(const std::vector<eng::PrefEntry>& all) {
    Entries entries;
    for (const auto& entry : all) entries.emplace_back(entry.key, entry.value);
    return entries;
}

// ---- The contract both stores keep ---------------------------------------------------------

struct MemoryStore {
    std::unique_ptr<PrefStore> store = eng::makeMemoryPrefs();
    void reopen() {}  // lives as long as the object; nothing to reopen
};

// The order of the members matters: path is built from dir and store from path. Destruction runs
// the other way, so the store is closed before its directory object goes.
struct SqliteStore {
    TempDir dir;
    std::string path = dir.file("prefs.sqlite");
    std::unique_ptr<PrefStore> store = eng::openSqlitePrefs(path);
    void reopen() {
        // The old store is closed first. With the assignment alone, the new store would be opened
        // while the old one still had the file.
        store.reset();
        store = eng::openSqlitePrefs(path);
    }
};

template <class Store>
class PrefContract : public ::testing::Test {
protected:
    // Checks now and again after a reopen, so the durable store is read back from its file.
    void checkBeforeAndAfterReopen(const std::function<void(PrefStore&)>& check) {
        check(*held.store);
        held.reopen();
        check(*held.store);
    }
    // Reopening a SqliteStore destroys the object this refers to, so don't keep the reference
    // across checkBeforeAndAfterReopen; call store() again.
    PrefStore& store() { return *held.store; }
    Store held;
};

using StoreKinds = ::testing::Types<MemoryStore, SqliteStore>;
TYPED_TEST_SUITE(PrefContract, StoreKinds);

TYPED_TEST(PrefContract, FreshStoreReadsDefaults) {
    // The base class depends on the template parameter, so its members are found only through
    // this->.
    this->checkBeforeAndAfterReopen([](PrefStore& store) {
        for (const char* key : {"Level", "UnlockedLevel", "Earning", "TotalEarning"}) {
            EXPECT_EQ(store.getInt(key), 0) << key;
        }
        EXPECT_EQ(store.getString("GameOver"), "");
        EXPECT_EQ(store.getInt("ShowRateDialog", 1), 1);
        EXPECT_EQ(store.getString("GameOver", "no"), "no");
        // Comes after the reads on purpose: asking for a missing key with a default must not
        // create an entry.
        EXPECT_TRUE(store.all().empty());
    });
}

TYPED_TEST(PrefContract, KeysAreCaseSensitive) {
    this->store().setInt("Level", 3);
    this->store().setInt("level", 5);
    this->checkBeforeAndAfterReopen([](PrefStore& store) {
        EXPECT_EQ(store.getInt("Level"), 3);
        EXPECT_EQ(store.getInt("level"), 5);
        EXPECT_EQ(store.getInt("LEVEL", -1), -1);
    });
}

TYPED_TEST(PrefContract, WritingOtherKindReplacesValue) {
    this->store().setInt("GameOver", 7);
    this->store().setString("GameOver", "yes");
    this->store().setString("Earning", "lots");
    this->store().setInt("Earning", 120);
    this->checkBeforeAndAfterReopen([](PrefStore& store) {
        // A key has one value of one kind. Reading it as the other kind gives the caller's
        // default, here -1, and doesn't try to convert "yes".
        EXPECT_EQ(store.getInt("GameOver", -1), -1);
        EXPECT_EQ(store.getString("GameOver"), "yes");
        EXPECT_EQ(store.getString("Earning", "none"), "none");
        EXPECT_EQ(store.getInt("Earning"), 120);
        Entries expected = {{"Earning", 120}, {"GameOver", std::string("yes")}};
        EXPECT_EQ(entriesOf(store.all()), expected);
    });
}

TYPED_TEST(PrefContract, ExtremeValuesRoundTrip) {
    // Keep this list in byte order of the keys, since it is compared with all() as it stands: the
    // empty key comes first, and capitals come before small letters. The explicit lengths 3 and 4
    // carry the NUL bytes into the strings; without them "a\0b" would end after the "a".
    const Entries entries = {
        {"", std::string("empty key")},
        {"IntMax", std::numeric_limits<int32_t>::max()},
        {"IntMin", std::numeric_limits<int32_t>::min()},
        {"MinusOne", -1},
        {"Nul", std::string("a\0b", 3)},
        {"Text", std::string("")},
        {"Unicode", std::string("caf\xc3\xa9 \xe2\x9c\x93")},
        {"Zero", 0},
        {std::string("k\0ey", 4), 9},
        {"long", std::string(100000, 'x')},
    };
    for (const auto& [key, value] : entries) {
        // The kind held by the variant picks the setter, so new rows in the list need no other
        // change as long as they are an int32_t or a string.
        if (const auto* number = std::get_if<int32_t>(&value)) {
            this->store().setInt(key, *number);
        } else {
            this->store().setString(key, std::get<std::string>(value));
        }
    }
    this->checkBeforeAndAfterReopen([&](PrefStore& store) {
        EXPECT_EQ(entriesOf(store.all()), entries);  // listed in byte order of the keys
        EXPECT_EQ(store.getInt("IntMin", 5), std::numeric_limits<int32_t>::min());
        EXPECT_EQ(store.getString("Nul"), std::string("a\0b", 3));
        // A stored empty string is a value, not a missing key, so the fallback must not appear.
        EXPECT_EQ(store.getString("Text", "fallback"), "");
    });
}

TYPED_TEST(PrefContract, AllListsEveryKeySortedByKey) {
    for (const char* key : {"b", "B", "a", "TotalEarning", "aa"}) this->store().setInt(key, 1);
    this->store().setString("Ab", "s");
    this->checkBeforeAndAfterReopen([](PrefStore& store) {
        std::vector<std::string> keys;
        for (const auto& entry : store.all()) keys.push_back(entry.key);
        // Plain byte order, with no regard to language or case: "B" (0x42) comes before "a"
        // (0x61), and "a" comes before "aa" because a prefix sorts first.
        EXPECT_EQ(keys, (std::vector<std::string>{"Ab", "B", "TotalEarning", "a", "aa", "b"}));
    });
}

// ---- The durable store's file --------------------------------------------------------------

class SqlitePrefsFile : public ::testing::Test {
protected:
    void SetUp() override { eng::log().clearCaptured(); }
    TempDir dir;
    std::string path = dir.file("prefs.sqlite");
};

TEST_F(SqlitePrefsFile, FirstRunCreatesPrivateDirectoriesQuietly) {
    // Neither "data" nor "data/taxi-game" exists yet, so opening the store has to create both.
    std::string nested = dir.file("data/taxi-game/prefs.sqlite");
    auto store = eng::openSqlitePrefs(nested);
    store->setInt("Level", 2);
    EXPECT_TRUE(prefsLines().empty());
    for (const char* sub : {"data", "data/taxi-game"}) {
        struct stat st {};
        ASSERT_EQ(::stat(dir.file(sub).c_str(), &st), 0) << sub;
        // The mask drops the file type bits from st_mode and leaves the permissions, which must
        // give the owner everything and others nothing.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << sub;
    }
    // Closed before the next open, so the 2 read back can only come from the file.
    store.reset();
    EXPECT_EQ(eng::openSqlitePrefs(nested)->getInt("Level"), 2);
    EXPECT_TRUE(prefsLines().empty());
    // No file with ".new" in its name may be left beside the store once it has been created.
    for (const auto& entry : fs::directory_iterator(fs::path(nested).parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos) << entry.path();
}

TEST_F(SqlitePrefsFile, UnopenableLocationFallsBackToMemory) {
    // A regular file in the middle of the path makes the location unusable even for root, which
    // permission bits would not do.
    writeBytes(dir.file("blocker"), "a file where a directory should be");
    auto store = eng::openSqlitePrefs(dir.file("blocker/prefs.sqlite"));
    ASSERT_NE(store, nullptr);
    store->setInt("Earning", 40);
    EXPECT_EQ(store->getInt("Earning"), 40);
    auto lines = prefsLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("error"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("in memory"), std::string::npos) << lines[0];
}

TEST_F(SqlitePrefsFile, FailedWriteStaysReadableAndIsRetried) {
    // The short lock wait keeps the test quick, as the writes below are meant to run into a lock
    // that isn't released.
    auto store = eng::prefs::openSqlitePrefs(path, {.busyTimeoutMs = 20});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without changing anything, and holds it until
    // the ROLLBACK below. Writes from the store fail in the meantime.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->setInt("Earning", 5);
    store->setString("GameOver", "yes");
    EXPECT_EQ(store->getInt("Earning"), 5);
    EXPECT_EQ(store->getString("GameOver"), "yes");
    auto lines = prefsLines();
    ASSERT_EQ(lines.size(), 2u) << "one line per entry that could not be saved";
    EXPECT_NE(lines[0].find("could not save"), std::string::npos) << lines[0];

    // The lock has to go before the next setInt, or that attempt would fail like the first.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store->setInt("Earning", 5);  // same value as held in memory, but it never reached the file
    store.reset();
    // Read through a new store, because the old one would have answered 5 from memory whether or
    // not the file had it.
    EXPECT_EQ(eng::openSqlitePrefs(path)->getInt("Earning"), 5);
}

TEST_F(SqlitePrefsFile, JournalWithoutDatabaseIsMovedAside) {
    const std::string wal = randomBytes(3000, 7);
    writeBytes(path + "-wal", wal);
    auto store = eng::openSqlitePrefs(path);
    EXPECT_TRUE(store->all().empty());
    ASSERT_EQ(prefsLines().size(), 1u);
    // The name may be in use again, since the new store can have a journal of its own; what
    // matters is that the old bytes are no longer there.
    EXPECT_FALSE(fs::exists(path + "-wal") && readBytes(path + "-wal") == wal);
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        std::string name = entry.path().filename().string();
        // rfind with position 0 can match only at the start, so this is a prefix test. The rest of
        // the name is left open, and the copy is recognised by its contents.
        if (name.rfind("prefs.sqlite.damaged-", 0) == 0 && readBytes(entry.path().string()) == wal) ++kept;
    }
    EXPECT_EQ(kept, 1);
}

// ---- Files that are not a usable store (more in store_safety_test.cpp) ----------------------

TEST_F(SqlitePrefsFile, RepeatedDamageNeverOverwritesAnOlderCopy) {
    // Each round writes over the store that the round before created. The store returned by
    // openSqlitePrefs is dropped at the end of its statement, so the file is closed when the next
    // damage is written. If a later copy replaced an earlier one, the set below would hold fewer
    // than three contents.
    for (unsigned round = 0; round < 3; ++round) {
        writeBytes(path, randomBytes(600, round));
        eng::openSqlitePrefs(path);
    }
    std::set<std::string> contents;
    for (const auto& copy : damagedCopies(dir.path())) contents.insert(readBytes(copy));
    EXPECT_EQ(contents, (std::set<std::string>{randomBytes(600, 0), randomBytes(600, 1), randomBytes(600, 2)}));
}

// ---- Default location ----------------------------------------------------------------------

class ScopedEnv {
public:
    // The old value is copied into a string because the pointer from getenv may not survive the
    // setenv that follows. A null value means the variable is to be unset, which differs from
    // setting it to "".
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1); else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1); else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept and the destructor uses it again, so the name must outlive the
    // object; string literals do.
    const char* name_;
    // Empty when the variable was not set before, in which case the destructor removes it.
    std::optional<std::string> old_;
};

TEST(DefaultPrefsPath, FollowsXdgDataHomeOnlyWhenAbsolute) {
    // Fixes the home directory, so that the expected fallback paths don't depend on who runs the
    // test.
    ScopedEnv home("HOME", "/home/driver");
    struct Case {
        const char* xdg;
        const char* expected;
    } cases[] = {
        {"/data/xdg", "/data/xdg/taxi-game/prefs.sqlite"},
        {"relative/dir", "/home/driver/.local/share/taxi-game/prefs.sqlite"},
        {"", "/home/driver/.local/share/taxi-game/prefs.sqlite"},
        {nullptr, "/home/driver/.local/share/taxi-game/prefs.sqlite"},
    };
    for (const auto& c : cases) {
        // Lives for one round of the loop, so each case starts from the variable as it was before
        // the test.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(eng::defaultPrefsPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
