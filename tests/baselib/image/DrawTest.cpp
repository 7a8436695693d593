// Exact pixel results of the drawing operations: the blend rule, the places where the packed
// arithmetic differs from a naive one, clipping with hotspots, and the pairs of formats that draw nothing.
#include "baselib/image/ImageBARGB.h"
#include "baselib/image/ImageBI.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/image/ImageBS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <numbers>
#include <vector>

using namespace zolib2;

namespace {

// Sets the three bytes of each pixel to one value, so a test may check any single channel. The
// fill runs over w * 3 * h contiguous bytes.
std::unique_ptr<ImageBRGB> grey(int w, int h, std::uint8_t value)
{
    auto image = ImageBRGB::create(w, h);
    std::fill(image->data, image->data + w * 3 * h, value);
    return image;
}

// getPixel adds the origin, so it is subtracted first to walk the stored pixels. The sum has to
// fit an int: with the origin -(Max - 15) used further down, column 15 asks for exactly Max.
int countNonBlack(const ImageBRGB& image)
{
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            n += image.getPixel(x - image.originX, y - image.originY) != 0;
    return n;
}

// Multiplying by 0x010101 repeats the value in the three colour bytes, and the alpha goes in the
// top byte: value 50 with alpha 77 gives colour 0x323232 and alpha 77.
std::unique_ptr<ImageBARGB> argbPixel(std::uint8_t value, std::uint8_t alpha, int w = 1, int h = 1)
{
    auto image = ImageBARGB::create(w, h);
    image->fill(0, 0, w, h, (std::uint32_t(alpha) << 24) | value * 0x010101u);
    return image;
}

} // namespace

// The rule is target + floor((source - target) * alpha / 256). Flooring shows on the way down: 0
// at alpha 1 on 100 gives 100 + floor(-0.39) = 99, while 100 at alpha 1 on 0 stays 0. At 254,
// going from 250 to 10 gives 250 + floor(-238.1) = 11.
TEST(DrawTest, BlendRuleFloorsTheWeightedDifference)
{
    struct Case {
        std::uint8_t source, alpha, target, expected;
    } cases[] = {
        {255, 128, 0, 127},   // floor, not rounding: 255 * 128 / 256 = 127.5
        {0, 128, 255, 127},   // 255 + floor(-127.5)
        {200, 255, 100, 200}, // alpha 255 copies in draw
        {200, 0, 100, 100},   {100, 1, 0, 0}, {0, 1, 100, 99}, {10, 254, 250, 11}, {250, 254, 10, 248},
    };
    for (const auto& c : cases) {
        auto target = grey(1, 1, c.target);
        target->draw(*argbPixel(c.source, c.alpha), 0, 0, 0, 0, 1, 1);
        // The first and the last channel are both checked, as packed arithmetic can treat the
        // channels of a pixel differently.
        EXPECT_EQ(target->data[0], c.expected)
            << int(c.source) << " a " << int(c.alpha) << " on " << int(c.target);
        EXPECT_EQ(target->data[2], c.expected);
    }
}

// An opacity of 0 or less draws nothing and 255 or more copies. In between it is a weight out of
// 256: 254 gives 100 + floor(100 * 254 / 256) = 199, and 1 is too small to change 100.
TEST(DrawTest, OpacityThresholdsAndWeights)
{
    struct Case {
        int opacity;
        std::uint8_t expected;
    } cases[] = {{0, 100}, {-5, 100}, {255, 200}, {300, 200}, {128, 150}, {1, 100}, {254, 199}};
    for (const auto& c : cases) {
        auto target = grey(1, 1, 100);
        target->drawBlend(*grey(1, 1, 200), 0, 0, 0, 0, 1, 1, c.opacity);
        EXPECT_EQ(target->data[0], c.expected) << c.opacity;
    }
    // ARGB by alpha * opacity: (255 * 128) >> 8 = 127, no copy at 255 alpha below full opacity.
    auto target = grey(1, 1, 0);
    // That weight of 127 then yields floor(255 * 127 / 256) = 126.
    target->drawBlend(*argbPixel(255, 255), 0, 0, 0, 0, 1, 1, 128);
    EXPECT_EQ(target->data[0], 126);
}

