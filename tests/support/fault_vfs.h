#pragma once
// An SQLite VFS over the default one, for trying the preference store on a misbehaving disk:
// chosen operations fail with chosen codes (a full disk, a folder that takes no new files, an
// I/O error), and in power-cut mode writes stay in memory until the file is synced, as in a
// disk cache, so that a simulated power cut throws away exactly what was never synced.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

class FaultVfs {
public:
    /// The one instance, registered with SQLite under name() on first use.
    static FaultVfs& get();
    /// The name to open files through; registers the VFS if that has not happened yet.
    static const char* name();

    enum class Op { Open, Read, Write, Sync, Truncate, Delete };
    /// Decides the result of each operation: SQLITE_OK lets it through to the real file.
    /// `path` is the file's full name (the database, its -wal or -shm, ...).
    std::function<int(Op op, const std::string& path)> fault;

    /// Power-cut mode: writes and truncations wait in memory until the file is synced.
    void holdUnsyncedWrites(bool on) { hold_ = on; }
    /// Cuts the power after `operations` more writes or syncs (the one that meets the cut fails).
    void cutPowerAfter(long operations) { countdown_ = operations; }
    /// Cuts the power now: every unsynced write is lost, and every read, write and sync fails
    /// until restore().
    void cutPower();
    bool powerIsOff() const { return off_; }
    /// Power back, no faults, no countdown, nothing held.
    void restore();

    // Used by the VFS's file methods.
    struct Change {
        long long offset;  // for a truncation: the new size, with data empty
        std::string data;
        bool truncate = false;
    };
    int decide(Op op, const std::string& path);
    std::vector<Change>* heldFor(const std::string& path, bool create);
    void forget(const std::string& path) { held_.erase(path); }
    bool holding() const { return hold_; }

private:
    FaultVfs();
    bool hold_ = false;
    bool off_ = false;
    long countdown_ = -1;
    std::map<std::string, std::vector<Change>> held_;
};

}  // namespace testing_support
