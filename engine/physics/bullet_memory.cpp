// Bullet's memory: small blocks are kept on free lists by size and reused, so the arrays Bullet
// makes whenever two objects start to overlap (collision algorithms, manifold lists) come from
// blocks an earlier overlap gave back, not from the heap. Heap allocations are counted.
#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#include "engine/physics/bullet_world.h"

namespace eng::bullet {

namespace {

constexpr size_t kGrain = 16;
constexpr size_t kClasses = 65;     // blocks up to 1 KiB are pooled
constexpr size_t kHeader = kGrain;  // keeps the block 16-byte aligned; holds its size class

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex lock;
    FreeBlock* free[kClasses] = {};
};

std::atomic<uint64_t> heapAllocations{0};

Pool& pool() {
    static Pool* p = new Pool;  // outlives every world, whatever the order of exit
    return *p;
}

void* poolAlloc(size_t n) {
    const size_t cls = (n + kGrain - 1) / kGrain;
    if (cls > 0 && cls < kClasses) {
        Pool& p = pool();
        std::lock_guard<std::mutex> guard(p.lock);
        if (FreeBlock* b = p.free[cls]) {
            p.free[cls] = b->next;
            return b;
        }
    }
    heapAllocations.fetch_add(1, std::memory_order_relaxed);
    const size_t bytes = kHeader + (cls < kClasses ? cls * kGrain : n);
    auto* raw = static_cast<unsigned char*>(std::malloc(bytes));
    if (!raw) throw std::bad_alloc();
    *reinterpret_cast<size_t*>(raw) = cls;
    return raw + kHeader;
}

void poolFree(void* ptr) {
    if (!ptr) return;
    auto* raw = static_cast<unsigned char*>(ptr) - kHeader;
    const size_t cls = *reinterpret_cast<size_t*>(raw);
    if (cls > 0 && cls < kClasses) {
        Pool& p = pool();
        std::lock_guard<std::mutex> guard(p.lock);
        auto* b = static_cast<FreeBlock*>(ptr);
        b->next = p.free[cls];
        p.free[cls] = b;
        return;
    }
    std::free(raw);
}

// Installed before main, so every block Bullet frees came from this allocator.
struct InstallPool {
    InstallPool() { btAlignedAllocSetCustom(poolAlloc, poolFree); }
};
const InstallPool installPool;

}  // namespace

uint64_t allocationCount() { return heapAllocations.load(std::memory_order_relaxed); }

}  // namespace eng::bullet
