// Campaigns against the preference store, each trial a fresh attempt to lose saved progress:
//   taxi_store_trials kill N    a writer killed with SIGKILL at a random moment, N times
//   taxi_store_trials flip N    N copies of a 120-entry store, each with 1-3 random bits flipped
//   taxi_store_trials power N   N power cuts on a simulated disk that loses unsynced writes
// Each prints its figures and exits non-zero when a trial lost an acknowledged write or read a
// wrong value without saying so. CI runs small counts; the full campaigns are 300/300/200.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/sqlite_prefs.h"
#include "support/fault_vfs.h"

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, eng::PrefValue>;
using testing_support::FaultVfs;

Values valuesOf(eng::PrefStore& store) {
    Values values;
    for (auto& e : store.all()) values.emplace(e.key, e.value);
    return values;
}

std::vector<std::string> prefsLines() {
    std::vector<std::string> lines;
    for (const auto& line : eng::log().captured())
        if (line.rfind("[prefs]", 0) == 0) lines.push_back(line);
    return lines;
}

std::string tripKey(int32_t i) { return fmt::format("Trip{}", i); }
std::string tripFare(int32_t i) { return fmt::format("fare {}", i * 7); }

struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "store-trials-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// ---- kill -9 ---------------------------------------------------------------------------------

// Child: adds fares and records trips, reporting each pair once both writes have returned.
[[noreturn]] void writeUntilKilled(const std::string& path, int ackFd) {
    eng::log().setStderr(false);
    auto store = eng::openSqlitePrefs(path);
    const int32_t ready = -1;
    if (::write(ackFd, &ready, sizeof ready) != static_cast<ssize_t>(sizeof ready)) ::_exit(3);
    for (;;) {
        const int32_t earning = store->updateInt("Earning", 0, [](int32_t v) { return v + 1; });
        store->setString(tripKey(earning), tripFare(earning));
        if (::write(ackFd, &earning, sizeof earning) != static_cast<ssize_t>(sizeof earning)) ::_exit(3);
    }
}

int killTrials(int trials) {
    Folder folder;
    const std::string path = (folder.path / "prefs.sqlite").string();
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> delayMs(0, 80);
    std::vector<int32_t> acknowledged;
    int lostTrials = 0, damagedTrials = 0;
    for (int trial = 0; trial < trials; ++trial) {
        int fds[2];
        if (::pipe(fds) != 0) return 2;
        const pid_t child = ::fork();
        if (child < 0) return 2;
        if (child == 0) {
            ::close(fds[0]);
            writeUntilKilled(path, fds[1]);
        }
        ::close(fds[1]);
        // Most kills land among the writes, timed from the moment the store is open; every
        // tenth lands while the store is being opened (created, checked or brought up to date).
        int32_t ready = 0;
        const bool duringOpen = trial % 10 == 9;
        if (!duringOpen && ::read(fds[0], &ready, sizeof ready) != static_cast<ssize_t>(sizeof ready)) return 2;
        std::this_thread::sleep_for(std::chrono::milliseconds(duringOpen ? delayMs(rng) / 8 : delayMs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        std::vector<int32_t> acks;
        int32_t value;
        // Whole 4-byte records are atomic on a pipe, so reads never split one.
        while (::read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
            if (value >= 0) acks.push_back(value);
        ::close(fds[0]);
        acknowledged.insert(acknowledged.end(), acks.begin(), acks.end());

        eng::log().clearCaptured();
        auto store = eng::openSqlitePrefs(path);
        const bool damaged = !prefsLines().empty();
        const int32_t lastAck = acknowledged.empty() ? 0 : acknowledged.back();
        const int32_t earning = store->getInt("Earning");
        // Fares written after the last report may have landed before the kill; none may be missing.
        bool lost = earning < lastAck;
        for (int32_t i : acknowledged) lost = lost || store->getString(tripKey(i)) != tripFare(i);
        lostTrials += lost;
        damagedTrials += damaged;
        if (lost || damaged) {
            std::printf("kill trial %d: Earning %d after acknowledging %d%s\n", trial, earning, lastAck,
                        damaged ? (", " + prefsLines().front()).c_str() : "");
        }
    }
    std::printf("kill: %d trials, %zu acknowledged writes, %d trials lost an acknowledged write, %d found damage\n", trials,
                acknowledged.size(), lostTrials, damagedTrials);
    return lostTrials == 0 && damagedTrials == 0 && !acknowledged.empty() ? 0 : 1;
}

// ---- bit flips -------------------------------------------------------------------------------

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The kind of store a player has after a while: levels, fares, garage, and trips of text.
Values makeStore(const std::string& path) {
    auto store = eng::openSqlitePrefs(path);
    for (int i = 1; i <= 8; ++i) store->setInt(fmt::format("Vehicle{}", i), i % 2);
    for (const char* key : {"Level", "UnlockedLevel", "Earning", "Passenger", "TotalEarning", "Vehicle", "texture",
                            "ShowRateDialog", "AlreadyRated", "RateUs", "unlockleveladd"})
        store->setInt(key, static_cast<int32_t>(std::hash<std::string>{}(key) % 5000));
    store->setString("GameOver", "Crash");
    store->setString("1", "20");
    for (int i = 0; static_cast<int>(valuesOf(*store).size()) < 120; ++i)
        store->setString(tripKey(i), fmt::format("level {} fare {} {}", i % 20 + 1, i * 100, std::string(static_cast<size_t>(i % 40), 'x')));
    return valuesOf(*store);
}

int flipTrials(int trials) {
    Folder folder;
    const std::string base = (folder.path / "base.sqlite").string();
    const Values original = makeStore(base);
    const std::string bytes = readBytes(base);
    std::mt19937 rng(7);
    int intact = 0, detected = 0, silent = 0, wrongAfterDetection = 0;
    long keptInDetected = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const fs::path dir = folder.path / fmt::format("trial{}", trial);
        fs::create_directory(dir);
        const std::string path = (dir / "prefs.sqlite").string();
        std::string damaged = bytes;
        const int flips = 1 + trial % 3;
        for (int f = 0; f < flips; ++f) {
            const size_t at = std::uniform_int_distribution<size_t>(0, damaged.size() - 1)(rng);
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << std::uniform_int_distribution<int>(0, 7)(rng)));
        }
        writeBytes(path, damaged);
        eng::log().clearCaptured();
        Values read;
        {
            auto store = eng::openSqlitePrefs(path);
            read = valuesOf(*store);
        }
        const bool said = !prefsLines().empty();
        if (!said && read == original) {
            ++intact;  // the flips hit bytes that hold nothing
        } else if (!said) {
            ++silent;
            std::printf("flip trial %d: read %zu entries without a word, %s\n", trial, read.size(),
                        read.size() == original.size() ? "some of them wrong" : "some missing");
        } else {
            ++detected;
            keptInDetected += static_cast<long>(read.size());
            for (const auto& [key, value] : read) {
                auto it = original.find(key);
                if (it == original.end() || it->second != value) {
                    ++wrongAfterDetection;
                    std::printf("flip trial %d: \"%s\" was carried over with a wrong value\n", trial, key.c_str());
                    break;
                }
            }
        }
        fs::remove_all(dir);
    }
    std::printf("flip: %d trials of 1-3 flipped bits in a %zu-byte store of %zu entries: %d read silently, %d detected "
                "(%.1f entries kept on average, %d with a wrong value kept), %d unharmed\n",
                trials, bytes.size(), original.size(), silent, detected,
                detected ? static_cast<double>(keptInDetected) / detected : 0.0, wrongAfterDetection, intact);
    return silent == 0 && wrongAfterDetection == 0 ? 0 : 1;
}