TEST(DrawTest, PackedFormsWhereTheyDifferFromTheNaiveOnes)
{
    // stretch of an opaque ARGB pixel blends at 255 as well: 100 + floor(100 * 255 / 256) = 199.
    auto target = grey(1, 1, 100);
    target->stretch(*argbPixel(200, 255), 0, 0, 1, 1, 0, 0, 1, 1);
    EXPECT_EQ(target->data[0], 199);
    // draw of the same pixel copies.
    target = grey(1, 1, 100);
    target->draw(*argbPixel(200, 255), 0, 0, 0, 0, 1, 1);
    EXPECT_EQ(target->data[0], 200);
    // drawRotated floors the blend term: 255 + floor(-255 * 128 / 256) = 127 (toward zero would give 128).
    target = grey(1, 1, 255);
    target->drawRotated(*argbPixel(0, 128), 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0.0);
    EXPECT_EQ(target->data[0], 127);
    target = grey(1, 1, 255);
    // The same floor holds for an RGB source weighted by opacity alone: 255 + floor(-127.5) = 127.
    target->drawRotatedBlend(*grey(1, 1, 0), 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0.0, 128);
    EXPECT_EQ(target->data[0], 127);
    target = grey(1, 1, 255);
    // With weight 127 the step is floor(-255 * 127 / 256) = -127, which leaves 128.
    target->drawRotatedBlend(*argbPixel(0, 255), 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0.0, 128);
    EXPECT_EQ(target->data[0], 128) << "weight (255 * 128) >> 8 = 127";
}

TEST(DrawTest, ClippingAtEveryEdgeWithHotspots)
{
    // A 4 x 4 source of value 9 drawn into a 10 x 10 target of 0 with origin (2, 1) and clip (1, 1, 7, 6).
    struct Case {
        const char* name;
        // The target origin is added to dx and dy: "left of the clip" starts at stored column -3 +
        // 2 = -1 and covers -1 to 2, of which the clip keeps 1 and 2.
        int dx, dy, sx, sy, w, h;
        // The source hotspot is added to sx and sy. With hotspot 2, sx = -2 reads from stored
        // column 0, while sx = 0 starts at column 2 and leaves just two columns to draw.
        int sourceOriginX, sourceOriginY;
        int left, top, right, bottom; // stored, exclusive; left == right when nothing is drawn
    } cases[] = {
        {"inside", 1, 1, 0, 0, 4, 4, 0, 0, 3, 2, 7, 6},
        {"left of the clip", -3, 1, 0, 0, 4, 4, 0, 0, 1, 2, 3, 6},
        {"above the clip", 1, -3, 0, 0, 4, 4, 0, 0, 3, 1, 7, 2},
        {"right of the clip", 4, 1, 0, 0, 4, 4, 0, 0, 6, 2, 8, 6},
        {"below the clip", 1, 3, 0, 0, 4, 4, 0, 0, 3, 4, 7, 7},
        {"source cut left", 1, 1, -3, 0, 10, 4, 0, 0, 6, 2, 8, 6}, // sx = -3: 3 columns right of dx
        {"source cut right", 1, 1, 2, 0, 10, 4, 0, 0, 3, 2, 5, 6},
        {"source cut top and bottom", 1, 1, 0, -1, 4, 9, 0, 0, 3, 3, 7, 7},
        {"source hotspot", 1, 1, -2, -2, 4, 4, 2, 2, 3, 2, 7, 6},
        {"source hotspot cuts", 1, 1, 0, 0, 4, 4, 2, 2, 3, 2, 5, 4},
        {"entirely outside", 20, 1, 0, 0, 4, 4, 0, 0, 0, 0, 0, 0},
        {"empty width", 1, 1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0},
        {"negative height", 1, 1, 0, 0, 4, -1, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto target = ImageBRGB::create(10, 10);
        target->setOrigin(2, 1);
        // The clip is in stored coordinates and is not moved by the origin. Position 1, 1 and size
        // 7 x 6 give columns 1 to 7 and rows 1 to 6.
        target->setClip(1, 1, 7, 6);
        auto source = grey(4, 4, 9);
        source->setOrigin(c.sourceOriginX, c.sourceOriginY);
        target->draw(*source, c.dx, c.dy, c.sx, c.sy, c.w, c.h);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                // pixelAddress reads stored coordinates, the same ones the case table uses, so the
                // origin plays no part in the comparison.
                ASSERT_EQ(target->pixelAddress(x, y)[0], inside ? 9 : 0) << c.name << " at " << x << "," << y;
            }
    }
}

