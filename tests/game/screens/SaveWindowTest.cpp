// The slot screen as the player uses it: saving into a slot and loading it
// back at the start of that page, the pages and the keyboard cursor, the
// thumbnails, chosen files, and failures that lose nothing.
#include "baselib/image/ImageBRGB.h"
#include "baselib/ui/ImageButton.h"
#include "engine/script/ContextSummary.h"
#include "game/screens/SaveDate.h"
#include "tests/game/screens/SaveGameRig.h"

namespace velto::test {
namespace {

using namespace zolib2::platform;
using Outcome = FileChooserAnswer::Outcome;
namespace layout = tools::systemLayout;

// The number given to pageStart is the value storyValue later reports, so each stage of the test
// uses its own: 1 is what the save must hold, 2 is play after the page began, and 3 is the state
// just before loading. Reading 1 at the end therefore rules out both a save of the later play and
// a load that changed nothing.
TEST(SaveWindow, ASlotSavedIsLoadedBackAtTheStartOfItsPage)
{
    SaveGameRig s;
    s.pageStart(1);
    s.game.play(2); // after the page began: not what a save keeps
    SaveWindow& window = s.open(s.save);
    EXPECT_EQ(s.rig.pause().getCount(), 1);
    EXPECT_EQ(window.getPage().page, 0);
    EXPECT_EQ(window.getSelected(), SaveWindow::NoSlot);

    s.clickSlot(5);
    ASSERT_TRUE(window.getConfirmation());
    EXPECT_EQ(window.getState(), SaveWindow::Confirming);
    EXPECT_EQ(window.getConfirmation()->getTitle(), s.cp932("セーブ確認 : 05"));
    s.confirm("最初のセーブ");
    EXPECT_TRUE(window.isOpen()) << "saving leaves the screen open";
    EXPECT_EQ(window.getState(), SaveWindow::Idle);
    EXPECT_FALSE(window.getConfirmation());
    EXPECT_EQ(lastSaveSlotId, 5);
    EXPECT_TRUE(s.game.comment().getText().empty()) << "each comment belongs to one save";
    const SaveSlotInfo& slot = window.getPage().slots[5];
    EXPECT_TRUE(slot.hasData);
    EXPECT_EQ(slot.comment, s.cp932("最初のセーブ"));
    std::string date;
    // The 64-bit file time is handed over as its low 32 bits, then its high 32 bits. The expected
    // text comes from the same formatter, so this checks the stored time and not the date format.
    const qor::ContextSummaryDate fixed(
        static_cast<std::uint32_t>(tools::ContextFixture::FixedFileTime),
        static_cast<std::uint32_t>(tools::ContextFixture::FixedFileTime >> 32));
    formatSaveDate(&fixed, date);
    EXPECT_EQ(slot.date, date);
    EXPECT_FALSE(window.getPage().slots[4].hasData);
    s.rig.frame("save_window");
    EXPECT_EQ(s.rig.mismatches(*s.rig.picture(138), s.cellX(5), s.cellY(5)), 0) << "the last slot's mark";
    // The neighbouring cell must differ, because mismatches also returns 0 when it had no opaque
    // pixel on the frame to compare. This shows that the zero above means something.
    EXPECT_NE(s.rig.mismatches(*s.rig.picture(138), s.cellX(4), s.cellY(4)), 0);
    // Reading the sounds empties the record, so the next check sees the Escape key's sound alone.
    s.rig.sounds();
    s.rig.key(VK_ESCAPE);
    EXPECT_EQ(s.rig.sounds(), (std::vector<int>{101}));
    EXPECT_FALSE(s.save.isRunning());
    EXPECT_EQ(s.rig.pause().getCount(), 0);

    s.pageStart(3);
    SaveWindow& loading = s.open(s.load);
    EXPECT_EQ(loading.getSelected(), 5) << "the last slot is selected";
    const auto& close = layout::saveClose;
    EXPECT_EQ(s.rig.mismatches(*s.rig.picture(142), close.x, close.y), 0) << "load mode's own pictures";
    // An empty slot takes neither the pointer's cursor nor a click in load mode...
    auto [x, y] = s.slotCentre(0);
    s.rig.moveTo(x, y);
    EXPECT_EQ(loading.getCursor(), SaveWindow::NoSlot);
    s.rig.click(x, y);
    EXPECT_FALSE(loading.getConfirmation());
    // ...and the keys reach it, but Enter on it does nothing.
    s.rig.key(VK_DOWN);
    // With no cursor yet, Down starts at the first slot of the page, even though that slot is
    // empty.
    EXPECT_EQ(loading.getCursor(), 0);
    s.rig.key(VK_RETURN);
    EXPECT_FALSE(loading.getConfirmation());
    EXPECT_EQ(loading.getSelected(), 5);

    s.clickSlot(5);
    ASSERT_TRUE(loading.getConfirmation());
    EXPECT_EQ(loading.getConfirmation()->getTitle(), s.cp932("ロード確認 : 05"));
    EXPECT_EQ(loading.getConfirmation()->getComment(), s.cp932("最初のセーブ"));
    s.confirm();
    EXPECT_FALSE(s.load.isRunning()) << "a load closes the screen";
    EXPECT_EQ(s.rig.pause().getCount(), 0);
    // Both commands finish with 1, the save screen too, although Escape closed it. The log keeps
    // the order in which they ended.
    EXPECT_EQ(s.log.finished, (std::vector<std::string>{"Save=1", "Load=1"}));
    EXPECT_EQ(s.storyValue(), 1);
    EXPECT_EQ(lastSaveSlotId, 5);
}

TEST(SaveWindow, OpensOnThePageOfTheLastSlotAndPagesRoundTheTen)
{
    SaveGameRig s;
    s.pageStart(1);
    // Saving through the manager bypasses the window, so the last slot has to be set by hand, and
    // before the screen opens, since opening picks the page from it. With eight slots a page, slot
    // 23 is on page 23 / 8 = 2, which starts at 16, at place 23 - 16 = 7.
    ASSERT_TRUE(s.game.manager().saveGame(s.slotPath(23)));
    lastSaveSlotId = 23;
    SaveWindow& window = s.open(s.save);
    EXPECT_EQ(window.getPage().page, 2);
    EXPECT_EQ(window.getPage().firstSlot(), 16);
    EXPECT_EQ(window.getSelected(), 23);
    EXPECT_TRUE(window.getPage().slots[7].hasData);
    EXPECT_EQ(s.rig.mismatches(*s.rig.picture(138), s.cellX(7), s.cellY(7)), 0);

    // Three steps back from page 2 go through 1 and 0 and wrap to 9; one step forward from 9 wraps
    // to 0 again.
    for (int i = 0; i < 3; ++i)
        s.clickButton(layout::savePrevious);
    EXPECT_EQ(window.getPage().page, 9);
    s.clickButton(layout::saveNext);
    EXPECT_EQ(window.getPage().page, 0);
    EXPECT_EQ(window.getSelected(), 23) << "paging keeps the selection";
    s.rig.key(VK_ESCAPE);

    // The registry's -2 is kept as it is and matches no slot.
    lastSaveSlotId = -2;
    SaveWindow& other = s.open(s.save);
    EXPECT_EQ(other.getPage().page, 0);
    EXPECT_EQ(other.getSelected(), SaveWindow::NoSlot);
}

TEST(SaveWindow, TheKeyboardCursorMovesAcrossColumnsAndPages)
{
    SaveGameRig s;
    SaveWindow& window = s.open(s.save);
    constexpr int None = SaveWindow::NoSlot;
    // Cursors are slot numbers over all ten pages (0 to 79), not places within a page, so page and
    // cursor are set separately and may disagree, as in the last two cases.
    struct Case {
        int page, cursor;
        unsigned key;
        int pageAfter, cursorAfter;
    };
    // A page holds two columns of four, numbered downwards: page 3 has 24 to 27 on the left and 28
    // to 31 on the right. Right from 29 leaves row 1 of the right column for row 1 of the left
    // column on page 4, 32 + 1 = 33. Left from 26 leaves row 2 for the right column of page 2, 16
    // + 4 + 2 = 22. Without a cursor, Left enters at the top of the right column, Up at the last
    // slot, and Right and Down at the first.
    const Case cases[] = {
        {0, None, VK_LEFT, 0, 4},
        {0, None, 'D', 0, 0},
        {0, None, VK_UP, 0, 7},
        {0, None, 'S', 0, 0},
        {3, 24, 'W', 2, 23}, // the first slot: the last of the page before
        {3, 25, VK_UP, 3, 24},
        {3, 29, VK_RIGHT, 4, 33}, // the right column: the same row on the next page
        {3, 25, VK_RIGHT, 3, 29},
        {3, 26, 'A', 2, 22}, // the left column: the same row on the page before
        {3, 30, VK_LEFT, 3, 26},
        {3, 31, VK_DOWN, 4, 32},
        {9, 79, VK_DOWN, 0, 0},
        {0, 0, VK_UP, 9, 79},
        // A cursor left on another page by the page buttons counts as none.
        {1, 3, VK_RIGHT, 1, 8},
        {1, 3, VK_LEFT, 1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cursor) + " on page " + std::to_string(c.page) + ", key " +
                     std::to_string(c.key));
        window.showPage(c.page);
        window.moveCursor(c.cursor);
        // Drops whatever the set-up played, so that the check below proves one sound for each key,
        // also when the page turns.
        s.rig.sounds();
        s.rig.key(c.key);
        EXPECT_EQ(window.getPage().page, c.pageAfter);
        EXPECT_EQ(window.getCursor(), c.cursorAfter);
        EXPECT_EQ(s.rig.sounds(), (std::vector<int>{102}));
    }
    // Enter on the cursor selects it and asks.
    s.rig.key('Z');
    // The cursor still stands where the last case left it: page 1 starts at 8, and the top of its
    // right column is 8 + 4 = 12.
    EXPECT_EQ(window.getSelected(), 12);
    ASSERT_TRUE(window.getConfirmation());
    EXPECT_EQ(window.getConfirmation()->getTitle(), s.cp932("セーブ確認 : 12"));
    // The first Escape goes to the confirmation and ends only that; closing the screen takes
    // another cancel key, the Q below.
    s.rig.key(VK_ESCAPE);
    EXPECT_EQ(window.getState(), SaveWindow::Idle);
    EXPECT_FALSE(std::filesystem::exists(s.slotPath(12))) << "cancelled: nothing written";
    EXPECT_TRUE(window.isOpen());
    s.rig.key('Q');
    EXPECT_FALSE(s.save.isRunning());
}

TEST(SaveWindow, ThumbnailsOfTheConfiguredSizeFillTheSlotsPictureBox)
{
    // The sizes go into the options because the rig takes them when it is built.
    SaveGameRig::Options options;
    options.thumbnailWidth = 40;
    options.thumbnailHeight = 30;
    SaveGameRig s(options);
    s.pageStart(1);
    SaveWindow& window = s.open(s.save);
    s.clickSlot(2);
    s.confirm();
    const std::shared_ptr<zolib2::Image>& thumbnail = window.getPage().slots[2].thumbnail;
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->width, 40);
    EXPECT_EQ(thumbnail->height, 30);
    // Parks the pointer near the frame's corner, so that hover drawing left by the clicks stays
    // out of the pixel comparison.
    s.rig.moveTo(5, 5);

