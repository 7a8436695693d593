// Construction, hotspot, clip rectangle, clone and pixel access of the pixel formats.
#include "baselib/image/ImageBARGB.h"
#include "baselib/image/ImageBI.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/image/ImageBS.h"
#include "baselib/image/ImageCARGB.h"
#include "baselib/image/ImageCRGB.h"
#include "baselib/image/Processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

using namespace zolib2;

namespace {

// Fills the pixel bytes of each row, alpha included, and leaves any row padding alone. A fixed
// seed gives the same picture on every run.
void randomise(ImageBitmap& image, unsigned seed)
{
    std::mt19937 random(seed);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width * image.bytesPerPixel; ++x)
            image.row(y)[x] = std::uint8_t(random());
}

} // namespace

TEST(ImageTest, FactoriesGiveFormatPitchAndZeroPixels)
{
    struct Case {
        std::unique_ptr<ImageBitmap> image;
        int format, pitch, bytesPerPixel;
    };
    // Colour rows are packed, 5 * 3 = 15 and 5 * 4 = 20, while mask rows of 5 and of 8 pixels both
    // take 8 bytes.
    Case cases[] = {{ImageBRGB::create(5, 1), 8, 15, 3},
                    {ImageBARGB::create(5, 1), 9, 20, 4},
                    {ImageBS::create(5, 1), 0, 8, 1},
                    {ImageBS::create(8, 2), 0, 8, 1}};
    for (auto& c : cases) {
        EXPECT_EQ(c.image->getFormat(), c.format);
        EXPECT_EQ(c.image->pitch, c.pitch);
        EXPECT_EQ(c.image->bytesPerPixel, c.bytesPerPixel);
        EXPECT_EQ(c.image->originX, 0);
        EXPECT_EQ(c.image->clipWidth, c.image->width);
        EXPECT_EQ(c.image->clipHeight, c.image->height);
        // Runs to the pitch rather than the width, so the padding of the mask rows must be zero as
        // well.
        for (int y = 0; y < c.image->height; ++y)
            for (int x = 0; x < c.image->pitch; ++x)
                EXPECT_EQ(c.image->row(y)[x], 0);
    }
    std::uint8_t memory[16] = {};
    // The image works on the test's own array, which is declared first and so outlives it.
    ImageBI indexed(nullptr, memory, 4, 4, 0, 0, 4);
    EXPECT_EQ(indexed.getFormat(), 0);
    EXPECT_EQ(indexed.clone(), nullptr);
}

// A block fits when the pitch holds a full row and the size reaches the end of the last row's
// pixels; padding behind that row isn't needed. With 2 x 2 pixels and pitch 8 that is 8 + 6 = 14
// bytes, so 14 passes and 13 fails.
TEST(ImageTest, BitmapBlocksAreCheckedBeforeUse)
{
    struct Case {
        std::size_t size;
        int width, height, pitch;
        bool fits;
    } cases[] = {
        {12, 2, 2, 6, true},  {11, 2, 2, 6, false}, {14, 2, 2, 8, true},   {13, 2, 2, 8, false},
        {12, 2, 2, 5, false}, {0, 0, 0, 0, true},   {16, 2, -1, 6, false}, {16, 2, 2, -6, false},
    };
    for (const auto& c : cases) {
        // The real block is 16 bytes in each case; the size in the table is just what the factory
        // is told.
        auto block = std::make_unique<std::uint8_t[]>(16);
        // Taken before the call, because the order in which arguments are evaluated is open and
        // the moved pointer could already be empty.
        std::uint8_t* data = block.get();
        auto image = ImageBRGB::fromBlock(std::move(block), data, c.size, c.width, c.height, 0, 0, c.pitch);
        EXPECT_EQ(image != nullptr, c.fits) << c.size << " " << c.width << "x" << c.height << " " << c.pitch;
    }
    // A row needs 4 * 3 = 12 bytes and the pitch is 11. The constructor has no null to return, so
    // it throws.
    EXPECT_THROW(ImageBRGB(nullptr, nullptr, 4, 2, 0, 0, 11), std::invalid_argument);
}

TEST(ImageTest, PixelAccessUsesOriginBoundsAndClip)
{
    auto rgb = ImageBRGB::create(4, 3);
    auto argb = ImageBARGB::create(4, 3);
    for (Image* image : {static_cast<Image*>(rgb.get()), static_cast<Image*>(argb.get())}) {
        // Coordinates count from the origin: the stored position is the given one plus (1, 1), so
        // (-1, -1) is the first pixel.
        image->setOrigin(1, 1);
        image->setPixel(-1, -1, 0x123456);
        EXPECT_EQ(image->getPixel(-1, -1), 0x123456u);
        // The clip covers stored columns 1 to 3 and rows 0 to 2. It limits writing but not
        // reading, as the checks below show.
        image->setClip(1, 0, 3, 3);
        image->setPixel(-1, 0, 0xABCDEF); // stored (0, 1): outside the clip
        EXPECT_EQ(image->getPixel(-1, 0), 0u);
        image->setPixel(0, 0, 0xABCDEF);
        EXPECT_EQ(image->getPixel(0, 0), 0xABCDEFu);
        EXPECT_EQ(image->getPixel(-1, -1), 0x123456u) << "inside the image, outside the clip";
        // These three reads map to stored column -1, column 4 and row 3, each just outside the 4 x
        // 3 image, and give 0.
        EXPECT_EQ(image->getPixel(-2, 0), 0u);
        EXPECT_EQ(image->getPixel(3, 0), 0u);
        EXPECT_EQ(image->getPixel(0, 2), 0u);
    }
    // Bytes are stored blue, green, red, so 0x123456 begins with 0x56 and has 0x12 at offset 2.
    EXPECT_EQ(rgb->data[0], 0x56);
    EXPECT_EQ(rgb->data[2], 0x12);
    // Stored pixel (1, 1) has index 1 * 4 + 1 = 5, and alpha is the fourth of its bytes. That is
    // the pixel (0, 0) addresses with this origin.
    argb->data[4 * 5 + 3] = 77;
    argb->setPixel(0, 0, 0x010203);
    EXPECT_EQ(argb->getAlpha(0, 0), 77) << "setPixel keeps the alpha";
    EXPECT_EQ(argb->getAlpha(3, 0), 0);
    // A format without alpha reports 255 inside the image and 0 outside. (2, 1) is the last stored
    // pixel, (3, 2), and (2, 2) is one row below it.
    EXPECT_EQ(rgb->getAlpha(0, 0), 255);
    EXPECT_EQ(rgb->getAlpha(-2, 0), 0);
    EXPECT_EQ(rgb->getAlpha(2, 1), 255);
    EXPECT_EQ(rgb->getAlpha(2, 2), 0);
}

