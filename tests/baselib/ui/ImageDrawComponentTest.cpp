/*
 * Checks how ImageDrawComponent turns its image, scale, pivot, angle and alpha into bounds,
 * opacity, mouse hits and pixels. Values given to the setters ending in Later take effect when
 * commitPendingChanges() runs, so a test reads its results after the commit. Scales are fixed
 * point with 2048 for full size, and angles are tenths of a degree. Tests about mouse targets,
 * repainting or painting place the component under a root; the others use it without a parent.
 */
#include "baselib/ui/ImageDrawComponent.h"
#include "baselib/image/ImageBARGB.h"
#include "baselib/image/ImageBRGB.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace zolib2;

// Keeps the reported rectangles and passes nothing on to the base class, so a test can count the
// repaints a change asks for.
class RecordingRoot : public InputableComponent {
public:
    RecordingRoot()
    {
        setBounds(0, 0, 400, 300);
        setVisible(true);
    }
    void addDirtyRect(const Rect& rect, Component*) override { dirty.push_back(rect); }
    std::vector<Rect> dirty;
};

// Setting the hotspot leaves the stored pixels where they are but makes the image's own
// coordinates start at (-ox, -oy).
std::shared_ptr<ImageBARGB> argb(int w, int h, int ox = 0, int oy = 0)
{
    std::shared_ptr<ImageBARGB> image = ImageBARGB::create(w, h);
    image->originX = ox;
    image->originY = oy;
    return image;
}

// Takes stored coordinates, which ignore the hotspot: with originX 1, stored x 0 is the image's x
// -1. Byte 3 of a pixel holds its alpha.
void setAlphaAt(ImageBARGB& image, int storedX, int storedY, std::uint8_t alpha)
{
    image.pixelAddress(storedX, storedY)[3] = alpha;
}

TEST(ImageDrawComponent, OpaqueOnlyForPicturesWithoutAlphaDrawnPlainly)
{
    ImageDrawComponent c;
    EXPECT_FALSE(c.isOpaque());
    std::shared_ptr<Image> rgb = ImageBRGB::create(10, 10);
    c.setImage(argb(10, 10));
    EXPECT_FALSE(c.isOpaque()) << "format 9 has alpha";
    c.setImage(rgb);
    EXPECT_TRUE(c.isOpaque());
    c.setAlpha(254);
    EXPECT_FALSE(c.isOpaque());
    c.setAlpha(300);
    EXPECT_EQ(c.getAlpha(), 255);
    EXPECT_TRUE(c.isOpaque());
    c.setAngleLater(10);
    c.commitPendingChanges();
    EXPECT_FALSE(c.isOpaque()) << "a rotated picture leaves corners uncovered";
    // A full turn is stored as 0, so the picture covers its bounds again.
    c.setAngleLater(3600);
    c.commitPendingChanges();
    EXPECT_TRUE(c.isOpaque());
}

TEST(ImageDrawComponent, AnglesAreKeptWithinOneTurn)
{
    // Both signs wrap into 0 to 3599: 7201 - 2 * 3600 = 1 and -7199 + 2 * 3600 = 1. A plain C++
    // remainder keeps the sign and would leave -10 instead of 3590.
    const std::pair<int, int> cases[] = {{-10, 3590}, {3600, 0},  {7201, 1},
                                         {-3600, 0},  {-7199, 1}, {900, 900}};
    for (auto [given, stored] : cases) {
        ImageDrawComponent c;
        c.setAngleLater(given);
        c.commitPendingChanges();
        EXPECT_EQ(c.getAngle(), stored) << given;
    }
}

TEST(ImageDrawComponent, BoundsFollowTheImageScaleAndPivot)
{
    struct Case {
        int w, h, ox, oy, scaleX, scaleY, pivotX, pivotY, angle;
        Rect bounds;
    };
    // Upright, an edge lands at pivot + (edge - pivot) * scale / 2048: with pivot 100 and scale
    // 1024, the left edge 0 goes to 100 - 50 = 50. The hotspot shifts the edges first, so origin
    // 10 at scale 4096 gives -20. Turned cases include both end edges, hence the extra pixel: 10
    // by 1 at 900 spans x from -1 to 0 and y from 0 to 10, which is 2 by 11.
    const Case cases[] = {
        {100, 50, 0, 0, 2048, 2048, 0, 0, 0, {0, 0, 100, 50}},
        {100, 50, 10, 4, 2048, 2048, 0, 0, 0, {-10, -4, 100, 50}},
        {100, 50, 0, 0, 1024, 1024, 0, 0, 0, {0, 0, 50, 25}},
        {100, 50, 0, 0, 1024, 1024, 100, 50, 0, {50, 25, 50, 25}},
        {100, 50, 10, 4, 4096, 1024, 0, 0, 0, {-20, -2, 200, 25}},
        {10, 1, 0, 0, 2048, 2048, 0, 0, 900, {-1, 0, 2, 11}},
        {10, 4, 0, 0, 2048, 2048, 5, 2, 1800, {0, 0, 11, 5}},
        // S = C = 5792: x' from -23168 to 57920, y' from 0 to 81088; the
        // bounds run between the two rounded edges, (7) - (-3) + 1 = 11,
        // one pixel wider than the drawn box's ((81088 >> 13) + 1 = 10).
        {10, 4, 0, 0, 2048, 2048, 0, 0, 450, {-3, 0, 11, 10}},
    };
    for (const Case& c : cases) {
        ImageDrawComponent component;
        component.setScaleXLater(c.scaleX);
        component.setScaleYLater(c.scaleY);
        component.setPivotXLater(c.pivotX);
        component.setPivotYLater(c.pivotY);
        component.setAngleLater(c.angle);
        component.setImageLater(argb(c.w, c.h, c.ox, c.oy));
        component.commitPendingChanges();
        EXPECT_EQ(component.getBounds(), c.bounds)
            << c.w << "x" << c.h << " scale " << c.scaleX << " angle " << c.angle;
    }
    ImageDrawComponent empty;
    empty.setImage(nullptr);
    EXPECT_TRUE(empty.getBounds().isEmpty());
}

