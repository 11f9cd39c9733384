/*
 * Wraps SQLite's default VFS so that file operations can be failed or delayed. SQLite calls the x
 * functions; opens, reads, writes, syncs, truncations and deletes first ask decide(), and an error
 * from it goes back before the real file is touched. While holding is on, writes and truncations
 * are queued per path in the single FaultVfs, reads and size queries overlay that queue on the
 * disk's contents, and xSync plays it into the real file. Handles on the same path share one
 * queue, and it outlives the handle that filled it.
 */
#include "support/fault_vfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace testing_support {
namespace {

// Looks up the default VFS at each call, which works only as long as this one is never registered
// as the default; otherwise the calls would come back here.
sqlite3_vfs* realVfs() { return sqlite3_vfs_find(nullptr); }

// SQLite allocates this as raw memory and runs no constructor or destructor, so the path is a
// plain pointer, created in xOpen and deleted in xClose.
struct FaultFile {
    sqlite3_file base;  // first, so SQLite's pointer is ours
    sqlite3_file* real;
    std::string* path;
};

FaultFile* self(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f); }
sqlite3_file* real(sqlite3_file* f) { return self(f)->real; }
FaultVfs& vfs() { return FaultVfs::get(); }

// The file's size as the held changes leave it.
int heldSize(sqlite3_file* f, sqlite3_int64* size) {
    int rc = real(f)->pMethods->xFileSize(real(f), size);
    if (rc != SQLITE_OK) return rc;
    if (auto* changes = vfs().heldFor(*self(f)->path, false)) {
        // Order matters: with 100 bytes on disk, a held write of 50 bytes at 80 gives 130, and a
        // later truncation to 60 gives 60. The other way round the result is 130.
        for (const auto& c : *changes) {
            if (c.truncate) *size = c.offset;
            else *size = std::max<sqlite3_int64>(*size, c.offset + static_cast<long long>(c.data.size()));
        }
    }
    return SQLITE_OK;
}

int xClose(sqlite3_file* f) {
    int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
    delete self(f)->path;
    return rc;
}

int xRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    if (int rc = vfs().decide(FaultVfs::Op::Read, *self(f)->path); rc != SQLITE_OK) return rc;
    auto* changes = vfs().heldFor(*self(f)->path, false);
    // With nothing held the real read already gives the right bytes and the right result code.
    if (!changes) return real(f)->pMethods->xRead(real(f), out, amount, offset);
    sqlite3_int64 size = 0;
    if (int rc = heldSize(f, &size); rc != SQLITE_OK) return rc;
    auto* bytes = static_cast<char*>(out);
    std::memset(bytes, 0, static_cast<size_t>(amount));
    int rc = real(f)->pMethods->xRead(real(f), out, amount, offset);
    // A short read is expected here, since the missing tail may exist only among the held changes.
    // The final result is judged by the held size instead.
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return rc;
    // Replay the held changes over what the disk holds; a truncation zeroes what it cut.
    for (const auto& c : *changes) {
        if (c.truncate) {
            if (c.offset < offset + amount) {
                // For a read at 4096 and a truncation to 4100, the first 4 bytes stay and the rest
                // become zero. A cut before the read's start clears the whole buffer. Later writes
                // in the list can fill the zeroed part again.
                const auto from = std::max<sqlite3_int64>(c.offset - offset, 0);
                std::memset(bytes + from, 0, static_cast<size_t>(amount - from));
            }
            continue;
        }
        // Copies only the overlap. A read of 100 bytes at 4096 meeting a 50-byte change at 4090
        // gives lo 4096 and hi 4140, so 44 bytes go to the start of the buffer from position 6 of
        // the change.
        const long long lo = std::max<long long>(offset, c.offset);
        const long long hi = std::min<long long>(offset + amount, c.offset + static_cast<long long>(c.data.size()));
        if (lo < hi) std::memcpy(bytes + (lo - offset), c.data.data() + (lo - c.offset), static_cast<size_t>(hi - lo));
    }
    // SQLite takes a short read to mean that the missing tail was zero-filled, which the memset
    // and the replay have seen to.
    return offset + amount > size ? SQLITE_IOERR_SHORT_READ : SQLITE_OK;
}

int xWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    if (int rc = vfs().decide(FaultVfs::Op::Write, *self(f)->path); rc != SQLITE_OK) return rc;
    if (!vfs().holding()) return real(f)->pMethods->xWrite(real(f), data, amount, offset);
    // The bytes are copied because SQLite's buffer belongs to the caller and may change once this
    // returns.
    vfs().heldFor(*self(f)->path, true)->push_back({offset, std::string(static_cast<const char*>(data), static_cast<size_t>(amount))});
    return SQLITE_OK;
}

int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (int rc = vfs().decide(FaultVfs::Op::Truncate, *self(f)->path); rc != SQLITE_OK) return rc;
    if (!vfs().holding()) return real(f)->pMethods->xTruncate(real(f), size);
    vfs().heldFor(*self(f)->path, true)->push_back({size, {}, true});
    return SQLITE_OK;
}

int xSync(sqlite3_file* f, int flags) {
    // Asked before anything is flushed, so a sync that is made to fail leaves the held changes off
    // the disk.
    if (int rc = vfs().decide(FaultVfs::Op::Sync, *self(f)->path); rc != SQLITE_OK) return rc;
    if (auto* changes = vfs().heldFor(*self(f)->path, false)) {
        for (const auto& c : *changes) {
            // Changes go out in the order they were made, since later ones may overlap earlier
            // ones. If one fails, the whole list stays held and the next sync starts again from
            // its beginning.
            int rc = c.truncate ? real(f)->pMethods->xTruncate(real(f), c.offset)
                                : real(f)->pMethods->xWrite(real(f), c.data.data(), static_cast<int>(c.data.size()), c.offset);
            if (rc != SQLITE_OK) return rc;
        }
        vfs().forget(*self(f)->path);
    }
    return real(f)->pMethods->xSync(real(f), flags);
}

