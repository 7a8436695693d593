// The stand-in system image archive: every index the screens load is there
// and readable, each picture of the size and place its screen expects.
#include "tools/screens/SystemImageArchive.h"
#include "baselib/image/IarArchive.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace velto::tools {
namespace {

using namespace systemLayout;

// The complete archive, written to a temporary folder and read back through loadIarImage, so the
// tests judge what a reader gets and not the bytes. pictures[i] is picture i, and beyond is the
// attempt to load one past the last.
struct Loaded {
    Loaded()
    {
        const std::string path = dir.write("velto_sys.iar", buildSystemImageArchive());
        for (int i = 0; i <= LastIndex; ++i)
            pictures.push_back(zolib2::loadIarImage(path.c_str(), i));
        beyond = zolib2::loadIarImage(path.c_str(), LastIndex + 1);
    }
    test::TempDir dir;
    std::vector<std::unique_ptr<zolib2::Image>> pictures;
    std::unique_ptr<zolib2::Image> beyond;
};

// The archive is built on the first call and then shared as const, so the tests can't disturb each
// other. Its folder stays until the program ends.
const Loaded& loaded()
{
    static const Loaded archive;
    return archive;
}

// The rectangle a picture covers when drawn with its hotspot at the origin.
SystemImageRect placed(const zolib2::Image& image)
{
    // Drawing at the origin puts the top left corner at minus the hotspot: a hotspot of (-30, -40)
    // on a 10 x 5 picture gives {30, 40, 10, 5}.
    return {-image.originX, -image.originY, image.width, image.height};
}

TEST(SystemImageArchive, EveryIndexOfEveryScreenIsReadable)
{
    for (int i = 0; i <= LastIndex; ++i)
        EXPECT_TRUE(loaded().pictures[static_cast<std::size_t>(i)]) << "picture " << i;
    // The index after LastIndex must fail, which shows that the archive ends exactly there.
    EXPECT_FALSE(loaded().beyond);
}

TEST(SystemImageArchive, PicturesHaveTheSizeAndPlaceOfTheirRole)
{
    struct Case {
        int index;
        SystemImageRect rect;
    };
    // Entries that start with 0, 0 demand a zero hotspot. For the others the hotspot has to carry
    // the x and y of the layout rectangle.
    const Case cases[] = {
        {1, {0, 0, ScreenWidth, ScreenHeight}},
        {4, settingsClose},
        {10, settingsRadio(10)},
        {54, settingsRadio(50)},
        {60, settingsHint},
        {81, {0, 0, ScreenWidth, ScreenHeight}},
        {86, historyOlder},
        {93, {0, 0, historyVoiceWidth, historyVoiceHeight}},
        {100, {0, 0, confirmWidth, confirmHeight}},
        {103, confirmCancel},
        {115, confirmOk},
        {118, {0, 0, ScreenWidth, ScreenHeight}},
        {128, saveQuick},
        {136, {0, 0, saveSlotWidth, saveSlotHeight}},
        {157, savePrevious},
        {164, {0, 0, menuWidth, menuHeight}},
        {188, {0, 0, menuRowWidth, menuRowHeight}},
        {194, {0, 0, boxCell, boxCell}},
        {195, {0, 0, boxTile, boxCell}},
        {196, {0, 0, boxCell, boxTile}},
        {199, {0, 0, boxTile, boxTile}},
        {208, {0, 0, boxButtonWidth, boxButtonHeight}},
        {211, {0, 0, ScreenWidth, ScreenHeight}},
        {257, albumPage(9)},
        {260, {0, 0, albumBarWidth, albumBarHeight}},
        {270, albumBarButton(2)},
        {277, albumBarButton(4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("picture " + std::to_string(c.index));
        const auto& image = loaded().pictures[static_cast<std::size_t>(c.index)];
        // Leaves the test on a null picture, which placed() would otherwise dereference.
        ASSERT_TRUE(image);
        SystemImageRect r = placed(*image);
        EXPECT_EQ(r.x, c.rect.x);
        EXPECT_EQ(r.y, c.rect.y);
        EXPECT_EQ(r.width, c.rect.width);
        EXPECT_EQ(r.height, c.rect.height);
    }
}

// The pixel at (10, 10) stands for the whole picture, so the states must differ from normal at
// that point. Rollover and pressed are not compared with each other.
TEST(SystemImageArchive, ButtonStatesLookDifferent)
{
    // normal, rollover, pressed of the message box's OK button.
    const auto& p = loaded().pictures;
    const zolib2::Image &normal = *p[206], &rollover = *p[207], &pressed = *p[208];
    EXPECT_NE(normal.getPixel(10, 10), rollover.getPixel(10, 10));
    EXPECT_NE(normal.getPixel(10, 10), pressed.getPixel(10, 10));
}

// Builds an archive of its own, since the shared one must have every picture readable.
TEST(SystemImageArchive, ABrokenIndexIsUnreadableAndTheOthersStay)
{
    test::TempDir dir;
    SystemImageOptions options;
    options.broken = {50};
    options.compress = false;
    const std::string path = dir.write("velto_sys.iar", buildSystemImageArchive(options));
    EXPECT_FALSE(zolib2::loadIarImage(path.c_str(), 50));
    // The neighbours on both sides are loaded, so that damage reaching past entry 50 would show.
    EXPECT_TRUE(zolib2::loadIarImage(path.c_str(), 49));
    EXPECT_TRUE(zolib2::loadIarImage(path.c_str(), 51));
}

} // namespace
} // namespace velto::tools
