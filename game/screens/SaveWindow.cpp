/*
 * Shows the save slots page by page and carries out a save or load once it is confirmed. Slot,
 * file and quick choices all end in beginConfirmation(), which keeps the path and slot, opens a
 * SaveConfirmWindow and enters Confirming. When that window closes, confirmationClosed() does the
 * work; a failure goes through report(), which enters Reporting until the message box closes.
 * endConfirmation() leads back to Idle from either state. Input handlers ask takesInput() first,
 * so one request is handled at a time.
 */
#include "game/screens/SaveWindow.h"

#include "baselib/image/Image.h"
#include "baselib/platform/CodePage.h"
#include "baselib/platform/FileChooser.h"
#include "baselib/text/CharacterGenerator.h"
#include "baselib/text/TextFlowCursor.h"
#include "baselib/ui/ImageButton.h"
#include "baselib/ui/ImageDrawComponent.h"
#include "baselib/ui/WidgetLogFont.h"
#include "engine/script/ContextManager.h"
#include "engine/script/MessageBoxBase.h"
#include "engine/script/MessageBoxFactory.h"
#include "game/app/LastSaveSlot.h"
#include "game/screens/ClipScope.h"
#include "game/screens/SaveConfirmWindow.h"
#include "game/screens/SaveGame.h"
#include "game/screens/ScreenKey.h"

#include <cstdio>

