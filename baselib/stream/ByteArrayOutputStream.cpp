#include "baselib/stream/ByteArrayOutputStream.h"

#include "baselib/stream/IOException.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zolib2 {

ByteArrayOutputStream::~ByteArrayOutputStream()
{
    delete[] data_;
}

// Room for size + count bytes plus 1024 spare, and at least twice the old
// capacity so that a long run of small writes copies the data only
// logarithmically often. Sizes stay within 32 bits.
void ByteArrayOutputStream::grow(std::uint32_t count)
{
    std::uint64_t needed = std::uint64_t(size_) + count;
    if (needed <= capacity_)
        return;
    constexpr std::uint64_t limit = 0xFFFFFFFFu;
    if (needed > limit)
        throw IOException();
    std::uint64_t wanted = std::max(needed + 1024, std::uint64_t(capacity_) * 2);
    wanted = std::min(wanted, limit);
    auto* block = new (std::nothrow) std::uint8_t[wanted];
    if (!block)
        throw IOException();
    if (size_)
        std::memcpy(block, data_, size_);
    delete[] data_;
    data_ = block;
    capacity_ = static_cast<std::uint32_t>(wanted);
}

std::uint32_t ByteArrayOutputStream::write(const void* bytes, std::uint32_t count)
{
    if (count == 0)
        return 0;
    grow(count);
    std::memcpy(data_ + size_, bytes, count);
    size_ += count;
    return count;
}

bool ByteArrayOutputStream::writeByte(std::uint8_t b)
{
    grow(1);
    data_[size_++] = b;
    return true;
}

void ByteArrayOutputStream::close()
{
    delete[] data_;
    data_ = nullptr;
    capacity_ = size_ = 0;
}

} // namespace zolib2
