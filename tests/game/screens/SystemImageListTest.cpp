// Screen pictures by index range from the system archive beside the
// scenario: all or nothing, reported once per attempt, kept once loaded.
#include "game/screens/SystemImageList.h"
#include "baselib/image/Image.h"
#include "baselib/platform/VirtualKeys.h"
#include "tests/game/screens/ScreenRig.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velto::test {
namespace {

TEST(SystemImageList, ARangeIsAddressedByItsIndices)
{
    ScreenRig rig;
    SystemImageList list;
    EXPECT_TRUE(list.empty());
    ASSERT_TRUE(list.load(rig.reader(), 190, 209, "test"));
    EXPECT_EQ(list.size(), 20);
    EXPECT_EQ(list.getFirstIndex(), 190);
    EXPECT_TRUE(list.at(190));
    EXPECT_TRUE(list.at(209));
    EXPECT_FALSE(list.at(189));
    EXPECT_FALSE(list.at(210));
    EXPECT_EQ(list.get(191)->width, 24);
    EXPECT_TRUE(rig.systemBoxes().boxes().empty());

    // Loaded lists are kept as they are, whatever is asked next.
    std::filesystem::remove(rig.archivePath());
    EXPECT_TRUE(list.load(rig.reader(), 0, 5, "test"));
    EXPECT_EQ(list.getFirstIndex(), 190);
    EXPECT_EQ(list.size(), 20);
}

TEST(SystemImageList, ALoadModeRangeIsAddressedAsTheSaveModeOne)
{
    ScreenRig rig;
    SystemImageList load;
    ASSERT_TRUE(load.load(rig.reader(), 140, 162, "test"));
    load.setFirstIndex(117);
    // 141 is the load screen's background, found at the save screen's 118.
    std::unique_ptr<zolib2::Image> background = rig.picture(141);
    const zolib2::Image* addressed = load.get(118);
    ASSERT_TRUE(addressed);
    EXPECT_EQ(addressed->getPixel(100, 100), background->getPixel(100, 100));
    EXPECT_NE(addressed->getPixel(100, 100), rig.picture(118)->getPixel(100, 100));
    EXPECT_FALSE(load.at(140));
}

TEST(SystemImageList, OneUnreadablePictureFailsTheWholeRangeWithOneBox)
{
    struct Case {
        const char* name;
        ScreenRig::Options options;
    };
    ScreenRig::Options broken;
    broken.pictures.broken = {50};
    ScreenRig::Options missing;
    missing.archive = false;
    for (const Case& c : {Case{"picture 50 broken", broken}, Case{"no archive", missing}}) {
        SCOPED_TRACE(c.name);
        ScreenRig rig(c.options);
        SystemImageList list;
        EXPECT_FALSE(list.load(rig.reader(), 0, 79, "ユーザー設定画面"));
        EXPECT_TRUE(list.empty());
        EXPECT_FALSE(list.at(0));
        ASSERT_EQ(rig.systemBoxes().boxes().size(), 1u);
        const auto& box = rig.systemBoxes().boxes()[0];
        EXPECT_EQ(box.title, "エラー報告");
        EXPECT_EQ(box.style, zolib2::platform::MB_OK);
        EXPECT_EQ(box.text, "ユーザー設定画面にて\nシステム画像の読み込みに失敗しました。\nファイル[" +
                                rig.archivePath() + "]を確認してください。");
        // A range outside the broken picture still loads.
        EXPECT_EQ(list.load(rig.reader(), 80, 98, "test"), c.options.archive);
    }
}

TEST(SystemImageList, TheFailureTextCutsTheArchivePathTo256Characters)
{
    std::string path = "/";
    for (int i = 0; i < 100; ++i)
        path += "ゲーム/"; // three bytes a character in UTF-8
    std::string text = SystemImageList::failureText("メッセージボックス", path + "velto_sys.iar");
    const std::string start = "メッセージボックスにて\nシステム画像の読み込みに失敗しました。\nファイル[";
    const std::string end = "]を確認してください。";
    ASSERT_EQ(text.rfind(start, 0), 0u);
    ASSERT_GE(text.size(), start.size() + end.size());
    ASSERT_EQ(text.substr(text.size() - end.size()), end);
    std::string shown = text.substr(start.size(), text.size() - start.size() - end.size());
    // "/" and 63 times "ゲーム/" are 253 characters; three more end inside the next.
    EXPECT_EQ(shown, path.substr(0, 1 + 63 * 10 + 9));
    EXPECT_EQ(SystemImageList::failureText("x", "/short.iar"),
              "xにて\nシステム画像の読み込みに失敗しました。\nファイル[/short.iar]を確認してください。");
}

} // namespace
} // namespace velto::test
