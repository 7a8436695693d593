// The LZ decoder of the picture archives in its plainest form: one control
// bit at a time, every read checked, matches copied byte by byte. The
// reference the fast zolib2::lzDecompress is checked against, byte for byte,
// in what it writes, reads and refuses.
#pragma once

#include <cstdint>

namespace velto::tools {

bool lzDecompressPlain(const std::uint8_t* source, std::uint32_t sourceSize, std::uint8_t* destination,
                       std::uint32_t capacity, std::uint32_t* decodedSize, std::uint32_t* consumedSize);

} // namespace velto::tools
