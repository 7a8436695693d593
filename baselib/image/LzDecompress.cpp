#include "baselib/image/LzDecompress.h"

#include "baselib/image/LittleEndian.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace zolib2 {
namespace {

enum MatchKind : std::uint8_t { ShortMatch, MediumMatch, LongMatch };

// What the control bits of a match say up to its first data byte.
struct MatchPrefix {
    std::uint16_t distanceBase; // the distance less that byte
    MatchKind kind;
};

// The token grammar, written once over any source of bits and bytes: the
// exact decoder reads the stream through it, and the fast decoder's tables
// are built by running it over every bit pattern.

// After the leading 0: 0 0 is a short match (or the end token), 0 1 q r s a
// medium one, 1 a long one, whose distance has a high part of 1 to 4 bits
// whose width is told by stop bits (the width picks the base).
template <class Input> constexpr MatchPrefix readMatchPrefix(Input& in)
{
    if (in.bit()) {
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
        return {static_cast<std::uint16_t>(base + (high << 8)), LongMatch};
    }
    if (in.bit()) {
        std::uint32_t q = in.bit();
        std::uint32_t r = in.bit();
        std::uint32_t s = in.bit();
        return {static_cast<std::uint16_t>(256 + (q << 10 | r << 9 | s << 8)), MediumMatch};
    }
    return {1, ShortMatch};
}

// 1, 01, 001, 0001: 3..6; 00001 x: 7 + x; 000000 xyz: 9 + xyz; 000001 and a
// byte n: 17 + n.
template <class Input> constexpr std::uint32_t longLength(Input& in)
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

// Control bits and data bytes of one stream, read exactly as the format
// fetches them. A read past the end sets `broken` and yields 0 without
// moving, so a token is read whole and checked once.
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

// Bits taken from a table index, least significant first; data bytes read 0.
struct IndexBits {
    std::uint32_t index;
    std::uint32_t used;
    bool byteRead = false;

