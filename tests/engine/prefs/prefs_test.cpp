#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/sqlite_prefs.h"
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
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using eng::PrefStore;

using testing_support::TempDir;

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(rng());
    return bytes;
}

std::vector<std::string> prefsLines() {
    std::vector<std::string> lines;
    for (const auto& line : eng::log().captured()) {
        if (line.rfind("[prefs]", 0) == 0) lines.push_back(line);
    }
    return lines;
}

// Runs SQL on a file behind the store's back, as another program (or a hand edit) would.
void rawSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

using Entries = std::vector<std::pair<std::string, eng::PrefValue>>;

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

struct SqliteStore {
    TempDir dir;
    std::string path = dir.file("prefs.sqlite");
    std::unique_ptr<PrefStore> store = eng::openSqlitePrefs(path);
    void reopen() {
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
    PrefStore& store() { return *held.store; }
    Store held;
};

using StoreKinds = ::testing::Types<MemoryStore, SqliteStore>;
TYPED_TEST_SUITE(PrefContract, StoreKinds);

TYPED_TEST(PrefContract, FreshStoreReadsDefaults) {
    this->checkBeforeAndAfterReopen([](PrefStore& store) {
        for (const char* key : {"Level", "UnlockedLevel", "Earning", "TotalEarning"}) {
            EXPECT_EQ(store.getInt(key), 0) << key;
        }
        EXPECT_EQ(store.getString("GameOver"), "");
        EXPECT_EQ(store.getInt("ShowRateDialog", 1), 1);
        EXPECT_EQ(store.getString("GameOver", "no"), "no");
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
        EXPECT_EQ(store.getInt("GameOver", -1), -1);
        EXPECT_EQ(store.getString("GameOver"), "yes");
        EXPECT_EQ(store.getString("Earning", "none"), "none");
        EXPECT_EQ(store.getInt("Earning"), 120);
        Entries expected = {{"Earning", 120}, {"GameOver", std::string("yes")}};
        EXPECT_EQ(entriesOf(store.all()), expected);
    });
}

TYPED_TEST(PrefContract, ExtremeValuesRoundTrip) {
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
        EXPECT_EQ(store.getString("Text", "fallback"), "");
    });
}

