#pragma once
// Helpers for tests of the preference store's file: raw bytes, SQL behind the store's back,
// its log lines and the copies it moved aside.
#include <string>
#include <vector>

namespace testing_support::store {

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);
std::string randomBytes(std::size_t size, unsigned seed);

/// The captured log lines of the store ("[prefs] ...").
std::vector<std::string> prefsLines();

/// Runs SQL on a file behind the store's back, as another program (or a hand edit) would;
/// a failure is a test failure.
void rawSql(const std::string& path, const char* sql);

/// The files "prefs.sqlite.damaged-*" in `dir`, without their -wal/-shm/-journal.
std::vector<std::string> damagedCopies(const std::string& dir);

}  // namespace testing_support::store
