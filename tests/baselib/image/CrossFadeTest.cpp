// Cross-fades at every level, stippled and masked, with their clipping; and the drawing primitives.
#include "ReferenceModel.h"

#include "baselib/image/ImageBS.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace zolib2;

namespace {

// The generator is taken by reference, so each call carries on one seeded sequence: two pictures
// drawn in a row differ, yet a test sees the same bytes on each run. Adding or reordering calls
// changes the pictures that follow.
std::unique_ptr<ImageBRGB> randomRgb(int w, int h, std::mt19937& random)
{
    auto image = ImageBRGB::create(w, h);
    model::randomise(*image, random);
    return image;
}

// Looks only at the first byte of each pixel, so it suits colours whose first byte differs from
// the background. pixelAddress takes stored coordinates, so an origin set on the image does not
// shift the count.
int countChanged(const ImageBRGB& image, std::uint8_t background)
{
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            n += image.pixelAddress(x, y)[0] != background;
    return n;
}

} // namespace

TEST(CrossFadeTest, EveryLevelBlendsEachByte)
{
    std::mt19937 random(7);
    auto a = randomRgb(9, 5, random), b = randomRgb(9, 5, random);
    // 256 wraps to 0; only the low byte counts.
    for (int level = 0; level <= 256; ++level) {
        // A fresh target per level keeps the result of the previous level from passing for this
        // one.
        auto target = ImageBRGB::create(9, 5);
        target->crossFade(*a, *b, 0, 0, 0, 0, 0, 0, 9, 5, level);
        // The flat index treats the pictures as 9 * 5 * 3 contiguous bytes and compares them
        // channel by channel. The wrapped level goes to the model, so 256 must equal 0, which
        // shows b.
        for (int i = 0; i < 9 * 5 * 3; ++i)
            ASSERT_EQ(target->data[i], model::mix(b->data[i], a->data[i], level & 0xFF)) << level;
    }
    // Level 255 leaves a channel above b one level below a.
    auto high = ImageBRGB::create(1, 1), low = ImageBRGB::create(1, 1), target = ImageBRGB::create(1, 1);
    high->fillRect(0, 0, 1, 1, 0xC8C8C8);
    // From 0 towards 200 at weight 255: floor(200 * 255 / 256) = 199 = 0xC7. At 128 the same step
    // gives 100 = 0x64.
    target->crossFade(*high, *low, 0, 0, 0, 0, 0, 0, 1, 1, 255);
    EXPECT_EQ(target->getPixel(0, 0), 0xC7C7C7u);
    target->crossFade(*high, *low, 0, 0, 0, 0, 0, 0, 1, 1, 128);
    EXPECT_EQ(target->getPixel(0, 0), 0x646464u);
    // The sources are swapped here, so b is the bright picture and a result of 0xC8 can only come
    // from b.
    target->crossFade(*low, *high, 0, 0, 0, 0, 0, 0, 1, 1, 0);
    EXPECT_EQ(target->getPixel(0, 0), 0xC8C8C8u) << "level 0 shows b";
}

TEST(CrossFadeTest, StippledAndMaskedPickPerStoredPixel)
{
    std::mt19937 random(8);
    auto a = randomRgb(12, 6, random), b = randomRgb(12, 6, random);
    auto target = ImageBRGB::create(12, 6);
    // With origin (2, 1), the destination (-2, -1) below is stored pixel (0, 0), so the whole
    // picture is covered while the two coordinate systems differ.
    target->setOrigin(2, 1);
    const std::uint32_t pattern = 0xAA55AA55;
    target->crossFadeStippled(*a, *b, -2, -1, 0, 0, 0, 0, 12, 6, pattern);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x) {
            // Each row takes one byte of the pattern, highest first, and each column one bit of
            // it, also highest first; the tile repeats every 4 rows and 8 columns. At (0, 0) bit
            // 31 of 0xAA55AA55 is 1 and picks a; at (0, 1) bit 23 is 0 and picks b.
            const bool fromA = (pattern >> (31 - (8 * (y % 4) + x % 8))) & 1;
            ASSERT_EQ(target->getPixel(x - 2, y - 1), (fromA ? *a : *b).getPixel(x, y)) << x << "," << y;
        }
    auto mask = ImageBS::create(12, 6);
    mask->setOrigin(5, 5); // ignored: the mask is addressed in stored coordinates
    for (int i = 0; i < 12 * 6; ++i)
        mask->pixelAddress(i % 12, i / 12)[0] = std::uint8_t(random());
    // The area starts at stored (1, 0), with a read from column 1 and b from column 0. Target
    // column x therefore pairs a's column x with b's column x - 1, and the mask is read at x, so
    // mixing up the three offsets shows.
    target->crossFadeMasked(*a, *b, -1, -1, 1, 0, 0, 0, 11, 6, *mask);
    for (int y = 0; y < 6; ++y)
        for (int x = 1; x < 12; ++x) {
            const int m = mask->pixelAddress(x, y)[0];
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(target->pixelAddress(x, y)[k],
                          model::mix(b->pixelAddress(x - 1, y)[k], a->pixelAddress(x, y)[k], m));
        }
    // Wrong kinds of picture do nothing.
    auto before = std::unique_ptr<Image>(target->clone());
    // First an RGB picture stands in the mask's place, then an 8-bit one in a's place. Both calls
    // must leave the bytes equal to the clone.
    target->crossFadeMasked(*a, *b, 0, 0, 0, 0, 0, 0, 12, 6, *a);
    target->crossFade(*mask, *b, 0, 0, 0, 0, 0, 0, 12, 6, 100);
    EXPECT_EQ(std::memcmp(target->data, before->data, 12 * 6 * 3), 0);
}

