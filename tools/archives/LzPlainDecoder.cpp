/*
 * Decodes the LZ stream one token at a time, reading single bits and bytes through Input. When the
 * source runs out, Input sets broken and returns zeros from the failed reads, so the distance and
 * length helpers need no checks of their own. The main loop tests the flag before it writes a
 * token's output.
 */
#include "tools/archives/LzPlainDecoder.h"

#include "baselib/image/LzDecompress.h"

namespace velto::tools {
namespace {

struct Input {
    const std::uint8_t* at;
    const std::uint8_t* end;
    std::uint32_t bitBuffer = 0;
    bool broken = false;

    std::uint32_t bit()
    {
        int b = zolib2::readFlagBit(at, end, bitBuffer);
        if (b < 0) {
            broken = true;
            return 0;
        }
        return static_cast<std::uint32_t>(b);
    }

    std::uint32_t byte()
    {
        if (at == end) {
            broken = true;
            return 0;
        }
        return *at++;
    }
};

// high collects the bits above the low byte, topmost first, and base is the first distance of the
// class. The bits 0 0 0 1 1 and the byte DB give 1025 + 475 = 1500.
std::uint32_t longDistance(Input& in)
{
    std::uint32_t high = in.bit();
    std::uint32_t base;
    if (in.bit()) {
        base = 1;
    } else if (in.bit()) {
        base = 513;
    } else {
        high = high << 1 | in.bit();
        if (in.bit()) {
            base = 1025;
        } else {
            high = high << 1 | in.bit();
            if (in.bit()) {
                base = 2049;
            } else {
                high = high << 1 | in.bit();
                base = 4097;
            }
        }
    }
    return base + (high << 8 | in.byte());
}

std::uint32_t longLength(Input& in)
{
    for (std::uint32_t length = 3; length <= 6; ++length)
        if (in.bit())
            return length;
    if (in.bit())
        return 7 + in.bit();
    if (in.bit())
        return 17 + in.byte();
    // Read in separate statements because C++ does not fix the order in which the operands of |
    // are evaluated.
    std::uint32_t x = in.bit();
    std::uint32_t y = in.bit();
    std::uint32_t z = in.bit();
    return 9 + (x << 2 | y << 1 | z);
}

} // namespace

// True only when the end token was reached. Both sizes are set on failure as well and cover what
// was done up to then.
bool lzDecompressPlain(const std::uint8_t* source, std::uint32_t sourceSize, std::uint8_t* destination,
                       std::uint32_t capacity, std::uint32_t* decodedSize, std::uint32_t* consumedSize)
{
    Input in{source, source + sourceSize};
    std::uint8_t* out = destination;
    std::uint8_t* const outEnd = destination + capacity;
    bool ended = false;
    for (;;) {
        if (in.bit()) {
            std::uint32_t literal = in.byte();
            if (in.broken || out == outEnd)
                break;
            *out++ = static_cast<std::uint8_t>(literal);
            continue;
        }
        std::uint32_t distance;
        std::uint32_t length = 2;
        if (in.bit()) {
            distance = longDistance(in);
            length = longLength(in);
        } else if (in.bit()) {
            std::uint32_t q = in.bit();
            std::uint32_t r = in.bit();
            std::uint32_t s = in.bit();
            distance = 256 + (q << 10 | r << 9 | s << 8 | in.byte());
        } else {
            std::uint32_t b = in.byte();
            // This is why short distances stop at 255: the byte 254 is the largest left for them.
            if (!in.broken && b == 255) {
                ended = true;
                break;
            }
            distance = b + 1;
        }
        // A match may not reach back before the first decoded byte or run past the capacity;
        // either one stops decoding with nothing of the match written.
        if (in.broken || distance > static_cast<std::uint32_t>(out - destination) ||
            length > static_cast<std::uint32_t>(outEnd - out))
            break;
        const std::uint8_t* from = out - distance;
        // Copies forward byte by byte, since a match may overlap its own output: after "a",
        // distance 1 and length 3 give "aaaa".
        for (std::uint32_t k = 0; k < length; ++k)
            out[k] = from[k];
        out += length;
    }
    *decodedSize = static_cast<std::uint32_t>(out - destination);
    *consumedSize = static_cast<std::uint32_t>(in.at - source);
    return ended;
}

} // namespace velto::tools
