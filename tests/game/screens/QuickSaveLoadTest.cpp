// The quick commands: a save to and a load from the one quick file after
// the confirmation, the engine held until they finish, the slot screen's
// quick button on the same file, and what the player is told when there is
// no quick save or a save or load fails.
#include "tests/game/screens/SaveGameRig.h"

namespace velto::test {
namespace {

using namespace zolib2::platform;
namespace layout = tools::systemLayout;

TEST(QuickSaveLoad, WithoutAQuickSaveTheLoadSaysSoAndTheGameGoesOn)
{
    SaveGameRig s;
    EXPECT_EQ(s.quickLoad.getFileName(), "quick.sdt");
    // A file that is no save of this game counts as none.
    s.saves.write("quick.sdt", std::string("QOR5 GAME CONTEXT FILE:Another"));
    // No pass runs between this call and the checks: the command finds no usable save, shows its
    // box and finishes inside execute, without a confirmation or a hold on the engine.
    EXPECT_TRUE(s.quickLoad.execute(&s.log));
    EXPECT_FALSE(s.quickLoad.isRunning());
    EXPECT_EQ(s.rig.pause().getCount(), 0);
    EXPECT_FALSE(s.quickLoad.getConfirmation());
    ASSERT_EQ(s.boxes.boxes().size(), 1u);
    EXPECT_EQ(s.boxText(0), "クイックセーブされていません。");
    EXPECT_TRUE(s.boxes.boxes()[0]->shown);
    EXPECT_EQ(s.log.finished, (std::vector<std::string>{"QuickLoad=1"}));
    // The next box replaces the one before.
    s.quickLoad.execute(&s.log);
    EXPECT_EQ(s.boxes.liveCount(), 1);
}

TEST(QuickSaveLoad, AQuickSaveIsLoadedBackAndLeavesTheLastSlotAlone)
{
    SaveGameRig s;
    // Set after the rig is built, since its constructor puts -1 here. The value 7 must come
    // through a quick save and a quick load, which do not count as using a slot.
    lastSaveSlotId = 7;
    s.pageStart(1);
    const std::string quick = s.saves.file("quick.sdt");

    s.quickSave.execute(&s.log);
    s.rig.pass();
    ASSERT_TRUE(s.quickSave.getConfirmation());
    EXPECT_TRUE(s.quickSave.isRunning());
    EXPECT_EQ(s.rig.pause().getCount(), 1);
    // Cancelling ends the command like any other answer and is logged as finished with 1, which is
    // why the log at the end holds QuickSave twice though one file was written.
    s.rig.key(VK_ESCAPE);
    EXPECT_FALSE(s.quickSave.isRunning());
    EXPECT_EQ(s.rig.pause().getCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(quick)) << "cancelled: nothing written";

    s.quickSave.execute(&s.log);
    s.rig.pass();
    EXPECT_EQ(s.quickSave.getConfirmation()->getTitle(), s.cp932("クイックセーブ確認"));
    s.confirm("quick");
    EXPECT_FALSE(s.quickSave.isRunning());
    EXPECT_EQ(s.rig.pause().getCount(), 0);
    EXPECT_TRUE(std::filesystem::exists(quick));

    // The game moves on to another page, so that a story value of 1 after the load can only have
    // come from the file.
    s.pageStart(2);
    s.quickLoad.execute(&s.log);
    s.rig.pass();
    ASSERT_TRUE(s.quickLoad.getConfirmation());
    EXPECT_EQ(s.quickLoad.getConfirmation()->getTitle(), s.cp932("クイックロード確認"));
    // The comment typed when saving is read back from the file's summary.
    EXPECT_EQ(s.quickLoad.getConfirmation()->getComment(), "quick");
    EXPECT_EQ(s.rig.pause().getCount(), 1);
    s.confirm();
    EXPECT_FALSE(s.quickLoad.isRunning());
    EXPECT_EQ(s.rig.pause().getCount(), 0);
    EXPECT_EQ(s.storyValue(), 1);
    EXPECT_EQ(lastSaveSlotId, 7);
    EXPECT_TRUE(s.boxes.boxes().empty());
    EXPECT_EQ(s.log.finished, (std::vector<std::string>{"QuickSave=1", "QuickSave=1", "QuickLoad=1"}));
}

TEST(QuickSaveLoad, TheSlotScreensQuickButtonUsesTheQuickCommandsFile)
{
    SaveGameRig::Options options;
    // The name has to be in the options before the rig is built, because the quick commands get
    // their file name while its members are initialised.
    options.screen.scenarioOptions = {{"QUICK_SAVELOAD_FILENAME", "mine.sdt"}};
    SaveGameRig s(options);
    ASSERT_EQ(s.quickSave.getFileName(), "mine.sdt");
    s.pageStart(1);
    SaveWindow& empty = s.open(s.load);
    EXPECT_FALSE(empty.getQuickButton()->isEnabled()) << "no quick save to load";
    s.rig.key(VK_ESCAPE);

    SaveWindow& saving = s.open(s.save);
    // Saving needs no earlier file, so the same button that was off on the load screen is on here.
    EXPECT_TRUE(saving.getQuickButton()->isEnabled());
    s.clickButton(layout::saveQuick);
    ASSERT_TRUE(saving.getConfirmation());
    EXPECT_EQ(saving.getConfirmation()->getTitle(), s.cp932("クイックセーブ確認"));
    s.confirm("from the screen");
    EXPECT_TRUE(std::filesystem::exists(s.saves.file("mine.sdt")));
    EXPECT_FALSE(std::filesystem::exists(s.saves.file("quick.sdt")));
    // The slot screen's quick button leaves the last used slot alone too, as the quick commands
    // do.
    EXPECT_EQ(lastSaveSlotId, -1);
    s.rig.key(VK_ESCAPE);

    // What the screen saved, the command loads, and the other way round.
    s.pageStart(2);
    s.quickLoad.execute(&s.log);
    s.rig.pass();
    EXPECT_EQ(s.quickLoad.getConfirmation()->getComment(), "from the screen");
    s.confirm();
    EXPECT_EQ(s.storyValue(), 1);

    s.pageStart(3);
    s.quickSave.execute(&s.log);
    s.rig.pass();
    s.confirm("from the command");
    // Page 4 is never saved; it only makes the 3 expected after the load differ from the state the
    // game is in.
    s.pageStart(4);
    SaveWindow& loading = s.open(s.load);
    ASSERT_TRUE(loading.getQuickButton()->isEnabled());
    s.clickButton(layout::saveQuick);
    ASSERT_TRUE(loading.getConfirmation());
    EXPECT_EQ(loading.getConfirmation()->getTitle(), s.cp932("クイックロード確認"));
    EXPECT_EQ(loading.getConfirmation()->getComment(), "from the command");
    s.confirm();
    // A confirmed load ends the slot screen's command as well, not only the confirmation.
    EXPECT_FALSE(s.load.isRunning());
    EXPECT_EQ(s.storyValue(), 3);
    EXPECT_EQ(lastSaveSlotId, -1);
}

TEST(QuickSaveLoad, FailuresAreReportedAndLoseNoSave)
{
    SaveGameRig s;
    s.pageStart(1);
    s.quickSave.execute(&s.log);
    s.rig.pass();
    s.confirm();
    // The bytes of a good save, kept to prove that the failed one after it did not touch the file.
    const std::vector<std::uint8_t> before = readFileBytes(s.saves.file("quick.sdt"));

    s.pageStart(2);
    s.quickSave.execute(&s.log);
    s.rig.pass();
    {
        // The limit covers only the confirmation, which is when the file is written. A write past
        // 64 bytes then returns an error instead of ending the process, because the limit's signal
        // is ignored meanwhile, and the closing brace restores both.
        FileSizeLimit full(64);
        s.confirm();
    }
    ASSERT_EQ(s.boxes.boxes().size(), 1u);
    EXPECT_EQ(s.boxText(0), "セーブに失敗しました！！\n以前のセーブデータはそのまま残っています。");
    EXPECT_TRUE(s.quickSave.isRunning()) << "until the player has read it";
    EXPECT_EQ(s.rig.pause().getCount(), 1);
    EXPECT_EQ(readFileBytes(s.saves.file("quick.sdt")), before);
    // After a failed save the command keeps the engine held until the box is answered, and the
    // pass lets it finish and drop the box.
    s.boxes.answer(qor::MessageBoxBase::Ok);
    s.rig.pass();
    EXPECT_FALSE(s.quickSave.isRunning());
    EXPECT_EQ(s.rig.pause().getCount(), 0);
    EXPECT_EQ(s.boxes.liveCount(), 0);

    // Records that end too soon: the load fails and the game goes on as it was.
    const std::string quick = s.saves.file("quick.sdt");
    // Cutting four bytes from the end leaves the start of the file whole, so it still counts as a
    // save and reaches the confirmation; the load fails only after that.
    std::filesystem::resize_file(quick, std::filesystem::file_size(quick) - 4);
    s.quickLoad.execute(&s.log);
    s.rig.pass();
    s.confirm();
    // The recorded list also keeps boxes that are already gone, so the load's message is the
    // second one although none was live before.
    ASSERT_EQ(s.boxes.boxes().size(), 2u);
    EXPECT_EQ(s.boxText(1), "ロードできませんでした。\nゲームはそのまま続きます。");
    EXPECT_EQ(s.storyValue(), 2) << "the page the player was on";
    EXPECT_FALSE(s.quickLoad.isRunning()) << "the game goes on behind the box";
    EXPECT_EQ(s.rig.pause().getCount(), 0);
}

} // namespace
} // namespace velto::test
