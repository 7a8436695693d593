/*
 * Sizes a message box around its measured text, draws its frame and turns a click or key into one
 * recorded command. The constructor loads the pictures, sets the font, creates the buttons for the
 * style and derives the layout from them; paint relies on that layout. Mouse and keys share two
 * things: closeWith, which stores the answer and closes the window, and selected_, which follows
 * the rollover flags of the buttons.
 */
#include "game/screens/VeltoMsgBoxImpl.h"

#include "baselib/ui/ImageButton.h"
#include "baselib/ui/ImageDrawComponent.h"
#include "baselib/ui/WidgetLogFont.h"
#include "engine/script/MessageBoxBase.h"
#include "game/screens/ClipScope.h"
#include "game/screens/ScreenKey.h"

#include <algorithm>

namespace velto {

namespace {

constexpr int Cell = 24;
constexpr int Tile = 40;
constexpr int TextX = 30;
constexpr int TextY = 20;
constexpr int LineSpacing = 4;

// The tile drawn by its hotspot at every step of the area, cut to it.
void drawTiled(zolib2::Image& target, const zolib2::Image* tile, int x, int y, int width, int height,
               int stepX, int stepY)
{
    if (!tile)
        return;
    // Tiles start at every step inside the area, so the last one can stick out and needs this
    // clip. A box 180 wide leaves 132 pixels between its corners: tiles start at 0, 40, 80 and
    // 120, and the last is cut to 12. Both steps must be positive or the loops would not end.
    ClipScope clip(target, x, y, width, height);
    if (clip.empty())
        return;
    for (int b = 0; b < height; b += stepY)
        for (int a = 0; a < width; a += stepX)
            zolib2::drawAt(target, *tile, x + a, y + b);
}

} // namespace

VeltoMsgBoxImpl::VeltoMsgBoxImpl(zolib2::Component* parent, const char* text, int style,
                                 qor::XekReader* reader, qor::AudioManager* audio)
    : ScreenWindow(noLook, parent, reader, audio), generator_(32, 32, 4)
{
    // After a failed load buttonCount_ stays 0, which makes keyPressed ignore all input.
    if (!loadSharedImages(msgBoxImages, FirstImage, LastImage, "メッセージボックス"))
        return;

    zolib2::CharacterGenerator2::LogFont font = zolib2::widgetLogFont(zolib2::gothicFace);
    font.height = 18;
    font.weight = 700;
    font.charSet = 1;
    font.outPrecision = 7;
    // The font must be set before measureString below, because the whole box is sized from that
    // measurement.
    generator_.setLogFont(font);
    generator_.setFaceColor(0xFFFFFF);
    generator_.setEdgeColor(0x000000);
    text_ = text ? text : "";

    if (style & qor::MessageBoxBase::YesNoButtons) {
        addButton(qor::MessageBoxBase::Yes, 200);
        addButton(qor::MessageBoxBase::No, 203);
    } else if (style & qor::MessageBoxBase::OkButton) {
        addButton(qor::MessageBoxBase::Ok, 206);
    }

    zolib2::TextSize size = generator_.measureString(text_.c_str(), LineSpacing);
    // The 8 takes off the gap after the last button: two buttons need 2 * 64 - 8 = 120, one needs
    // 56. Without buttons this is -8 and the text width wins below. The 60 added there is TextX on
    // both sides.
    const int buttonsWidth = ButtonStep * buttonCount_ - 8;
    const int width = std::max(size.width, buttonsWidth) + 60;
    const int height = size.height + 80;
    const int parentWidth = parent ? parent->getWidth() : 0;
    const int parentHeight = parent ? parent->getHeight() : 0;
    setLocation((parentWidth - width) / 2, (parentHeight - height) / 2);
    setSize(width, height);
    const int left = (width - buttonsWidth) / 2;
    for (int i = 0; i < buttonCount_; ++i)
        buttons_[i]->setLocation(left + ButtonStep * i, size.height + 28);
    selected_ = -1;
}

VeltoMsgBoxImpl::~VeltoMsgBoxImpl() = default;

void VeltoMsgBoxImpl::addButton(int command, int firstImage)
{
    commands_[buttonCount_] = command;
    buttons_[buttonCount_] = createPushButton(command, firstImage, firstImage + 1, firstImage + 2, -1);
    ++buttonCount_;
}

zolib2::ImageButton* VeltoMsgBoxImpl::getButton(int i) const
{
    return i >= 0 && i < buttonCount_ ? buttons_[i].get() : nullptr;
}

void VeltoMsgBoxImpl::paint(zolib2::Image& target)
{
    const int w = getWidth(), h = getHeight();
    const std::pair<int, std::pair<int, int>> corners[] = {
        {191, {0, 0}}, {192, {w - Cell, 0}}, {193, {0, h - Cell}}, {194, {w - Cell, h - Cell}}};
    for (const auto& [index, at] : corners)
        if (zolib2::Image* corner = image(index))
            zolib2::drawAt(target, *corner, at.first, at.second);
    drawTiled(target, image(195), Cell, 0, w - 2 * Cell, Cell, Tile, Cell);
    drawTiled(target, image(197), Cell, h - Cell, w - 2 * Cell, Cell, Tile, Cell);
    drawTiled(target, image(198), 0, Cell, Cell, h - 2 * Cell, Cell, Tile);
    drawTiled(target, image(196), w - Cell, Cell, Cell, h - 2 * Cell, Cell, Tile);
    drawTiled(target, image(199), Cell, Cell, w - 2 * Cell, h - 2 * Cell, Tile, Tile);
    generator_.drawString(target, TextX, TextY, text_.c_str(), LineSpacing);
}

void VeltoMsgBoxImpl::closeWith(int result)
{
    if (!isOpen())
        return;
    result_ = result;
    close();
}

void VeltoMsgBoxImpl::actionPerformed(const zolib2::ActionEvent& event)
{
    closeWith(event.command);
}

void VeltoMsgBoxImpl::stateChanged(const zolib2::ChangeEvent& event)
{
    ScreenWindow::stateChanged(event);
    if (event.what != zolib2::ImageButton::RolloverProperty)
        return;
    // The flag as it is now, not the event's value: the mouse and the keys
    // share one selection, and a later change may already be under way.
    for (int i = 0; i < buttonCount_; ++i)
        if (event.source == buttons_[i].get())
            selected_ = buttons_[i]->isRollover() ? i : -1;
}

void VeltoMsgBoxImpl::keyPressed(const zolib2::KeyEvent& event)
{
    // Without this check Cancel would read commands_[-1] and moving right would use an empty
    // button pointer.
    if (buttonCount_ == 0)
        return;
    switch (screenKeyOf(event.code)) {
    case ScreenKey::Activate:
        // A sole button needs no selection; with two, nothing happens until one is selected.
        if (buttonCount_ == 1)
            closeWith(commands_[0]);
        else if (selected_ >= 0 && selected_ < buttonCount_)
            closeWith(commands_[selected_]);
        break;
    case ScreenKey::Cancel:
        // The last button is No in a yes/no box and Ok in a box with one button.
        closeWith(commands_[buttonCount_ - 1]);
        break;
    case ScreenKey::Left:
    case ScreenKey::Up:
        moveSelection(-1);
        break;
    case ScreenKey::Right:
    case ScreenKey::Down:
        moveSelection(1);
        break;
    case ScreenKey::None:
        break;
    }
}

void VeltoMsgBoxImpl::moveSelection(int step)
{
    // Wraps at both ends. With two buttons and nothing selected (-1), a step of 1 gives 0, and a
    // step of -1 gives -2 and so 1.
    int next = selected_ + step;
    if (next < 0)
        next = buttonCount_ - 1;
    else if (next >= buttonCount_)
        next = 0;
    if (next == selected_)
        return;
    // The old button is cleared before the new one is set, because stateChanged answers a cleared
    // flag with selected_ = -1. In the other order that reset would come last and lose the new
    // selection.
    if (selected_ >= 0 && selected_ < buttonCount_)
        buttons_[selected_]->setRollover(false);
    selected_ = next;
    buttons_[selected_]->setRollover(true);
}

void VeltoMsgBoxImpl::windowClosed(const zolib2::IuiWindowEvent& event)
{
    if (event.source != this)
        return;
    transferFocus();
    // The buttons only leave the child list here; buttons_ still owns them, so getButton keeps
    // returning them.
    for (int i = 0; i < buttonCount_; ++i)
        removeChild(buttons_[i].get());
    playSound(UiSoundClosed);
}

} // namespace velto
