/*
 * Helpers for tests that inspect or damage the preference store's files from outside: raw bytes in
 * and out, SQL run over a separate connection, captured log lines and a search for set-aside
 * damaged copies.
 */
#include "support/store_files.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "engine/core/log.h"

namespace testing_support::store {

std::string readBytes(const std::string& path) {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string randomBytes(std::size_t size, unsigned seed) {
    // The standard fixes this generator's output, so a seed gives the same bytes on each run.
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

void rawSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // EXPECT rather than ASSERT, so that the message is freed and the database closed even when
    // the SQL fails.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

std::vector<std::string> damagedCopies(const std::string& dir) {
    std::vector<std::string> copies;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // SQLite's companion files share the copy's prefix and would otherwise count as further
        // copies.
        bool sidecar = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
        if (name.rfind("prefs.sqlite.damaged-", 0) == 0 && !sidecar) copies.push_back(entry.path().string());
    }
    return copies;
}

}  // namespace testing_support::store