    // Scaled smoothly into the 128 x 96 box, as drawn on its own.
    std::shared_ptr<zolib2::ImageBRGB> expected = zolib2::ImageBRGB::create(128, 96);
    // 40 x 30 grows by 3.2 both ways to 128 x 96, so the proportions hold and the box is filled.
    // The comparison below allows no differing pixel, so the screen must scale with this same call
    // or one that gives equal results.
    expected->stretchSmooth(*thumbnail, 0, 0, 128, 96, 0, 0, 40, 30);
    s.rig.frame("save_thumbnail");
    EXPECT_EQ(s.rig.mismatches(*expected, s.cellX(2) + 27, s.cellY(2) + 3), 0);
}

// Three story values tell the outcomes apart at the end: 1 is the earlier save, 2 would be the
// failed one and 3 would mean that nothing was loaded.
TEST(SaveWindow, AFailedSaveKeepsTheSlotsEarlierSaveLoadable)
{
    SaveGameRig s;
    s.pageStart(1);
    SaveWindow& window = s.open(s.save);
    s.clickSlot(5);
    s.confirm("kept");
    const std::vector<std::uint8_t> before = readFileBytes(s.slotPath(5));

    s.pageStart(2);
    // A slot other than the one being saved, so that a failed save which still recorded slot 5
    // would show.
    lastSaveSlotId = 3;
    {
        // The block keeps the limit to this one save; answering the box and the later steps run
        // outside it.
        FileSizeLimit full(64);
        s.clickSlot(5);
        s.confirm("lost");
    }
    ASSERT_EQ(s.boxes.boxes().size(), 1u);
    EXPECT_EQ(s.boxText(0), "セーブに失敗しました！\n以前のセーブデータはそのまま残っています。");
    EXPECT_EQ(s.boxes.boxes()[0]->parent, &s.rig.screen());
    EXPECT_EQ(window.getState(), SaveWindow::Reporting);
    EXPECT_EQ(lastSaveSlotId, 3) << "a failure is no last slot";
    // The file must be the same byte for byte, not merely loadable, and the failed attempt may
    // leave no temporary file behind.
    EXPECT_EQ(readFileBytes(s.slotPath(5)), before);
    EXPECT_EQ(s.filesNamed(".tmp"), 0);
    EXPECT_EQ(window.getPage().slots[5].comment, "kept");
    s.clickSlot(6);
    EXPECT_EQ(window.getSelected(), 5) << "the grid takes no clicks while the box is up";
    EXPECT_EQ(window.getState(), SaveWindow::Reporting);

    s.boxes.answer(qor::MessageBoxBase::Ok);
    s.rig.pass();
    EXPECT_EQ(window.getState(), SaveWindow::Idle);
    // Answered boxes stay in the record and only the live count falls, which is why the next box
    // is found at index 1.
    EXPECT_EQ(s.boxes.liveCount(), 0);
    {
        // A slot that held nothing says nothing of an earlier save.
        FileSizeLimit full(64);
        s.clickSlot(6);
        s.confirm();
    }
    EXPECT_EQ(s.boxText(1), "セーブに失敗しました！");
    EXPECT_FALSE(std::filesystem::exists(s.slotPath(6)));
    s.boxes.answer(qor::MessageBoxBase::Ok);
    s.rig.pass();
    s.rig.key(VK_ESCAPE);

    s.pageStart(3);
    s.open(s.load);
    s.clickSlot(5);
    s.confirm();
    EXPECT_EQ(s.storyValue(), 1);
    EXPECT_EQ(lastSaveSlotId, 5);
}

