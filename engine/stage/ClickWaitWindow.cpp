/*
 * Scrolls a line of text round the window with a repeating timer task. start measures the text and
 * schedules run, which adds up movement in pendingStep_, switches phase_ at the edges and moves x_
 * when it asks for a repaint; paint draws the text at x_ and y_. showIn has to come before start,
 * because the scroll's edges are taken from the window's bounds. close stops the timer, tells the
 * listener and takes the window out of its parent.
 */
#include "engine/stage/ClickWaitWindow.h"

#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/text/CharacterGenerator.h"
#include "baselib/text/Font.h"
#include "baselib/ui/WidgetLogFont.h"
#include "engine/stage/ClickWaitWindowListener.h"

#include <algorithm>
#include <cstdlib>

namespace qor {
namespace {

constexpr std::uint32_t FaceColor = 0xFF9000;
constexpr std::uint32_t EdgeColor = 0x000000;
constexpr int OutlineEdge = 2;
// The cell the font is made for: glyphs 24 pixels high with their outline.
constexpr int CellWidth = 12;
constexpr int CellHeight = 24;
// A run that is this far behind leaves its step to a later one.
constexpr std::int32_t Behind = 10;

} // namespace

ClickWaitWindow::ClickWaitWindow(ClickWaitWindowListener* listener)
    : listener_(listener), generator_(std::make_unique<zolib2::CharacterGenerator>(28, 28, 4))
{
    generator_->setEdgeMode(OutlineEdge);
    const zolib2::TextSize size = generator_->fontSizeFor(CellWidth, CellHeight);
    auto font = std::make_shared<zolib2::Font>();
    // Width 0: the font's own proportions.
    font->create(zolib2::proportionalGothicFace, size.height, 0);
    generator_->setFont(std::move(font));
    generator_->setFaceColor(FaceColor);
    generator_->setEdgeColor(EdgeColor);
    setKeyEnabled(true);
    addMouseListener(this);
    addKeyListener(this);
}

ClickWaitWindow::~ClickWaitWindow() = default;

void ClickWaitWindow::showIn(zolib2::Component* parent)
{
    if (!parent)
        return;
    const zolib2::Rect& area = parent->getBounds();
    setLocationAndSize(area.x, area.y, area.width, area.height);
    parent->addChild(this);
    setVisible(true);
    requestFocus();
}

void ClickWaitWindow::start()
{
    if (phase_ != NotStarted)
        return;
    const zolib2::TextSize size = generator_->measureString(Text, 0);
    textWidth_ = size.width;
    textHeight_ = size.height;
    phase_ = InAlongBottom;
    pendingStep_ = 0;
    // The text begins just outside the right edge. With bounds 0, 0, 800, 600 and text 28 high, x_
    // is 800 and y_ is 600 - 28 - 8 = 564.
    x_ = bounds_.x + bounds_.width;
    y_ = bounds_.y + bounds_.height - textHeight_ - BottomMargin;
    zolib2::TimerTaskScheduler::getInstance().scheduleFixedRate(this, FirstDelay, Tick);
}

void ClickWaitWindow::reschedule(std::uint32_t delay)
{
    zolib2::TimerTaskScheduler::getInstance().scheduleFixedRate(this, delay, Tick);
    repaint();
}

void ClickWaitWindow::run(std::uint32_t now)
{
    // Taken before a phase change schedules the task anew.
    const std::uint32_t due = getDue();
    // Adds to what late runs left over. After one skipped paint pendingStep_ is -24 instead of
    // -12, so the text catches up and keeps its average speed.
    pendingStep_ += phase_ == InAlongBottom || phase_ == OutAlongBottom ? -Step : Step;
    const std::int32_t pos = x_ + pendingStep_;
    const std::int32_t right = bounds_.x + bounds_.width;
    switch (phase_) {
    case InAlongBottom:
        // The whole text is now inside the right edge. In a window 800 wide starting at 0, text
        // 300 wide gets here at 500, after 25 steps of 12.
        if (pos + textWidth_ <= right) {
            phase_ = OutAlongBottom;
            reschedule(RestInView);
        }
        break;
    case OutAlongBottom:
        if (pos + textWidth_ <= bounds_.x) {
            phase_ = InAlongTop;
            // The text jumps to the other edge, so the leftover step of the old direction must not
            // be carried along.
            pendingStep_ = 0;
            x_ = -textWidth_;
            y_ = 0;
            reschedule(RestOutOfView);
        }
        break;
    case InAlongTop:
        if (pos >= bounds_.x) {
            phase_ = OutAlongTop;
            reschedule(RestInView);
        }
        break;
    case OutAlongTop:
        if (pos >= right) {
            phase_ = InAlongBottom;
            pendingStep_ = 0;
            x_ = right;
            y_ = bounds_.y + bounds_.height - textHeight_ - BottomMargin;
            reschedule(RestOutOfView);
        }
        break;
    case NotStarted:
        cancel();
        return;
    }
    // The unsigned difference read as signed survives a wrap of the clock: due 0xFFFFFFFE and now
    // 5 give 7, which is not yet late.
    if (static_cast<std::int32_t>(now - due) >= Behind)
        return;
    // The text's old and new places in one rectangle.
    const zolib2::Rect moved{x_ + std::min(pendingStep_, 0), y_, textWidth_ + std::abs(pendingStep_),
                             textHeight_};
    repaint(&moved);
    x_ += pendingStep_;
    pendingStep_ = 0;
}

void ClickWaitWindow::paint(zolib2::Image& target)
{
    if (phase_ != NotStarted)
        generator_->drawString(target, x_, y_, Text, 0);
}

void ClickWaitWindow::mouseClicked(const zolib2::MouseEvent&)
{
    close();
}

void ClickWaitWindow::keyPressed(const zolib2::KeyEvent& event)
{
    using namespace zolib2::platform;
    switch (static_cast<unsigned>(event.code)) {
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_SPACE:
        close();
        break;
    default:
        break;
    }
}

void ClickWaitWindow::close()
{
    if (phase_ != NotStarted) {
        cancel();
        // Set before the listener is told, so isStarted already answers false inside its callback.
        // A window that was never started closes without telling it.
        phase_ = NotStarted;
        if (listener_)
            listener_->onClickWaitWindowClosed(this);
    }
    transferFocus();
    if (zolib2::Component* parent = getParent())
        parent->removeChild(this);
}

} // namespace qor
