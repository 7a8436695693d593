#include "baselib/image/LzDecompress.h"

#include <cstring>

namespace zolib2 {
namespace {

// Control bits and data bytes of one stream. A read past the end sets
// `broken` and yields 0 without moving, so a token is read whole and checked
// once.
struct LzInput {
    const std::uint8_t* at;
    const std::uint8_t* end;
    std::uint32_t bitBuffer = 0;
    bool broken = false;

    std::uint32_t bit()
    {
        int b = readFlagBit(at, end, bitBuffer);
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

// After the bits 0 1: a high part of 1 to 4 bits whose width is told by stop
// bits (the width picks the base), then the low byte.
std::uint32_t longDistance(LzInput& in)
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

// 1, 01, 001, 0001: 3..6; 00001 x: 7 + x; 000000 xyz: 9 + xyz; 000001 and a
// byte n: 17 + n.
std::uint32_t longLength(LzInput& in)
{
    for (std::uint32_t length = 3; length <= 6; ++length)
        if (in.bit())
            return length;
    if (in.bit())
        return 7 + in.bit();
    if (in.bit())
        return 17 + in.byte();
    std::uint32_t x = in.bit();
    std::uint32_t y = in.bit();
    std::uint32_t z = in.bit();
    return 9 + (x << 2 | y << 1 | z);
}

} // namespace

bool lzDecompress(const std::uint8_t* source, std::uint32_t sourceSize, std::uint8_t* destination,
                  std::uint32_t capacity, std::uint32_t* decodedSize, std::uint32_t* consumedSize)
{
    LzInput in{source, source + sourceSize};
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
            // Medium: three high bits q r s and a byte, from 256 back.
            std::uint32_t q = in.bit();
            std::uint32_t r = in.bit();
            std::uint32_t s = in.bit();
            distance = 256 + (q << 10 | r << 9 | s << 8 | in.byte());
        } else {
            std::uint32_t b = in.byte();
            if (!in.broken && b == 255) {
                ended = true;
                break;
            }
            distance = b + 1;
        }
        if (in.broken || distance > static_cast<std::uint32_t>(out - destination) ||
            length > static_cast<std::uint32_t>(outEnd - out))
            break;
        // Forward, as if one byte at a time: a distance below the length
        // repeats the bytes this very copy has just written. From 8 bytes
        // back, a block of 8 reads only bytes already written, so the result
        // is the same.
        const std::uint8_t* from = out - distance;
        std::uint32_t k = 0;
        if (distance >= 8)
            for (; k + 8 <= length; k += 8)
                std::memcpy(out + k, from + k, 8);
        for (; k < length; ++k)
            out[k] = from[k];
        out += length;
    }

    if (decodedSize)
        *decodedSize = static_cast<std::uint32_t>(out - destination);
    if (consumedSize)
        *consumedSize = static_cast<std::uint32_t>(in.at - source);
    return ended;
}

} // namespace zolib2