namespace velto {

namespace {

// These picture numbers hold in both modes, because the constructor numbers whichever set it
// loaded from FirstImage.
constexpr int Background = 118;
constexpr int SlotWithData = 135;
constexpr int EmptySlot = 136;
constexpr int CursorMark = 137;
constexpr int LastSlotMark = 138;

// A page's cells: two columns of four, 304 by 106 apart.
constexpr int CellStepX = 304;
constexpr int CellStepY = 106;
constexpr int CellX = 19;
constexpr int CellY = 11;
// A cell is smaller than its step, which leaves gaps of 5 pixels between columns and 4 between
// rows that belong to no slot.
constexpr int CellWidth = 299;
constexpr int CellHeight = 102;
constexpr int ThumbnailX = 46, ThumbnailY = 3, ThumbnailWidth = 128, ThumbnailHeight = 96;
constexpr int TextX = 179;
constexpr int CommentY = 52, CommentWidth = 137, CommentHeight = 40;
constexpr int TextLineSpacing = 2;
constexpr int PageBoxX = 255, PageBoxY = 455, PageBoxWidth = 68, PageBoxHeight = 18;

// Slot numbers run from 0 to 79 over all ten pages, not per page.
bool isSlot(int slot)
{
    return slot >= 0 && slot < SaveSlotPage::SlotCount;
}

// The texts in this source are UTF-8, while window titles and message boxes take code page 932.
std::string cp932(const std::string& utf8)
{
    return zolib2::platform::utf8ToCp932(utf8);
}

} // namespace

SaveWindow::SaveWindow(zolib2::Component* parent, bool saveMode, qor::ContextManager* contexts,
                       qor::XekReader* reader, zolib2::platform::WindowHandle, qor::MessageBoxFactory* boxes,
                       qor::AudioManager* audio)
    : ScreenWindow(parent, reader, audio), saveMode_(saveMode), contexts_(contexts), boxes_(boxes),
      slotText_(32, 32, 4), slotColour_(saveMode ? 0x825048 : 0x33395B)
{
    listenToOwnMouse();
    const char* caller = "セーブロード画面";
    // On failure the constructor stops before any button or page exists.
    if (saveMode ? !loadImages(FirstImage, LastImage, caller)
                 : !loadImages(FirstLoadImage, LastLoadImage, caller))
        return;
    getImages().setFirstIndex(FirstImage);
    const int parentWidth = parent ? parent->getWidth() : 0;
    const int parentHeight = parent ? parent->getHeight() : 0;
    setLocation((parentWidth - Width) / 2, (parentHeight - Height) / 2);
    setSize(Width, Height);

    fileButton_ = createPushButton(FileCommand, 122, 123, 124, 122);
    quickButton_ = createPushButton(QuickCommand, 125, 126, 127, 128);
    previousButton_ = createPushButton(PreviousPageCommand, 132, 133, 134, 132);
    nextButton_ = createPushButton(NextPageCommand, 129, 130, 131, 129);
    closeButton_ = createPushButton(CloseCommand, 119, 120, 121, 119);
    // A quick load needs a file whose summary can be read. A quick save creates the file, so its
    // button stays enabled.
    if (!saveMode_ && (!contexts_ || !contexts_->readFileSummary(quickSavePath())))
        quickButton_->setEnabled(false);

    // Opens on the page of the last used slot: 13 gives page 1, which holds slots 8 to 15. A
    // number out of range selects nothing and shows page 0.
    selected_ = isSlot(lastSaveSlotId) ? lastSaveSlotId : NoSlot;
    if (contexts_)
        page_.load(*contexts_, selected_ == NoSlot ? 0 : selected_ / SaveSlotPage::SlotsPerPage);

    // slotText_ is this window's own generator, so its font and colours need no restoring, unlike
    // the shared one in paintPageNumber().
    zolib2::CharacterGenerator2::LogFont font = zolib2::widgetLogFont(zolib2::gothicFace);
    font.height = 14;
    font.width = 5;
    font.weight = 400;
    font.charSet = 1;
    font.outPrecision = 7;
    slotText_.setLogFont(font);
    slotText_.setFaceColor(0xFFFFFF);
    slotText_.setEdgeColor(0x000000);
}

SaveWindow::~SaveWindow() = default;

// The path stays empty without a context manager. An empty path counts as a failed save or load in
// confirmationClosed(), so nothing is written or read.
std::string SaveWindow::quickSavePath() const
{
    std::string path;
    if (contexts_)
        contexts_->makeFullPath(path, quickSaveFileName(reader_));
    return path;
}

void SaveWindow::paint(zolib2::Image& target)
{
    if (zolib2::Image* background = image(Background))
        zolib2::drawAt(target, *background, 0, 0);
    for (int i = 0; i < SaveSlotPage::SlotsPerPage; ++i)
        paintSlot(target, page_.slots[static_cast<std::size_t>(i)], i);
    paintPageNumber(target);
}

// Layers are drawn from back to front: cell, number, picture, texts, marks. Here y already
// includes CellY but x does not include CellX, so text offsets count from the column's left edge
// and from the cell's top. Record 5, second column and second row, has x 304 and y 117, and its
// cell is drawn at (323, 117).
void SaveWindow::paintSlot(zolib2::Image& target, const SaveSlotInfo& info, int i)
{
    const int x = CellStepX * columnOf(i), y = CellStepY * rowOf(i) + CellY;
    if (zolib2::Image* cell = image(info.hasData ? SlotWithData : EmptySlot))
        zolib2::drawAt(target, *cell, x + CellX, y);
    slotText_.setFaceColor(slotColour_);
    char number[16];
    std::snprintf(number, sizeof number, "%02d", info.slot);
    slotText_.drawString(target, x + 25, y + 8, number, 0);
    if (const zolib2::Image* thumbnail = info.thumbnail.get())
        target.stretchSmooth(*thumbnail, x + ThumbnailX, y + ThumbnailY, ThumbnailWidth, ThumbnailHeight,
                             -thumbnail->originX, -thumbnail->originY, thumbnail->width, thumbnail->height);
    if (!info.chapter.empty())
        slotText_.drawString(target, x + TextX, y + 12, info.chapter.c_str(), TextLineSpacing);
    if (!info.date.empty())
        slotText_.drawString(target, x + TextX, y + 32, info.date.c_str(), TextLineSpacing);
    if (!info.comment.empty()) {
        // Keeps a long comment inside its box of 137 by 40 pixels, so it cannot run into the
        // neighbouring cell.
        ClipScope clip(target, x + TextX, y + CommentY, CommentWidth, CommentHeight);
        if (!clip.empty()) {
            zolib2::TextFlowCursor flow;
            flow.init(&target, &slotText_, TextLineSpacing,
                      {x + TextX, y + CommentY, CommentWidth, CommentHeight});
            flow.putAll(info.comment.c_str());
        }
    }
    if (info.slot == lastSaveSlotId)
        if (zolib2::Image* mark = image(LastSlotMark))
            zolib2::drawAt(target, *mark, x + CellX, y);
    // Drawn after the last-slot mark, so the cursor lies on top when both fall on one slot.
    if (info.slot == cursor_)
        if (zolib2::Image* mark = image(CursorMark))
            zolib2::drawAt(target, *mark, x + CellX, y);
}

void SaveWindow::paintPageNumber(zolib2::Image& target)
{
    const std::shared_ptr<zolib2::CharacterGenerator>& generator = getCharGen();
    if (!generator)
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%d/%d", page_.page + 1, SaveSlotPage::PageCount);
    generator->setEdgeMode(2);
    generator->setFaceColor(0xFFFFFF);
    generator->setEdgeColor(0x000000);
    // Measured with the edge mode already set, so measuring and drawing use the same settings. A
    // text 30 wide and 14 high starts at (274, 457).
    zolib2::TextSize size = generator->measureString(text, 0);
    generator->drawString(target, PageBoxX + (PageBoxWidth - size.width) / 2,
                          PageBoxY + (PageBoxHeight - size.height) / 2, text, 0);
    // The generator is the look table's, shared with every other window.
    generator->setEdgeMode(0);
}

// Finds the slot under a point, or NoSlot. Point (400, 130) is (381, 119) from the first cell: row
// 1, column 1, so record 5, which on page 2 is slot 21.
int SaveWindow::slotAt(int x, int y) const
{
    // Checked first, so the remainders below never work on negative values and the index stays
    // between 0 and 7.
    if (x < CellX || x >= CellX + CellStepX + CellWidth || y < CellY ||
        y >= CellY + 3 * CellStepY + CellHeight)
        return NoSlot;
    // Rejects the gaps: x 320 is 301 from the first cell, past its width of 299.
    if ((x - CellX) % CellStepX >= CellWidth || (y - CellY) % CellStepY >= CellHeight)
        return NoSlot;
    const int i = (y - CellY) / CellStepY + 4 * ((x - CellX) / CellStepX);
    // In load mode an empty slot does not react to the mouse. The arrow keys can still reach it,
    // and select() refuses it there.
    if (!saveMode_ && !page_.slots[static_cast<std::size_t>(i)].hasData)
        return NoSlot;
    return page_.firstSlot() + i;
}

void SaveWindow::repaintSlot(int slot)
{
    // A slot on another page is not on screen, and turning the page repaints the whole window
    // anyway.
    if (!page_.holds(slot))
        return;
    const int i = slot - page_.firstSlot();
    // The cell with 16 pixels added on each side: 16 + 299 + 16 is 331 and 16 + 102 + 16 is 134.
    zolib2::Rect area{CellStepX * columnOf(i) + 3, CellStepY * rowOf(i) - 5, 331, 134};
    repaint(&area);
}

void SaveWindow::moveCursor(int slot)
{
    if (!isSlot(slot))
        slot = NoSlot;
    // Mouse moves arrive continuously; without this check the rollover sound would play again for
    // each one within a cell.
    if (slot == cursor_)
        return;
    // The old slot has to be repainted before cursor_ is overwritten, or its mark would stay on
    // screen.
    repaintSlot(cursor_);
    cursor_ = slot;
    repaintSlot(cursor_);
    playSound(UiSoundRollover);
}

// Refuses a slot of another page and, in load mode, an empty one; the earlier selection then
// stays.
void SaveWindow::select(int slot)
{
    const SaveSlotInfo* info = page_.find(slot);
    if (!info || (!saveMode_ && !info->hasData))
        return;
    repaintSlot(selected_);
    selected_ = slot;
    repaintSlot(selected_);
}

// Reads the page's files again, also when the page number is unchanged. Cursor and selection are
// kept, even if they now lie on another page.
void SaveWindow::showPage(int page)
{
    if (!contexts_)
        return;
    page_.load(*contexts_, page);
    repaint();
}

void SaveWindow::openSelectedConfirmation()
{
    // A selection left on another page is not found here, so nothing opens for a slot the player
    // cannot see.
    const SaveSlotInfo* info = page_.find(selected_);
    if (!contexts_ || !info || (!saveMode_ && !info->hasData))
        return;
    std::string path;
    if (!contexts_->makeSlotPath(path, selected_))
        return;
    char title[64];
    std::snprintf(title, sizeof title, saveMode_ ? "セーブ確認 : %02d" : "ロード確認 : %02d", selected_);
    beginConfirmation(path, selected_, title);
}

void SaveWindow::openFileConfirmation(const std::string& path, bool quick)
{
    const char* title = saveMode_ ? (quick ? "クイックセーブ確認" : "セーブ確認 : ファイル")
                                  : (quick ? "クイックロード確認" : "ロード確認 : ファイル");
    // NoSlot makes the confirmation read the summary by path and leaves the last used slot as it
    // is.
    beginConfirmation(path, NoSlot, title);
}

bool SaveWindow::beginConfirmation(const std::string& path, int slot, const std::string& title)
{
    if (!contexts_ || !takesInput())
        return false;
    auto confirm = std::make_unique<SaveConfirmWindow>(getOwner(), saveMode_, reader_, audio_);
    // Nothing in this window has changed up to here, so a failed confirmation window is simply
    // dropped and the slots stay usable.
    if (confirm->isFailed())
        return false;
    confirm->setTitle(cp932(title));
    if (saveMode_)
        confirm->showCurrentSummary(*contexts_);
    else if (slot != NoSlot)
        confirm->showSlotSummary(*contexts_, slot);
    else
        confirm->showFileSummary(*contexts_, path);
    // Kept because the answer comes later, in confirmationClosed(), when the cursor or page cannot
    // tell what was asked.
    pendingPath_ = path;
    pendingSlot_ = slot;
    confirm->addWindowListener(this);
    confirm->open();
    confirm_ = std::move(confirm);
    state_ = Confirming;
    // The confirmation is created under this window's owner, not inside this window, so the slots
    // below it must stop taking the mouse.
    setMouseEnabled(false);
    repaint();
    return true;
}

// Carries out the answer. confirm_ has to live until the comment has been read from it;
// endConfirmation() releases it.
void SaveWindow::confirmationClosed()
{
    if (!confirm_->isConfirmed()) {
        endConfirmation();
        return;
    }
    bool done = false;
    std::string failure;
    if (saveMode_) {
        SaveResult result = saveGameWithComment(*contexts_, pendingPath_, confirm_->getComment());
        done = result.saved;
        if (!done)
            failure = saveFailureText("セーブに失敗しました！", result);
    } else {
        done = !pendingPath_.empty() && contexts_->loadGame(pendingPath_);
        // A failed load leaves the game as it was (the context manager puts
        // back its last page), so the player keeps their progress.
        if (!done)
            failure = cp932("ロードに失敗しました！\nゲームはそのまま続きます。");
    }
    // Reads the page again after success and failure alike, so the slots show what their files now
    // hold.
    showPage(page_.page);
    if (!done) {
        report(failure);
        return;
    }
    // Only a successful save or load of a numbered slot moves the mark; file and quick saves do
    // not.
    if (pendingSlot_ != NoSlot)
        lastSaveSlotId = pendingSlot_;
    // After a save the player returns to the slots; after a load the screen closes.
    if (saveMode_)
        endConfirmation();
    else
        close();
}

// The text must already be in code page 932. If no box can be made, the window goes back to Idle
// at once, since no closing event would ever come to end the report.
void SaveWindow::report(const std::string& text)
{
    box_ = boxes_ ? boxes_->create(getOwner(), text.c_str(), qor::MessageBoxBase::OkButton) : nullptr;
    if (!box_) {
        endConfirmation();
        return;
    }
    box_->addListener(this);
    box_->show();
    state_ = Reporting;
    setMouseEnabled(false);
}

// Also works when only one of the two windows exists, as resetting an empty pointer does nothing.
void SaveWindow::endConfirmation()
{
    box_.reset();
    confirm_.reset();
    state_ = Idle;
    setMouseEnabled(true);
    // The keys come back here rather than to whatever lies below the screen.
    if (isOpen())
        requestFocus();
}

void SaveWindow::chooseFile()
{
    if (!contexts_ || !takesInput())
        return;
    // The chooser gets its texts as UTF-8; only those for the message box are converted.
    zolib2::platform::FileChooserRequest request;
    request.save = saveMode_;
    request.title = saveMode_ ? "ゲームの保存" : "ゲームの読み込み";
    contexts_->makeFullPath(request.initialPath, DefaultFileName);
    request.filterName = "ゲーム保存ファイル(*.sdt)";
    request.pattern = "*.sdt";
    // Only a save names a file that may not exist yet, so only there can an extension be missing.
    if (saveMode_)
        request.defaultExtension = "sdt";
    zolib2::platform::FileChooserAnswer answer = zolib2::platform::chooseFile(request);
    // A cancelled choice changes nothing, and the screen simply goes on.
    switch (answer.outcome) {
    case zolib2::platform::FileChooserAnswer::Chosen:
        openFileConfirmation(answer.path, false);
        break;
    case zolib2::platform::FileChooserAnswer::Unavailable:
        report(cp932("ファイル選択ダイアログを利用できません。\n(zenity または kdialog が必要です)"));
        break;
    case zolib2::platform::FileChooserAnswer::Cancelled:
        break;
    }
}

void SaveWindow::actionPerformed(const zolib2::ActionEvent& event)
{
    if (!takesInput())
        return;
    switch (event.command) {
    case PreviousPageCommand:
        // Pages wrap around: from page 0 back to 9, and below from 9 on to 0.
        showPage(page_.page == 0 ? SaveSlotPage::PageCount - 1 : page_.page - 1);
        break;
    case NextPageCommand:
        showPage(page_.page == SaveSlotPage::PageCount - 1 ? 0 : page_.page + 1);
        break;
    case ConfirmSelectedCommand:
        openSelectedConfirmation();
        break;
    case CloseCommand:
        close();
        break;
    case FileCommand:
        chooseFile();
        break;
    case QuickCommand:
        openFileConfirmation(quickSavePath(), true);
        break;
    default:
        break;
    }
}

// Records 0 to 3 form the left column and 4 to 7 the right one. A move past the edge turns the
// page, and without a cursor on this page each arrow enters at a fixed cell.
void SaveWindow::moveCursorBy(ScreenKey key)
{
    const int first = page_.firstSlot();
    const int last = first + SaveSlotPage::SlotsPerPage - 1;
    const int cursor = cursorOnPage();
    const int pages = SaveSlotPage::PageCount;
    // The page count is added first so that page 0 gives 9 and not a negative remainder.
    const int previous = (page_.page + pages - 1) % pages;
    const int next = (page_.page + 1) % pages;
    const int perPage = SaveSlotPage::SlotsPerPage;
    // The page is loaded before the cursor moves, because repaintSlot() only accepts slots of the
    // loaded page.
    auto turnTo = [this](int page, int slot) {
        showPage(page);
        moveCursor(slot);
    };
    switch (key) {
    // From the left column it goes to the same row in the right column of the previous page: slot
    // 9 leads to 5.
    case ScreenKey::Left:
        if (cursor == NoSlot)
            moveCursor(first + 4);
        else if (cursor < first + 4)
            turnTo(previous, cursor - first + 4 + perPage * previous);
        else
            moveCursor(cursor - 4);
        break;
    // From the right column it goes to the same row in the left column of the next page: slot 14
    // leads to 18.
    case ScreenKey::Right:
        if (cursor == NoSlot)
            moveCursor(first);
        else if (cursor >= first + 4)
            turnTo(next, (cursor - first) % 4 + perPage * next);
        else
            moveCursor(cursor + 4);
        break;
    // Runs through the slots in number order, so 4 leads to 3 in the other column and 8 to 7 on
    // the page before.
    case ScreenKey::Up:
        if (cursor == NoSlot)
            moveCursor(last);
        else if (cursor <= first)
            turnTo(previous, perPage * previous + perPage - 1);
        else
            moveCursor(cursor - 1);
        break;
    // The last slot, 79, leads to slot 0 on the first page.
    case ScreenKey::Down:
        if (cursor == NoSlot)
            moveCursor(first);
        else if (cursor >= last)
            turnTo(next, perPage * next);
        else
            moveCursor(cursor + 1);
        break;
    default:
        break;
    }
}

void SaveWindow::keyPressed(const zolib2::KeyEvent& event)
{
    if (!takesInput())
        return;
    switch (ScreenKey key = screenKeyOf(event.code)) {
    case ScreenKey::Activate:
        if (isSlot(cursor_)) {
            select(cursor_);
            // If select() refused the slot, the selection is still another one, and confirming
            // that would open a slot the player did not point at.
            if (cursor_ == selected_)
                openSelectedConfirmation();
        }
        break;
    case ScreenKey::Cancel:
        close();
        break;
    case ScreenKey::None:
        break;
    default:
        moveCursorBy(key);
        break;
    }
}

void SaveWindow::mouseMoved(const zolib2::MouseEvent& event)
{
    // Over a gap, or an empty slot in load mode, slotAt() gives NoSlot and the cursor disappears.
    if (takesInput())
        moveCursor(slotAt(event.x, event.y));
}

void SaveWindow::mousePressed(const zolib2::MouseEvent& event)
{
    if (!takesInput())
        return;
    const int slot = slotAt(event.x, event.y);
    if (slot == NoSlot)
        return;
    // One press both selects and asks; there is no separate step to confirm the selection.
    select(slot);
    openSelectedConfirmation();
}

// Hears this window's own closing and that of the confirmation, which beginConfirmation()
// registered it with.
void SaveWindow::windowClosed(const zolib2::IuiWindowEvent& event)
{
    if (event.source == this) {
        // Closing has moved the focus already.
        playSound(UiSoundClosed);
        return;
    }
    if (state_ == Confirming && confirm_ && event.source == confirm_.get())
        confirmationClosed();
}

// Ends a report, whether it followed a failed save or load or a missing file chooser. The state
// check ignores a closing that comes when no report is open.
void SaveWindow::messageBoxClosed(const qor::MessageBoxEvent&)
{
    if (state_ == Reporting && box_)
        endConfirmation();
}

} // namespace velto