TEST(ImageDrawComponent, BoundsOfExtremeScalesAndPivotsStayInsideTheTreesRange)
{
    // 4096 pixels times this scale needs more than 32 bits, so the bounds hold only if they are
    // computed in a wider type and then clamped.
    constexpr int big = std::numeric_limits<int>::max();
    for (int angle : {0, 450}) {
        ImageDrawComponent component;
        component.setScaleXLater(big);
        component.setScaleYLater(-big);
        component.setPivotXLater(-big);
        component.setAngleLater(angle);
        component.setImageLater(argb(4096, 4096));
        component.commitPendingChanges();
        const Rect& b = component.getBounds();
        // Widening to 64 bits first lets -v be formed even for the lowest 32-bit value.
        for (std::int64_t v : {b.x, b.y, b.width, b.height})
            EXPECT_LE(v < 0 ? -v : v, MaxCoordinate) << "angle " << angle;
    }
}

TEST(ImageDrawComponent, HitsOnlyWhereTheAlphaReachesTheThreshold)
{
    RecordingRoot root;
    ImageDrawComponent c;
    auto image = argb(4, 1, 1, 0); // hotspot at stored (1, 0)
    setAlphaAt(*image, 0, 0, 127);
    setAlphaAt(*image, 1, 0, 128);
    setAlphaAt(*image, 2, 0, 255);
    c.setImage(image);
    // With the hotspot at stored x 1, the stored pixels 0 to 3 appear at root x 49 to 52.
    c.setLocation(50, 50);
    c.setVisible(true);
    root.addChild(&c);
    std::int32_t lx, ly;
    EXPECT_EQ(root.findMouseTarget(49, 50, &lx, &ly), &c) << "threshold 0: the bounds decide";
    // The threshold is inclusive, so 128 hits and 127 misses. A miss falls through to the root,
    // which is then the target itself.
    c.setHitAlphaThreshold(128);
    EXPECT_EQ(root.findMouseTarget(49, 50, &lx, &ly), &root) << "alpha 127";
    EXPECT_EQ(root.findMouseTarget(50, 50, &lx, &ly), &c) << "alpha 128";
    EXPECT_EQ(lx, 0);
    EXPECT_EQ(root.findMouseTarget(51, 50, &lx, &ly), &c);
    EXPECT_EQ(root.findMouseTarget(52, 50, &lx, &ly), &root) << "alpha 0";
    EXPECT_FALSE(c.containsPoint(10, 0)) << "outside the image";
}

