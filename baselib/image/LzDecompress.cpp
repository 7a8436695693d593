#include "baselib/image/LzDecompress.h"

#include <cstring>

namespace zolib2 {

bool lzDecompress(const std::uint8_t* source, std::uint32_t sourceSize, std::uint8_t* destination,
                  std::uint32_t capacity, std::uint32_t* decodedSize, std::uint32_t* consumedSize)
{
    const std::uint8_t* in = source;
    const std::uint8_t* const inEnd = source + sourceSize;
    std::uint8_t* out = destination;
    std::uint8_t* const outEnd = destination + capacity;
    std::uint32_t bits = 0;
    bool ended = false;

    // Every read below checks its bound; a failed one leaves the loop with
    // ended still false.
#define LZ_BIT(var)                                                                                          \
    int var = readFlagBit(in, inEnd, bits);                                                                  \
    if (var < 0)                                                                                             \
    goto done
#define LZ_BYTE(var)                                                                                         \
    if (in == inEnd)                                                                                         \
        goto done;                                                                                           \
    std::uint32_t var = *in++

    for (;;) {
        std::uint32_t distance;
        std::uint32_t length;
        {
            LZ_BIT(first);
            if (first) {
                LZ_BYTE(literal);
                if (out == outEnd)
                    goto done;
                *out++ = static_cast<std::uint8_t>(literal);
                continue;
            }
        }
        {
            LZ_BIT(isLong);
            if (isLong) {
                // Distance: a high part of 1 to 4 bits whose width is told by
                // stop bits, then a byte; the width picks the base.
                LZ_BIT(a);
                std::uint32_t high = static_cast<std::uint32_t>(a);
                std::uint32_t base;
                LZ_BIT(stop1);
                if (stop1) {
                    base = 1;
                } else {
                    LZ_BIT(stop2);
                    if (stop2) {
                        base = 513;
                    } else {
                        LZ_BIT(d);
                        high = high << 1 | static_cast<std::uint32_t>(d);
                        LZ_BIT(stop3);
                        if (stop3) {
                            base = 1025;
                        } else {
                            LZ_BIT(f);
                            high = high << 1 | static_cast<std::uint32_t>(f);
                            LZ_BIT(stop4);
                            if (stop4) {
                                base = 2049;
                            } else {
                                LZ_BIT(h);
                                high = high << 1 | static_cast<std::uint32_t>(h);
                                base = 4097;
                            }
                        }
                    }
                }
                LZ_BYTE(low);
                distance = base + (high << 8 | low);
                // Length: 1, 01, 001, 0001 give 3..6; 00001 x gives 7 or 8;
                // 000000 xyz gives 9..16; 000001 and a byte give 17..272.
                length = 3;
                for (;;) {
                    LZ_BIT(stop);
                    if (stop)
                        break;
                    if (++length == 7)
                        break;
                }
                if (length == 7) {
                    LZ_BIT(b4);
                    if (b4) {
                        LZ_BIT(x);
                        length = 7 + static_cast<std::uint32_t>(x);
                    } else {
                        LZ_BIT(b5);
                        if (b5) {
                            LZ_BYTE(n);
                            length = 17 + n;
                        } else {
                            LZ_BIT(x);
                            LZ_BIT(y);
                            LZ_BIT(z);
                            length = 9 + static_cast<std::uint32_t>(x << 2 | y << 1 | z);
                        }
                    }
                }
            } else {
                LZ_BIT(isMedium);
                if (isMedium) {
                    LZ_BIT(q);
                    LZ_BIT(r);
                    LZ_BIT(s);
                    LZ_BYTE(low);
                    distance = 256 + (static_cast<std::uint32_t>(q << 10 | r << 9 | s << 8) | low);
                } else {
                    LZ_BYTE(b);
                    if (b == 255) {
                        ended = true;
                        goto done;
                    }
                    distance = b + 1;
                }
                length = 2;
            }
        }
        if (distance > static_cast<std::uint32_t>(out - destination) ||
            length > static_cast<std::uint32_t>(outEnd - out))
            goto done;
        // Forward, as if one byte at a time: a distance below the length
        // repeats the bytes this very copy has just written. From 8 bytes
        // back, a block of 8 reads only bytes already written, so the result
        // is the same.
        {
            const std::uint8_t* from = out - distance;
            std::uint32_t k = 0;
            if (distance >= 8)
                for (; k + 8 <= length; k += 8)
                    std::memcpy(out + k, from + k, 8);
            for (; k < length; ++k)
                out[k] = from[k];
            out += length;
        }
    }
#undef LZ_BIT
#undef LZ_BYTE

done:
    if (decodedSize)
        *decodedSize = static_cast<std::uint32_t>(out - destination);
    if (consumedSize)
        *consumedSize = static_cast<std::uint32_t>(in - source);
    return ended;
}

} // namespace zolib2