// ---- power cuts ------------------------------------------------------------------------------

int powerTrials(int trials) {
    Folder folder;
    const std::string path = (folder.path / "prefs.sqlite").string();
    FaultVfs& disk = FaultVfs::get();
    const eng::prefs::SqlitePrefsOptions options{.vfs = FaultVfs::name()};
    std::mt19937 rng(99);
    std::vector<int32_t> acknowledged;  // trips
    int32_t acknowledgedEarning = 0, attempted = 0;
    int lostTrials = 0, damagedTrials = 0, cutsInWrites = 0;
    for (int trial = 0; trial <= trials; ++trial) {
        disk.restore();
        disk.holdUnsyncedWrites(true);
        eng::log().clearCaptured();
        auto store = eng::prefs::openSqlitePrefs(path, options);
        if (trial > 0) {
            // What the disk kept after the last cut.
            const bool damaged = !prefsLines().empty();
            const int32_t lastAck = acknowledgedEarning;
            const int32_t earning = store->getInt("Earning");
            // Fares whose write was under way at the cut may or may not be there; none acknowledged may be missing.
            bool lost = earning < lastAck || earning > attempted;
            for (int32_t i : acknowledged) lost = lost || store->getString(tripKey(i)) != tripFare(i);
            lostTrials += lost;
            damagedTrials += damaged;
            if (lost || damaged) {
                std::printf("power trial %d: Earning %d after acknowledging %d%s\n", trial, earning, lastAck,
                            damaged ? (", " + prefsLines().front()).c_str() : "");
            }
            if (trial == trials) break;
        }
        disk.cutPowerAfter(std::uniform_int_distribution<long>(0, 120)(rng));
        for (int n = 0; n < 10000 && !disk.powerIsOff(); ++n) {
            const int32_t earning = store->updateInt("Earning", 0, [](int32_t v) { return v + 1; });
            attempted = std::max(attempted, earning);
            if (disk.powerIsOff()) {
                ++cutsInWrites;
                break;
            }
            acknowledgedEarning = earning;
            store->setString(tripKey(earning), tripFare(earning));
            if (disk.powerIsOff()) {
                ++cutsInWrites;
                break;
            }
            acknowledged.push_back(earning);
        }
        store.reset();  // closing with the power off: nothing more reaches the disk
    }
    disk.restore();
    std::printf("power: %d power cuts (%d during a write), %zu acknowledged trips, %d cuts lost an acknowledged "
                "write, %d left damage\n", trials, cutsInWrites, acknowledged.size(), lostTrials, damagedTrials);
    return lostTrials == 0 && damagedTrials == 0 && !acknowledged.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    const int count = argc > 2 ? std::atoi(argv[2]) : 0;
    if (count <= 0 || (what != "kill" && what != "flip" && what != "power")) {
        std::fprintf(stderr, "usage: taxi_store_trials kill|flip|power COUNT\n");
        return 2;
    }
    eng::log().setStderr(false);
    if (what == "kill") return killTrials(count);
    if (what == "flip") return flipTrials(count);
    return powerTrials(count);
}
