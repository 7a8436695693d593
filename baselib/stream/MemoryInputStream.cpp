/*
 * Cuts a request to the bytes that remain, so running past the end gives a short count.
 */
#include "baselib/stream/MemoryInputStream.h"

#include <algorithm>
#include <cstring>

namespace zolib2 {

std::uint32_t MemoryInputStream::read(void* buffer, std::uint32_t count)
{
    auto n = static_cast<std::uint32_t>(std::min<std::size_t>(count, remaining()));
    // Keeps null pointers away from memcpy when nothing is copied.
    if (n)
        std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return n;
}

std::uint32_t MemoryInputStream::skip(std::uint32_t count)
{
    auto n = static_cast<std::uint32_t>(std::min<std::size_t>(count, remaining()));
    position_ += n;
    return n;
}

} // namespace zolib2