    constexpr std::uint32_t bit() { return index >> used++ & 1; }
    constexpr std::uint32_t byte()
    {
        byteRead = true;
        return 0;
    }
};

// The fast decoder's table entries: the control bits used in the low byte,
// flags above them, and a value in the high half.
constexpr std::uint32_t kUsedBits = 0xFF;
// Of a match prefix: a long match (a length code follows the byte), a short
// one (the byte 255 ends the stream instead); the value is the distance less
// the byte.
constexpr std::uint32_t kLongFlag = 0x100;
constexpr std::uint32_t kShortFlag = 0x200;
// Of a length code: a byte n follows, for 17 + n; the value is the length.
constexpr std::uint32_t kByteFollows = 0x100;

// Indexed by the next 10 control bits, the most a match uses before its
// first data byte (0 1 a 0 0 d 0 f 0 h). Entries with a leading 1 (a
// literal) are never looked up.
constexpr std::array<std::uint32_t, 1024> kMatchPrefixes = [] {
    std::array<std::uint32_t, 1024> table{};
    for (std::uint32_t i = 0; i < table.size(); ++i) {
        if (i & 1)
            continue;
        IndexBits in{i, 1};
        MatchPrefix prefix = readMatchPrefix(in);
        table[i] = in.used | (prefix.kind == LongMatch ? kLongFlag : 0) |
                   (prefix.kind == ShortMatch ? kShortFlag : 0) | std::uint32_t{prefix.distanceBase} << 16;
    }
    return table;
}();

// Indexed by the next 9 control bits, the longest length code.
constexpr std::array<std::uint32_t, 512> kLengthCodes = [] {
    std::array<std::uint32_t, 512> table{};
    for (std::uint32_t i = 0; i < table.size(); ++i) {
        IndexBits in{i, 0};
        std::uint32_t length = longLength(in);
        table[i] = in.used | (in.byteRead ? kByteFollows : 0) | length << 16;
    }
    return table;
}();

// Where decoding stands between two tokens. The control bits left in the
// current word are `bits` (the low `count` of them, the rest 0).
struct LzCursor {
    const std::uint8_t* at;
    std::uint8_t* out;
    std::uint32_t bits = 0;
    std::uint32_t count = 0;
};

// Decodes the rest of the stream token by token, exactly as the format reads
// it, and reports whether the end token was reached.
bool decodeExact(LzCursor& cursor, const std::uint8_t* inEnd, std::uint8_t* destination, std::uint8_t* outEnd)
{
    // The same word in the form readFlagBit keeps: bits 16..31 set above the
    // bits left, shifted out with them.
    LzInput in{cursor.at, inEnd, cursor.count ? 0xFFFFu << cursor.count | cursor.bits : 0};
    std::uint8_t* out = cursor.out;
    bool ended = false;

    for (;;) {
        if (in.bit()) {
            std::uint32_t literal = in.byte();
            if (in.broken || out == outEnd)
                break;
            *out++ = static_cast<std::uint8_t>(literal);
            continue;
        }
        MatchPrefix prefix = readMatchPrefix(in);
        std::uint32_t b = in.byte();
        if (prefix.kind == ShortMatch && !in.broken && b == 255) {
            ended = true;
            break;
        }
        std::uint32_t distance = prefix.distanceBase + b;
        std::uint32_t length = prefix.kind == LongMatch ? longLength(in) : 2;
        if (in.broken || distance > static_cast<std::uint32_t>(out - destination) ||
            length > static_cast<std::uint32_t>(outEnd - out))
            break;
        // Forward, one byte at a time: a distance below the length repeats
        // the bytes this very copy has just written.
        const std::uint8_t* from = out - distance;
        for (std::uint32_t k = 0; k < length; ++k)
            out[k] = from[k];
        out += length;
    }
    cursor.at = in.at;
    cursor.out = out;
    return ended;
}

inline std::uint64_t load64(const std::uint8_t* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

inline void store64(std::uint8_t* p, std::uint64_t v)
{
    std::memcpy(p, &v, 8);
}

// The farthest a match reaches back.
constexpr std::size_t kLongestDistance = 8192;
// The most one fast step reads: a fetched word, then a run of up to 16
// literals copied as one block of 16.
constexpr std::size_t kStepInput = 2 + 16;
// The most one fast step writes: the longest match, whose last 8-byte store
// may start at its last byte (see copyMatch).
constexpr std::size_t kStepOutput = kLzLongestMatch + 8;

// A period of 1..7 bytes spread over 8: the period's bytes, masked, times a
// multiplier with a 1 at every multiple of the period, lay copies side by
// side without carries. The result repeats at every whole number of periods
// that fits in 8 (the step).
struct Period {
    std::uint64_t mask;
    std::uint64_t spread;
    std::size_t step;
};
constexpr std::array<Period, 8> kPeriods = [] {
    std::array<Period, 8> t{};
    for (std::size_t d = 1; d < 8; ++d) {
        t[d].mask = (std::uint64_t{1} << 8 * d) - 1;
        for (std::size_t i = 0; i < 8; i += d)
            t[d].spread |= std::uint64_t{1} << 8 * i;
        t[d].step = 8 / d * d;
    }
    return t;
}();

// Copies a match of 3 or more bytes forward with the result of a byte-by-byte
// copy: a distance below the length repeats bytes the copy itself writes. In
// 8-byte blocks, each reading only bytes stored before it; the first blocks
// are unconditional since most matches are short, and stores may run up to 21
// bytes past the end (within kStepOutput).
inline void copyMatch(std::uint8_t* out, std::size_t distance, std::size_t length)
{
    const std::uint8_t* from = out - distance;
    if (distance >= 8) {
        store64(out, load64(from));
        store64(out + 8, load64(from + 8));
        if (length > 16) [[unlikely]] {
            for (std::size_t k = 16; k < length; k += 8)
                store64(out + k, load64(from + k));
        }
    } else {
        const Period& period = kPeriods[distance];
        std::uint64_t pattern = (load64(from) & period.mask) * period.spread;
        // Three steps of at least 5 cover 18 bytes.
        store64(out, pattern);
        store64(out + period.step, pattern);
        store64(out + 2 * period.step, pattern);
        for (std::size_t k = 3 * period.step; k < length; k += period.step)
            store64(out + k, pattern);
    }
}

enum class FastStop { Room, End, Refused };

// Decodes up to `steps` tokens (a run of literals counts as one), which the
// caller has made room for, so no read or write is checked. A code's control
// bits are looked up in a table from the bits left in the word; when they run
// out, from those bits followed by the word at the input position, which is
// the one the format fetches since no data byte comes first. Which of the two
// applies is mostly left to branch prediction, since computing it holds up
// the loads of the next token; only the length code after a prefix that took
// no word, about as likely to run out as not, is decided without a branch.
// Near the start of the output (NearStart) a match reaching before it stops
// decoding at that token, left to the exact decoder to refuse.
template <bool NearStart> FastStop decodeSteps(LzCursor& cursor, std::uint8_t* destination, std::size_t steps)
{
    const std::uint8_t* at = cursor.at;
    std::uint8_t* out = cursor.out;
    std::uint32_t bits = cursor.bits;
    std::uint32_t count = cursor.count;

    // Literals up to the first 0 or the end of the word, as one block.
    auto literals = [&] {
        auto n = static_cast<std::uint32_t>(std::countr_zero(~bits | 1u << count));
        std::memcpy(out, at, 16);
        out += n;
        at += n;
        bits >>= n;
        count -= n;
    };

    for (; steps; --steps) {
        const LzCursor start{at, out, bits, count};
        if (!(bits & 7)) {
            if (count >= 3) {
                // A short match within the word, the commonest two bytes: no
                // table needed.
                bits >>= 3;
                count -= 3;
                std::size_t b = *at++;
                if (b == 255) {
                    cursor = {at, out, bits, count};
                    return FastStop::End;
                }
                if (NearStart && b >= static_cast<std::size_t>(out - destination)) {
                    cursor = start;
                    return FastStop::Refused;
                }
                const std::uint8_t* from = out - b - 1;
                out[0] = from[0];
                out[1] = from[1];
                out += 2;
                continue;
            }
        } else if (bits & 1) {
            literals();
            continue;
        }

        // Looked up from the bits left and, at the same time, from them
        // followed by the word, so that neither case waits for the other.
        std::uint32_t ahead = bits | static_cast<std::uint32_t>(loadU16(at)) << count;
        std::uint32_t prefix = kMatchPrefixes[bits & 1023];
        std::uint32_t prefixAhead = kMatchPrefixes[ahead & 1023];
        bool prefixTookWord = false;
        // Every match needs 3 bits at least: with fewer left, the next word is
        // taken whatever the bits alone say.
        if (count >= 3 && (prefix & kUsedBits) <= count) {
            // A shift takes its count from the entry's low 5 bits.
            bits >>= prefix & 31;
            count -= prefix & kUsedBits;
        } else {
            at += 2;
            if (ahead & 1) {
                // No bits were left, and the new word starts with literals.
                bits = ahead;
                count = 16;
                literals();
                continue;
            }
            prefix = prefixAhead;
            bits = ahead >> (prefix & 31);
            count += 16 - (prefix & kUsedBits);
            prefixTookWord = true;
        }
        std::size_t distance = (prefix >> 16) + *at++;
        if (!(prefix & kLongFlag)) {
            // Medium, or short with its bits running into the next word.
            if (distance == 256 && (prefix & kShortFlag)) {
                cursor = {at, out, bits, count};
                return FastStop::End;
            }
            if (NearStart && distance > static_cast<std::size_t>(out - destination)) {
                cursor = start;
                return FastStop::Refused;
            }
            const std::uint8_t* from = out - distance;
            out[0] = from[0];
            out[1] = from[1];
            out += 2;
            continue;
        }

        // The length code, past the distance byte.
        std::uint32_t code;
        if (prefixTookWord) {
            // A fresh word: it rarely runs out again.
            code = kLengthCodes[bits & 511];
            if ((code & kUsedBits) <= count) {
                bits >>= code & 31;
                count -= code & kUsedBits;
            } else {
                ahead = bits | static_cast<std::uint32_t>(loadU16(at)) << count;
                at += 2;
                code = kLengthCodes[ahead & 511];
                bits = ahead >> (code & 31);
                count += 16 - (code & kUsedBits);
            }
        } else {
            // About as likely to run out as not: looked up from the bits left
            // followed by the word at the input, the word taken or not without
            // a branch.
            ahead = bits | static_cast<std::uint32_t>(loadU16(at)) << count;
            code = kLengthCodes[ahead & 511];
            std::uint32_t left = count - (code & kUsedBits); // wraps when the word is taken
            std::uint32_t taken = 0 - (left >> 31);          // all ones then
            bits = ((ahead >> (code & 31)) & taken) | ((bits >> (code & 31)) & ~taken);
            at += taken & 2;
            count = left & 15;
        }
        std::size_t length = code >> 16;
        if (code & kByteFollows)
            length += *at++;
        if (NearStart && distance > static_cast<std::size_t>(out - destination)) {
            cursor = start;
            return FastStop::Refused;
        }
        copyMatch(out, distance, length);
        out += length;
    }
    cursor = {at, out, bits, count};
    return FastStop::Room;
}

// Decodes in batches of steps while both buffers have room for them, and
// reports whether the end token was reached. Stops at a token boundary.
bool decodeFast(LzCursor& cursor, const std::uint8_t* inEnd, std::uint8_t* destination, std::uint8_t* outEnd)
{
    for (;;) {
        std::size_t steps = std::min(static_cast<std::size_t>(inEnd - cursor.at) / kStepInput,
                                     static_cast<std::size_t>(outEnd - cursor.out) / kStepOutput);
        if (steps == 0)
            return false;
        auto written = static_cast<std::size_t>(cursor.out - destination);
        FastStop stop;
        // Every step writes at least one byte, so a batch this long cannot
        // pass the point from which no match reaches before the output.
        if (written < kLongestDistance)
            stop = decodeSteps<true>(cursor, destination, std::min(steps, kLongestDistance - written));
        else
            stop = decodeSteps<false>(cursor, destination, steps);
        if (stop != FastStop::Room)
            return stop == FastStop::End;
    }
}

} // namespace

bool lzDecompress(const std::uint8_t* source, std::uint32_t sourceSize, std::uint8_t* destination,
                  std::uint32_t capacity, std::uint32_t* decodedSize, std::uint32_t* consumedSize)
{
    LzCursor cursor{source, destination};
    const std::uint8_t* inEnd = source + sourceSize;
    std::uint8_t* outEnd = destination + capacity;
    // The fast decoder leaves the tokens near either end and any refusal to
    // the exact one, which reads just what the format reads, so the counts
    // reported are the same whichever got there.
    bool ended =
        decodeFast(cursor, inEnd, destination, outEnd) || decodeExact(cursor, inEnd, destination, outEnd);

    if (decodedSize)
        *decodedSize = static_cast<std::uint32_t>(cursor.out - destination);
    if (consumedSize)
        *consumedSize = static_cast<std::uint32_t>(cursor.at - source);
    return ended;
}

} // namespace zolib2
