#include "engine/prefs/prefs.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fmt/format.h>
#include <stdexcept>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A store file in a fresh directory under $TMPDIR, removed afterwards.
class BenchStoreFile {
public:
    BenchStoreFile() {
        std::string pattern = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
    }
    ~BenchStoreFile() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string path() const { return dir_ + "/prefs.sqlite"; }

private:
    std::string dir_;
};

// Fills a store the size a long-played game reaches.
void addTypicalKeys(eng::PrefStore& store) {
    for (int i = 0; i < 100; ++i) store.setInt(fmt::format("Level{}Stars", i), i % 4);
    store.setString("GameOver", "no");
}

// Each call returns only once the value is on disk (WAL, synchronous=FULL).
void BM_PrefsDurableSetInt(benchmark::State& state) {
    BenchStoreFile file;
    auto store = eng::openSqlitePrefs(file.path());
    addTypicalKeys(*store);
    int32_t earning = 0;
    for (auto _ : state) store->setInt("Earning", ++earning);
}
BENCHMARK(BM_PrefsDurableSetInt)->Unit(benchmark::kMicrosecond);

void BM_PrefsGetInt(benchmark::State& state) {
    BenchStoreFile file;
    auto store = eng::openSqlitePrefs(file.path());
    addTypicalKeys(*store);
    store->setInt("Earning", 1250);
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt("Earning"));
}
BENCHMARK(BM_PrefsGetInt);

// Startup cost: checks the file (integrity check included) and loads every key.
void BM_PrefsOpen(benchmark::State& state) {
    BenchStoreFile file;
    addTypicalKeys(*eng::openSqlitePrefs(file.path()));
    for (auto _ : state) benchmark::DoNotOptimize(eng::openSqlitePrefs(file.path()));
}
BENCHMARK(BM_PrefsOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
