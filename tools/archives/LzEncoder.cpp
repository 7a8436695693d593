/*
 * Turns bytes into a stream where 16-bit control words and plain bytes share one buffer. The token
 * methods all write through bit() and byte(), and the order of those calls is the format itself,
 * because the decoder reads in the same order. lzCompress chooses its tokens by searching the
 * earlier input, while the other two functions hold to one kind of token where they can. Each of
 * the three finishes with end(), which tells the decoder where to stop.
 */
#include "tools/archives/LzEncoder.h"

#include <algorithm>
#include <stdexcept>

namespace velto::tools {

void LzStreamWriter::bit(int value)
{
    // A word is reserved where the decoder will look for it: at the current
    // end of the stream, when a bit is needed and the last word is full.
    if (bitsUsed_ == 16) {
        // The word keeps this place while bytes are appended behind it, so later bits are set at a
        // point before the end of the buffer.
        wordAt_ = out_.size();
        out_.push_back(0);
        out_.push_back(0);
        bitsUsed_ = 0;
    }
    // Bits fill each byte from the lowest up: bit 9 of the word is 0x02 in its second byte.
    if (value)
        out_[wordAt_ + (bitsUsed_ >> 3)] |= static_cast<std::uint8_t>(1u << (bitsUsed_ & 7));
    ++bitsUsed_;
}

void LzStreamWriter::byte(std::uint8_t value)
{
    out_.push_back(value);
}

void LzStreamWriter::literal(std::uint8_t value)
{
    bit(1);
    byte(value);
}

void LzStreamWriter::shortMatch(std::uint32_t distance)
{
    // Distance 256 is left out because its byte would be 255, which end() uses after the same
    // three bits.
    if (distance < 1 || distance > 255)
        throw std::invalid_argument("short match distance");
    bit(0);
    bit(0);
    bit(0);
    byte(static_cast<std::uint8_t>(distance - 1));
}

void LzStreamWriter::mediumMatch(std::uint32_t distance)
{
    if (distance < 256 || distance > 2303)
        throw std::invalid_argument("medium match distance");
    // Leaves 11 bits, 0 to 2047. Distance 1000 gives 744 = 0x2E8, sent as the bits 0 1 0 and the
    // byte E8.
    std::uint32_t v = distance - 256;
    bit(0);
    bit(0);
    bit(1);
    bit(v >> 10 & 1);
    bit(v >> 9 & 1);
    bit(v >> 8 & 1);
    byte(static_cast<std::uint8_t>(v));
}

// Distances fall into five classes of 512, 512, 1024, 2048 and 4096 values, each counted from its
// own first distance, and nearer classes take fewer bits. The length code follows the distance.
void LzStreamWriter::longMatch(std::uint32_t distance, std::uint32_t length)
{
    if (distance < 1 || distance > 8192 || length < 3 || length > 272)
        throw std::invalid_argument("long match");
    bit(0);
    bit(1);
    // The high part's top bit comes first, then stop bits and extra bits.
    if (distance <= 512) {
        std::uint32_t v = distance - 1;
        bit(v >> 8 & 1);
        bit(1);
        byte(static_cast<std::uint8_t>(v));
    } else if (distance <= 1024) {
        std::uint32_t v = distance - 513;
        bit(v >> 8 & 1);
        bit(0);
        bit(1);
        byte(static_cast<std::uint8_t>(v));
    } else if (distance <= 2048) {
        // Distance 1500 gives 475 = 0x1DB: the bits 0, 0 0, 1, 1 and the byte DB.
        std::uint32_t v = distance - 1025;
        bit(v >> 9 & 1);
        bit(0);
        bit(0);
        bit(v >> 8 & 1);
        bit(1);
        byte(static_cast<std::uint8_t>(v));
    } else if (distance <= 4096) {
        std::uint32_t v = distance - 2049;
        bit(v >> 10 & 1);
        bit(0);
        bit(0);
        bit(v >> 9 & 1);
        bit(0);
        bit(v >> 8 & 1);
        bit(1);
        byte(static_cast<std::uint8_t>(v));
    } else {
        // No closing 1 here: after the fourth 0 stop bit no other class remains, so the decoder
        // takes one more high bit and then the byte.
        std::uint32_t v = distance - 4097;
        bit(v >> 11 & 1);
        bit(0);
        bit(0);
        bit(v >> 10 & 1);
        bit(0);
        bit(v >> 9 & 1);
        bit(0);
        bit(v >> 8 & 1);
        byte(static_cast<std::uint8_t>(v));
    }
    if (length <= 6) {
        // Length 3 is 1, length 4 is 0 1, and length 6 is 0 0 0 1.
        for (std::uint32_t i = 3; i < length; ++i)
            bit(0);
        bit(1);
        return;
    }
    // Four zeros mean a length above 6. A 1 and one more bit then give 7 or 8, 0 0 and three bits
    // give 9 to 16, and 0 1 and a byte give 17 to 272.
    for (int i = 0; i < 4; ++i)
        bit(0);
    if (length <= 8) {
        bit(1);
        bit(static_cast<int>(length - 7));
    } else if (length <= 16) {
        std::uint32_t v = length - 9;
        bit(0);
        bit(0);
        bit(v >> 2 & 1);
        bit(v >> 1 & 1);
        bit(v & 1);
    } else {
        bit(0);
        bit(1);
        byte(static_cast<std::uint8_t>(length - 17));
    }
}

void LzStreamWriter::match(std::uint32_t distance, std::uint32_t length)
{
    // Length 2 beyond 2303 has no token and throws in mediumMatch; lengths 0 and 1 throw in
    // longMatch.
    if (length == 2 && distance <= 255)
        shortMatch(distance);
    else if (length == 2)
        mediumMatch(distance);
    else
        longMatch(distance, length);
}

void LzStreamWriter::end()
{
    bit(0);
    bit(0);
    bit(0);
    byte(255);
}

namespace {

// The window, the maximum length and the medium distance mirror the limits that the token methods
// check. A larger value here would let the search find matches that throw.
constexpr std::size_t kWindow = 8192;
constexpr std::size_t kMaxLength = 272;
constexpr std::size_t kMediumMaxDistance = 2303;
constexpr int kHashBits = 15;
constexpr int kChainDepth = 48;

// Reads three bytes, so callers first check that i + 3 <= size. Collisions do no harm, as
// candidates are compared byte by byte.
std::uint32_t hash3(const std::uint8_t* p)
{
    std::uint32_t v = p[0] | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16;
    return (v * 2654435761u) >> (32 - kHashBits);
}

} // namespace

// Greedy: takes the longest match found at each position and never looks ahead. "aaaa" becomes the
// literal a and a match of distance 1 and length 3.
std::vector<std::uint8_t> lzCompress(const std::uint8_t* data, std::size_t size)
{
    LzStreamWriter w;
    constexpr std::size_t none = ~std::size_t{0};
    std::vector<std::size_t> head(std::size_t{1} << kHashBits, none);
    std::vector<std::size_t> chain(size, none);
    // Last position of each byte pair, for matches of length 2.
    std::vector<std::size_t> pairAt(65536, none);

    auto insert = [&](std::size_t i) {
        if (i + 3 <= size) {
            std::uint32_t h = hash3(data + i);
            chain[i] = head[h];
            head[h] = i;
        }
        if (i + 2 <= size)
            pairAt[data[i] | data[i + 1] << 8] = i;
    };

    std::size_t i = 0;
    while (i < size) {
        std::size_t bestLength = 0;
        std::size_t bestDistance = 0;
        if (i + 3 <= size) {
            std::size_t limit = std::min(kMaxLength, size - i);
            std::size_t candidate = head[hash3(data + i)];
            for (int depth = 0; candidate != none && depth < kChainDepth; ++depth) {
                std::size_t distance = i - candidate;
                // A chain runs from the newest position to the oldest, so once one is out of reach
                // the rest are too.
                if (distance > kWindow)
                    break;
                // Compared against the input itself, so a match may run into
                // the bytes it produces (distance < length).
                std::size_t n = 0;
                while (n < limit && data[candidate + n] == data[i + n])
                    ++n;
                // Only a strictly longer match replaces the best, so the nearest of equals wins.
                if (n > bestLength) {
                    bestLength = n;
                    bestDistance = distance;
                    if (n == limit)
                        break;
                }
                candidate = chain[candidate];
            }
        }
        if (bestLength < 3 && i + 2 <= size) {
            std::size_t at = pairAt[data[i] | data[i + 1] << 8];
            if (at != none && i - at <= kMediumMaxDistance && i - at >= 1) {
                bestLength = 2;
                bestDistance = i - at;
            } else {
                // Clears a leftover of 1 or 2 from the hash search, so that the byte goes out as a
                // literal.
                bestLength = 0;
            }
        }
        if (bestLength >= 2) {
            w.match(static_cast<std::uint32_t>(bestDistance), static_cast<std::uint32_t>(bestLength));
            // Positions inside the match are entered too, so that later matches can begin there.
            for (std::size_t k = 0; k < bestLength; ++k)
                insert(i + k);
            i += bestLength;
        } else {
            w.literal(data[i]);
            insert(i);
            ++i;
        }
    }
    w.end();
    return w.bytes();
}

std::vector<std::uint8_t> lzLiteralsOnly(const std::vector<std::uint8_t>& data)
{
    LzStreamWriter w;
    for (std::uint8_t b : data)
        w.literal(b);
    w.end();
    return w.bytes();
}

std::vector<std::uint8_t> lzPairsOnly(const std::vector<std::uint8_t>& data)
{
    LzStreamWriter w;
    constexpr std::size_t none = ~std::size_t{0};
    std::vector<std::size_t> pairAt(65536, none);
    std::size_t seen = 0; // pairs starting before this position are in pairAt
    std::size_t i = 0;
    for (; i + 2 <= data.size(); i += 2) {
        // Catches up to i - 1, odd positions included, so the distance is at least 1. In "abab"
        // the second pair finds position 0 and becomes a match of distance 2.
        for (; seen < i; ++seen)
            pairAt[data[seen] | data[seen + 1] << 8] = seen;
        std::size_t at = pairAt[data[i] | data[i + 1] << 8];
        if (at != none && i - at <= kMediumMaxDistance) {
            w.match(static_cast<std::uint32_t>(i - at), 2);
        } else {
            w.literal(data[i]);
            w.literal(data[i + 1]);
        }
    }
    // An odd size leaves one byte without a partner.
    if (i < data.size())
        w.literal(data[i]);
    w.end();
    return w.bytes();
}

} // namespace velto::tools
