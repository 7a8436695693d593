/*
 * Builds small picture archives in memory, writes them to temporary files and loads them back,
 * comparing format, size, origin and data bytes with what went in. The helpers give a valid bitmap
 * or sprite entry, and a test then changes one field or the payload before loading, so a wrong
 * result points at that change. A refused archive or entry shows up as a null image. Most tests go
 * through the loader by file name and index, while one also hands a bare entry from memory to the
 * entry decoder. The last test draws sprites onto a bitmap, to check that they still mean the
 * picture they were encoded from.
 */
#include "baselib/image/IarArchive.h"
#include "baselib/image/ImageBARGB.h"
#include "baselib/image/ImageBI.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/image/ImageBS.h"
#include "baselib/image/ImageCARGB.h"
#include "baselib/image/ImageCRGB.h"
#include "baselib/image/LzDecompress.h"
#include "tests/baselib/image/ArchiveFixtures.h"
#include "tests/support/TempDir.h"
#include "tools/archives/IarWriter.h"
#include "tools/archives/LzEncoder.h"
#include "tools/archives/SpriteEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using velto::test::randomBlock;
using velto::test::spritePicture;
using velto::test::TempDir;
using velto::tools::IarPicture;
using velto::tools::IarWriter;
using Bytes = std::vector<std::uint8_t>;

namespace {

// At 3 bytes per pixel a row has 15 pixel bytes and a pitch of 18, so the whole block is 54 bytes.
// The refusal cases below are measured against these sizes.
constexpr int W = 5, H = 3;

// The pixels are filled in unpacked even when compression is 1, so tests can compare a loaded
// block with them directly. bpp must fit the format in flags, because the pitch is derived from
// it.
IarPicture bitmap(std::uint16_t flags, int bpp, std::uint8_t compression)
{
    IarPicture p;
    p.flags = flags;
    p.compression = compression;
    p.width = W;
    p.height = H;
    p.pitch = W * bpp + 3; // padded rows, so the pitch is taken from the header
    p.originX = -4;
    p.originY = 9;
    p.pixels = randomBlock(static_cast<std::size_t>(p.pitch) * H, flags);
    return p;
}

// The pixels hold the encoded sprite block, not raw colours, and no pitch is set. Any flags other
// than 0x11C get the ARGB encoder, so callers must pass 0x11C or 0x13C for flags and encoding to
// agree.
IarPicture sprite(std::uint16_t flags, std::uint8_t compression)
{
    IarPicture p;
    p.flags = flags;
    p.compression = compression;
    p.width = 11;
    p.height = 4;
    p.originX = 3;
    p.originY = -2;
    Bytes bgra = spritePicture(p.width, p.height, flags);
    p.pixels = flags == 0x11C ? velto::tools::encodeSpriteRGB(p.width, p.height, bgra)
                              : velto::tools::encodeSpriteARGB(p.width, p.height, bgra);
    return p;
}

// Goes through a real file and asks for index 0, the single entry. The result is null when the
// loader refuses it, which the refusal tests rely on. The image outlives both the writer and the
// temporary directory object.
std::unique_ptr<zolib2::Image> loadOne(const IarPicture& p)
{
    TempDir dir;
    IarWriter w;
    w.add(p);
    return zolib2::loadIarImage(dir.write("one.iar", w.build()).c_str(), 0);
}

} // namespace

