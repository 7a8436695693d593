/*
 * Hands out fixed blocks for messages from a static area, with the heap as fallback. Allocation
 * looks only at the block under the cursor, marks its bit in used and moves on; freeing tells pool
 * blocks from heap memory by address alone. The lock guards the bitmap and the cursor, while the
 * range test needs none because the area never moves.
 */
#include "baselib/loop/EventMessagePool.h"

#include <cstdint>
#include <mutex>
#include <new>

namespace zolib2 {
namespace {

// Trivial static storage: usable before any constructor and after every
// destructor of the process has run, so messages freed during exit are safe.
struct PoolState {
    alignas(std::max_align_t) unsigned char area[EventMessagePool::BlockCount * EventMessagePool::BlockSize];
    std::uint8_t used[EventMessagePool::BlockCount / 8];
    int cursor;
};

constinit PoolState pool{};

// Never destroyed, for the same reason.
std::mutex& poolLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

bool insidePool(const void* p)
{
    // Compared as integers, because ordering pointers into different objects with < is
    // unspecified.
    auto address = reinterpret_cast<std::uintptr_t>(p);
    auto start = reinterpret_cast<std::uintptr_t>(pool.area);
    return address >= start && address < start + sizeof pool.area;
}

} // namespace

void* EventMessagePool::allocate(std::size_t size)
{
    if (size <= BlockSize) {
        std::lock_guard guard(poolLock());
        int block = pool.cursor;
        std::uint8_t bit = static_cast<std::uint8_t>(1u << (block % 8));
        // Block 10 is bit 2 of used[1]. While the block is busy the cursor stays on it, so
        // requests go to the heap until that very block is freed.
        if (!(pool.used[block / 8] & bit)) {
            pool.used[block / 8] |= bit;
            pool.cursor = (block + 1) % BlockCount;
            return pool.area + block * BlockSize;
        }
    }
    return ::operator new(size);
}

void EventMessagePool::deallocate(void* p) noexcept
{
    if (!p)
        return;
    if (!insidePool(p)) {
        ::operator delete(p);
        return;
    }
    int block = blockIndex(p);
    std::lock_guard guard(poolLock());
    pool.used[block / 8] &= static_cast<std::uint8_t>(~(1u << (block % 8)));
}

int EventMessagePool::blockIndex(const void* p)
{
    if (!insidePool(p))
        return -1;
    // An address inside a block counts too: offset 300 gives block 2.
    auto offset = reinterpret_cast<std::uintptr_t>(p) - reinterpret_cast<std::uintptr_t>(pool.area);
    return static_cast<int>(offset / BlockSize);
}

} // namespace zolib2