// The slot is filled through the manager, so no last slot is recorded, and the -1 checked below
// shows that a failed load records none either.
TEST(SaveWindow, AFailedLoadKeepsTheGameAndSaysSo)
{
    SaveGameRig s;
    s.pageStart(1);
    ASSERT_TRUE(s.game.manager().saveGame(s.slotPath(4)));
    // Its summary still reads; its records end too soon.
    std::filesystem::resize_file(s.slotPath(4), std::filesystem::file_size(s.slotPath(4)) - 4);
    s.pageStart(2);
    SaveWindow& window = s.open(s.load);
    // The shortened file still counts as data; an empty slot would take no click in load mode and
    // the load would not be tried.
    ASSERT_TRUE(window.getPage().slots[4].hasData);
    s.clickSlot(4);
    s.confirm();
    ASSERT_EQ(s.boxes.boxes().size(), 1u);
    EXPECT_EQ(s.boxText(0), "ロードに失敗しました！\nゲームはそのまま続きます。");
    EXPECT_EQ(s.storyValue(), 2) << "the page the player was on";
    EXPECT_TRUE(window.isOpen());
    EXPECT_EQ(lastSaveSlotId, -1);
    s.boxes.answer(qor::MessageBoxBase::Ok);
    s.rig.pass();
    EXPECT_EQ(window.getState(), SaveWindow::Idle);
    EXPECT_TRUE(window.hasFocus()) << "the keys come back to the screen";

    // Without a box to tell it, the screen just goes back to its slots.
    s.boxes.setRefusing(true);
    s.clickSlot(4);
    s.confirm();
    EXPECT_EQ(window.getState(), SaveWindow::Idle);
    EXPECT_FALSE(window.getConfirmation());
}