TEST(ImageTest, CloneKeepsPixelsAlphaOriginAndClip)
{
    auto argb = ImageBARGB::create(9, 11);
    randomise(*argb, 1);
    argb->setOrigin(5, 7);
    argb->setClip(1, 2, 3, 4);
    auto copied = argb->clone();
    ASSERT_NE(copied, nullptr);
    // A cast to a reference throws if the clone has another class, which fails the test.
    auto& c = dynamic_cast<ImageBARGB&>(*copied);
    EXPECT_EQ(c.originX, 5);
    EXPECT_EQ(c.originY, 7);
    EXPECT_EQ(c.clipX, 1);
    EXPECT_EQ(c.clipY, 2);
    EXPECT_EQ(c.clipWidth, 3);
    EXPECT_EQ(c.clipHeight, 4);
    // Rows of 9 * 4 bytes have no padding, so one comparison over 11 rows covers each pixel with
    // its alpha.
    EXPECT_EQ(std::memcmp(c.data, argb->data, 9 * 4 * 11), 0);

    auto rgb = ImageBRGB::create(6, 5);
    randomise(*rgb, 2);
    rgb->setOrigin(-3, 2);
    auto rgbCopy = rgb->clone();
    EXPECT_EQ(rgbCopy->getFormat(), ImageBRGB::Format);
    EXPECT_EQ(std::memcmp(rgbCopy->data, rgb->data, 6 * 3 * 5), 0);
    EXPECT_EQ(rgbCopy->originX, -3);
    EXPECT_EQ(ImageBS::create(4, 4)->clone(), nullptr);
}

TEST(ImageTest, ProcessorRecordComesFromIdentification)
{
    const ProcessorInfo& info = processorInfo();
    EXPECT_EQ(info.vendor[12], '\0');
#if defined(__x86_64__)
    EXPECT_EQ(info.hasCpuid, 1);
    EXPECT_GE(info.family, 4);
    EXPECT_NE(info.features & ProcessorFeatureMmx, 0u) << "every x86-64 processor has MMX";
    EXPECT_TRUE(isMmxEnabled());
    EXPECT_GT(std::strlen(info.vendor), 0u);
#endif

    // The kernel's own reading of the first processor is the reference.
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::map<std::string, std::string> fields;
    // A blank line ends the first processor's fields. If the file can't be opened, the loop
    // doesn't run and the map stays empty, which leads to the skip below.
    for (std::string line; std::getline(cpuinfo, line) && !line.empty();) {
        std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // Names are padded with tabs before the colon, so the padding is cut off to make keys such
        // as "cpu family" match.
        std::size_t end = line.find_last_not_of(" \t", colon - 1);
        // The value starts after the colon and one space. A field without a value may end at the
        // colon, where substr would throw for a start beyond the line.
        fields[line.substr(0, end + 1)] = colon + 2 <= line.size() ? line.substr(colon + 2) : "";
    }
    if (!fields.count("vendor_id") || !fields.count("cpu family"))
        GTEST_SKIP() << "no x86 /proc/cpuinfo to compare with";
    EXPECT_EQ(std::string(info.vendor), fields["vendor_id"]);
    const int family = std::stoi(fields["cpu family"]);
    // The kernel adds the extended family to a base of 15, so a reported 25 corresponds to 15 in
    // this record.
    EXPECT_EQ(info.family, std::max(4, std::min(family, 15))) << "the base family field, at least 4";
    const std::uint32_t baseFamily = (info.signature >> 8) & 0xF;
    int model = int((info.signature >> 4) & 0xF);
    // For these families the extended model supplies the upper four bits. Signature 0x906EA has
    // family 6, model 0xE and extended model 9, giving 0x9E = 158, with stepping 0xA.
    if (baseFamily == 6 || baseFamily == 15)
        model |= int((info.signature >> 16) & 0xF) << 4;
    EXPECT_EQ(model, std::stoi(fields["model"]));
    EXPECT_EQ(int(info.signature & 0xF), std::stoi(fields["stepping"]));
    std::istringstream flags(fields["flags"]);
    // Split into whole words, so that "sse2" alone doesn't count as "sse".
    std::set<std::string> flagSet{std::istream_iterator<std::string>(flags), {}};
    const std::pair<const char*, int> bits[] = {{"fpu", 0}, {"mmx", 23}, {"sse", 25}, {"sse2", 26}};
    // Checked both ways: a bit set without the kernel's flag fails just as a missing bit does.
    for (auto [flag, bit] : bits)
        EXPECT_EQ((info.features >> bit & 1) != 0, flagSet.count(flag) != 0) << flag;
}