TYPED_TEST(PrefContract, AllListsEveryKeySortedByKey) {
    for (const char* key : {"b", "B", "a", "TotalEarning", "aa"}) this->store().setInt(key, 1);
    this->store().setString("Ab", "s");
    this->checkBeforeAndAfterReopen([](PrefStore& store) {
        std::vector<std::string> keys;
        for (const auto& entry : store.all()) keys.push_back(entry.key);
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
    std::string nested = dir.file("data/taxi-game/prefs.sqlite");
    auto store = eng::openSqlitePrefs(nested);
    store->setInt("Level", 2);
    EXPECT_TRUE(prefsLines().empty());
    for (const char* sub : {"data", "data/taxi-game"}) {
        struct stat st {};
        ASSERT_EQ(::stat(dir.file(sub).c_str(), &st), 0) << sub;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << sub;
    }
    store.reset();
    EXPECT_EQ(eng::openSqlitePrefs(nested)->getInt("Level"), 2);
    EXPECT_TRUE(prefsLines().empty());
    EXPECT_FALSE(fs::exists(nested + ".new"));
}

TEST_F(SqlitePrefsFile, UnopenableLocationFallsBackToMemory) {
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
    auto store = eng::prefs::openSqlitePrefs(path, {.busyTimeoutMs = 20});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->setInt("Earning", 5);
    store->setString("GameOver", "yes");
    EXPECT_EQ(store->getInt("Earning"), 5);
    EXPECT_EQ(store->getString("GameOver"), "yes");
    auto lines = prefsLines();
    ASSERT_EQ(lines.size(), 1u) << "one line per kind of failure";
    EXPECT_NE(lines[0].find("could not save"), std::string::npos) << lines[0];

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store->setInt("Earning", 5);  // same value as held in memory, but it never reached the file
    store.reset();
    EXPECT_EQ(eng::openSqlitePrefs(path)->getInt("Earning"), 5);
}

TEST_F(SqlitePrefsFile, JournalWithoutDatabaseIsMovedAside) {
    const std::string wal = randomBytes(3000, 7);
    writeBytes(path + "-wal", wal);
    auto store = eng::openSqlitePrefs(path);
    EXPECT_TRUE(store->all().empty());
    ASSERT_EQ(prefsLines().size(), 1u);
    EXPECT_FALSE(fs::exists(path + "-wal") && readBytes(path + "-wal") == wal);
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        std::string name = entry.path().filename().string();
        if (name.rfind("prefs.sqlite.damaged-", 0) == 0 && readBytes(entry.path().string()) == wal) ++kept;
    }
    EXPECT_EQ(kept, 1);
}

// ---- Files that are not a usable store -----------------------------------------------------

// A real store file, closed so that everything is in the main file.
void makeRealStore(const std::string& path, int entries) {
    auto store = eng::openSqlitePrefs(path);
    for (int i = 0; i < entries; ++i) store->setString(fmt::format("Trip{}", i), std::string(200, 'a' + i % 26));
    store->setInt("Level", 4);
}

void truncateToHalf(const std::string& path) {
    std::string bytes = readBytes(path);
    writeBytes(path, bytes.substr(0, bytes.size() / 2));
}

struct BadFile {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* reason;  // what the log line must say
    bool withSidecars = false;
};

class DamagedStoreFile : public SqlitePrefsFile, public ::testing::WithParamInterface<BadFile> {};

const BadFile kBadFiles[] = {
    {"Empty", [](const std::string& p) { writeBytes(p, ""); }, "empty", true},
    {"Garbage", [](const std::string& p) { writeBytes(p, randomBytes(5000, 1)); }, "not an SQLite database", true},
    {"ShortHeader", [](const std::string& p) { writeBytes(p, std::string("SQLite format 3\0", 16)); },
     "not an SQLite database"},
    {"ForeignDatabase",
     [](const std::string& p) { rawSql(p, "CREATE TABLE scores (name TEXT, points INT); INSERT INTO scores VALUES ('a', 1);"); },
     "not ours"},
    {"OurIdWithForeignTable",
     [](const std::string& p) { makeRealStore(p, 1); rawSql(p, "CREATE TABLE scores (name TEXT);"); },
     "not ours"},
    {"NewerSchema", [](const std::string& p) { makeRealStore(p, 1); rawSql(p, "PRAGMA user_version = 2;"); },
     "schema version 2"},
    {"TruncatedStore", [](const std::string& p) { makeRealStore(p, 300); truncateToHalf(p); }, "damaged"},
    {"OverwrittenPage",
     [](const std::string& p) {
         makeRealStore(p, 300);
         std::string bytes = readBytes(p);
         bytes.replace(4096 * 3 + 10, 2000, randomBytes(2000, 2));
         writeBytes(p, bytes);
     },
     "damaged"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStoreFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<std::string> damagedCopies(const std::string& dir) {
    std::vector<std::string> copies;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        bool sidecar = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
        if (name.rfind("prefs.sqlite.damaged-", 0) == 0 && !sidecar) copies.push_back(entry.path().string());
    }
    return copies;
}

TEST_P(DamagedStoreFile, IsMovedAsideAndStoreStartsEmpty) {
    GetParam().make(path);
    const std::string original = readBytes(path);
    const std::string wal = randomBytes(1000, 3), shm = randomBytes(700, 4);
    if (GetParam().withSidecars) {
        writeBytes(path + "-wal", wal);
        writeBytes(path + "-shm", shm);
    }
    eng::log().clearCaptured();

    auto store = eng::openSqlitePrefs(path);
    EXPECT_EQ(store->getInt("Level"), 0);
    EXPECT_TRUE(store->all().empty());

    auto copies = damagedCopies(dir.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(readBytes(copies[0]) == original) << "the old file is kept as it was";
    if (GetParam().withSidecars) {
        EXPECT_TRUE(readBytes(copies[0] + "-wal") == wal);
        EXPECT_TRUE(readBytes(copies[0] + "-shm") == shm);
    }
    auto lines = prefsLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(GetParam().reason), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("moved it to " + copies[0]), std::string::npos) << lines[0];

    // The new file is a working store, and reopening it is quiet.
    store->setInt("Level", 1);
    store.reset();
    EXPECT_EQ(eng::openSqlitePrefs(path)->getInt("Level"), 1);
    EXPECT_EQ(prefsLines().size(), 1u);
}

/// Runs `fn` on a thread that has given up root's power to read and write any file
/// (capabilities are per thread), so a file without permissions is unreadable to it even when
/// the tests run as root, as they do in CI.
void withoutFileOverride(const std::function<void()>& fn) {
    std::thread t([&fn] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) == 0) {
            for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) data[cap / 32].effective &= ~(1u << (cap % 32));
            ::syscall(SYS_capset, &header, data);
        }
        fn();
    });
    t.join();
}

