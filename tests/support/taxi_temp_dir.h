/*
 * Ties a directory's life to an object: the constructor creates it, file() names paths inside it,
 * and the destructor deletes it, so the object must outlive the use of those paths.
 */
#pragma once
// A fresh directory under the system's temp folder, removed with everything in it.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace testing_support {

class TaxiTempDir {
public:
    TaxiTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "taxi-test-XXXXXX").string();
        // mkdtemp fills in the X's in place, so pattern then holds the real name.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TaxiTempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TaxiTempDir(const TaxiTempDir&) = delete;
    TaxiTempDir& operator=(const TaxiTempDir&) = delete;
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace testing_support
