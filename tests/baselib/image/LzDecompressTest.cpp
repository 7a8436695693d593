#include "baselib/image/LzDecompress.h"
#include "tools/archives/LzEncoder.h"
#include "tools/archives/LzPlainDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using velto::tools::lzCompress;
using velto::tools::LzStreamWriter;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct Decoded {
    bool ok;
    Bytes out;
    std::uint32_t written;
    std::uint32_t consumed;
};

Decoded decode(const Bytes& in, std::uint32_t capacity)
{
    Decoded d{false, Bytes(capacity), 0, 0};
    d.ok = zolib2::lzDecompress(in.data(), static_cast<std::uint32_t>(in.size()), d.out.data(), capacity,
                                &d.written, &d.consumed);
    d.out.resize(d.written);
    return d;
}

Bytes randomBytes(std::size_t n, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& v : b)
        v = static_cast<std::uint8_t>(rng());
    return b;
}

} // namespace

// Streams spelled out byte by byte, with the control words worked out by hand.
TEST(LzDecompress, HandWrittenStreams)
{
    struct Case {
        const char* name;
        Bytes stream;
        Bytes expected;
    };
    Bytes sixteen(16);
    for (int i = 0; i < 16; ++i)
        sixteen[i] = static_cast<std::uint8_t>('a' + i);
    Bytes fullWord = {0xFF, 0xFF};
    fullWord.insert(fullWord.end(), sixteen.begin(), sixteen.end());
    fullWord.insert(fullWord.end(), {0x00, 0x00, 0xFF});
    // 14 literals, then the end token's three 0 bits split over two words.
    Bytes splitEnd = {0xFF, 0x3F};
    splitEnd.insert(splitEnd.end(), sixteen.begin(), sixteen.begin() + 14);
    splitEnd.insert(splitEnd.end(), {0x00, 0x00, 0xFF});

    const Case cases[] = {
        // Word 0x0001: literal, then end bits 0 0 0 from the same word.
        {"one literal", {0x01, 0x00, 0x41, 0xFF}, {0x41}},
        // Word 0x0007: three literals, end.
        {"literal run", {0x07, 0x00, 'a', 'b', 'c', 0xFF}, {'a', 'b', 'c'}},
        // Literal X; short match distance 1; long match distance 1 length 10
        // (length code 000000 001, whose last bit comes from a second word
        // fetched after the distance byte); end.
        {"overlapping matches", {0xA1, 0x00, 'X', 0x00, 0x00, 0x01, 0x00, 0xFF}, Bytes(13, 'X')},
        // Literal Z; long match distance 1, code 000001 and byte 255: 272.
        {"longest match", {0x15, 0x04, 'Z', 0x00, 0xFF, 0xFF}, Bytes(273, 'Z')},
        {"sixteen literals fill a word", fullWord, sixteen},
        {"end token spans two words", splitEnd, Bytes(sixteen.begin(), sixteen.begin() + 14)},
        {"empty picture", {0x00, 0x00, 0xFF}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d = decode(c.stream, 1000);
        EXPECT_TRUE(d.ok);
        EXPECT_EQ(d.out, c.expected);
        EXPECT_EQ(d.consumed, c.stream.size());
    }
}

// Each distance base and length code, its bits spelled out by hand behind a
// random history of literals, checked against a plain copy.
TEST(LzDecompress, EveryTokenForm)
{
    struct Case {
        const char* bits; // the token's control bits; '|' marks where its byte goes
        int byte;
        const char* tail; // bits and a second byte ('#') after the byte
        std::uint32_t distance;
        std::uint32_t length;
    };
    const Case cases[] = {
        {"000|", 0x04, "", 5, 2},
        {"001101|", 0x02, "", 256 + 0x502, 2},
        {"001000|", 0x00, "", 256, 2},
        {"001111|", 0xFF, "", 2303, 2},
        {"0111|", 0x05, "1", 1 + 0x105, 3},
        {"01001|", 0x10, "01", 513 + 0x10, 4},
        {"0110011|", 0x00, "001", 1025 + 0x300, 5},
        {"010001011|", 0xFF, "0001", 2049 + 0x3FF, 6},
        {"0100000000|", 0x00, "000010", 4097, 7},
        {"0110000101|", 0x01, "000010", 4097 + 0xB01, 7},
        {"0110010101|", 0xFF, "000011", 8192, 8},
        {"0101|", 0x00, "000000111", 1, 16},
        {"0101|", 0x02, "000001#", 3, 17},
    };
    const Bytes history = randomBytes(8200, 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        LzStreamWriter w;
        for (auto b : history)
            w.literal(b);
        for (const char* p = c.bits; *p != '|'; ++p)
            w.bit(*p - '0');
        w.byte(static_cast<std::uint8_t>(c.byte));
        for (const char* p = c.tail; *p; ++p) {
            if (*p == '#')
                w.byte(0);
            else
                w.bit(*p - '0');
        }
        w.end();
        Bytes expected = history;
        for (std::uint32_t k = 0; k < c.length; ++k)
            expected.push_back(expected[expected.size() - c.distance]);
        Decoded d = decode(w.bytes(), 9000);
        EXPECT_TRUE(d.ok);
        EXPECT_EQ(d.out, expected);
    }
}

TEST(LzDecompress, RefusesBrokenStreams)
{
    struct Case {
        const char* name;
        Bytes stream;
        std::uint32_t capacity;
        std::uint32_t written;
    };
    const Case cases[] = {
        {"empty input", {}, 10, 0},
        {"half a control word", {0x01}, 10, 0},
        {"literal without its byte", {0x01, 0x00}, 10, 0},
        {"no end token", {0x01, 0x00, 0x41}, 10, 1},
        {"word needed at the end",
         {0xFF, 0xFF, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         20,
         16},
        {"match before the start", {0x00, 0x00, 0x00}, 10, 0},
        {"distance beyond what was written", {0x01, 0x00, 'X', 0x01}, 10, 1},
        {"literal past the capacity", {0x01, 0x00, 0x41, 0xFF}, 0, 0},
        {"match past the capacity", {0xA1, 0x00, 'X', 0x00, 0x00, 0x01, 0x00, 0xFF}, 12, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d = decode(c.stream, c.capacity);
        EXPECT_FALSE(d.ok);
        EXPECT_EQ(d.written, c.written);
        EXPECT_LE(d.consumed, c.stream.size());
    }
    // The same overlapping stream fits exactly into 13 bytes.
    EXPECT_TRUE(decode({0xA1, 0x00, 'X', 0x00, 0x00, 0x01, 0x00, 0xFF}, 13).ok);
}

namespace {

// 24-bit pixels the way pictures look: gradients, flat areas, a noisy patch
// and a repeated pattern.
Bytes pictureLike(int width, int height)
{
    std::mt19937 rng(3);
    Bytes b;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Banded gradients, as drawn backgrounds have them.
            std::uint8_t r = static_cast<std::uint8_t>(x * 16 / width * 16);
            std::uint8_t g = static_cast<std::uint8_t>(y * 255 / height);
            std::uint8_t bl = 40;
            if (x > width / 2 && y > height / 2) {
                r = g = bl = 200;
            } else if (x < width / 4 && y < height / 4) {
                r = static_cast<std::uint8_t>(r + rng() % 8);
            } else if ((x / 8 + y / 8) % 2) {
                bl = 90;
            }
            b.insert(b.end(), {bl, g, r});
        }
    }
    return b;
}

} // namespace

TEST(LzCompress, RoundTrips)
{
    struct Case {
        const char* name;
        Bytes data;
    };
    Bytes repeated;
    for (int i = 0; i < 3000; ++i)
        repeated.push_back(static_cast<std::uint8_t>("abcabd"[i % 6]));
    const Case cases[] = {
        {"empty", {}},
        {"one byte", {7}},
        {"two equal bytes", {7, 7}},
        {"random", randomBytes(20000, 1)},
        {"random with far repeats",
         [] {
             // 500 bytes repeated from 8000 back: long matches of the
             // farthest distance range.
             Bytes b = randomBytes(9000, 2);
             Bytes tail(b.begin() + 1000, b.begin() + 1500);
             b.insert(b.end(), tail.begin(), tail.end());
             return b;
         }()},
        {"pattern", repeated},
        {"picture", pictureLike(160, 120)},
        {"flat", Bytes(100000, 0x55)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes packed = lzCompress(c.data);
        Decoded d = decode(packed, static_cast<std::uint32_t>(c.data.size()));
        EXPECT_TRUE(d.ok);
        EXPECT_EQ(d.out, c.data);
        EXPECT_EQ(d.consumed, packed.size());
        if (!c.data.empty()) {
            EXPECT_FALSE(decode(packed, static_cast<std::uint32_t>(c.data.size() - 1)).ok);
        }
        EXPECT_LE(c.data.size(), packed.size() * zolib2::kLzMaxExpansion);
    }
    // Runs shrink to a few tokens only through matches that overlap
    // themselves (distance 1, length up to 272).
    EXPECT_LT(lzCompress(Bytes(100000, 0x55)).size(), 100000u / 80);
    EXPECT_LT(lzCompress(cases[4].data).size(), lzCompress(randomBytes(9000, 2)).size() + 20);
    EXPECT_LT(lzCompress(pictureLike(160, 120)).size(), 160u * 120 * 3 / 2);
}

namespace {

// The fast decoder against the plain one (one control bit at a time) on the
// same stream, each into a buffer of exactly `capacity` bytes, so the
// sanitizers see any step outside it; the input is the exact vector too.
void expectSameAsPlain(const Bytes& stream, std::uint32_t capacity)
{
    auto size = static_cast<std::uint32_t>(stream.size());
    Bytes fast(capacity), reference(capacity);
    std::uint32_t fastWritten = 0, fastRead = 0, plainWritten = 0, plainRead = 0;
    bool fastOk = zolib2::lzDecompress(stream.data(), size, fast.data(), capacity, &fastWritten, &fastRead);
    bool plainOk = velto::tools::lzDecompressPlain(stream.data(), size, reference.data(), capacity,
                                                   &plainWritten, &plainRead);
    ASSERT_EQ(fastOk, plainOk);
    ASSERT_EQ(fastWritten, plainWritten);
    ASSERT_EQ(fastRead, plainRead);
    ASSERT_TRUE(std::equal(fast.begin(), fast.begin() + fastWritten, reference.begin()));
}

// Tokens of every form in random order: literals alone and in runs, and
// matches of every distance range and length code. Distances stay within what
// was written, except one match in `tooFarOneIn` (0: none) which may reach
// past it.
Bytes randomTokens(std::uint32_t seed, std::size_t tokens, std::uint32_t tooFarOneIn, std::size_t* decoded)
{
    std::mt19937 rng(seed);
    LzStreamWriter w;
    std::size_t written = 0;
    auto pick = [&](std::uint32_t low, std::uint32_t high) {
        return low + static_cast<std::uint32_t>(rng() % (high - low + 1));
    };
    for (std::size_t t = 0; t < tokens; ++t) {
        std::uint32_t kind = rng() % 8;
        if (kind <= 1 || written == 0) {
            for (std::uint32_t n = kind == 0 ? 1 : pick(2, 20); n; --n, ++written)
                w.literal(static_cast<std::uint8_t>(rng()));
            continue;
        }
        // Short and medium matches, then the five ranges of long ones.
        static constexpr std::uint32_t ranges[][2] = {{1, 255},     {256, 2303},  {1, 512},    {513, 1024},
                                                      {1025, 2048}, {2049, 4096}, {4097, 8192}};
        const auto& range = ranges[rng() % 7];
        bool tooFar = tooFarOneIn && rng() % tooFarOneIn == 0;
        std::uint32_t high =
            tooFar ? range[1]
                   : std::min(range[1], static_cast<std::uint32_t>(std::min<std::size_t>(written, 8192)));
        if (high < range[0])
            continue;
        std::uint32_t distance = pick(range[0], high);
        std::uint32_t length = 2;
        if (range[0] == 1 && range[1] == 255) {
            w.shortMatch(distance);
        } else if (range[0] == 256) {
            w.mediumMatch(distance);
        } else {
            // Every length code: 3..6, 7..8, 9..16, 17..272.
            static constexpr std::uint32_t lengths[][2] = {{3, 6}, {7, 8}, {9, 16}, {17, 272}};
            const auto& l = lengths[rng() % 4];
            length = pick(l[0], l[1]);
            w.longMatch(distance, length);
        }
        written += length;
    }
    w.end();
    *decoded = written;
    return w.bytes();
}

} // namespace

// Streams from the compressor, the costliest forms and tokens of every form,
// at their exact capacity and with too little or more room.
TEST(LzDecompress, AgreesWithThePlainDecoder)
{
    Bytes periods;
    for (int period = 1; period <= 40; ++period) {
        Bytes unit = randomBytes(static_cast<std::size_t>(period), static_cast<std::uint32_t>(period));
        for (int i = 0; i < 300; ++i)
            periods.push_back(unit[static_cast<std::size_t>(i % period)]);
    }
    const Bytes picture = pictureLike(160, 120);
    std::size_t tokensSize = 0;
    const Bytes tokens = randomTokens(1, 10000, 0, &tokensSize);
    struct Case {
        const char* name;
        Bytes stream;
        std::size_t decoded;
    };
    const Case cases[] = {
        {"compressed picture", lzCompress(picture), picture.size()},
        {"compressed periods", lzCompress(periods), periods.size()},
        {"compressed random", lzCompress(randomBytes(30000, 4)), 30000},
        {"flat", lzCompress(Bytes(50000, 9)), 50000},
        {"all literals", velto::tools::lzLiteralsOnly(picture), picture.size()},
        {"all pairs", velto::tools::lzPairsOnly(picture), picture.size()},
        {"every token form", tokens, tokensSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = static_cast<std::uint32_t>(c.decoded);
        // Exact, a little and much room to spare, and the output ending inside
        // the stream: late, halfway, and just past the longest distance.
        for (std::uint32_t capacity :
             {decoded, decoded + 1, decoded + 300, decoded - 1, decoded / 2, 8300u}) {
            SCOPED_TRACE("capacity " + std::to_string(capacity));
            expectSameAsPlain(c.stream, capacity);
        }
    }
}

// Broken streams: cut anywhere, with bytes changed, and with matches
// reaching before the output, refused at the same token with the same counts.
TEST(LzDecompress, RefusesLikeThePlainDecoder)
{
    std::size_t decoded = 0;
    const Bytes stream = randomTokens(2, 1000, 0, &decoded);
    auto capacity = static_cast<std::uint32_t>(decoded);
    // Every cut near either end, and a spread between.
    for (std::size_t cut = 0; cut < stream.size(); cut += cut < 64 || cut + 64 > stream.size() ? 1 : 37) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        expectSameAsPlain(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut)), capacity);
    }
    std::mt19937 rng(3);
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE("changed bytes, trial " + std::to_string(trial));
        Bytes changed = stream;
        for (int n = 0; n < 3; ++n)
            changed[rng() % changed.size()] = static_cast<std::uint8_t>(rng());
        expectSameAsPlain(changed, capacity);
    }
    // Matches reaching too far soon after the start, and later.
    for (std::uint32_t seed = 10; seed < 50; ++seed) {
        SCOPED_TRACE("reaching too far, seed " + std::to_string(seed));
        std::size_t size = 0;
        Bytes far = randomTokens(seed, 2000, seed % 2 ? 100 : 3, &size);
        expectSameAsPlain(far, static_cast<std::uint32_t>(size));
    }
}
