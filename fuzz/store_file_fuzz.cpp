// Arbitrary bytes as the preference file: the store must open it (or move it aside and salvage
// what passes its checks) without crashing, whatever the pages hold. The input is split at the
// first "WAL!" marker: what follows becomes the file's -wal.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;

struct Harness {
    fs::path dir;
    Harness() {
        eng::log().setStderr(false);
        eng::log().setCapture(false);
        // In memory where there is such a folder: the store syncs every file it makes.
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "store-fuzz-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
    }
    ~Harness() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness h;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t marker = input.find("WAL!");
    const fs::path file = h.dir / "prefs.sqlite";
    writeFile(file, input.substr(0, marker));
    if (marker != std::string::npos) writeFile(h.dir.string() + "/prefs.sqlite-wal", input.substr(marker + 4));
    {
        auto store = eng::openSqlitePrefs(file.string());
        store->all();
        store->setInt("Earning", 100);
    }
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(h.dir, ignored)) fs::remove_all(entry.path(), ignored);
    return 0;
}
