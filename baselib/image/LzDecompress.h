// The LZ77-type codec that compresses pixel data in both picture archives:
// 16-bit control words interleaved with data bytes. Bounded on both sides,
// since the streams come straight from files.
#pragma once

#include <cstdint>

namespace zolib2 {

// The longest match one token can copy.
constexpr std::uint32_t kLzLongestMatch = 272;

// The most bytes one input byte can yield: a match of up to 16 bytes takes at
// least one data byte, a longer one (up to 272) at least two. Decoders use it
// to refuse a declared size no stream of the given length can produce.
constexpr std::uint32_t kLzMaxExpansion = kLzLongestMatch / 2;

// The next control bit, least significant first. When the word in bitBuffer is
// used up a new one is fetched from source; bits 16..31 of the buffer are set
// as a sentinel, so a value below 0x10000 after a shift means the word is
// spent. Returns -1, leaving source alone, when a word is needed and fewer
// than two bytes remain before end.
inline int readFlagBit(const std::uint8_t*& source, const std::uint8_t* end, std::uint32_t& bitBuffer)
{
    if (bitBuffer < 0x10000) {
        if (end - source < 2)
            return -1;
        bitBuffer = 0xFFFF0000u | source[0] | static_cast<std::uint32_t>(source[1]) << 8;
        source += 2;
    }
    int bit = static_cast<int>(bitBuffer & 1);
    bitBuffer >>= 1;
    return bit;
}

// Decodes one stream of sourceSize bytes up to its end token into destination,
// which holds capacity bytes. Fails (false) when a token would read past the
// input, write past the capacity, or copy from before the start of the output.
// The bytes written and read (end token included) are reported through the
// optional out-arguments, also on failure (as far as decoding got). Bytes of
// destination past those written may be overwritten too: copies are made in
// whole blocks while the capacity leaves room.
bool lzDecompress(const std::uint8_t* source, std::uint32_t sourceSize, std::uint8_t* destination,
                  std::uint32_t capacity, std::uint32_t* decodedSize = nullptr,
                  std::uint32_t* consumedSize = nullptr);

} // namespace zolib2
