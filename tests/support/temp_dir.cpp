/*
 * Creates a uniquely named directory, fills it with files on request and deletes the whole tree
 * with the object.
 */
#include "support/temp_dir.h"

#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "taxi-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(std::string_view relative, std::string_view text) const {
    const std::filesystem::path p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes with this statement, so the file can be read once write()
    // returns.
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace testing_support