// Builds the expected picture one pixel at a time from the unclipped rectangle, skipping a pixel
// if either source lacks it. The plain and the masked fade are then both held against that one
// picture.
TEST(CrossFadeTest, SourcesAreClippedLikeTheTarget)
{
    std::mt19937 random(9);
    struct Case {
        const char* name;
        // In order: destination, start in a, start in b, size. In the first case target (0, 0) is
        // offset (3, 2) of the area, so it mixes a (3, 2) with b (4, 3).
        int dx, dy, ax, ay, bx, by, w, h;
        int aWidth, bWidth;
    } cases[] = {
        {"target clip cuts all three", -3, -2, 0, 0, 1, 1, 10, 10, 12, 12},
        {"a is smaller than the area", 0, 0, 0, 0, 0, 0, 8, 8, 5, 8},
        {"b starts left of its picture", 0, 0, 0, 0, -2, 0, 8, 8, 8, 8},
        {"b rectangle past its bottom", 0, 0, 0, 0, 0, 3, 8, 8, 8, 8},
    };
    for (const auto& c : cases) {
        auto a = randomRgb(c.aWidth, 8, random), b = randomRgb(c.bWidth, 8, random);
        auto target = ImageBRGB::create(8, 8);
        auto mask = ImageBS::create(8, 8);
        // A mask of 128 throughout makes the masked fade equal to a plain one at level 128, which
        // lets both kinds share one expected picture. The pitch covers the full rows, padding
        // included.
        std::memset(mask->data, 128, std::size_t(mask->pitch * 8));
        auto expected = ImageBRGB::create(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int i = x - c.dx, j = y - c.dy;
                const int u = c.ax + i, v = c.ay + j, p = c.bx + i, q = c.by + j;
                // With b starting at column -2, offsets 0 and 1 are dropped and column 2 mixes a's
                // column 2 with b's column 0. Clipping one source must not shift the other.
                if (i < 0 || j < 0 || i >= c.w || j >= c.h || !model::inImage(*a, u, v) ||
                    !model::inImage(*b, p, q))
                    continue;
                for (int k = 0; k < 3; ++k)
                    expected->pixelAddress(x, y)[k] =
                        model::mix(b->pixelAddress(p, q)[k], a->pixelAddress(u, v)[k], 128);
            }
        for (int kind = 0; kind < 2; ++kind) {
            // Cleared before each kind; otherwise pixels left by the plain fade would hide ones
            // the masked fade misses.
            std::memset(target->data, 0, 8 * 8 * 3);
            if (kind == 0)
                target->crossFade(*a, *b, c.dx, c.dy, c.ax, c.ay, c.bx, c.by, c.w, c.h, 128);
            else
                target->crossFadeMasked(*a, *b, c.dx, c.dy, c.ax, c.ay, c.bx, c.by, c.w, c.h, *mask);
            EXPECT_TRUE(model::samePixels(*target, *expected)) << c.name << " kind " << kind;
        }
    }
}

