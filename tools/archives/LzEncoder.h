// Writes streams for zolib2::lzDecompress: a token-level writer that places
// control words exactly where the decoder fetches them, and a compressor that
// finds matches (overlapping ones included) with hash chains.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velto::tools {

class LzStreamWriter {
public:
    void literal(std::uint8_t byte);
    // Length 2, distance 1..255: bits 0 0 0 and the byte distance - 1.
    void shortMatch(std::uint32_t distance);
    // Length 2, distance 256..2303: bits 0 0 1 q r s and a byte.
    void mediumMatch(std::uint32_t distance);
    // Length 3..272, distance 1..8192.
    void longMatch(std::uint32_t distance, std::uint32_t length);
    // The cheapest of the three forms for a match of this shape.
    void match(std::uint32_t distance, std::uint32_t length);
    // Bits 0 0 0 and the byte 255.
    void end();

    // Raw access for streams the token forms cannot express.
    void bit(int value);
    void byte(std::uint8_t value);

    const std::vector<std::uint8_t>& bytes() const { return out_; }

private:
    std::vector<std::uint8_t> out_;
    std::size_t wordAt_ = 0;
    int bitsUsed_ = 16; // no word open yet
};

// Any valid encoding of the input, ending with the end token.
std::vector<std::uint8_t> lzCompress(const std::uint8_t* data, std::size_t size);
inline std::vector<std::uint8_t> lzCompress(const std::vector<std::uint8_t>& data)
{
    return lzCompress(data.data(), data.size());
}

// The two costliest ways a stream can spell its bytes, for the decoder's
// worst cases: every byte a literal; and every byte pair a length-2 match
// from the pair's nearest earlier occurrence in reach (a literal pair where
// there is none).
std::vector<std::uint8_t> lzLiteralsOnly(const std::vector<std::uint8_t>& data);
std::vector<std::uint8_t> lzPairsOnly(const std::vector<std::uint8_t>& data);

} // namespace velto::tools