TEST(DrawTest, ClipRectangleReachingOutsideTheImageStaysInside)
{
    // Each operation covers the whole picture and more: every pixel inside
    // is drawn, nothing outside (the sanitizer build watches the edges).
    auto target = ImageBRGB::create(4, 4);
    target->setClip(-10, -10, 100, 100);
    // Holds the target by reference and reads it anew at each call, row by row, so one lambda
    // serves after each operation.
    auto picture = [&target] {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                pixels.push_back(target->getPixel(x, y));
        return pixels;
    };
    // Builds the 16 expected pixels in the same row order; a whiteRow of -1 means no white row.
    auto filled = [](std::uint32_t colour, int whiteRow = -1) {
        std::vector<std::uint32_t> pixels(16, colour);
        if (whiteRow >= 0)
            std::fill(pixels.begin() + 4 * whiteRow, pixels.begin() + 4 * whiteRow + 4, 0xFFFFFFu);
        return pixels;
    };
    // Each area operation here uses a value of its own, so one that drew too little would leave
    // pixels of the step before it.
    target->draw(*grey(20, 20, 5), -8, -8, 0, 0, 20, 20);
    EXPECT_EQ(picture(), filled(0x050505u)) << "draw";
    target->fillRect(-5, -5, 50, 50, 0x070707);
    EXPECT_EQ(picture(), filled(0x070707u)) << "fillRect";
    // Runs from far left to far right through row 2, so that row turns white and the others keep
    // the colour of the fill.
    target->drawLine(-20, 2, 20, 2, 0xFFFFFF);
    EXPECT_EQ(picture(), filled(0x070707u, 2)) << "drawLine";
    target->stretch(*grey(2, 2, 3), -10, -10, 40, 40, 0, 0, 2, 2);
    EXPECT_EQ(picture(), filled(0x030303u)) << "stretch";
}

TEST(DrawTest, StretchReadsColumnsByFloor)
{
    auto source = ImageBRGB::create(2, 1);
    source->setPixel(0, 0, 0x000010);
    source->setPixel(1, 0, 0x000020);
    auto target = ImageBRGB::create(3, 1);
    // Target column x reads source column floor(x * 2 / 3): 0, 0, 1.
    target->stretch(*source, 0, 0, 3, 1, 0, 0, 2, 1);
    EXPECT_EQ(target->getPixel(0, 0), 0x10u);
    EXPECT_EQ(target->getPixel(1, 0), 0x10u);
    EXPECT_EQ(target->getPixel(2, 0), 0x20u);
    // Sizes below 1 draw nothing.
    target->stretch(*grey(2, 1, 0x55), 0, 0, 0, 1, 0, 0, 2, 1);
    target->stretch(*grey(2, 1, 0x55), 0, 0, 3, 1, 0, 0, 2, 0);
    EXPECT_EQ(target->getPixel(0, 0), 0x10u);
}

