#pragma once
// A fresh directory under the system's temp folder, removed with everything in it. Tests that
// write files (stores, content folders, screenshots, dumps) each get one of their own, so runs
// in parallel never share a path.
#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// The path of `name` inside the directory (the file need not exist).
    std::string file(std::string_view name) const { return (path_ / name).string(); }
    /// Writes `text` to `relative`, making the folders on the way.
    void write(std::string_view relative, std::string_view text) const;

private:
    std::filesystem::path path_;
};

}  // namespace testing_support
