// The allocator behind every Message: a fixed area of small blocks tried at a
// rotating cursor, so that mouse moves and key strokes do not hit the heap.
// It lives in static storage for the whole process, exit included.
#pragma once

#include <cstddef>

namespace zolib2 {

class EventMessagePool {
public:
    static constexpr int BlockCount = 128;
    static constexpr std::size_t BlockSize = 128;

    // Larger requests, and any request while the block at the cursor is
    // busy, go to the heap; the pool never searches for another free block.
    static void* allocate(std::size_t size);
    static void deallocate(void* p) noexcept;

    // The pool block holding p, or -1 when p came from the heap.
    static int blockIndex(const void* p);
};

} // namespace zolib2