TEST(DrawTest, StretchSmoothAveragesBoxesAndFiltersBilinearly)
{
    // 100 x 100 to 50 x 50: each target pixel the floor average of a 2 x 2 box.
    auto source = ImageBRGB::create(100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            source->pixelAddress(x, y)[0] = std::uint8_t(x * 2 + y);
    auto target = ImageBRGB::create(50, 50);
    target->stretchSmooth(*source, 0, 0, 50, 50, 0, 0, 100, 100);
    for (int y = 0; y < 50; y += 7)
        for (int x = 0; x < 50; x += 7) {
            int sum = 0;
            // The low bit of k picks the column of the 2 x 2 box and the high bit the row.
            for (int k = 0; k < 4; ++k)
                sum += source->pixelAddress(2 * x + (k & 1), 2 * y + (k >> 1))[0];
            EXPECT_EQ(target->pixelAddress(x, y)[0], sum / 4) << x << "," << y;
        }
    // 1 x 100 falls back to the nearest stretch.
    auto thin = ImageBRGB::create(1, 100);
    for (int y = 0; y < 100; ++y)
        thin->pixelAddress(0, y)[0] = std::uint8_t(y);
    auto wide = ImageBRGB::create(3, 50);
    wide->stretchSmooth(*thin, 0, 0, 3, 50, 0, 0, 1, 100);
    // Row 7 of 50 reads source row 7 * 100 / 50 = 14, and each row holds its own number.
    EXPECT_EQ(wide->pixelAddress(2, 7)[0], 14);
    // 2 x 1 row of 0 and 255 enlarged to 4: centres at -0.25, 0.25, 0.75, 1.25 of the source.
    auto pair = ImageBRGB::create(2, 2);
    // Both rows are alike, so only the horizontal filter decides the result, although the height
    // shrinks from 2 to 1.
    pair->fillRect(1, 0, 1, 2, 0xFFFFFF);
    auto four = ImageBRGB::create(4, 1);
    four->stretchSmooth(*pair, 0, 0, 4, 1, 0, 0, 2, 2);
    // The outer centres lie beyond the first and last source centre and take the edge value
    // unchanged. The inner ones give 255 * 0.25 = 63.75 and 255 * 0.75 = 191.25, both cut down.
    const int expected[] = {0, 63, 191, 255};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(four->pixelAddress(x, 0)[1], expected[x]) << x;
}

TEST(DrawTest, RotationAtRightAnglesMovesPixelsWithoutDividingByZero)
{
    // A 3 x 2 source with distinct pixels, turned about its centre-ish pivot.
    auto source = ImageBRGB::create(3, 2);
    // The values 0x10 to 0x60 are all nonzero, so a drawn pixel can be told from the black target.
    for (int i = 0; i < 6; ++i)
        source->setPixel(i % 3, i / 3, 0x10u * (i + 1));
    struct Case {
        // At these angles the sine or the cosine is zero or, after rounding, nearly so; a step per
        // pixel found by dividing by it would be useless.
        double angle;
        int dx, dy, targetWidth, targetHeight;
    } cases[] = {{0.0, 0, 0, 3, 2},
                 {std::numbers::pi / 2, 0, 0, 3, 3},
                 {std::numbers::pi, 0, 0, 3, 2},
                 {3 * std::numbers::pi / 2, 0, 0, 3, 3}};
    for (const auto& c : cases) {
        auto target = ImageBRGB::create(8, 8);
        // The origin puts the pivot well inside the 8 x 8 target, so no turn pushes a pixel over
        // the edge. A hole would make the count fall below 6 and a stray pixel would raise it.
        target->setOrigin(3, 3);
        target->drawRotated(*source, -1, -1, 3, 2, 0, 0, 3, 2, 1, 1, c.angle);
        int drawn = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                drawn += target->pixelAddress(x, y)[0] != 0;
        EXPECT_EQ(drawn, 6) << "every source pixel lands once at angle " << c.angle;
    }
    // Angle 0 with equal sizes is draw.
    auto big = ImageBRGB::create(7, 5);
    // Only the first byte of each pixel is set, to 1 to 35, so each drawn pixel tells which source
    // pixel it came from.
    for (int i = 0; i < 35; ++i)
        big->data[3 * i] = std::uint8_t(i + 1);
    auto rotated = ImageBRGB::create(12, 12), drawn = ImageBRGB::create(12, 12);
    // Takes 6 x 4 pixels from (1, 1). The pivot (2, 2) must have no effect at angle 0, so the
    // bytes have to match the draw below, whose source start directly follows its destination.
    rotated->drawRotated(*big, 2, 3, 6, 4, 1, 1, 6, 4, 2, 2, 0.0);
    drawn->draw(*big, 2, 3, 1, 1, 6, 4);
    EXPECT_EQ(std::memcmp(rotated->data, drawn->data, 12 * 12 * 3), 0);
    // At 90 degrees source column x becomes row x, source row y column -y (about the pivot).
    auto quarter = ImageBRGB::create(12, 12);
    // With the pivot at the source corner, the corner stays at (2, 3). Source (0, 1) goes to
    // column 2 - 1 = 1, row 3, and source (2, 0) to column 2, row 3 + 2 = 5.
    quarter->drawRotated(*big, 2, 3, 7, 5, 0, 0, 7, 5, 0, 0, std::numbers::pi / 2);
    EXPECT_EQ(quarter->pixelAddress(1, 3)[0], big->pixelAddress(0, 1)[0]);
    EXPECT_EQ(quarter->pixelAddress(2, 5)[0], big->pixelAddress(2, 0)[0]);
}

TEST(DrawTest, CopiesBetweenFormatsKeepOrTransferAlpha)
{
    auto target = argbPixel(10, 77);
    target->copy(*grey(1, 1, 50), 0, 0, 0, 0, 1, 1);
    // getPixel leaves the alpha out, so colour and alpha need a check each.
    EXPECT_EQ(target->getPixel(0, 0), 0x323232u);
    EXPECT_EQ(target->getAlpha(0, 0), 77) << "an RGB copy keeps the target alpha";
    target->copy(*argbPixel(60, 5), 0, 0, 0, 0, 1, 1);
    EXPECT_EQ(target->getAlpha(0, 0), 5) << "ARGB into ARGB transfers alpha";
    // The target still carries alpha 5 from the copy before it. The steps on this target build on
    // one another and cannot be reordered.
    target->drawOpaque(*argbPixel(70, 200), 0, 0, 0, 0, 1, 1);
    EXPECT_EQ(target->getPixel(0, 0), 0x464646u);
    EXPECT_EQ(target->getAlpha(0, 0), 5) << "drawOpaque keeps the target alpha";
    auto rgb = grey(1, 1, 0);
    // A source alpha of 0 would make draw leave the target alone; copy still writes 90 = 0x5A.
    rgb->copy(*argbPixel(90, 0), 0, 0, 0, 0, 1, 1);
    EXPECT_EQ(rgb->getPixel(0, 0), 0x5A5A5Au) << "copy ignores the alpha";
}

// The colour is weighted by both alphas and divided by the combined one. In the last row, 128 over
// 128, A / 255 = 48896 / 255 gives alpha 191, and (200 * 128 * 255 + 50 * 128 * 127) / 48896 gives
// colour 150.
TEST(DrawTest, OverCompositeCases)
{
    struct Case {
        std::uint8_t source, sourceAlpha, target, targetAlpha, colour, alpha;
    } cases[] = {
        {200, 128, 50, 0, 200, 128},   // transparent target: replaced exactly
        {200, 255, 50, 90, 200, 255},  // opaque source: replaced
        {200, 0, 50, 90, 50, 90},      // transparent source: unchanged
        {200, 128, 50, 255, 125, 255}, // (150 * 128 + 50 * 255) / 255
        {200, 128, 50, 128, 150, 191}, // A = 65025 - 127 * 127 = 48896
    };
    for (const auto& c : cases) {
        auto target = argbPixel(c.target, c.targetAlpha);
        target->draw(*argbPixel(c.source, c.sourceAlpha), 0, 0, 0, 0, 1, 1);
        EXPECT_EQ(target->data[0], c.colour) << int(c.sourceAlpha) << " over " << int(c.targetAlpha);
        EXPECT_EQ(target->getAlpha(0, 0), c.alpha);
    }
}

TEST(DrawTest, PairsWithoutReceiverDrawNothing)
{
    // Colour 10 and alpha 20 differ from what the calls below would write, so one check of both at
    // the end covers the whole run of them.
    auto argbTarget = argbPixel(10, 20);
    const auto before = argbTarget->getPixel(0, 0);
    argbTarget->drawBlend(*argbPixel(200, 200), 0, 0, 0, 0, 1, 1, 128);
    argbTarget->blitAll(*argbPixel(200, 200), 0, 0);
    argbTarget->draw(*grey(1, 1, 200), 0, 0, 0, 0, 1, 1);
    argbTarget->drawAdd(*grey(1, 1, 200), 0, 0, 0, 0, 1, 1);
    argbTarget->stretch(*argbPixel(200, 200), 0, 0, 1, 1, 0, 0, 1, 1);
    argbTarget->drawRect(0, 0, 1, 1, 0xFFFFFF);
    EXPECT_EQ(argbTarget->getPixel(0, 0), before);
    EXPECT_EQ(argbTarget->getAlpha(0, 0), 20);

    auto mask = ImageBS::create(1, 1);
    auto rgb = grey(1, 1, 33);
    rgb->draw(*mask, 0, 0, 0, 0, 1, 1);
    rgb->drawAdd(*argbPixel(1, 255), 0, 0, 0, 0, 1, 1);
    // The pattern has all bits set, so no stipple hole can be the reason why the pixel stays as it
    // was.
    rgb->drawStippled(*argbPixel(1, 255), 0, 0, 0, 0, 1, 1, 0xFFFFFFFF);
    rgb->stretchSmooth(*argbPixel(1, 255, 4, 4), 0, 0, 1, 1, 0, 0, 4, 4);
    rgb->drawLevels(*mask, 0, 0, 0, 0, 1, 1, 0, 255, 0, 255);
    mask->draw(*rgb, 0, 0, 0, 0, 1, 1);
    // 33 = 0x21, the value the RGB picture began with.
    EXPECT_EQ(rgb->getPixel(0, 0), 0x212121u);
    EXPECT_EQ(mask->data[0], 0);
}

// The source is scaled first and then added, stopping at 255: at opacity 128 a source of 100 adds
// 50, so 10 becomes 60 and 250 becomes 255 where wrapping would give 44.
TEST(DrawTest, AdditiveFormsSaturate)
{
    struct Case {
        int opacity;
        std::uint8_t target, source, expected;
    } cases[] = {{255, 200, 100, 255}, {255, 10, 20, 30}, {128, 10, 100, 60}, {128, 250, 100, 255}};
    for (const auto& c : cases) {
        auto target = grey(1, 1, c.target);
        target->drawAddBlend(*grey(1, 1, c.source), 0, 0, 0, 0, 1, 1, c.opacity);
        EXPECT_EQ(target->data[0], c.expected) << c.opacity;
    }
    // stretchAddBlend has no shortcut at 255: (100 * 255) >> 8 = 99; 256 wraps to weight 0.
    auto target = grey(1, 1, 0);
    target->stretchAddBlend(*grey(1, 1, 100), 0, 0, 1, 1, 0, 0, 1, 1, 255);
    EXPECT_EQ(target->data[0], 99);
    // The target is kept from the call before: weight 0 adds nothing, so 99 must remain.
    target->stretchAddBlend(*grey(1, 1, 100), 0, 0, 1, 1, 0, 0, 1, 1, 256);
    EXPECT_EQ(target->data[0], 99);
}

TEST(DrawTest, StipplePatternAnchorsAtStoredPixels)
{
    // 0x80000000: only column 0 of row 0 of each 8 x 4 tile.
    auto target = ImageBRGB::create(16, 8);
    // The draw starts at stored (0, 0) although the origin is (3, 1). A pattern anchored at the
    // origin would put its first point at stored (3, 1) instead.
    target->setOrigin(3, 1);
    // The lowest bit adds a second point per tile, column 7 of row 3, so both ends of the pattern
    // are tested.
    target->drawStippled(*grey(16, 8, 1), -3, -1, 0, 0, 16, 8, 0x80000001u);
    std::vector<std::pair<int, int>> set;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            if (target->pixelAddress(x, y)[0])
                set.emplace_back(x, y);
    // Listed row by row, the order in which the loop collects the points, since the vectors are
    // compared element by element.
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {8, 0}, {7, 3}, {15, 3},
                                                       {0, 4}, {8, 4}, {7, 7}, {15, 7}};
    EXPECT_EQ(set, expected);
}