TEST(PrimitivesTest, FillsNormaliseNegativeSizesAndClip)
{
    struct Case {
        // A negative size extends to the left or upwards and leaves out the start: x = 10 with w =
        // -4 covers columns 6 to 9.
        int x, y, w, h;
        int left, top, right, bottom; // stored, exclusive
    } cases[] = {
        {10, 10, -4, 2, 6, 10, 10, 12}, {-3, -3, 5, 5, 0, 0, 2, 2}, {14, 0, 10, 1, 14, 0, 16, 1},
        {3, 3, 0, 5, 0, 0, 0, 0},       {20, 2, 2, 2, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto image = ImageBRGB::create(16, 16);
        image->fillRect(c.x, c.y, c.w, c.h, 0x010203);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                ASSERT_EQ(image->getPixel(x, y), inside ? 0x010203u : 0u)
                    << c.x << "," << c.w << " at " << x << "," << y;
            }
    }
    auto image = ImageBRGB::create(2, 1);
    image->fillRect(0, 0, 2, 1, 0x646464);
    image->fillRectBlend(0, 0, 1, 1, 0xC8C8C8, 256);
    EXPECT_EQ(image->getPixel(0, 0), 0x646464u) << "alpha 256 is 0";
    // Unlike crossFade, where 255 stops one level short, fillRectBlend takes 255 as a plain fill.
    image->fillRectBlend(0, 0, 1, 1, 0xC8C8C8, 255);
    EXPECT_EQ(image->getPixel(0, 0), 0xC8C8C8u) << "255 fills";
    // 100 + floor(-100 * 128 / 256) = 50 = 0x32.
    image->fillRectBlend(1, 0, 1, 1, 0x000000, 128);
    EXPECT_EQ(image->getPixel(1, 0), 0x323232u);
    // Each channel becomes 255 minus itself: 200 turns into 55 = 0x37.
    image->invertRect(0, 0, 1, 1);
    EXPECT_EQ(image->getPixel(0, 0), 0x373737u);
}

TEST(PrimitivesTest, RectangleOutlineIsClipped)
{
    auto image = ImageBRGB::create(8, 8);
    // The arguments are x, y, width and height, so the clip spans stored columns and rows 1 to 6.
    // What remains of the outline is its right side and its bottom row.
    image->setClip(1, 1, 6, 6);
    image->drawRect(0, 0, 5, 4, 0xFFFFFF);
    // Columns 0..4, rows 0..3: the top row and the left column lie outside the clip.
    const char* expected[] = {"........", "....#...", "....#...", ".####...", "........"};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(image->getPixel(x, y) != 0, expected[y][x] == '#') << x << "," << y;
    auto full = ImageBRGB::create(6, 6);
    // Negative sizes are normalised first: the outline spans columns 0 to 3 and rows 1 to 3. Two
    // full rows of 4 and the two ends of row 2 make 10 pixels, no corner counted twice.
    full->drawRect(4, 4, -4, -3, 0x0000FF);
    int outline = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            outline += full->getPixel(x, y) != 0;
    EXPECT_EQ(outline, 4 + 4 + 1 + 1) << "columns 0..3, rows 1..3";
    EXPECT_EQ(full->getPixel(0, 2), 0xFFu);
    EXPECT_EQ(full->getPixel(1, 2), 0u);
}

