/*
 * Builds picture archives in memory with ZpgWriter, writes them to a temporary directory and
 * checks what loadZpgImage makes of them. picture() gives a well-formed entry of a chosen kind,
 * and loadOne() and loadAt() take an entry or a whole archive through a file. The loading tests
 * compare format, class, size, origin and pixel bytes with the entry that went in. The refusal
 * tests damage one thing in a good entry or file and expect a null image.
 */
#include "baselib/image/ZpgArchive.h"
#include "baselib/image/ImageBI.h"
#include "baselib/image/ImageBS.h"
#include "baselib/image/ImageBitmap.h"
#include "tests/baselib/image/ArchiveFixtures.h"
#include "tests/support/TempDir.h"
#include "tools/archives/LzEncoder.h"
#include "tools/archives/ZpgWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using velto::test::randomBlock;
using velto::test::spritePicture;
using velto::test::TempDir;
using velto::tools::ZpgPicture;
using velto::tools::ZpgWriter;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr int W = 6, H = 4;

// Types 1 and 5 are sprites, whose bytes come from the run-length encoders. The other types get
// plain rows of random bytes. indexed matters for one byte per pixel, where it tells a mask from a
// palette picture.
ZpgPicture picture(std::uint16_t type, std::uint16_t bpp, bool compressed, std::uint32_t indexed = 0)
{
    ZpgPicture p;
    p.type = type;
    p.bytesPerPixel = bpp;
    p.compressed = compressed;
    p.indexed = indexed;
    p.width = W;
    p.height = H;
    // The two values differ and one is negative, so swapped fields or a lost sign would show.
    p.originX = 7;
    p.originY = -3;
    // The prefix block is always skipped.
    p.prefix = {0xEE, 0xEE, 0xEE};
    if (type == 1 || type == 5) {
        Bytes bgra = spritePicture(W, H, type);
        p.pixels = type == 1 ? velto::tools::encodeSpriteRGB(W, H, bgra)
                             : velto::tools::encodeSpriteARGB(W, H, bgra);
    } else {
        // Two bytes of padding a row, so 6 * 3 + 2 = 20 for RGB. A loader that worked out the
        // pitch from the width would read the rows wrongly.
        p.pitch = static_cast<std::uint16_t>(W * bpp + 2);
        p.pixels = randomBlock(std::size_t{p.pitch} * H, type * 10 + bpp);
    }
    return p;
}

std::unique_ptr<zolib2::Image> loadAt(const ZpgWriter& w, int index)
{
    // Lives until the function returns, so the tests look at the image after this object is gone.
    TempDir dir;
    return zolib2::loadZpgImage(dir.write("a.zpg", w.build()).c_str(), index);
}

std::unique_ptr<zolib2::Image> loadOne(const ZpgPicture& p)
{
    ZpgWriter w;
    w.add(p);
    return loadAt(w, 0);
}

} // namespace

TEST(ZpgArchive, EveryEntryKind)
{
    struct Case {
        const char* name;
        ZpgPicture picture;
        int format;
        std::function<bool(const zolib2::Image&)> isClass;
    };
    auto isBS = [](const zolib2::Image& i) { return dynamic_cast<const zolib2::ImageBS*>(&i) != nullptr; };
    auto isBI = [](const zolib2::Image& i) { return dynamic_cast<const zolib2::ImageBI*>(&i) != nullptr; };
    auto any = [](const zolib2::Image&) { return true; };
    std::vector<Case> cases;
    // Each kind goes in both stored and compressed, and must come out with the same bytes.
    for (bool c : {false, true}) {
        cases.push_back({"RGB", picture(2, 3, c), 8, any});
        cases.push_back({"ARGB", picture(6, 4, c), 9, any});
        cases.push_back({"RGB sprite", picture(1, 3, c), 12, any});
        cases.push_back({"ARGB sprite", picture(5, 4, c), 13, any});
        // Same type and depth as the entry after it; the indexed value alone decides between
        // ImageBS and ImageBI.
        cases.push_back({"mask", picture(2, 1, c, 0), 0, isBS});
        cases.push_back({"indexed", picture(2, 1, c, 1), 0, isBI});
        // Only bit 1 tells how the data is stored.
        ZpgPicture otherBits = picture(2, 3, c);
        // 0xFD is 1111 1101 in binary, which is each bit of the byte except bit 1.
        otherBits.otherFlags = 0xFD;
        cases.push_back({"RGB with the other flag bits set", otherBits, 8, any});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.picture.compressed ? ", compressed" : ", stored"));
        auto image = loadOne(c.picture);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getFormat(), c.format);
        EXPECT_TRUE(c.isClass(*image));
        EXPECT_EQ(image->width, W);
        EXPECT_EQ(image->height, H);
        EXPECT_EQ(image->originX, 7);
        EXPECT_EQ(image->originY, -3);
        if (auto* b = dynamic_cast<zolib2::ImageBitmap*>(image.get())) {
            EXPECT_EQ(b->pitch, c.picture.pitch);
            EXPECT_EQ(b->bytesPerPixel, c.picture.bytesPerPixel);
        }
        // picture.pixels stays in its uncompressed form, so it serves for both ways of storing.
        // For sprites it holds the encoded runs: the loader keeps them as they are and does not
        // unpack them into a bitmap.
        EXPECT_EQ(Bytes(image->data, image->data + c.picture.pixels.size()), c.picture.pixels);
    }
}

