// The off-screen surface: layout of its pixels, the empty surface, palette, fonts kept alive and
// text seen through the image view.
#include "baselib/image/Surface.h"
#include "baselib/image/ImageBI.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/text/Font.h"

#include <gtest/gtest.h>

using namespace zolib2;

namespace {
const char* const gothic = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"; // ＭＳ ゴシック
}

TEST(SurfaceTest, RowsArePaddedToFourBytesAndCleared)
{
    struct Case {
        int width, bytesPerPixel, pitch, format;
    };
    // The pitch is width times bytes per pixel, rounded up to a multiple of four: 5 * 3 = 15
    // becomes 16, while 4 * 3 = 12 stays as it is.
    const Case cases[] = {{5, 1, 8, 0}, {5, 3, 16, 8}, {8, 1, 8, 0}, {4, 3, 12, 8}};
    for (const Case& c : cases) {
        Surface surface(c.width, 3, c.bytesPerPixel);
        ASSERT_TRUE(surface.image);
        auto& view = static_cast<ImageBitmap&>(*surface.image);
        EXPECT_EQ(view.pitch, c.pitch);
        EXPECT_EQ(view.bytesPerPixel, c.bytesPerPixel);
        EXPECT_EQ(view.getFormat(), c.format);
        EXPECT_EQ(view.data, surface.bitmap->bits());
        // Runs over the whole pitch of all three rows, so the padding bytes must be zero as well.
        for (int i = 0; i < c.pitch * 3; ++i)
            EXPECT_EQ(view.data[i], 0);
    }
    // The temporary surface lives until the end of the full expression, so the image is still
    // there when the cast looks at it.
    EXPECT_TRUE(dynamic_cast<ImageBI*>(Surface(2, 2, 1).image.get()));
    EXPECT_TRUE(dynamic_cast<ImageBRGB*>(Surface(2, 2, 3).image.get()));
}

TEST(SurfaceTest, OtherDepthsGiveAnEmptySurfaceThatDrawsNothing)
{
    for (int bytesPerPixel : {0, 2, 4}) {
        Surface surface(4, 4, bytesPerPixel);
        EXPECT_FALSE(surface.image);
        EXPECT_FALSE(surface.bitmap);
        EXPECT_FALSE(surface.dc);
        // There is no device context or bitmap behind these calls; the test is that they return
        // without touching one.
        surface.setTextColor(0xFFFFFF);
        surface.selectFont(std::make_shared<Font>());
        surface.textOut(0, 0, "A");
        surface.setPalette(LogPalette{});
    }
    // The depth is supported here, but a width of 0 gives no image either.
    Surface failed(0, 4, 3);
    EXPECT_FALSE(failed.image);
}

TEST(SurfaceTest, PaletteEntriesBecomeBlueGreenRed)
{
    Surface surface(4, 4, 1);
    LogPalette palette;
    palette.entries[0] = {255, 0, 0, 7};
    // The entry is red, green, blue and flags. The table reverses the colours and stores 0 for the
    // flags, so {1, 2, 3, 4} becomes {3, 2, 1, 0}.
    palette.entries[9] = {1, 2, 3, 4};
    surface.setPalette(palette);
    const auto& table = surface.bitmap->colorTable();
    EXPECT_EQ(table[0], (std::array<std::uint8_t, 4>{0, 0, 255, 0}));
    EXPECT_EQ(table[9], (std::array<std::uint8_t, 4>{3, 2, 1, 0}));
}

TEST(SurfaceTest, SelectingASecondFontReleasesTheFirst)
{
    Surface surface(8, 8, 1);
    auto first = std::make_shared<Font>();
    ASSERT_TRUE(first->create(gothic, 16, 0));
    // Weak pointers watch the font and its handle without keeping them alive.
    std::weak_ptr<Font> firstFont = first;
    std::weak_ptr<platform::RasterFont> firstHandle = first->handle;
    // Moved in, so the test holds no reference of its own and the surface alone keeps the font
    // alive.
    surface.selectFont(std::move(first));
    EXPECT_FALSE(firstFont.expired());
    auto second = std::make_shared<Font>();
    ASSERT_TRUE(second->create(gothic, 20, 0));
    // Passed as a copy, because second is still needed for the handle comparison at the end.
    surface.selectFont(second);
    EXPECT_TRUE(firstFont.expired());
    EXPECT_TRUE(firstHandle.expired());
    EXPECT_EQ(surface.dc->font(), second->handle);
}

TEST(SurfaceTest, TextIsVisibleThroughTheImage)
{
    Surface surface(60, 30, 3);
    auto font = std::make_shared<Font>();
    ASSERT_TRUE(font->create(gothic, 24, 0));
    surface.selectFont(font);
    // A COLORREF has red in its low byte, while getPixel() returns red in the high one, hence
    // 0xFF0000 below.
    surface.setTextColor(0x0000FF); // COLORREF red
    surface.setBkMode(1);
    surface.textOut(2, 2, "\x82\xa0");
    int red = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            std::uint32_t p = surface.image->getPixel(x, y);
            // Just two colours are allowed, so smoothed glyph edges would fail here.
            EXPECT_TRUE(p == 0 || p == 0xFF0000) << std::hex << p;
            red += p == 0xFF0000;
        }
    // A loose lower bound: it shows that a glyph was drawn without fixing its exact shape.
    EXPECT_GT(red, 20);
}