TEST(DrawTest, LevelRampTable)
{
    // Pixel i holds i, so after drawLevels pixel i of the target is the output for input i and the
    // whole table can be read off one row.
    auto ramp = ImageBS::create(256, 1);
    for (int i = 0; i < 256; ++i)
        ramp->data[i] = std::uint8_t(i);
    struct Case {
        // Inputs up to inLow give outLow and inputs from inHigh on give outHigh; between them the
        // output is outLow + (input - inLow) * (outHigh - outLow) / (inHigh - inLow). The division
        // cuts towards zero: for 255 down to 0 over 50 to 150, input 51 gives 255 - 2 = 253. The
        // slope uses the full outHigh: with 10 to 300 over -20 to 400, input 100 gives 10 + 120 *
        // 290 / 420 = 92.
        int outLow, outHigh, inLow, inHigh;
        int probes[4][2]; // input, output
    } cases[] = {
        {0, 255, 100, 100, {{0, 0}, {100, 0}, {101, 255}, {255, 255}}}, // hard threshold
        {0, 255, 50, 150, {{50, 0}, {51, 2}, {100, 127}, {150, 255}}},
        {255, 0, 50, 150, {{50, 255}, {51, 253}, {100, 128}, {149, 3}}},
        {10,
         300,
         -20,
         400,
         {{0, 10 + 20 * 290 / 420},
          {255, 10 + 275 * 290 / 420},
          {100, 10 + 120 * 290 / 420},
          {1, 10 + 21 * 290 / 420}}},
        {0, 256, 10, 5, {{10, 0}, {11, 0}, {255, 0}, {5, 0}}}, // outHigh taken as a byte
    };
    for (const auto& c : cases) {
        auto target = ImageBS::create(256, 1);
        target->drawLevels(*ramp, 0, 0, 0, 0, 256, 1, c.outLow, c.outHigh, c.inLow, c.inHigh);
        for (const auto& probe : c.probes)
            EXPECT_EQ(target->data[probe[0]], probe[1] & 0xFF)
                << c.inLow << ".." << c.inHigh << " at " << probe[0];
    }
}

