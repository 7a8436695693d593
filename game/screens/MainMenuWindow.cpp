/*
 * Turns mouse and key input into two row numbers, hovered_ and pressed_, and paints the rows from
 * them and from the state of their commands. A release on the pressed row or the activate key
 * leads to executeHovered, which dismisses the menu for row 0 and otherwise starts the item of the
 * same index. A command that starts ends the menu's input and hides it; userCmdFinished closes it
 * later. Row numbers index items_ directly, so the constructor's empty item has to stay in front
 * of the commands.
 */
#include "game/screens/MainMenuWindow.h"

#include "baselib/ui/ImageDrawComponent.h"
#include "engine/script/UserCmd.h"
#include "game/screens/ScreenKey.h"

namespace velto {

namespace {

constexpr int RowX = 11;
constexpr int RowY = 20;
constexpr int RowStep = 30;
constexpr int RowWidth = 106;
constexpr int RowHeight = 29;
constexpr int Background = 164;
// Each row's pictures from 165 + 4 * row: normal, rollover, pressed, disabled.
constexpr int FirstRowImage = 165;

bool isRow(int row)
{
    return row >= 0 && row < MainMenuWindow::RowCount;
}

} // namespace

MainMenuWindow::MainMenuWindow(zolib2::Component* parent, qor::XekReader* reader, qor::AudioManager* audio)
    : ScreenWindow(noLook, parent, reader, audio)
{
    listenToOwnMouse();
    if (!loadSharedImages(mainMenuImages, FirstImage, LastImage, "メインメニューウィンドウ"))
        return;
    items_.push_back(nullptr);
}

MainMenuWindow::~MainMenuWindow() = default;

// Call order is row order: behind the empty close item the fifth command gets row 5. A further one
// is stored, but paint and isRow stop at RowCount, so it is neither drawn nor reachable.
void MainMenuWindow::addItem(std::shared_ptr<qor::UserCmd> command)
{
    if (command)
        items_.push_back(std::move(command));
}

void MainMenuWindow::open()
{
    if (isOpen())
        return;
    ScreenWindow::open();
    setSize(Width, Height);
    requestFocus();
    captureMouse();
    playSound(UiSoundOpened);
}

void MainMenuWindow::paint(zolib2::Image& target)
{
    if (zolib2::Image* background = image(Background))
        zolib2::drawAt(target, *background, 0, 0);
    for (int k = 0; k < RowCount && k < static_cast<int>(items_.size()); ++k) {
        const qor::UserCmd* command = items_[static_cast<std::size_t>(k)].get();
        int state = 0;
        // A running command looks the same as a disabled one. Rollover needs that no row is
        // pressed, so dragging from a pressed row onto another highlights neither. Row 2 while
        // pressed takes picture 165 + 8 + 2 = 175.
        if (command && (!command->isEnabled() || command->isRunning()))
            state = 3;
        else if (k == pressed_ && k == hovered_)
            state = 2;
        else if (k == hovered_ && pressed_ == NoRow)
            state = 1;
        if (zolib2::Image* row = image(FirstRowImage + 4 * k + state))
            zolib2::drawAt(target, *row, RowX, RowY + RowStep * k);
    }
}

void MainMenuWindow::repaintRow(int row)
{
    if (!isRow(row))
        return;
    zolib2::Rect area{RowX, RowY + RowStep * row, RowWidth, RowHeight};
    repaint(&area);
}

// Rows are 29 high at a step of 30, so the pixel between two rows counts to the upper one: y 49
// gives row 0, y 50 gives row 1. The last row ends at y 198.
int MainMenuWindow::rowAt(int x, int y)
{
    if (x < RowX || x >= RowX + RowWidth || y < RowY || y >= RowY + RowStep * (RowCount - 1) + RowHeight)
        return NoRow;
    return (y - RowY) / RowStep;
}

void MainMenuWindow::setHovered(int row)
{
    if (!isRow(row))
        row = NoRow;
    // Moves within one row stop here, so the sound comes once per change, a change to no row
    // included.
    if (row == hovered_)
        return;
    repaintRow(hovered_);
    hovered_ = row;
    repaintRow(hovered_);
    playSound(UiSoundRollover);
}

void MainMenuWindow::setPressed(int row)
{
    if (!isRow(row))
        row = NoRow;
    if (row == pressed_)
        return;
    repaintRow(pressed_);
    pressed_ = row;
    if (isRow(row)) {
        repaintRow(row);
        playSound(UiSoundPressed);
    }
}

void MainMenuWindow::dismiss()
{
    if (!isOpen())
        return;
    close();
    playSound(UiSoundClosed);
}

void MainMenuWindow::executeHovered()
{
    if (!takesInput())
        return;
    if (hovered_ == 0) {
        dismiss();
        return;
    }
    if (!isRow(hovered_) || hovered_ >= static_cast<int>(items_.size()))
        return;
    // Held here: the command may finish, and the menu close, inside execute.
    std::shared_ptr<qor::UserCmd> command = items_[static_cast<std::size_t>(hovered_)];
    // When execute returns false the menu stays open and goes on taking input.
    if (!command || !command->execute(this))
        return;
    active_ = false;
    setVisible(false);
    releaseMouse();
}

void MainMenuWindow::userCmdFinished(qor::UserCmd*, int)
{
    close();
}

void MainMenuWindow::mouseMoved(const zolib2::MouseEvent& event)
{
    if (takesInput())
        setHovered(rowAt(event.x, event.y));
}

void MainMenuWindow::mouseExited(const zolib2::MouseEvent&)
{
    setHovered(NoRow);
}

void MainMenuWindow::mousePressed(const zolib2::MouseEvent&)
{
    if (takesInput())
        setPressed(hovered_);
}

// With the mouse captured, releases outside the window arrive here too and dismiss the menu.
// Inside, a row runs only if the press began on it; sliding to another row cancels the press.
void MainMenuWindow::mouseReleased(const zolib2::MouseEvent& event)
{
    if (!takesInput())
        return;
    if (event.x >= 0 && event.x < getWidth() && event.y >= 0 && event.y < getHeight()) {
        if (pressed_ == hovered_)
            executeHovered();
    } else {
        dismiss();
    }
    setPressed(NoRow);
}

void MainMenuWindow::mouseRightPressed(const zolib2::MouseEvent&) {}

void MainMenuWindow::mouseRightClicked(const zolib2::MouseEvent&)
{
    if (takesInput())
        dismiss();
}

void MainMenuWindow::keyPressed(const zolib2::KeyEvent& event)
{
    if (!takesInput())
        return;
    switch (screenKeyOf(event.code)) {
    case ScreenKey::Activate:
        executeHovered();
        break;
    case ScreenKey::Cancel:
        dismiss();
        break;
    case ScreenKey::Up:
        // Both directions wrap, and from no row Up enters at row 5 and Down at row 0. Rows without
        // an item are visited too; executeHovered ignores them.
        setHovered(hovered_ > 0 ? hovered_ - 1 : RowCount - 1);
        break;
    case ScreenKey::Down:
        setHovered(hovered_ >= 0 && hovered_ < RowCount - 1 ? hovered_ + 1 : 0);
        break;
    default:
        break;
    }
}

} // namespace velto
