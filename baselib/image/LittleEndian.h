// Little-endian integers read from byte buffers, for the archive headers.
#pragma once

#include <cstdint>

namespace zolib2 {

inline std::uint16_t loadU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline std::uint32_t loadU32(const std::uint8_t* p)
{
    return p[0] | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16 |
           static_cast<std::uint32_t>(p[3]) << 24;
}

inline std::int32_t loadI32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(loadU32(p));
}

} // namespace zolib2