TEST(PrimitivesTest, LinesAreClippedAndWalkedByBresenham)
{
    struct Case {
        // Both end points are plotted, so an unclipped line has one pixel more than its longer
        // extent: 0 to 9 gives 10. The line from -5 to 25 keeps just the 16 columns of the
        // picture.
        int x1, y1, x2, y2, pixels;
    } cases[] = {
        {0, 0, 9, 3, 10},   {9, 3, 0, 0, 10}, {-10, 2, -1, 5, 0},   {2, 0, 2, 9, 10},
        {-5, 5, 25, 5, 16}, {0, 0, 0, 0, 1},  {-4, -4, 20, 20, 16},
    };
    for (const auto& c : cases) {
        auto image = ImageBRGB::create(16, 16);
        image->drawLine(c.x1, c.y1, c.x2, c.y2, 0x808080);
        EXPECT_EQ(countChanged(*image, 0), c.pixels) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
    auto image = ImageBRGB::create(10, 4);
    // The row is x / 3 rounded to nearest: columns 0 and 1 on row 0, 2 to 4 on row 1, 5 to 7 on
    // row 2, 8 and 9 on row 3.
    image->drawLine(0, 0, 9, 3, 0xFFFFFF);
    const char* expected[] = {"##........", "..###.....", ".....###..", "........##"};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(image->getPixel(x, y) != 0, expected[y][x] == '#') << x << "," << y;
    // Two additions of 0x80 to a black pixel would make 256; the channel must stop at 255 instead
    // of wrapping to 0.
    image->drawLineAdd(0, 1, 9, 1, 0x808080);
    image->drawLineAdd(0, 1, 9, 1, 0x808080);
    EXPECT_EQ(image->getPixel(0, 1), 0xFFFFFFu);
}

TEST(PrimitivesTest, Circles)
{
    auto image = ImageBRGB::create(5, 5);
    // The top byte is the alpha, here opaque. Radius 1 marks the eight neighbours of the centre,
    // diagonals included, and leaves the centre empty.
    image->drawCircle(2, 2, 1, 0xFF0000FF);
    int plotted = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            plotted += image->getPixel(x, y) != 0;
    EXPECT_EQ(plotted, 8);
    EXPECT_EQ(image->getPixel(2, 2), 0u);
    EXPECT_EQ(image->getPixel(1, 1), 0xFFu);
    image->drawCircle(2, 2, 0, 0xFF00FF00);
    image->drawCircle(2, 2, 2, 0x0000FF00);
    EXPECT_EQ(image->getPixel(0, 2), 0u) << "r 0 and alpha 0 draw nothing";
    // Translucent points are blended once per plot: (alpha * (c - d) + d * 255) / 255.
    auto once = ImageBRGB::create(5, 5);
    // One plot on black gives 128 * 255 / 255 = 128. A second plot on the same point would raise
    // it to (128 * 127 + 128 * 255) / 255 = 191.
    once->drawCircle(2, 2, 2, 0x80FFFFFF);
    EXPECT_EQ(once->pixelAddress(0, 1)[0], 128);

    auto disc = ImageBRGB::create(11, 11);
    disc->fillCircle(5, 5, 4, 0xFFFFFFFF);
    int filled = 0;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x)
            filled += disc->getPixel(x, y) == 0xFFFFFFu;
    // Each touched pixel must be full white, so the opaque disc has no partly blended rim.
    EXPECT_EQ(filled, countChanged(*disc, 0)) << "a plain disc";
    EXPECT_EQ(disc->getPixel(5, 1), 0xFFFFFFu);
    EXPECT_EQ(disc->getPixel(1, 1), 0u);
    // Half alpha makes overlapping spans visible: a pixel filled twice comes out brighter than one
    // filled once, which the opaque disc cannot show.
    auto soft = ImageBRGB::create(11, 11);
    soft->fillCircle(5, 5, 4, 0x80FFFFFF);
    EXPECT_GT(soft->pixelAddress(3, 5)[0], soft->pixelAddress(3, 4)[0]) << "the centre row is filled twice";
    EXPECT_GT(soft->pixelAddress(5, 1)[0], soft->pixelAddress(3, 2)[0]) << "the top row again, wider";
}

TEST(PrimitivesTest, DiscsAreClippedIn64Bits)
{
    // The plain disc at (5, 7), r 3, for the cases that reach the picture.
    auto plain = ImageBRGB::create(12, 12);
    plain->fillCircle(5, 7, 3, 0xFFFFFFFF);
    struct Case {
        const char* name;
        int originX, originY, cx, cy, r;
        bool reaches;
    };
    const Case cases[] = {
        // cy + i passes INT_MAX: wrapped, the lower rows would land on rows 0..3.
        {"below the end", 0, INT_MAX, 5, INT_MAX, 5, false},
        // 2r + 1 does not fit an int: the span would wrap to a negative width at column 0.
        {"huge radius left of it", 0, 0, INT_MIN, 5, INT_MAX, false},
        {"at the end, seen through the origin", 0, INT_MIN + 10, 5, INT_MAX - 2, 3, true},
    };
    for (const Case& c : cases) {
        auto image = ImageBRGB::create(12, 12);
        // The hotspot is added to the centre. In the last case INT_MIN + 10 + INT_MAX - 2 = 7, the
        // row of the plain disc. In the second the right edge is INT_MIN + INT_MAX = -1, just left
        // of the picture.
        image->setOrigin(c.originX, c.originY);
        image->fillCircle(c.cx, c.cy, c.r, 0xFFFFFFFF);
        // getPixel adds the origin, so it goes back to 0 before the picture is compared with the
        // plain disc.
        image->setOrigin(0, 0);
        if (c.reaches)
            EXPECT_EQ(countChanged(*image, 0), countChanged(*plain, 0)) << c.name;
        else
            EXPECT_EQ(countChanged(*image, 0), 0) << c.name;
        for (int y = 0; y < 12 && c.reaches; ++y)
            for (int x = 0; x < 12; ++x)
                ASSERT_EQ(image->getPixel(x, y), plain->getPixel(x, y)) << c.name << " " << x << "," << y;
    }
}