TEST_F(SqlitePrefsFile, UnreadableFileIsMovedAside) {
    makeRealStore(path, 1);
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    eng::log().clearCaptured();
    withoutFileOverride([&] {
        ASSERT_LT(::open(path.c_str(), O_RDONLY), 0) << "the file must be unreadable here";
        auto store = eng::openSqlitePrefs(path);
        EXPECT_EQ(store->getInt("Level"), 0);
    });
    auto lines = prefsLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("unreadable"), std::string::npos) << lines[0];
    EXPECT_EQ(damagedCopies(dir.path()).size(), 1u);
}

TEST_F(SqlitePrefsFile, RepeatedDamageNeverOverwritesAnOlderCopy) {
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
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1); else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1); else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultPrefsPath, FollowsXdgDataHomeOnlyWhenAbsolute) {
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
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(eng::defaultPrefsPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

// ---- Crash durability ----------------------------------------------------------------------

std::string tripKey(int32_t i) { return fmt::format("Trip{}", i); }
std::string tripFare(int32_t i) { return fmt::format("fare {}", i * 7); }

// Child process: writes increasing values and reports each one once its writes have returned.
[[noreturn]] void writeUntilKilled(const std::string& path, int32_t first, int ackFd) {
    auto store = eng::openSqlitePrefs(path);
    for (int32_t i = first;; ++i) {
        store->setInt("Earning", i);
        store->setString(tripKey(i), tripFare(i));
        if (::write(ackFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(3);
    }
}

std::vector<int32_t> readAcks(int fd) {
    std::vector<int32_t> acks;
    int32_t value;
    // The child writes whole 4-byte records (atomic on a pipe), so reads never split one.
    while (::read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value)) acks.push_back(value);
    return acks;
}

TEST(SqlitePrefsCrash, AcknowledgedWritesSurviveSigkill) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> delayMs(0, 40);
    std::vector<int32_t> acknowledged;
    int32_t earning = 0;
    for (int round = 0; round < 30; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            writeUntilKilled(path, earning + 1, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped on its own";
        std::vector<int32_t> acks = readAcks(fds[0]);
        ::close(fds[0]);
        int32_t lastAck = acks.empty() ? earning : acks.back();
        acknowledged.insert(acknowledged.end(), acks.begin(), acks.end());

        eng::log().clearCaptured();
        auto store = eng::openSqlitePrefs(path);
        ASSERT_TRUE(prefsLines().empty()) << "round " << round << ": " << prefsLines().front();
        earning = store->getInt("Earning");
        // The write after the last report may have landed before the kill.
        ASSERT_TRUE(earning == lastAck || earning == lastAck + 1) << "round " << round << ": " << earning
                                                                 << " after acknowledging " << lastAck;
        for (int32_t i : acknowledged) ASSERT_EQ(store->getString(tripKey(i)), tripFare(i)) << "round " << round;
    }
    EXPECT_FALSE(acknowledged.empty()) << "the writer never got going: the test proved nothing";
}

}  // namespace
