// Four-letter tags as they lie in a file: the first letter is the lowest
// byte of the little-endian u32. Multi-character literals have the opposite
// order, so never use them for tags.
#pragma once

#include <cstdint>

namespace zolib2 {

constexpr std::uint32_t fourcc(const char (&tag)[5])
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(tag[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(tag[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(tag[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(tag[3])) << 24;
}

} // namespace zolib2