int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    // Size queries do not pass through decide(), so the power state is checked here.
    if (vfs().powerIsOff()) return SQLITE_IOERR_FSTAT;
    return heldSize(f, size);
}

int xLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int xUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) {
    // Held writes must not be taken for atomic or ordered ones.
    return real(f)->pMethods->xDeviceCharacteristics(real(f)) &
           ~(SQLITE_IOCAP_ATOMIC | SQLITE_IOCAP_SAFE_APPEND | SQLITE_IOCAP_SEQUENTIAL | SQLITE_IOCAP_POWERSAFE_OVERWRITE);
}
int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }

// Version 2 includes the shared-memory methods that WAL needs. The two nulls are the version 3
// memory-mapping methods; without them SQLite reads pages through xRead, where the held changes
// are added.
const sqlite3_io_methods kMethods = {
    2, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock, xFileControl,
    xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap, nullptr, nullptr,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    FaultFile* f = self(file);
    // SQLite calls xClose after a failed open only when pMethods is set, so it stays null until
    // the path has been allocated.
    f->base.pMethods = nullptr;
    // The real VFS's file object sits directly behind ours in the same block; szOsFile reserves
    // room for both.
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    const std::string path = name ? name : "";
    if (int rc = vfs().decide(FaultVfs::Op::Open, path); rc != SQLITE_OK) return rc;
    int rc = realVfs()->xOpen(realVfs(), name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    f->path = new std::string(path);
    f->base.pMethods = &kMethods;
    return SQLITE_OK;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (int rc = vfs().decide(FaultVfs::Op::Delete, name); rc != SQLITE_OK) return rc;
    // Drops held changes so that a new file of the same name does not inherit them.
    vfs().forget(name);
    return realVfs()->xDelete(realVfs(), name, syncDir);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return realVfs()->xAccess(realVfs(), name, flags, out); }
int xFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return realVfs()->xFullPathname(realVfs(), name, size, out);
}
int xRandomness(sqlite3_vfs*, int n, char* out) { return realVfs()->xRandomness(realVfs(), n, out); }
int xSleep(sqlite3_vfs*, int us) { return realVfs()->xSleep(realVfs(), us); }
int xCurrentTime(sqlite3_vfs*, double* out) { return realVfs()->xCurrentTime(realVfs(), out); }
int xGetLastError(sqlite3_vfs*, int n, char* out) { return realVfs()->xGetLastError(realVfs(), n, out); }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return realVfs()->xCurrentTimeInt64(realVfs(), out); }

}  // namespace

FaultVfs& FaultVfs::get() {
    static FaultVfs instance;
    return instance;
}

const char* FaultVfs::name() {
    get();
    return "taxi-fault";
}

FaultVfs::FaultVfs() {
    // Static because SQLite keeps the pointer after registration.
    static sqlite3_vfs v{};
    sqlite3_vfs* base = realVfs();
    v.iVersion = 2;
    v.szOsFile = static_cast<int>(sizeof(FaultFile)) + base->szOsFile;
    v.mxPathname = base->mxPathname;
    v.zName = "taxi-fault";
    v.xOpen = xOpen;
    v.xDelete = xDelete;
    v.xAccess = xAccess;
    v.xFullPathname = xFullPathname;
    v.xDlOpen = base->xDlOpen;
    v.xDlError = base->xDlError;
    v.xDlSym = base->xDlSym;
    v.xDlClose = base->xDlClose;
    v.xRandomness = xRandomness;
    v.xSleep = xSleep;
    v.xCurrentTime = xCurrentTime;
    v.xGetLastError = xGetLastError;
    v.xCurrentTimeInt64 = xCurrentTimeInt64;
    // The 0 keeps the existing default VFS in place, which realVfs() relies on; databases use this
    // one only when they ask for it by name.
    if (sqlite3_vfs_register(&v, 0) != SQLITE_OK) throw std::runtime_error("cannot register the fault VFS");
}

int FaultVfs::decide(Op op, const std::string& path) {
    const bool counts = op == Op::Write || op == Op::Sync || op == Op::Truncate;
    // Only writes, syncs and truncations count. With a countdown of 2, two of them pass and the
    // third cuts the power and fails; the counter then rests at -1, which means no cut is planned.
    if (!off_ && counts && countdown_ >= 0 && countdown_-- == 0) cutPower();
    // With the power off the fault callback is not asked, except for opens, which still go through
    // it.
    if (off_ && op != Op::Open) return op == Op::Read ? SQLITE_IOERR_READ : SQLITE_IOERR_WRITE;
    return fault ? fault(op, path) : 0;
}

std::vector<FaultVfs::Change>* FaultVfs::heldFor(const std::string& path, bool create) {
    auto it = held_.find(path);
    if (it != held_.end()) return &it->second;
    return create ? &held_[path] : nullptr;
}

// Queued changes vanish for every path, while what earlier syncs wrote to the real files remains.
// The hold setting is left as it was.
void FaultVfs::cutPower() {
    off_ = true;
    held_.clear();
}

// Anything still held is discarded, not written, so sync first if the data should survive.
void FaultVfs::restore() {
    fault = nullptr;
    hold_ = false;
    off_ = false;
    countdown_ = -1;
    held_.clear();
}

}  // namespace testing_support
