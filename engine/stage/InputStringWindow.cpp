/*
 * Lays out and runs the text prompt window. The constructor fixes the whole layout from the font's
 * cell size and the prompt's measured size, then wires the window as listener to itself, its edit
 * box and its button. Enter and the button both lead to close(), and the text stays in the edit
 * box for the opener to read.
 */
#include "engine/stage/InputStringWindow.h"

#include "baselib/iui/IuiButton.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/text/CharacterGenerator.h"
#include "baselib/ui/ImageEditBox.h"

#include <algorithm>

namespace qor {
namespace {

// Space between the border, the prompt, the box and the button.
constexpr int Padding = 3;
constexpr int Gap = 4;
// The box's margin around one line, and the button's width in cells.
constexpr int EditMargin = 4;
constexpr int ButtonCells = 4;

} // namespace

InputStringWindow::InputStringWindow(zolib2::Component* parent, const std::string& prompt, int columns,
                                     int maxLength)
    : IuiFrame(parent), prompt_(prompt), columns_(std::clamp(columns, MinColumns, MaxColumns)),
      maxLength_(std::clamp(maxLength, MinLength, MaxLength)),
      editBox_(std::make_shared<zolib2::ImageEditBox>()), okButton_(std::make_shared<zolib2::IuiButton>("OK"))
{
    // The window is its own window listener, which is how windowOpened gets called to move the
    // focus.
    addWindowListener(this);
    setKeyEnabled(true);
    addKeyListener(this);

    zolib2::CharacterGenerator* generator = getCharGen().get();
    const int cw = generator ? generator->cellWidth : 0;
    const int ch = generator ? generator->cellHeight : 0;
    const zolib2::IuiInsets insets = getBorderInsets();

    // With 8x16 cells, insets of 2, a 100x16 prompt and 20 columns, the prompt is at (5, 5), the
    // box at (5, 25) sized 160x20 and the button at (169, 25) sized 32x20. The window is then
    // 206x50, and in a 640x480 parent it sits at (217, 215).
    promptX_ = insets.left + Padding;
    promptY_ = insets.top + Padding;
    if (generator)
        promptSize_ = generator->measureString(prompt_.c_str(), 0);
    editRect_ = {promptX_, promptY_ + promptSize_.height + Gap, columns_ * cw, ch + EditMargin};
    buttonRect_ = {editRect_.x + editRect_.width + Gap, editRect_.y, cw * ButtonCells, editRect_.height};
    const int width =
        std::max(promptX_ + promptSize_.width, buttonRect_.x + buttonRect_.width) + insets.right + Padding;
    const int height = editRect_.y + editRect_.height + insets.bottom + Padding;
    const int parentWidth = parent ? parent->getWidth() : 0;
    const int parentHeight = parent ? parent->getHeight() : 0;
    setLocationAndSize((parentWidth - width) / 2, (parentHeight - height) / 2, width, height);

    editBox_->setMaxLength(static_cast<std::uint32_t>(maxLength_));
    editBox_->setLocationAndSize(editRect_.x, editRect_.y, editRect_.width, editRect_.height);
    editBox_->setVisible(true);
    // Keys typed in the box are reported by the box, so Enter needs this listener besides the
    // window's own.
    editBox_->addKeyListener(this);
    addChild(editBox_.get());

    okButton_->setLocationAndSize(buttonRect_.x, buttonRect_.y, buttonRect_.width, buttonRect_.height);
    okButton_->setVisible(true);
    okButton_->addActionListener(this);
    okButton_->setActionCommand(OkCommand);
    addChild(okButton_.get());
}

InputStringWindow::~InputStringWindow() = default;

void InputStringWindow::windowOpened(const zolib2::IuiWindowEvent&)
{
    requestFocus();
    editBox_->requestFocus();
}

void InputStringWindow::actionPerformed(const zolib2::ActionEvent& event)
{
    if (event.command == OkCommand)
        close();
}

void InputStringWindow::keyPressed(const zolib2::KeyEvent& event)
{
    if (event.code == zolib2::platform::VK_RETURN)
        close();
}

void InputStringWindow::paintComponent(zolib2::Image& target)
{
    IuiFrame::paintComponent(target);
    zolib2::CharacterGenerator* generator = getCharGen().get();
    if (!generator || prompt_.empty())
        return;
    // Only the low 24 bits of the foreground are passed on as the face colour.
    generator->setFaceColor(getForeground() & 0xFFFFFF);
    // The layout is relative to the window, so its own position is added for drawing.
    generator->drawString(target, getBounds().x + promptX_, getBounds().y + promptY_, prompt_.c_str(), 0);
}

} // namespace qor
