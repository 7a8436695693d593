// The run-length sprites: each run kind, clipping through runs, the check made when a sprite is built,
// and random sprites against the same picture drawn as a plain bitmap.
#include "ReferenceModel.h"

#include "baselib/image/ImageCARGB.h"
#include "baselib/image/ImageCRGB.h"
#include "tools/image/RunLengthWriter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zolib2;

namespace {

// Writes the low byte first and drops anything above bit 15, so 0x8002 is stored as the bytes 02
// 80.
void put16(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

// A run: its u16 header words, then its pixel bytes.
struct Run {
    // An RGB run has two words, the columns to skip and the pixel count. An ARGB run has one: bit
    // 15 says that pixels follow, bit 14 that they carry alpha, and the low bits hold the count.
    // encode() checks none of this, so tests can describe broken runs too.
    std::vector<unsigned> header;
    std::vector<std::uint8_t> pixels;
};

// Row table, then each row's run count and runs, in row order.
std::vector<std::uint8_t> encode(const std::vector<std::vector<Run>>& rows)
{
    // The offset table comes first, four bytes a row, and is filled in as the rows are appended.
    // With two rows the first row's data therefore starts at byte 8.
    std::vector<std::uint8_t> out(rows.size() * 4);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Offsets count from the start of the block and must be taken before the row's run count
        // is written.
        const std::uint32_t offset = std::uint32_t(out.size());
        std::memcpy(out.data() + 4 * r, &offset, 4);
        put16(out, unsigned(rows[r].size()));
        for (const Run& run : rows[r]) {
            for (unsigned word : run.header)
                put16(out, word);
            out.insert(out.end(), run.pixels.begin(), run.pixels.end());
        }
    }
    return out;
}

template <class Sprite>
std::unique_ptr<Sprite> build(const std::vector<std::uint8_t>& bytes, int width, int height, int originX = 0,
                              int originY = 0)
{
    // The spare byte keeps the allocation from being empty when there are no bytes; create() is
    // still told the real size.
    auto block = std::make_unique<std::uint8_t[]>(bytes.size() + 1);
    if (!bytes.empty())
        std::memcpy(block.get(), bytes.data(), bytes.size());
    // Fetched before the call, because block is moved in the argument list and arguments have no
    // fixed order of evaluation.
    std::uint8_t* data = block.get();
    return Sprite::create(std::move(block), data, bytes.size(), width, height, originX, originY);
}

// Each value becomes a grey pixel of three equal bytes, so row0() can judge a pixel by a single
// channel.
std::vector<std::uint8_t> bgr(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)});
    return out;
}

// As bgr(), with the alpha of each pair as the fourth byte.
std::vector<std::uint8_t> bgra(std::initializer_list<std::pair<int, int>> values)
{
    std::vector<std::uint8_t> out;
    for (auto [v, a] : values)
        out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v), std::uint8_t(a)});
    return out;
}

// Reads the first byte of each pixel in the top row, which is enough as long as the test draws
// greys.
std::vector<int> row0(const ImageBRGB& image)
{
    std::vector<int> out;
    for (int x = 0; x < image.width; ++x)
        out.push_back(image.pixelAddress(x, 0)[0]);
    return out;
}

} // namespace

TEST(RunLengthTest, RgbRunsCopyAndLeaveGapsAndTheRowEnd)
{
    // Width 8: skip 1, two pixels, skip 2, one pixel; the last two columns are not covered.
    auto sprite = build<ImageCRGB>(encode({{{{1, 2}, bgr({10, 20})}, {{2, 1}, bgr({30})}}}), 8, 1);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getFormat(), 12);
    EXPECT_EQ(sprite->getAlpha(7, 0), 255) << "also over the gaps";
    // Source column sx lands on target column dx. The sprite has 10, 20 and 30 in columns 1, 2 and
    // 5, so with sx 2 the 20 moves to column 0 and the 30 to column 3.
    struct Case {
        int dx, sx, w;
        std::vector<int> row;
    } cases[] = {
        {0, 0, 8, {5, 10, 20, 5, 5, 30, 5, 5}},
        {0, 2, 8, {20, 5, 5, 30, 5, 5, 5, 5}},   // cut inside the first run
        {1, 0, 2, {5, 5, 10, 5, 5, 5, 5, 5}},    // stops inside the first run
        {-1, 0, 8, {10, 20, 5, 5, 30, 5, 5, 5}}, // the target clip cuts the left
        {0, 3, 3, {5, 5, 30, 5, 5, 5, 5, 5}},
    };
    for (const auto& c : cases) {
        auto target = ImageBRGB::create(8, 1);
        // A background of 5 tells an untouched column apart from one drawn as 0.
        target->fillRect(0, 0, 8, 1, 0x050505);
        target->draw(*sprite, c.dx, 0, c.sx, 0, c.w, 1);
        EXPECT_EQ(row0(*target), c.row) << c.dx << " " << c.sx << " " << c.w;
    }
    // This target is not filled, so a row of zeros means that nothing was drawn.
    auto target = ImageBRGB::create(8, 1);
    target->drawBlend(*sprite, 0, 0, 0, 0, 8, 1, 128);
    EXPECT_EQ(row0(*target), std::vector<int>(8, 0)) << "a 24-bit sprite has no blended draw";
}