TEST(DrawTest, EightBitHelpers)
{
    auto canvas = ImageBS::create(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            canvas->pixelAddress(x, y)[0] = std::uint8_t(x * 16 + y);
    // Built on the canvas bytes with the canvas's own pitch, so the rows line up even if they are
    // padded.
    ImageBI view(nullptr, canvas->data, 8, 8, 0, 0, canvas->pitch);
    auto half = ImageBS::create(4, 4);
    half->downsample2(view, 0, 0, 4, 4, 0, 0);
    // Pixel (1, 2) averages columns 2 and 3 of rows 4 and 5: 178 / 4 = 44.
    EXPECT_EQ(half->pixelAddress(1, 2)[0], (32 + 4 + 48 + 4 + 32 + 5 + 48 + 5) / 4);
    auto quarter = ImageBS::create(2, 2);
    quarter->downsample4(view, 0, 0, 2, 2, 0, 0);
    int sum = 0;
    for (int y = 4; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            sum += x * 16 + y;
    EXPECT_EQ(quarter->pixelAddress(0, 1)[0], sum / 16);
    // A refused call must leave the earlier result in place instead of averaging just the part
    // that fits.
    quarter->downsample4(view, 0, 0, 2, 2, 1, 0); // reaches past the canvas: refused
    EXPECT_EQ(quarter->pixelAddress(0, 1)[0], sum / 16);

    auto glyph = ImageBARGB::create(4, 4);
    glyph->fill(0, 0, 4, 4, 0x11223344);
    // Channel 3 is the alpha. The 10 x 10 area is cut to the 3 x 3 pixels left from (1, 1), so (1,
    // 1) takes canvas (2, 3) and (3, 3) takes canvas (4, 5). Colours stay as filled.
    glyph->copyChannelFrom(view, 1, 1, 2, 3, 10, 10, 3);
    EXPECT_EQ(glyph->getAlpha(1, 1), 2 * 16 + 3);
    EXPECT_EQ(glyph->getAlpha(3, 3), 4 * 16 + 5);
    EXPECT_EQ(glyph->getAlpha(0, 0), 0x11);
    EXPECT_EQ(glyph->getPixel(1, 1), 0x223344u);
    // Columns -2 to 0 leave only column 0 inside. fillColor keeps the alpha, whereas fillRect
    // below sets it to 255.
    glyph->fillColor(-2, 0, 3, 1, 0xABCDEF);
    EXPECT_EQ(glyph->getPixel(0, 0), 0xABCDEFu);
    EXPECT_EQ(glyph->getAlpha(0, 0), 0x11);
    EXPECT_EQ(glyph->getPixel(1, 0), 0x223344u);
    glyph->fillRect(3, 3, 1, 1, 0x010203);
    EXPECT_EQ(glyph->getAlpha(3, 3), 255);

    auto mask = ImageBS::create(6, 3);
    // A width of -3 from 5 covers columns 2 to 4, and the height is cut at the last row, so column
    // 5 and row 0 stay 0.
    mask->fillRect(5, 1, -3, 9, std::uint8_t(200));
    EXPECT_EQ(mask->pixelAddress(2, 2)[0], 200);
    EXPECT_EQ(mask->pixelAddress(5, 2)[0], 0);
    EXPECT_EQ(mask->pixelAddress(2, 0)[0], 0);
}

TEST(DrawTest, DrawingAPictureOntoItselfScrolls)
{
    struct Case {
        // The shifts go down, up, down and right, up and left, with source and destination
        // overlapping. Moving down by one, a plain copy from the top would overwrite row 1 before
        // reading it and spread row 0 over the whole area.
        int dx, dy, sx, sy;
    } cases[] = {{0, 1, 0, 0}, {0, 0, 0, 1}, {2, 1, 0, 0}, {0, 0, 2, 1}};
    for (const auto& c : cases) {
        auto image = ImageBRGB::create(6, 5);
        for (int i = 0; i < 6 * 5 * 3; ++i)
            image->data[i] = std::uint8_t(i);
        // Taken before the draw, as the picture overwrites part of its own source.
        auto original = image->clone();
        image->setClip(0, 0, 6, 5);
        image->draw(*image, c.dx, c.dy, c.sx, c.sy, 4, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(image->getPixel(c.dx + x, c.dy + y), original->getPixel(c.sx + x, c.sy + y))
                    << c.dx << "," << c.dy << " from " << c.sx << "," << c.sy;
    }
}

TEST(DrawTest, ExtremeArgumentsCannotWrapIntoThePicture)
{
    constexpr int Max = std::numeric_limits<int>::max(), Min = std::numeric_limits<int>::min();
    // Source ranges far outside the source, with hotspots at the ends of the range.
    auto target = ImageBRGB::create(16, 16);
    auto source = grey(4, 4, 9);
    source->setOrigin(Max, Max);
    // Max + Max wrapped to 32 bits is -2, from where the huge width would run across the 4 x 4
    // source. Min + Min would wrap to 0, its very first pixel.
    target->stretch(*source, 0, 0, Max, Max, Max, Max, Max, Max);
    target->stretchSmooth(*source, 0, 0, Max, Max, Max, Max, Max, Max);
    source->setOrigin(Min, Min);
    target->stretch(*source, 0, 0, Max, Max, Min, Min, Max, Max);
    target->stretchAddBlend(*source, 0, 0, Max, Max, Min, Min, Max, Max, 100);
    EXPECT_EQ(countNonBlack(*target), 0);

    // Pixel access: an origin added to a coordinate at the end of the range addresses nothing.
    auto rgb = ImageBRGB::create(4, 4);
    auto argb = ImageBARGB::create(4, 4);
    for (Image* image : {static_cast<Image*>(rgb.get()), static_cast<Image*>(argb.get())}) {
        image->setOrigin(3, -3);
        // 1 + Max does not fit an int. If the right edge wrapped it would be negative and the clip
        // would reject the pixel at stored (1, 1).
        image->setClip(1, 1, Max, Max);
        image->setPixel(Max, Max, 0xFFFFFF);
        image->setPixel(Min, 3, 0xFFFFFF);
        image->setPixel(-2, 4, 0x010203); // stored (1, 1), inside the far-reaching clip
        EXPECT_EQ(image->getPixel(Max, 3), 0u);
        EXPECT_EQ(image->getAlpha(Max, 3), 0);
        EXPECT_EQ(image->getPixel(-2, 4), 0x010203u);
    }
    // Just the pixel at stored (1, 1) may be set; the two writes at the ends of the range must not
    // land anywhere.
    EXPECT_EQ(countNonBlack(*rgb), 1);

    // A diagonal over nearly the whole 33-bit range of hotspot plus coordinate: clipping it interpolates
    // products beyond 64 bits and must still land on the picture's diagonal.
    auto line = ImageBRGB::create(16, 16);
    // Max then lies at stored 15 and Min at -4294967280, so the line ends in the picture's bottom
    // right corner and only its last 16 points are visible.
    line->setOrigin(-(Max - 15), -(Max - 15));
    line->drawLine(Min, Min, Max, Max, 0xFFFFFF);
    EXPECT_EQ(countNonBlack(*line), 16);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(line->pixelAddress(k, k)[0], 0xFF) << k;

    // A row whose pitch is no i32 is a failed allocation, not a wrapped one.
    EXPECT_THROW(ImageBRGB::create(Max / 2, 1), std::bad_alloc);
    EXPECT_THROW(ImageBARGB::create(Max / 3, 1), std::bad_alloc);
    EXPECT_THROW(ImageBS::create(Max - 1, 1), std::bad_alloc);
}

TEST(DrawTest, BoxFilterSumsLargeBoxesWithoutWrapping)
{
    // 4200 x 4200 bytes of 255 in one box: the sum exceeds 32 bits.
    auto source = grey(4200, 4200, 255);
    auto target = ImageBRGB::create(1, 1);
    // 4200 * 4200 * 255 = 4498200000, past 4294967295. A wrapped sum of 203232704 divided by
    // 17640000 pixels would give 11 instead of 255.
    target->stretchSmooth(*source, 0, 0, 1, 1, 0, 0, 4200, 4200);
    EXPECT_EQ(target->getPixel(0, 0), 0xFFFFFFu);
}