// The inverse mapping checked against a plain forward model: the centre of
// every pixel, scaled twice over and turned by a quarter turn at a time about
// the hotspot, must hit exactly when that pixel's alpha reaches the threshold.
TEST(ImageDrawComponent, HitTestsFollowScaleAndRotation)
{
    auto image = argb(6, 4);
    // Alpha is 255 exactly where x + y is a multiple of 4, for example 28 % 4 = 0 at (4, 0). The
    // direct neighbours of such a pixel have 100, below the threshold of 200, so a mapping that is
    // one pixel off shows.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            setAlphaAt(*image, x, y, static_cast<std::uint8_t>((x * 7 + y * 3) % 4 == 0 ? 255 : 100));
    for (int turns = 0; turns < 4; ++turns) {
        ImageDrawComponent component;
        component.setImage(image);
        component.setHitAlphaThreshold(200);
        component.setScaleXLater(4096);
        component.setScaleYLater(4096);
        component.setAngleLater(900 * turns);
        component.commitPendingChanges();
        // Outside the image: one scaled pixel past the right edge.
        for (int y = 0; y <= 4; ++y) {
            for (int x = 0; x <= 6; ++x) {
                // At double size pixel x covers 2x and 2x + 1, so this point is its middle. A
                // corner could fall on the neighbour's side once it is turned.
                int px = 2 * x + 1, py = 2 * y + 1;
                for (int t = 0; t < turns; ++t) {
                    // A quarter turn takes (x, y) to (-y, x): the probe (5, 3) of pixel (2, 1)
                    // becomes (-3, 5).
                    int nx = -py;
                    py = px;
                    px = nx;
                }
                // The range checks come first, so getAlpha() is not asked about column 6 or row 4.
                bool expected = x < 6 && y < 4 && image->getAlpha(x, y) >= 200;
                EXPECT_EQ(component.containsPoint(px, py), expected)
                    << "pixel " << x << "," << y << " turns " << turns;
            }
        }
    }
    // Unequal scales without rotation: each scaled pixel's corner maps back exactly.
    ImageDrawComponent wide;
    wide.setImage(image);
    wide.setHitAlphaThreshold(200);
    wide.setScaleXLater(6144);
    wide.setScaleYLater(1024);
    wide.commitPendingChanges();
    // Odd rows are skipped because half height puts them on the row of the even one before: 1 / 2
    // is 0.
    for (int y = 0; y < 4; y += 2)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(wide.containsPoint(3 * x, y / 2), image->getAlpha(x, y) >= 200) << x << "," << y;

    ImageDrawComponent flat;
    flat.setImage(image);
    flat.setHitAlphaThreshold(1);
    // Pixel (0, 0) has alpha 255, so the miss comes from the scale, which has no inverse to map
    // the point back with.
    flat.setScaleXLater(0);
    flat.commitPendingChanges();
    EXPECT_FALSE(flat.containsPoint(0, 0)) << "a zero scale misses";

    // A pivot far from the point maps it far outside the image: a miss,
    // without overflowing on the way.
    for (int angle : {0, 450}) {
        ImageDrawComponent far;
        far.setImage(image);
        far.setHitAlphaThreshold(1);
        far.setScaleXLater(1024);
        far.setScaleYLater(1024);
        // Already 100 minus this pivot is 2147483748, past the 32-bit maximum of 2147483647.
        far.setPivotXLater(std::numeric_limits<std::int32_t>::min());
        far.setPivotYLater(std::numeric_limits<std::int32_t>::max());
        far.setAngleLater(angle);
        far.commitPendingChanges();
        EXPECT_FALSE(far.containsPoint(100, -100)) << angle;
    }
}

TEST(ImageDrawComponent, UnchangedPendingValuesInvalidateNothing)
{
    RecordingRoot root;
    ImageDrawComponent c;
    auto image = argb(10, 10);
    c.setImage(image);
    c.setVisible(true);
    root.addChild(&c);
    root.dirty.clear();
    // These four values match the stored ones, 3600 after wrapping to 0, so the commit has nothing
    // to apply.
    c.setImageLater(image);
    c.setAlphaLater(255);
    c.setScaleXLater(2048);
    c.setAngleLater(3600);
    EXPECT_FALSE(c.commitPendingChanges());
    EXPECT_TRUE(root.dirty.empty());

    c.setAlphaLater(100);
    EXPECT_TRUE(c.commitPendingChanges());
    EXPECT_EQ(root.dirty.size(), 1u);
    root.dirty.clear();
    c.setImage(image);
    EXPECT_EQ(root.dirty.size(), 1u) << "setting the same image still repaints";
    root.dirty.clear();
    c.setAlpha(100);
    EXPECT_TRUE(root.dirty.empty());
}

TEST(ImageDrawComponent, PaintsAtTheHotspotWithItsOpacity)
{
    auto source = ImageBRGB::create(4, 2);
    source->originX = 1;
    source->originY = 1;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            source->setPixel(x - 1, y - 1, 0xC86432);
    auto target = ImageBRGB::create(20, 10);
    // Drawn at (5, 5) with its hotspot at (1, 1), the 4 by 2 picture covers x 4 to 7 and y 4 to 5.
    drawAt(*target, *source, 5, 5);
    EXPECT_EQ(target->getPixel(4, 4), 0xC86432u);
    EXPECT_EQ(target->getPixel(7, 5), 0xC86432u);
    EXPECT_EQ(target->getPixel(8, 5), 0u);
    EXPECT_EQ(target->getPixel(3, 4), 0u);

    RecordingRoot root;
    ImageDrawComponent c;
    // The copy carries the hotspot along: at location (10, 5) it covers x 9 to 12.
    c.setImage(std::shared_ptr<Image>(source->clone()));
    c.setAlpha(128);
    c.setLocation(10, 5);
    c.setVisible(true);
    root.addChild(&c);
    auto back = ImageBRGB::create(20, 10);
    root.paintTo(*back);
    // 0 + ((200 - 0) * 128 >> 8) = 100, and so on per channel.
    EXPECT_EQ(back->getPixel(9, 4), 0x643219u);
    EXPECT_EQ(back->getPixel(12, 5), 0x643219u);
    EXPECT_EQ(back->getPixel(13, 5), 0u);
}

} // namespace