TEST(IarArchive, EveryEntryKind)
{
    // Masks and indexed pictures both report format 0, so the format number can't tell them apart
    // and isClass checks the dynamic type as well.
    struct Case {
        const char* name;
        IarPicture picture;
        int format;
        std::function<bool(const zolib2::Image&)> isClass;
    };
    auto isBS = [](const zolib2::Image& i) { return dynamic_cast<const zolib2::ImageBS*>(&i) != nullptr; };
    auto isBI = [](const zolib2::Image& i) { return dynamic_cast<const zolib2::ImageBI*>(&i) != nullptr; };
    auto any = [](const zolib2::Image&) { return true; };
    std::vector<Case> cases;
    // 0 stores the payload as it is and 1 compresses it; both must load to the same bytes.
    for (std::uint8_t c : {0, 1}) {
        cases.push_back({"ARGB", bitmap(0x3C, 4, c), 9, any});
        cases.push_back({"RGB", bitmap(0x1C, 3, c), 8, any});
        cases.push_back({"mask", bitmap(0x02, 1, c), 0, isBS});
        cases.push_back({"indexed", bitmap(0x01, 1, c), 0, isBI});
        cases.push_back({"RGB sprite", sprite(0x11C, c), 12, any});
        cases.push_back({"ARGB sprite", sprite(0x13C, c), 13, any});
        // Flag 0x200 skips the prefix block; the picture is still 0x3C.
        IarPicture prefixed = bitmap(0x23C, 4, c);
        // Seven bytes is no multiple of 4, so the picture starts at an odd distance from the
        // header. If the prefix were not skipped, the data would be shifted by those seven bytes.
        prefixed.prefix = {1, 2, 3, 4, 5, 6, 7};
        cases.push_back({"ARGB behind a skipped prefix", prefixed, 9, any});
        // Unused flag bits beyond 0x13F do not change the selection.
        cases.push_back({"RGB with other flag bits", bitmap(0x801C, 3, c), 8, any});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.picture.compression ? ", compressed" : ", stored"));
        auto image = loadOne(c.picture);
        // An assertion, because the checks below dereference the image.
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getFormat(), c.format);
        EXPECT_TRUE(c.isClass(*image));
        EXPECT_EQ(image->width, c.picture.width);
        EXPECT_EQ(image->height, c.picture.height);
        EXPECT_EQ(image->originX, c.picture.originX);
        EXPECT_EQ(image->originY, c.picture.originY);
        // The cast gives null for an image that is no ImageBitmap, and such an image has no pitch
        // or pixel size to compare.
        if (auto* b = dynamic_cast<zolib2::ImageBitmap*>(image.get())) {
            EXPECT_EQ(b->pitch, c.picture.pitch);
            EXPECT_EQ(b->bytesPerPixel, c.format == 9 ? 4 : c.format == 8 ? 3 : 1);
        }
        // The comparison covers the row padding too: for the RGB bitmap that is 3 rows of 18
        // bytes, not 3 times 15. For sprites it compares the encoded block, which must arrive
        // unchanged.
        EXPECT_EQ(Bytes(image->data, image->data + c.picture.pixels.size()), c.picture.pixels);
    }
}

// Without flag 0x200 the payload starts right behind the header: the prefix
// bytes are the first bytes of the picture.
TEST(IarArchive, UnskippedPrefixIsPartOfThePayload)
{
    IarPicture p = bitmap(0x1C, 3, 0);
    Bytes all = p.pixels;
    // The 54 bytes are split into 6 and 48. The flags lack 0x200, so the loader has to read both
    // parts as one run to get the picture back.
    p.prefix.assign(all.begin(), all.begin() + 6);
    p.data = Bytes(all.begin() + 6, all.end());
    auto image = loadOne(p);
    ASSERT_TRUE(image);
    EXPECT_EQ(Bytes(image->data, image->data + all.size()), all);
}

// A data size or decoded size of 0 is refused elsewhere in this suite, so these pictures have no
// columns but still carry a payload. Such an entry must load as an image of width 0 that keeps its
// height.
TEST(IarArchive, EmptyPictureWithData)
{
    for (std::uint8_t c : {0, 1}) {
        IarPicture bitmapPicture = bitmap(0x1C, 3, c);
        bitmapPicture.width = 0;
        // Sprites of width 0: a row table and rows without runs.
        IarPicture spriteRGB = sprite(0x11C, c);
        spriteRGB.width = 0;
        // The block must be encoded anew, since rows made for 11 pixels would be wider than the
        // picture and the entry would be refused.
        spriteRGB.pixels = velto::tools::encodeSpriteRGB(0, spriteRGB.height, {});
        IarPicture spriteARGB = sprite(0x13C, c);
        spriteARGB.width = 0;
        spriteARGB.pixels = velto::tools::encodeSpriteARGB(0, spriteARGB.height, {});
        for (const IarPicture& p : {bitmapPicture, spriteRGB, spriteARGB}) {
            SCOPED_TRACE(std::to_string(p.flags) + (c ? ", compressed" : ", stored"));
            auto image = loadOne(p);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->width, 0);
            EXPECT_EQ(image->height, p.height);
        }
    }
}