TEST(SaveWindow, SavesToAndLoadsFromAChosenFile)
{
    SaveGameRig s;
    const std::string chosen = s.saves.file("chosen.sdt");
    s.pageStart(1);
    lastSaveSlotId = 9;
    SaveWindow& window = s.open(s.save);
    // The answer has to be in place before the click, because the chooser is asked and answered
    // while the click is handled.
    s.chooserAnswer = {Outcome::Chosen, chosen};
    s.clickButton(layout::saveFile);
    ASSERT_EQ(s.requests.size(), 1u);
    const FileChooserRequest& asked = s.requests[0];
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(asked.title, "ゲームの保存");
    EXPECT_EQ(asked.initialPath, s.saves.file("default.sdt"));
    EXPECT_EQ(asked.filterName, "ゲーム保存ファイル(*.sdt)");
    EXPECT_EQ(asked.pattern, "*.sdt");
    EXPECT_EQ(asked.defaultExtension, "sdt");
    ASSERT_TRUE(window.getConfirmation());
    EXPECT_EQ(window.getConfirmation()->getTitle(), s.cp932("セーブ確認 : ファイル"));
    s.confirm("file");
    EXPECT_TRUE(s.game.manager().readFileSummary(chosen));
    EXPECT_EQ(lastSaveSlotId, 9) << "a file is no slot";

    // A cancelled chooser goes back to Idle without a confirmation or a box; an unavailable one,
    // just below, has to be reported.
    s.chooserAnswer = {Outcome::Cancelled, ""};
    s.clickButton(layout::saveFile);
    EXPECT_EQ(window.getState(), SaveWindow::Idle);
    EXPECT_FALSE(window.getConfirmation());
    s.chooserAnswer = {Outcome::Unavailable, ""};
    s.clickButton(layout::saveFile);
    ASSERT_EQ(s.boxes.boxes().size(), 1u);
    EXPECT_EQ(s.boxText(0), "ファイル選択ダイアログを利用できません。\n(zenity または kdialog が必要です)");
    EXPECT_EQ(window.getState(), SaveWindow::Reporting);
    s.boxes.answer(qor::MessageBoxBase::Ok);
    s.rig.pass();
    EXPECT_EQ(window.getState(), SaveWindow::Idle);
    s.rig.key(VK_ESCAPE);

    s.pageStart(2);
    s.open(s.load);
    s.chooserAnswer = {Outcome::Chosen, chosen};
    s.clickButton(layout::saveFile);
    // Four requests so far: the chosen, the cancelled and the unavailable one in save mode, then
    // this one in load mode at index 3.
    ASSERT_EQ(s.requests.size(), 4u);
    EXPECT_FALSE(s.requests[3].save);
    EXPECT_EQ(s.requests[3].title, "ゲームの読み込み");
    EXPECT_EQ(s.requests[3].defaultExtension, "");
    // The cast holds because the load command's window is a SaveWindow, the type that open returns
    // for it.
    SaveWindow& loading = *static_cast<SaveWindow*>(s.load.getWindow());
    ASSERT_TRUE(loading.getConfirmation());
    EXPECT_EQ(loading.getConfirmation()->getTitle(), s.cp932("ロード確認 : ファイル"));
    EXPECT_EQ(loading.getConfirmation()->getComment(), "file");
    s.confirm();
    EXPECT_FALSE(s.load.isRunning());
    // 1 is the value saved into the file; the game stood at 2 before the load.
    EXPECT_EQ(s.storyValue(), 1);
    EXPECT_EQ(lastSaveSlotId, 9);
}

} // namespace
} // namespace velto::test
