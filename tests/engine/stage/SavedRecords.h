// A holder's saved record as bytes, and loading one back, for the tests of
// the stage's saved state.
#pragma once

#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"

#include <cstdint>
#include <vector>

namespace stagetest {

template <typename Holder> std::vector<std::uint8_t> record(Holder& holder)
{
    zolib2::ByteArrayOutputStream out;
    holder.save(out);
    return std::vector<std::uint8_t>(out.data(), out.data() + out.size());
}

template <typename Holder> bool load(Holder& holder, const std::vector<std::uint8_t>& bytes)
{
    zolib2::MemoryInputStream in(bytes.data(), bytes.size());
    return holder.load(in);
}

// value as four little-endian bytes at offset.
inline void put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace stagetest