// A compressed entry that declares more bytes than its picture uses: only the
// picture's part of the stream is decoded, even when a match crosses its end
// or the stream breaks after it.
TEST(IarArchive, StreamLongerThanThePicture)
{
    // The tail is appended to the pixels before compression. cutFromStream then removes bytes from
    // the end of the packed stream, not from the tail itself.
    struct Case {
        const char* name;
        Bytes tail;
        std::size_t cutFromStream;
    };
    const Case cases[] = {
        {"one byte more", Bytes(1, 9), 0},
        {"random bytes more", randomBlock(700, 5), 0},
        {"broken after the picture", randomBlock(100, 6), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IarPicture p = bitmap(0x1C, 3, 1);
        Bytes all = p.pixels;
        all.insert(all.end(), c.tail.begin(), c.tail.end());
        Bytes stream = velto::tools::lzCompress(all);
        // A stream ends with the byte 0xFF of its end token, so a cut of 3 bytes always loses that
        // token. The picture's 54 bytes come long before the cut.
        p.data = Bytes(stream.begin(), stream.end() - static_cast<std::ptrdiff_t>(c.cutFromStream));
        // The header declares picture and tail together, 55, 754 or 154 bytes, while the rows need
        // no more than 54. That difference lets the loader stop early.
        p.decodedSize = static_cast<std::uint32_t>(all.size());
        auto image = loadOne(p);
        ASSERT_TRUE(image);
        EXPECT_EQ(Bytes(image->data, image->data + p.pixels.size()), p.pixels);
    }
    // One flat run: the overlapping matches of 272 bytes run across the
    // picture's end.
    IarPicture flat = bitmap(0x1C, 3, 1);
    // The block is 54 equal bytes but 2160 are packed and declared. A single match of up to 272
    // bytes can therefore start inside the picture and end well behind it.
    flat.pixels.assign(flat.pixels.size(), 7);
    flat.data = velto::tools::lzCompress(Bytes(flat.pixels.size() * 40, 7));
    flat.decodedSize = static_cast<std::uint32_t>(flat.pixels.size() * 40);
    auto image = loadOne(flat);
    ASSERT_TRUE(image);
    EXPECT_EQ(Bytes(image->data, image->data + flat.pixels.size()), flat.pixels);
}

// A stream that ends before the picture is full leaves the rest black, also
// when it ends a few literals after a short overlapping match far from the end
// of the block, which the decoder copies in whole blocks.
TEST(IarArchive, StreamShorterThanThePicture)
{
    IarPicture p = bitmap(0x1C, 3, 1);
    p.width = 200;
    p.height = 10;
    // Exactly 200 times 3, so the rows have no padding and the block is 6000 bytes, far more than
    // the roughly 1000 the stream yields.
    p.pitch = 600;
    p.pixels.assign(6000, 0);
    // Varying the number of literals after the match moves the stream's end one byte at a time, so
    // it falls at different places within a block copy.
    for (int tail = 0; tail <= 20; ++tail) {
        SCOPED_TRACE(tail);
        velto::tools::LzStreamWriter w;
        Bytes decoded = randomBlock(1000, 4);
        for (std::uint8_t b : decoded)
            w.literal(b);
        // Distance 3 and length 3: bytes 997 to 999 are written again at 1000 to 1002. The loop
        // below repeats that on the expected data.
        w.match(3, 3);
        for (int k = 0; k < 3; ++k)
            decoded.push_back(decoded[decoded.size() - 3]);
        for (std::uint8_t b : randomBlock(static_cast<std::size_t>(tail), 5)) {
            w.literal(b);
            decoded.push_back(b);
        }
        w.end();
        p.data = w.bytes();
        auto image = loadOne(p);
        ASSERT_TRUE(image);
        // Must be taken before the resize, which pads the expected data with zeros. It lies
        // between 1003 and 1023, so the window from 8 bytes before to 32 after stays inside the
        // block.
        std::size_t end = decoded.size();
        decoded.resize(p.pixels.size(), 0);
        // Around the stream's end, where the decoder works ahead; then all.
        EXPECT_EQ(Bytes(image->data + end - 8, image->data + end + 32),
                  Bytes(decoded.begin() + static_cast<std::ptrdiff_t>(end) - 8,
                        decoded.begin() + static_cast<std::ptrdiff_t>(end) + 32));
        EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), image->data));
    }
}