TEST(RunLengthTest, ArgbRunKinds)
{
    // Skip 1 (bit 14 set too, still a skip), 2 opaque, 2 translucent.
    auto bytes =
        encode({{{{0x4001}, {}}, {{0x8002}, bgr({200, 100})}, {{0xC002}, bgra({{0, 128}, {255, 64}})}}});
    auto sprite = build<ImageCARGB>(bytes, 6, 1);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getFormat(), 13);
    // The background is 0x3C, which is 60. At opacity 255 the black pixel with alpha 128 gives 60
    // + (-60 * 128 >> 8) = 30. At 128 its weight falls to 64, giving 60 - 15 = 45, and the opaque
    // 200 becomes 60 + 70 = 130. The runs cover five of the six columns, so the last one stays 60.
    struct Case {
        int opacity;
        std::vector<int> row;
    } cases[] = {
        {255, {60, 200, 100, 30, 60 + (195 * 64 >> 8), 60}},
        // Translucent pixels weigh (a * 128) >> 8, opaque ones 128.
        {128,
         {60, 60 + (140 * 128 >> 8), 60 + (40 * 128 >> 8), 60 + (-60 * 64 >> 8), 60 + (195 * 32 >> 8), 60}},
    };
    for (const auto& c : cases) {
        auto target = ImageBRGB::create(6, 1);
        target->fillRect(0, 0, 6, 1, 0x3C3C3C);
        target->drawBlend(*sprite, 0, 0, 0, 0, 6, 1, c.opacity);
        EXPECT_EQ(row0(*target), c.row) << c.opacity;
    }
}

TEST(RunLengthTest, BadLayoutsAreRefusedWhenBuilt)
{
    // The block is 29 bytes: a table of 8, then row 0 at byte 8 (2 for the count, 4 of header, 6
    // of pixels) and row 1 at byte 20 (2 + 4 + 3). Row 0 reaches column 1 + 2 = 3, so 3 is the
    // smallest width that fits.
    auto good = encode({{{{1, 2}, bgr({1, 2})}}, {{{0, 1}, bgr({3})}}});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int width, height;
    };
    auto offsetPast = good;
    // Byte 4 is the low byte of row 1's offset, which goes from 20 to 200, past the 29 bytes.
    offsetPast[4] = 200;
    auto countPast = good;
    countPast[8] = 9; // row 0 claims nine runs
    const Case cases[] = {
        {"short row table", {1, 0, 0}, 3, 1},
        {"offset past the block", offsetPast, 3, 2},
        {"runs past the block", countPast, 3, 2},
        {"row wider than the sprite", good, 2, 2},
        {"pixels cut off", std::vector<std::uint8_t>(good.begin(), good.end() - 1), 3, 2},
        {"more rows than the table", good, 3, 3},
    };
    // The unchanged block must build, or the refusals below would prove nothing.
    EXPECT_NE(build<ImageCRGB>(good, 3, 2), nullptr);
    for (const auto& c : cases)
        EXPECT_EQ(build<ImageCRGB>(c.bytes, c.width, c.height), nullptr) << c.name;

    // The runs cover 2 + 1 + 1 = 4 columns. The opaque pixel comes last, so cutting one byte
    // leaves it with two of its three.
    auto argb = encode({{{{0x0002}, {}}, {{0xC001}, bgra({{9, 9}})}, {{0x8001}, bgr({7})}}});
    EXPECT_NE(build<ImageCARGB>(argb, 4, 1), nullptr);
    EXPECT_EQ(build<ImageCARGB>(argb, 3, 1), nullptr) << "wider than the sprite";
    EXPECT_EQ(build<ImageCARGB>(std::vector<std::uint8_t>(argb.begin(), argb.end() - 1), 4, 1), nullptr);
    auto opaqueAsTranslucent = encode({{{{0xC002}, bgr({1, 2})}}});
    EXPECT_EQ(build<ImageCARGB>(opaqueAsTranslucent, 4, 1), nullptr) << "4-byte pixels need 8 bytes";
    EXPECT_EQ(build<ImageCARGB>({}, 4, 0)->getFormat(), 13) << "an empty sprite is fine";
}

