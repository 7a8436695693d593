// The engine's own setting items: their keys, names and choices, and the
// component each one reads and writes.
#include "baselib/app/GameScreen.h"
#include "baselib/loop/MessageQueue.h"
#include "baselib/platform/CodePage.h"
#include "engine/script/BitSet.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/SettingItemDefaultSaveLoadMethod.h"
#include "engine/script/SettingItemMessageSpeed.h"
#include "engine/script/SettingItemScreenMode.h"
#include "engine/script/SettingItemSkipmode.h"
#include "engine/script/SkipmodeCmdExecutor.h"
#include "engine/script/UserCmdDefaultSaveLoad.h"
#include "engine/script/UserCmdManager.h"
#include "engine/stage/TextFeeder.h"
#include "tests/support/RecordedMessageBoxes.h"
#include "tests/support/WindowMessages.h"

#include <gtest/gtest.h>

#include <memory>

namespace velto::test {
namespace {

using Strings = std::vector<std::string>;

// "key display name: label, label, ..." in UTF-8.
std::string describe(const qor::SettingItem& item)
{
    // Names and labels come from the item in code page 932, so they are converted before being
    // joined; the expected literals are UTF-8 and would not match the raw bytes. The key is
    // appended as it is.
    std::string out = std::string(item.key()) + " " + zolib2::platform::cp932ToUtf8(item.displayName()) + ":";
    for (int i = 0; i < item.choiceCount(); ++i)
        out += std::string(i ? ", " : " ") + zolib2::platform::cp932ToUtf8(item.choiceLabel(i));
    return out;
}

// The executor is given the addresses of the two members above it, so they must be declared first:
// they are then built before it and destroyed after it.
struct SkipmodeRig {
    qor::ExecSpeed speed;
    qor::BitSet readTexts{0};
    qor::SkipmodeCmdExecutor skipmode{&speed, &readTexts, nullptr};
};

TEST(EngineSettingItems, KeysNamesAndChoices)
{
    // The frame is constructed but create() is not called, since names and labels are read without
    // a window.
    zolib2::MainFrameSettings settings;
    settings.className = "SettingItemNames";
    zolib2::GameScreen frame(settings);
    SkipmodeRig rig;
    int method = 0;
    qor::TextFeeder feeder(nullptr, nullptr);
    const qor::SettingItemScreenMode screenMode(&frame);
    const qor::SettingItemSkipmode skipmode(&rig.skipmode);
    const qor::SettingItemMessageSpeed messageSpeed(&feeder);
    const qor::SettingItemDefaultSaveLoadMethod saveMethod(&method);
    const qor::SettingItem* items[] = {&screenMode, &skipmode, &messageSpeed, &saveMethod};
    Strings described;
    for (const qor::SettingItem* item : items) {
        described.push_back(describe(*item));
        // Both neighbours of the valid range are tried: with four labels, -1 and 4 give null while
        // 0 to 3 give text.
        EXPECT_EQ(item->choiceLabel(-1), nullptr) << item->key();
        EXPECT_EQ(item->choiceLabel(item->choiceCount()), nullptr) << item->key();
    }
    EXPECT_EQ(described, (Strings{
                             "ScreenMode 画面モード: ウィンドウ, 全画面",
                             "Skipmode 文章早送り: 常時有効, 既読手動, 既読自動, 常時無効",
                             "MessageSpeed 文章速度: 最速, 1/2, 標準, 1.5倍, 2倍",
                             "DefaultSaveLoadMethod 通常使うセーブ方式: 一覧メニュー, クイック",
                         }));
}

TEST(EngineSettingItems, SkipmodeSetsTheExecutorsModeWithinItsChoices)
{
    SkipmodeRig rig;
    qor::SettingItemSkipmode item(&rig.skipmode);
    // A newly built executor starts in ReadManual, and the item reports that without a value
    // having been set through it.
    EXPECT_EQ(item.value(), qor::SkipmodeCmdExecutor::ReadManual);
    item.setValue(qor::SkipmodeCmdExecutor::Never);
    EXPECT_EQ(rig.skipmode.getMode(), qor::SkipmodeCmdExecutor::Never);
    EXPECT_FALSE(rig.speed.isAllowed()) << "the mode takes effect at once";
    // Values outside the four choices leave the mode alone instead of being clamped. 4 is the
    // first index past the end; clamping -1 to 0 would have changed the mode away from Never.
    for (int ignored : {7, 4, -1}) {
        item.setValue(ignored);
        EXPECT_EQ(item.value(), qor::SkipmodeCmdExecutor::Never) << ignored;
    }
    item.setValue(qor::SkipmodeCmdExecutor::Always);
    EXPECT_EQ(item.value(), qor::SkipmodeCmdExecutor::Always);
    EXPECT_TRUE(rig.speed.isAllowed());
    // Anything still queued is delivered while the rig and the item exist, because the queue is
    // shared and outlives both.
    zolib2::MessageQueue::getInstance()->dispatchAll();
}

TEST(EngineSettingItems, MessageSpeedIsTheFeedersSpeedIndexWithinItsChoices)
{
    qor::TextFeeder feeder(nullptr, nullptr);
    qor::SettingItemMessageSpeed item(&feeder);
    EXPECT_EQ(item.value(), 2) << "standard";
    // Pairs of value set and index stored. Unlike the skip mode, an out-of-range value is pulled
    // to the nearest choice: 7 becomes 4 and -1 becomes 0.
    const std::pair<int, int> cases[] = {{0, 0}, {3, 3}, {4, 4}, {7, 4}, {-1, 0}};
    for (const auto& [set, stored] : cases) {
        item.setValue(set);
        EXPECT_EQ(feeder.getSpeedIndex(), stored) << set;
        EXPECT_EQ(item.value(), stored) << set;
    }
    // This goes past the item and straight to the feeder, yet the item still has to report a valid
    // choice, here the last one.
    feeder.setSpeedIndex(9);
    EXPECT_EQ(item.value(), 4);
}

// A screen command that only counts its runs.
class CountedCmd : public qor::UserCmd {
public:
    // The pointer is kept, not the text, so the string must outlive the command; the test passes
    // literals.
    explicit CountedCmd(const char* name) : name_(name) {}
    const char* displayName() const override { return name_; }
    const char* name() const override { return name_; }
    int runs = 0;

protected:
    void run() override
    {
        ++runs;
        finish(Done);
    }

private:
    const char* name_;
};

TEST(EngineSettingItems, TheDefaultSaveMethodIsTheValueTheDefaultCommandsRead)
{
    // The test keeps its own shared pointers to both commands so that it can read their run counts
    // after the manager has run them.
    qor::UserCmdManager commands;
    auto list = std::make_shared<CountedCmd>("Save");
    auto quick = std::make_shared<CountedCmd>("QuickSave");
    commands.add(list);
    commands.add(quick);
    // The one integer is shared by address: the item writes it and the default command reads it
    // when executed, so it must outlive both.
    int method = 0;
    qor::UserCmdDefaultSave defaultSave(&method, &commands);
    qor::SettingItemDefaultSaveLoadMethod item(&method);

    item.setValue(1);
    EXPECT_EQ(method, 1);
    ASSERT_TRUE(defaultSave.execute(nullptr));
    EXPECT_EQ(quick->runs, 1);
    for (int ignored : {2, -1}) {
        item.setValue(ignored);
        EXPECT_EQ(method, 1) << ignored;
    }
    // Going back to 0 is picked up by the same command object, which shows that the method is
    // looked up on execution and not fixed at construction.
    item.setValue(0);
    ASSERT_TRUE(defaultSave.execute(nullptr));
    EXPECT_EQ(list->runs, 1);
    // Written behind the item's back, since setValue would have ignored 5. Reading falls back to
    // 0.
    method = 5;
    EXPECT_EQ(item.value(), 0) << "a method without a choice shows as the list";
    method = 1;
    EXPECT_EQ(item.value(), 1);
}

TEST(EngineSettingItems, ScreenModeSwitchesTheMainWindow)
{
    // Set up before the window is created, so that the check at the end covers boxes raised from
    // creation onwards.
    RecordedMessageBoxes boxes;
    zolib2::MainFrameSettings settings;
    settings.className = "SettingItemScreenMode";
    settings.clientWidth = 640;
    settings.clientHeight = 480;
    zolib2::GameScreen frame(settings);
    ASSERT_TRUE(frame.create(nullptr));
    frame.show(zolib2::platform::SW_SHOW);
    qor::SettingItemScreenMode item(&frame);
    EXPECT_EQ(item.value(), 0);
    item.setValue(1);
    EXPECT_TRUE(frame.isFullScreen());
    EXPECT_EQ(item.value(), 1);
    item.setValue(2);
    EXPECT_TRUE(frame.isFullScreen()) << "not a choice";
    item.setValue(0);
    EXPECT_FALSE(frame.isFullScreen());
    EXPECT_EQ(item.value(), 0);
    frame.setFullScreen(true);
    EXPECT_EQ(item.value(), 1) << "the item reads the window, it keeps nothing";
    // Tried while in full screen, because if -1 were taken as 0 the window would visibly leave
    // that mode.
    item.setValue(-1);
    EXPECT_TRUE(frame.isFullScreen());
    frame.setFullScreen(false);
    EXPECT_TRUE(boxes.boxes().empty());
    drainWindowMessages();
}

} // namespace
} // namespace velto::test