TEST(IarArchive, IndexAndHeaderRules)
{
    TempDir dir;
    IarWriter w;
    for (int i = 0; i < 3; ++i) {
        IarPicture p = bitmap(0x1C, 3, 0);
        // The origin serves as a label: picture i has originX 100 + i, so a loaded image tells
        // which entry the index led to.
        p.originX = 100 + i;
        w.add(p);
    }
    // Returns -1 for a refused load. No picture here has that origin, so the value can't be
    // mistaken for a loaded one.
    auto originOf = [&](const IarWriter& writer, int index) {
        auto image = zolib2::loadIarImage(dir.write("a.iar", writer.build()).c_str(), index);
        return image ? image->originX : -1;
    };
    // H = 12, B = 20: the table is at byte 32, Y names the last picture.
    EXPECT_EQ(originOf(w, 0), 100);
    EXPECT_EQ(originOf(w, 2), 102);
    EXPECT_EQ(originOf(w, 3), -1);
    EXPECT_EQ(originOf(w, -1), -1);

    struct Case {
        const char* name;
        std::function<void(IarWriter&)> change;
        int index;
        int origin;
    };
    // The cases for H below 12 and B below 20 keep the sum at 32 (11 + 21 and 13 + 19), so the
    // table is still where the header says and nothing but the lower limit can refuse them. The
    // case further out moves the table to 64 and must load.
    const Case cases[] = {
        {"table further out", [](IarWriter& a) { a.headerSize = 40, a.blockSize = 24; }, 1, 101},
        {"H below 12", [](IarWriter& a) { a.headerSize = 11, a.blockSize = 21; }, 0, -1},
        {"B below 20", [](IarWriter& a) { a.headerSize = 13, a.blockSize = 19; }, 0, -1},
        {"Y above X", [](IarWriter& a) { a.x = 1, a.y = 2; }, 0, -1},
        {"index above Y", [](IarWriter& a) { a.y = 1; }, 2, -1},
        {"wrong magic",
         [](IarWriter& a) {
             a.magic = {'i', 'a', 'r', 'x'};
         },
         0, -1},
        // Y = X = 3 still accepts index 3: its slot, past the X entries the
        // header counts, names a fourth picture.
        {"index Y at X",
         [](IarWriter& a) {
             IarPicture fourth = bitmap(0x1C, 3, 0);
             fourth.originX = 103;
             a.add(fourth);
             a.x = 3, a.y = 3;
         },
         3, 103},
        // H + B wraps to 32 in 32 bits, where the table really is.
        {"table beyond the file", [](IarWriter& a) { a.headerSize = 0xFFFFFFF0, a.blockSize = 0x30; }, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy for each case, so that one change doesn't carry over into the next.
        IarWriter changed = w;
        c.change(changed);
        EXPECT_EQ(originOf(changed, c.index), c.origin);
    }
}

TEST(IarArchive, RefusesBrokenEntries)
{
    struct Case {
        const char* name;
        std::function<void(IarPicture&)> change;
    };
    // The starting picture is a stored block of 54 bytes. A fourth row would need 3 * 18 + 15 = 69
    // bytes, and a pitch of 14 is one less than the 15 pixel bytes of a row, though the block
    // itself would be large enough.
    const Case cases[] = {
        {"negative width", [](IarPicture& p) { p.width = -1; }},
        {"negative height", [](IarPicture& p) { p.height = -1; }},
        {"decoded size 0", [](IarPicture& p) { p.decodedSize = 0; }},
        {"data size 0", [](IarPicture& p) { p.dataSize = 0; }},
        {"compression 2", [](IarPicture& p) { p.compression = 2; }},
        {"no format bits", [](IarPicture& p) { p.flags = 0x100; }},
        {"unknown format", [](IarPicture& p) { p.flags = 0x1D; }},
        {"stored size beyond the data", [](IarPicture& p) { p.decodedSize = p.pixels.size() + 1; }},
        {"data beyond the file", [](IarPicture& p) { p.dataSize = p.pixels.size() + 1; }},
        {"prefix beyond the file", [](IarPicture& p) { p.prefixSize = 0xFFFFFFF0; }},
        {"rows wider than the pitch", [](IarPicture& p) { p.pitch = W * 3 - 1; }},
        {"negative pitch", [](IarPicture& p) { p.pitch = -1; }},
        {"rows beyond the block", [](IarPicture& p) { p.height = H + 1; }},
        {"compressed, stream cut short",
         [](IarPicture& p) {
             p.compression = 1;
             Bytes stream = velto::tools::lzCompress(p.pixels);
             // This drops the end token's 0xFF. Unlike the streams that break behind the picture
             // and still load, this entry declares no bytes beyond the picture, so the incomplete
             // stream is refused.
             stream.pop_back();
             p.data = stream;
         }},
        {"compressed, more than a stream can yield",
         [](IarPicture& p) {
             p.compression = 1;
             // A complete stream that decodes to nothing. A stream that is merely short would load
             // with the rest black, so the refusal has to come from the declared size, one byte
             // above the largest yield of 3 input bytes.
             p.data = Bytes{0x00, 0x00, 0xFF};
             p.decodedSize = 3 * zolib2::kLzMaxExpansion + 1;
         }},
        {"compressed, match from before the start past the picture",
         [](IarPicture& p) {
             p.compression = 1;
             // Three 0 bits and a byte 0 form a short match of distance 1, before anything has
             // been written. Declaring twice the picture's size doesn't excuse it, because the
             // error comes before the picture is full.
             p.data = Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0xFF};
             p.decodedSize = p.pixels.size() * 2;
         }},
        {"sprite row offset outside the block",
         [](IarPicture& p) {
             p = sprite(0x11C, 0);
             // The block starts with the row table, so this byte is part of a row offset and sends
             // it far past the end of the block.
             p.pixels[3] = 0x7F;
         }},
        {"sprite row wider than the picture",
         [](IarPicture& p) {
             p = sprite(0x13C, 1);
             // The rows were encoded for 11 pixels. The entry is compressed, so the row check has
             // to work on the decoded block.
             p.width = 7;
         }},
    };
    // The unchanged picture must load, or the refusals below would prove nothing about the
    // changes.
    ASSERT_TRUE(loadOne(bitmap(0x1C, 3, 0)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IarPicture p = bitmap(0x1C, 3, 0);
        c.change(p);
        EXPECT_FALSE(loadOne(p));
    }
}

TEST(IarArchive, RefusesUnreadableFiles)
{
    TempDir dir;
    IarWriter w;
    w.add(bitmap(0x1C, 3, 1));
    Bytes whole = w.build();
    EXPECT_FALSE(zolib2::loadIarImage(dir.file("missing.iar").c_str(), 0));
    // The path of a directory, which exists but can't be read as a file.
    EXPECT_FALSE(zolib2::loadIarImage(dir.path().c_str(), 0));
    // The cuts leave an empty file, one byte less than the 12 byte header, one byte less than the
    // table's start at 32, two points shortly behind that start, and a file without its last byte.
    for (std::size_t cut : {std::size_t{0}, std::size_t{11}, std::size_t{31}, std::size_t{35},
                            std::size_t{40}, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(zolib2::loadIarImage(dir.write("cut.iar", part).c_str(), 0));
    }
    // The same checks on an entry without an archive around it. The size passed in is the limit:
    // the complete entry decodes, and one byte less is refused.
    Bytes entry = IarWriter::entry(bitmap(0x1C, 3, 0));
    EXPECT_TRUE(zolib2::decodeIarEntry(entry.data(), entry.size()));
    EXPECT_FALSE(zolib2::decodeIarEntry(entry.data(), entry.size() - 1));
    EXPECT_FALSE(zolib2::decodeIarEntry(entry.data(), 47));
}

// A sprite loaded from an archive draws as the picture it was encoded from.
TEST(IarArchive, SpritesDrawAsEncoded)
{
    for (std::uint16_t flags : {0x11C, 0x13C}) {
        SCOPED_TRACE(flags);
        IarPicture p = sprite(flags, 1);
        // Built with the same arguments as inside sprite(), so it is the picture that was encoded.
        Bytes bgra = spritePicture(p.width, p.height, flags);
        auto image = loadOne(p);
        ASSERT_TRUE(image);
        auto target = zolib2::ImageBRGB::create(p.width, p.height);
        // Drawing at the sprite's own origin cancels the hotspot, so its top left pixel lands at
        // (0, 0) of the target.
        target->blitAll(*image, p.originX, p.originY);
        for (int i = 0; i < p.width * p.height; ++i) {
            const std::uint8_t* s = &bgra[4 * i];
            for (int k = 0; k < 3; ++k) {
                // The target starts black, so alpha 0 leaves 0. An RGB sprite draws any other
                // pixel at full colour; an ARGB sprite scales it, so colour 200 at alpha 128 gives
                // 200 * 128 >> 8 = 100.
                int expected = s[3] == 0 ? 0 : flags == 0x11C || s[3] == 255 ? s[k] : (s[k] * s[3]) >> 8;
                ASSERT_EQ(target->data[3 * i + k], expected) << "pixel " << i;
            }
        }
    }
}