TEST(ZpgArchive, IndexRules)
{
    ZpgWriter w;
    // The middle entry is compressed, so the entries differ in size. The x origins 50, 51 and 52
    // show which one was loaded.
    for (int i = 0; i < 3; ++i) {
        ZpgPicture p = picture(2, 3, i == 1);
        p.originX = 50 + i;
        w.add(p);
    }
    for (int i = 0; i < 3; ++i) {
        auto image = loadAt(w, i);
        ASSERT_TRUE(image) << i;
        EXPECT_EQ(image->originX, 50 + i);
    }
    EXPECT_FALSE(loadAt(w, 3));
    EXPECT_FALSE(loadAt(w, -1));
    ZpgWriter lying = w;
    // Index 5 is below the claimed count, so checking the index against the count is not enough to
    // refuse it.
    lying.count = 0x40000000; // a table far beyond the file
    EXPECT_FALSE(loadAt(lying, 5));
}

TEST(ZpgArchive, RefusesBrokenEntries)
{
    struct Case {
        const char* name;
        std::function<void(ZpgPicture&)> change;
    };
    // The good entry has 4 rows of 20 bytes, 80 in all. A fifth row would need 100, and a pitch of
    // 17 is less than the 18 bytes of pixels in a row. The prefix size 0xFFFFFFFF also covers sums
    // that would wrap round in 32 bits.
    const Case cases[] = {
        {"decoded size 0", [](ZpgPicture& p) { p.decodedSize = 0; }},
        {"unknown type", [](ZpgPicture& p) { p.type = 3; }},
        {"type 2 with 4 bytes per pixel", [](ZpgPicture& p) { p.bytesPerPixel = 4; }},
        {"stored size beyond the data", [](ZpgPicture& p) { p.decodedSize = p.pixels.size() + 1; }},
        {"data beyond the file", [](ZpgPicture& p) { p.dataSize = p.pixels.size() + 1; }},
        {"prefix beyond the file", [](ZpgPicture& p) { p.prefixSize = 0xFFFFFFFF; }},
        {"negative width", [](ZpgPicture& p) { p.width = -6; }},
        {"rows wider than the pitch", [](ZpgPicture& p) { p.pitch = W * 3 - 1; }},
        {"rows beyond the block", [](ZpgPicture& p) { p.height = H + 1; }},
        {"compressed, stream cut short",
         [](ZpgPicture& p) {
             p.compressed = true;
             Bytes stream = velto::tools::lzCompress(p.pixels);
             // The size to decode is unchanged, so the stream runs out before the picture is
             // complete.
             p.data = Bytes(stream.begin(), stream.end() - 2);
         }},
        {"compressed, match before the start",
         [](ZpgPicture& p) {
             p.compressed = true;
             p.data = Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0xFF};
         }},
        {"sprite row table beyond the block",
         [](ZpgPicture& p) {
             // Replaces the whole entry, because a row table is found in sprites and not in plain
             // pictures.
             p = picture(5, 4, false);
             // One row for each byte of the block. At four bytes of table a row, the table alone
             // would need four times the block.
             p.height = static_cast<int>(p.pixels.size());
         }},
    };
    // The unchanged entry has to load, otherwise the refusals below could have some other cause.
    ASSERT_TRUE(loadOne(picture(2, 3, false)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made afresh for each case so that changes do not add up.
        ZpgPicture p = picture(2, 3, false);
        c.change(p);
        EXPECT_FALSE(loadOne(p));
    }
}

TEST(ZpgArchive, RefusesUnreadableFiles)
{
    TempDir dir;
    ZpgWriter w;
    w.add(picture(6, 4, true));
    Bytes whole = w.build();
    EXPECT_FALSE(zolib2::loadZpgImage(dir.file("missing.zpg").c_str(), 0));
    Bytes wrongMagic = whole;
    // A single changed byte in the magic is enough for a refusal; the rest of the file stays good.
    wrongMagic[3] = '1';
    EXPECT_FALSE(zolib2::loadZpgImage(dir.write("m.zpg", wrongMagic).c_str(), 0));
    // The cuts go from an empty file to one that lacks just its last byte.
    for (std::size_t cut :
         {std::size_t{0}, std::size_t{7}, std::size_t{10}, std::size_t{30}, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(zolib2::loadZpgImage(dir.write("cut.zpg", part).c_str(), 0));
    }
    // The same limit without an archive around it: the entry decodes at its exact size and is
    // refused with one byte less.
    Bytes entry = ZpgWriter::entry(picture(2, 1, true));
    EXPECT_TRUE(zolib2::decodeZpgEntry(entry.data(), entry.size()));
    EXPECT_FALSE(zolib2::decodeZpgEntry(entry.data(), entry.size() - 1));
}
