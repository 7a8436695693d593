// Little-endian appends for the archive writers.
#pragma once

#include <cstdint>
#include <vector>

namespace velto::tools {

// Bits above the low 16 are dropped: 0x12345 is written as 45 23.
inline void putU16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void putU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

// Overwrites bytes already in the buffer and never grows it, so at + 4 must not exceed out.size().
inline void setU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace velto::tools
