/*
 * Tests the integer and string helpers, the default methods of InputStream, the growing byte array
 * and the scrambling filter pair, all in memory. The usual path is to write into a
 * ByteArrayOutputStream, compare its raw bytes, then open a MemoryInputStream over the same buffer
 * and read the values back. Much of the attention goes to input that ends early: what is returned,
 * what becomes of the target, and how far the source has moved. The filters carry a state that
 * steps with each byte, so their tests vary how the same data is cut into calls.
 */
#include "baselib/stream/StreamHelpers.h"
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/EasyDecryptStream.h"
#include "baselib/stream/EasyEncryptStream.h"
#include "baselib/stream/IOException.h"
#include "baselib/stream/MemoryInputStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace zolib2;

namespace {

// Copies the bytes, so the result stays valid after the stream is reset or closed. The braces hold
// two pointers and therefore select the range constructor, not a list of two elements.
std::vector<std::uint8_t> bytesOf(const ByteArrayOutputStream& out)
{
    return {out.data(), out.data() + out.size()};
}

// Goes through the byte-wise defaults of InputStream.
class ByteSource : public InputStream {
public:
    explicit ByteSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    // Bytes come back as 0 to 255, because uint8_t widens without a sign, so a data byte of 0xFF
    // cannot be taken for the -1 that marks the end.
    int readByte() override { return at_ < bytes_.size() ? bytes_[at_++] : -1; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

} // namespace

TEST(StreamHelpers, IntegersAreLittleEndian)
{
    ByteArrayOutputStream out;
    ASSERT_TRUE(writeInt32(out, 0x11223344));
    ASSERT_TRUE(writeInt16(out, 0xA1B2));
    EXPECT_EQ(bytesOf(out), (std::vector<std::uint8_t>{0x44, 0x33, 0x22, 0x11, 0xB2, 0xA1}));

    MemoryInputStream in(out.data(), out.size());
    std::uint32_t a = 0;
    std::uint16_t b = 0;
    EXPECT_TRUE(readInt32(in, &a));
    EXPECT_TRUE(readInt16(in, &b));
    EXPECT_EQ(a, 0x11223344u);
    EXPECT_EQ(b, 0xA1B2);
    // Six bytes were written and 4 + 2 have been read, so this read finds the stream empty and
    // must report failure.
    EXPECT_FALSE(readInt16(in, &b));
}

TEST(StreamHelpers, StringsRoundTripWithLengthPrefix)
{
    // The last text has a zero in the middle, which survives only if the length field, not a
    // terminator, decides where the string ends. The explicit 4 is needed for the same reason when
    // building it.
    for (std::string text : {std::string(), std::string("abc"), std::string("\x82\xA0\0x", 4)}) {
        ByteArrayOutputStream out;
        ASSERT_TRUE(writeString(out, text));
        ASSERT_EQ(out.size(), 4 + text.size());
        MemoryInputStream in(out.data(), out.size());
        // Starting from "junk" proves that reading an empty string really clears the target.
        std::string back = "junk";
        EXPECT_TRUE(readString(in, &back, MaxSavedStringLength));
        EXPECT_EQ(back, text);
    }
    ByteArrayOutputStream empty;
    writeString(empty, "");
    EXPECT_EQ(bytesOf(empty), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(StreamHelpers, ReadStringRefusesLengthsOverTheLimit)
{
    ByteArrayOutputStream out;
    writeString(out, "abcdef");
    MemoryInputStream in(out.data(), out.size());
    std::string text = "kept";
    EXPECT_FALSE(readString(in, &text, 5));
    // A refused length clears the target, unlike the truncated strings in the next test, which
    // leave it as it was. A caller that ignores the return value therefore sees different text in
    // the two cases.
    EXPECT_EQ(text, "");
    EXPECT_EQ(in.position(), 4u) << "only the length field is consumed";
}

TEST(StreamHelpers, ShortStringLeavesTargetUntouched)
{
    std::vector<std::uint8_t> cut = {5, 0, 0, 0, 'a', 'b'};
    MemoryInputStream in(cut.data(), cut.size());
    std::string text = "kept";
    EXPECT_FALSE(readString(in, &text, MaxSavedStringLength));
    EXPECT_EQ(text, "kept");

    std::vector<std::uint8_t> shortLength = {5, 0};
    MemoryInputStream in2(shortLength.data(), shortLength.size());
    EXPECT_FALSE(readString(in2, &text, MaxSavedStringLength));
    EXPECT_EQ(text, "kept");
}

TEST(StreamHelpers, CStrings)
{
    ByteArrayOutputStream out;
    ASSERT_TRUE(writeCString(out, "abc"));
    EXPECT_EQ(bytesOf(out), (std::vector<std::uint8_t>{0x61, 0x62, 0x63, 0x00}));

    MemoryInputStream whole(out.data(), out.size());
    std::string text;
    EXPECT_TRUE(readCString(whole, text));
    EXPECT_EQ(text, "abc");

    MemoryInputStream cut(out.data(), 2);
    // Unlike readString, a C string cut off before its 0 hands over what was read so far, along
    // with the false result.
    EXPECT_FALSE(readCString(cut, text));
    EXPECT_EQ(text, "ab");

    // A limit allows that many bytes before the 0 and reads no further past it.
    MemoryInputStream atLimit(out.data(), out.size());
    EXPECT_TRUE(readCString(atLimit, text, 3));
    EXPECT_EQ(text, "abc");
    MemoryInputStream overLimit(out.data(), out.size());
    EXPECT_FALSE(readCString(overLimit, text, 2));
    EXPECT_EQ(text, "");
    // With a limit of 2 the third byte is read to see whether it is the 0. It is 'c', so the call
    // fails with three bytes consumed and the text cleared.
    EXPECT_EQ(overLimit.position(), 3u);
}

TEST(InputStreamDefaults, ReadAndSkipStopAtTheEnd)
{
    ByteSource source({1, 2, 3, 4, 5});
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(source.read(buffer, 2), 2u);
    EXPECT_EQ(buffer[1], 2);
    // Of five bytes, 2 are read and 2 skipped, so the request for 8 delivers just the last one and
    // the final skip has nothing to move over.
    EXPECT_EQ(source.skip(2), 2u);
    EXPECT_EQ(source.read(buffer, 8), 1u);
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(source.skip(3), 0u);
}

TEST(ByteArrayOutputStream, GrowsWithSpareRoomAndGeometrically)
{
    ByteArrayOutputStream out;
    EXPECT_EQ(out.capacity(), 0u);
    std::vector<std::uint8_t> block(1024, 7);
    out.write(block.data(), 10);
    // The first block is the needed size plus 1024 spare: 10 + 1024 = 1034. The next write fills
    // it exactly, and the single byte after that doubles it to 2068.
    EXPECT_EQ(out.capacity(), 1034u);
    out.write(block.data(), 1024);
    EXPECT_EQ(out.capacity(), 1034u) << "fits without a new block";
    out.writeByte(9);
    // Doubling, not +1024: a long run of small writes stays linear.
    EXPECT_EQ(out.capacity(), 2068u);
    EXPECT_EQ(out.size(), 1035u);
    EXPECT_EQ(out.data()[1034], 9);

    // reset forgets the contents but keeps the block for reuse; close gives the block up, after
    // which data is null.
    out.reset();
    EXPECT_EQ(out.size(), 0u);
    EXPECT_EQ(out.capacity(), 2068u);
    out.close();
    EXPECT_EQ(out.capacity(), 0u);
    EXPECT_EQ(out.data(), nullptr);
}

TEST(ByteArrayOutputStream, SizeBeyond32BitsThrowsAndKeepsContents)
{
    ByteArrayOutputStream out;
    // Three bytes are stored, and 3 + 0xFFFFFFFF would wrap to 2 in 32 bits. Only one byte stands
    // behind the pointer, so the check has to come before any copying.
    writeCString(out, "ab");
    static const std::uint8_t dummy = 0;
    // The count alone would wrap the size: refused before any byte is read.
    EXPECT_THROW(out.write(&dummy, 0xFFFFFFFFu), IOException);
    EXPECT_EQ(out.size(), 3u);
    EXPECT_STREQ(reinterpret_cast<const char*>(out.data()), "ab");
}

TEST(EasyCrypt, ScrambledBytesReadBackWhateverTheSplit)
{
    // The fixed seed gives the same 5000 bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<std::uint8_t> plain(5000);
    for (auto& b : plain)
        b = static_cast<std::uint8_t>(random());

    for (std::uint8_t key : {1, 0x5A, 0xFF}) {
        ByteArrayOutputStream sink;
        {
            // The filter writes through a pointer to sink, which must outlive it. The writes cover
            // 3000 + 1 + 1999 = 5000 bytes, and the equal size checked below shows that no header
            // or padding is added.
            EasyEncryptStream encrypt(&sink, key);
            encrypt.write(plain.data(), 3000);
            encrypt.writeByte(plain[3000]);
            encrypt.write(plain.data() + 3001, 1999);
        }
        ASSERT_EQ(sink.size(), plain.size());
        EXPECT_NE(bytesOf(sink), plain);

        // Byte at a time.
        MemoryInputStream in1(sink.data(), sink.size());
        EasyDecryptStream decrypt1(&in1, key);
        std::vector<std::uint8_t> back;
        for (int b; (b = decrypt1.readByte()) >= 0;)
            back.push_back(static_cast<std::uint8_t>(b));
        EXPECT_EQ(back, plain) << "key " << int(key);

        // Reads of mixed sizes, across the filter's 1024-byte buffer.
        MemoryInputStream in2(sink.data(), sink.size());
        EasyDecryptStream decrypt2(&in2, key);
        std::vector<std::uint8_t> back2(plain.size());
        std::size_t at = 0;
        // The sizes add up to 5000, so the read after the loop starts exactly at the end and must
        // return 0.
        for (std::uint32_t n : {1u, 7u, 1024u, 1500u, 2000u, 468u}) {
            ASSERT_EQ(decrypt2.read(back2.data() + at, n), n);
            at += n;
        }
        EXPECT_EQ(decrypt2.read(back2.data(), 10), 0u);
        EXPECT_EQ(back2, plain);

        // Skipped bytes step the state too.
        MemoryInputStream in3(sink.data(), sink.size());
        EasyDecryptStream decrypt3(&in3, key);
        EXPECT_EQ(decrypt3.skip(100), 100u);
        EXPECT_EQ(decrypt3.readByte(), plain[100]);
    }
}

namespace {

// Hands out at most `limit` bytes per read, as a pipe or a socket may.
class TricklingSource : public InputStream {
public:
    TricklingSource(const std::uint8_t* data, std::size_t size, std::uint32_t limit)
        : in_(data, size), limit_(limit)
    {
    }
    std::uint32_t read(void* buffer, std::uint32_t count) override
    {
        // A request above limit_ is shortened even though more data is waiting, so a short count
        // from this source does not mean the end.
        return in_.read(buffer, std::min(count, limit_));
    }
    int readByte() override { return in_.readByte(); }

private:
    MemoryInputStream in_;
    std::uint32_t limit_;
};

} // namespace

TEST(EasyCrypt, ReadStopsAtTheFirstShortSourceRead)
{
    std::vector<std::uint8_t> plain(3000);
    for (std::size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<std::uint8_t>(i * 13);
    ByteArrayOutputStream sink;
    EasyEncryptStream(&sink, 0x21).write(plain.data(), static_cast<std::uint32_t>(plain.size()));

    struct Case {
        std::uint32_t limit;
        std::uint32_t firstRead; // what read(3000) returns
    };
    // Full 1024-byte chunks go on until the request is met; a short one ends the call.
    const Case cases[] = {{700, 700}, {1024, 3000}, {5000, 3000}, {1, 1}};
    // With a limit of 700 the first chunk comes back short and read returns 700. With 1024 the
    // chunks are 1024, 1024 and 952, which together meet the request. A limit of 5000 does not get
    // in the way, and a limit of 1 ends each call after one byte.
    for (const Case& c : cases) {
        TricklingSource source(sink.data(), sink.size(), c.limit);
        EasyDecryptStream decrypt(&source, 0x21);
        std::vector<std::uint8_t> back(plain.size());
        std::uint32_t got = decrypt.read(back.data(), 3000);
        EXPECT_EQ(got, c.firstRead) << c.limit;
        // Only the bytes delivered stepped the state: the rest still decodes.
        while (got < back.size()) {
            std::uint32_t n = decrypt.read(back.data() + got, static_cast<std::uint32_t>(back.size()) - got);
            // Stops the test if no progress is made; otherwise the loop would run forever.
            ASSERT_GT(n, 0u);
            got += n;
        }
        EXPECT_EQ(back, plain) << c.limit;
    }
}

TEST(EasyCrypt, DifferentKeysGiveDifferentBytes)
{
    std::vector<std::uint8_t> plain(64, 0);
    // Both streams get the same plain bytes, so a difference in the output can come only from the
    // key.
    ByteArrayOutputStream a, b;
    EasyEncryptStream(&a, 1).write(plain.data(), 64);
    EasyEncryptStream(&b, 2).write(plain.data(), 64);
    EXPECT_NE(bytesOf(a), bytesOf(b));
}
