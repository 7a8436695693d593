/*
 * Shows one directory as pages of a cell grid, with one selection shared by mouse and keyboard.
 * After build, showDirectory copies the children into entries_, and painting, hit testing and the
 * title tip work from that copy alone. An entry index counts through the whole directory while a
 * cell counts within a page; pageStart links the two. Opening a seen entry creates the picture
 * view, which reports its closing to windowClosed and is destroyed there.
 */
#include "game/album/AlbumWindow.h"

#include "baselib/image/Image.h"
#include "baselib/ui/ImageButton.h"
#include "baselib/ui/ImageDrawComponent.h"
#include "baselib/ui/TextImageComponent.h"
#include "baselib/ui/WidgetLogFont.h"
#include "game/album/AlbumElement.h"
#include "game/album/AlbumImage.h"
#include "game/album/AlbumPath.h"
#include "game/album/AlbumPictureView.h"
#include "game/album/AlbumSeenState.h"
#include "game/screens/ScreenKey.h"

namespace velto {

namespace {

constexpr int Background = 211;
constexpr int Unseen = 215;
constexpr int SeenWithoutThumbnail = 216;
constexpr int UnderThumbnail = 217;
// Page button k: normal, rollover, rollover and on, on from 218 + 4k.
constexpr int FirstPageImage = 218;
constexpr int TipBackground = 258;
constexpr int DimmedOpacity = 178;

// Cells run left to right, then down. Cell 6 is column 2 of row 1, so its corner is at x = 25 + 2
// * 141 = 307 and y = 19 + 102 = 121.
int cellX(int cell)
{
    return AlbumWindow::CellX + AlbumWindow::CellStepX * (cell % AlbumWindow::Columns);
}

int cellY(int cell)
{
    return AlbumWindow::CellY + AlbumWindow::CellStepY * (cell / AlbumWindow::Columns);
}

} // namespace

AlbumWindow::AlbumWindow(zolib2::Component* parent, qor::XekReader* reader, qor::AudioManager* audio,
                         AlbumOtherWindowManager* otherWindows)
    : ScreenWindow(parent, reader, audio), otherWindows_(otherWindows)
{
    listenToOwnMouse();
    setBounds(0, 0, Width, Height);
    setOpaque(true);
}

AlbumWindow::~AlbumWindow() = default;

bool AlbumWindow::build()
{
    // Has to come first, since the button faces and the tip background are taken from these
    // pictures. On failure the buttons and the tip stay null, which is why later methods test
    // them.
    if (!loadImages(FirstImage, LastImage, "CG鑑賞画面"))
        return false;
    // The on and disabled faces of the close button are its normal one.
    closeButton_ = createPushButton(CloseCommand, 212, 213, 214, 212);
    closeButton_->setImages(image(212), image(213), image(214), image(212), image(212));
    // Command 0 closes the window, so page commands start at 1. All the buttons start hidden, and
    // showDirectory reveals as many as there are pages. Button 2, for example, uses pictures 226
    // to 229.
    for (int k = 0; k < PageButtonCount; ++k) {
        const int first = FirstPageImage + 4 * k;
        // Never disabled: the normal face stands in for it.
        auto button = createPushButton(k + 1, first, first + 1, first + 2, first);
        button->setImages(image(first), image(first + 1), image(first + 2), image(first + 3), image(first));
        button->setRadioAction(k + 1);
        button->setVisible(false);
        pageButtons_[static_cast<std::size_t>(k)] = std::move(button);
    }
    titleTip_ = std::make_unique<zolib2::TextImageComponent>();
    titleTip_->setLayoutRect(zolib2::Rect{8, 4, 164, 16});
    titleTip_->setBackgroundImage(getImages().at(TipBackground));
    // The tip overlaps the row of cells below the selected one, so the mouse has to pass through
    // it to reach them.
    titleTip_->setMouseTransparent(true);
    titleTip_->setDepth(-1);
    titleTip_->setFaceColor(0x000000);
    titleTip_->setLogFont(zolib2::widgetLogFont(zolib2::proportionalGothicFace));
    titleTip_->setHorizontalAlign(1);
    titleTip_->setVerticalAlign(1);
    titleTip_->setVisible(false);
    addChild(titleTip_.get());
    return true;
}

void AlbumWindow::showDirectory(const std::string& path)
{
    std::shared_ptr<album::AlbumDirectory> directory = album::findDirectory(root_, path);
    if (!directory)
        return;
    currentPath_ = path;
    currentDirectory_ = std::move(directory);
    entries_.clear();
    for (const auto& child : currentDirectory_->getChildren()) {
        AlbumEntry entry;
        entry.name = child->getName();
        entry.title = child->getTitle();
        // Without a seen state every entry counts as unseen, so setSeenState belongs before this
        // call. The flag is taken once and stays until the directory is shown again.
        entry.seen = seen_ && seen_->isSeen(album::joinPath(currentPath_, entry.name));
        // Loading a picture marks it seen: an entry the player has not seen
        // shows no thumbnail, and loading one would give the entry away
        // when the thumbnail is the picture itself.
        if (entry.seen && child->getThumbnail())
            entry.thumbnail = child->getThumbnail()->getImage();
        entries_.push_back(std::move(entry));
    }
    // Rounds up: 16 entries give one page, 17 give (17 + 15) / 16 = 2, and an empty directory
    // gives 0, which hides all the page buttons.
    pageCount_ = (static_cast<int>(entries_.size()) + CellsPerPage - 1) / CellsPerPage;
    for (int k = 0; k < PageButtonCount; ++k) {
        zolib2::ImageButton* button = pageButtons_[static_cast<std::size_t>(k)].get();
        if (!button)
            continue;
        button->setVisible(k < pageCount_);
        button->setOn(false);
    }
    currentPage_ = 0;
    setPageButtonOn(0, true);
    if (titleTip_)
        titleTip_->setVisible(false);
    repaint();
}

int AlbumWindow::pageStart() const
{
    // An empty directory is on page 0 of 0 pages, so the range test fails and the start is 0.
    return currentPage_ >= 0 && currentPage_ < pageCount_ ? currentPage_ * CellsPerPage : 0;
}

int AlbumWindow::hitTest(int x, int y) const
{
    const int dx = x - CellX, dy = y - CellY;
    // Integer division rounds toward zero, so without this test a point 5 pixels left of the grid
    // would land in column 0.
    if (dx < 0 || dy < 0)
        return None;
    const int column = dx / CellStepX, row = dy / CellStepY;
    // The remainders reject the gaps, 13 pixels wide and 6 high, between thumbnails. Point (170,
    // 125) gives dx 145 and dy 106, so column 1, row 1 and remainders of 4: index 5 on the first
    // page.
    if (column >= Columns || row >= CellsPerPage / Columns || dx % CellStepX >= ThumbnailWidth ||
        dy % CellStepY >= ThumbnailHeight)
        return None;
    return pageStart() + row * Columns + column;
}

void AlbumWindow::paint(zolib2::Image& target)
{
    if (const zolib2::Image* background = image(Background))
        zolib2::drawAt(target, *background, 0, 0);
    const int start = pageStart();
    for (int cell = 0; cell < CellsPerPage; ++cell) {
        const int index = start + cell;
        if (!isEntry(index))
            break;
        const AlbumEntry& entry = entries_[static_cast<std::size_t>(index)];
        const int x = cellX(cell), y = cellY(cell);
        const bool selected = index == selected_;
        if (entry.seen && entry.thumbnail) {
            if (const zolib2::Image* under = image(UnderThumbnail))
                zolib2::drawAt(target, *under, x, y);
            if (selected) {
                zolib2::drawAt(target, *entry.thumbnail, x, y);
            } else {
                // The black hides the picture drawn underneath, so blending at 178 of 255 darkens
                // the thumbnail to about 70 percent instead of letting that picture show through.
                target.fillRect(x, y, ThumbnailWidth, ThumbnailHeight, 0x000000);
                zolib2::drawBlendAt(target, *entry.thumbnail, x, y, DimmedOpacity);
            }
            continue;
        }
        // Cells without a thumbnail light up for the keyboard cursor only; under the mouse they
        // stay dimmed.
        const int opacity = selected && selectedByKeyboard_ ? 255 : DimmedOpacity;
        if (const zolib2::Image* cellImage = image(entry.seen ? SeenWithoutThumbnail : Unseen))
            zolib2::drawBlendAt(target, *cellImage, x, y, opacity);
    }
}

void AlbumWindow::repaintCell(int index)
{
    const int cell = index - pageStart();
    // An entry on another page falls outside cells 0 to 15 and needs no repaint, nor does None.
    // Turning a page repaints the whole window anyway.
    if (index < 0 || cell < 0 || cell >= CellsPerPage)
        return;
    zolib2::Rect area{cellX(cell), cellY(cell), CellStepX, CellStepY};
    repaint(&area);
}

void AlbumWindow::selectEntry(int index, bool byKeyboard)
{
    // Keeps mouse moves within one cell from repeating the rollover sound. It also leaves
    // selectedByKeyboard_ alone, so a cell chosen by key stays marked so while the mouse moves
    // inside it.
    if (index == selected_)
        return;
    repaintCell(selected_);
    selected_ = index;
    selectedByKeyboard_ = byKeyboard;
    repaintCell(selected_);
    updateTitleTip();
    if (index != None)
        playSound(UiSoundRollover);
}

void AlbumWindow::updateTitleTip()
{
    if (!titleTip_)
        return;
    if (!isEntry(selected_) || !entries_[static_cast<std::size_t>(selected_)].seen ||
        entries_[static_cast<std::size_t>(selected_)].title.empty()) {
        titleTip_->setVisible(false);
        return;
    }
    const int cell = selected_ % CellsPerPage;
    // Cell 5 puts the tip at x = 166 + 4 = 170 and y = 102 + 131 = 233, which is 16 pixels below
    // its thumbnail.
    titleTip_->setLocation(cellX(cell) + 4, cell / Columns * CellStepY + 131);
    titleTip_->setText(entries_[static_cast<std::size_t>(selected_)].title);
    titleTip_->setVisible(true);
}

void AlbumWindow::moveSelection(int dx, int dy)
{
    const int rows = CellsPerPage / Columns;
    const int cell = selected_ - currentPage_ * CellsPerPage;
    int column = 0, row = 0;
    // With no selection on this page, column and row stay 0 and the key only brings the cursor to
    // the first cell.
    if (cell >= 0 && cell < CellsPerPage) {
        column = cell % Columns + dx;
        if (column < 0)
            column = previousPage() ? column + Columns : 0;
        else if (column >= Columns)
            column = nextPage() ? column - Columns : Columns - 1;
        row = cell / Columns + dy;
        if (row < 0)
            row = previousPage() ? row + rows : 0;
        else if (row >= rows)
            row = nextPage() ? row - rows : rows - 1;
    }
    // currentPage_ may have changed above. Moving right from cell 7 of page 0 turns to page 1 with
    // column 0 and row 1, giving 16 + 4 + 0 = 20. Without a next page, column stays 3 and index 7.
    int index = currentPage_ * CellsPerPage + row * Columns + column;
    // The last page may be partly filled: with 20 entries, moving down from 19 gives 23, which
    // falls back to 19. An empty directory ends at -1, which is None.
    if (index >= static_cast<int>(entries_.size()))
        index = static_cast<int>(entries_.size()) - 1;
    selectEntry(index, true);
}

void AlbumWindow::setPageButtonOn(int page, bool on)
{
    if (page < 0 || page >= PageButtonCount)
        return;
    if (zolib2::ImageButton* button = pageButtons_[static_cast<std::size_t>(page)].get())
        button->setOn(on);
}

void AlbumWindow::turnPage(int page)
{
    setPageButtonOn(currentPage_, false);
    currentPage_ = page;
    setPageButtonOn(currentPage_, true);
    repaint();
}

void AlbumWindow::showPage(int page, bool force)
{
    if (!force && page == currentPage_)
        return;
    turnPage(page);
}

bool AlbumWindow::previousPage()
{
    if (currentPage_ < 1)
        return false;
    turnPage(currentPage_ - 1);
    return true;
}

bool AlbumWindow::nextPage()
{
    if (currentPage_ >= pageCount_ - 1)
        return false;
    turnPage(currentPage_ + 1);
    return true;
}

void AlbumWindow::openEntry(int index)
{
    // One picture view at a time: nothing more opens until windowClosed has cleared pictureView_.
    if (!isEntry(index) || pictureView_ || !entries_[static_cast<std::size_t>(index)].seen)
        return;
    if (titleTip_)
        titleTip_->setVisible(false);
    pictureView_ = std::make_unique<AlbumPictureView>(this, getImages(), seen_, otherWindows_);
    pictureView_->addWindowListener(this);
    pictureView_->showPicture(currentPath_, currentDirectory_, index);
    pictureView_->open();
}

void AlbumWindow::mouseMoved(const zolib2::MouseEvent& event)
{
    if (takesInput())
        selectEntry(hitTest(event.x, event.y), false);
}

void AlbumWindow::mousePressed(const zolib2::MouseEvent&)
{
    // Uses the selection left by the last mouseMoved, not the position of the press. hitTest can
    // select an empty cell past the last entry, which isEntry turns away here.
    if (takesInput() && isEntry(selected_))
        openEntry(selected_);
}

void AlbumWindow::mouseRightPressed(const zolib2::MouseEvent& event)
{
    if (takesInput())
        ScreenWindow::mouseRightPressed(event);
}

void AlbumWindow::keyPressed(const zolib2::KeyEvent& event)
{
    if (!takesInput())
        return;
    switch (screenKeyOf(event.code)) {
    case ScreenKey::Activate:
        if (selected_ >= 0)
            openEntry(selected_);
        break;
    case ScreenKey::Cancel:
        close();
        break;
    case ScreenKey::Left:
        moveSelection(-1, 0);
        break;
    case ScreenKey::Up:
        moveSelection(0, -1);
        break;
    case ScreenKey::Right:
        moveSelection(1, 0);
        break;
    case ScreenKey::Down:
        moveSelection(0, 1);
        break;
    default:
        break;
    }
}

void AlbumWindow::actionPerformed(const zolib2::ActionEvent& event)
{
    if (!takesInput())
        return;
    if (event.command == CloseCommand)
        close();
    else if (event.command >= 1 && event.command <= PageButtonCount)
        showPage(event.command - 1, false);
}

void AlbumWindow::windowClosed(const zolib2::IuiWindowEvent& event)
{
    if (pictureView_ && event.source == pictureView_.get()) {
        // This destroys the event's source, so event must not be passed on or its source used
        // afterwards.
        pictureView_.reset();
        repaint();
        return;
    }
    ScreenWindow::windowClosed(event);
}

} // namespace velto