TEST(RunLengthTest, RandomSpritesDrawLikeTheirBitmaps)
{
    // The fixed seed lets a reported round be run again. One more or one fewer draw from it
    // changes the rounds that follow.
    std::mt19937 random(99);
    // Both ends are included.
    auto range = [&](int lo, int hi) { return lo + int(random() % unsigned(hi - lo + 1)); };
    for (int round = 0; round < 300; ++round) {
        auto picture = ImageBARGB::create(range(1, 30), range(1, 20));
        model::randomise(*picture, random);
        picture->setOrigin(range(-4, 4), range(-4, 4));
        // An RGB sprite has no partial alpha, so its reference bitmap must not have any either. A
        // pixel with alpha 1 or more becomes fully opaque, and one with alpha 0 stays a gap.
        auto opaqueOnly = ImageBARGB::create(picture->width, picture->height);
        opaqueOnly->setOrigin(picture->originX, picture->originY);
        for (int y = 0; y < picture->height; ++y)
            for (int x = 0; x < picture->width; ++x) {
                std::memcpy(opaqueOnly->pixelAddress(x, y), picture->pixelAddress(x, y), 4);
                opaqueOnly->pixelAddress(x, y)[3] = picture->pixelAddress(x, y)[3] ? 255 : 0;
            }
        auto argbSprite = build<ImageCARGB>(velto::tools::writeRunLengthArgb(*picture), picture->width,
                                            picture->height, picture->originX, picture->originY);
        auto rgbSprite = build<ImageCRGB>(velto::tools::writeRunLengthRgb(*opaqueOnly), picture->width,
                                          picture->height, picture->originX, picture->originY);
        ASSERT_NE(argbSprite, nullptr);
        ASSERT_NE(rgbSprite, nullptr);

        auto target = ImageBRGB::create(range(1, 40), range(1, 30));
        model::randomise(*target, random);
        target->setOrigin(range(-5, 5), range(-5, 5));
        if (random() % 2)
            target->setClip(range(0, 10), range(0, 10), range(1, 40), range(1, 30));
        // The ranges go past the pictures on purpose: a negative sx or sy, a rectangle larger than
        // the sprite, a target position outside the image and a width or height of 0 all occur.
        const int dx = range(-20, 30), dy = range(-20, 30), sx = range(-10, 25), sy = range(-10, 20);
        const int w = range(0, 40), h = range(0, 30), opacity = range(1, 254);
        const bool whole = random() % 4 == 0;
        // The RGB sprite is drawn at 255 alone, because it has no blended draw to compare with.
        struct Pass {
            const Image& sprite;
            const ImageBARGB& bitmap;
            int opacity;
        } passes[] = {
            {*argbSprite, *picture, 255}, {*argbSprite, *picture, opacity}, {*rgbSprite, *opaqueOnly, 255}};
        for (const Pass& pass : passes) {
            // Both images start as clones of the same target, so a difference can only come from
            // the drawing. The clone's pointer is released and wrapped again because a unique_ptr
            // does not convert to a derived type.
            auto drawn = std::unique_ptr<ImageBRGB>(static_cast<ImageBRGB*>(target->clone().release()));
            auto expected = std::unique_ptr<ImageBRGB>(static_cast<ImageBRGB*>(target->clone().release()));
            const int weight = whole ? 255 : pass.opacity; // blitAll has no opacity
            // What one source pixel does to one target pixel. Alpha 0 leaves the target alone.
            // Below full weight an opaque pixel uses the weight itself and a translucent one its
            // share: alpha 128 at weight 128 blends with 64.
            auto rule = [&](std::uint8_t* d, const std::uint8_t* s, int, int) {
                if (s[3] == 0)
                    return;
                if (weight >= 255)
                    model::alphaCopy(d, s);
                else
                    model::blend3(d, s, s[3] == 255 ? weight : s[3] * weight / 256);
            };
            if (whole) {
                drawn->blitAll(pass.sprite, dx, dy);
                model::whole(*expected, pass.bitmap, dx, dy, rule);
            } else {
                drawn->drawBlend(pass.sprite, dx, dy, sx, sy, w, h, pass.opacity);
                model::rect(*expected, pass.bitmap, dx, dy, sx, sy, w, h, rule);
            }
            ASSERT_TRUE(model::samePixels(*drawn, *expected))
                << "round " << round << " opacity " << pass.opacity;
        }
    }
}
