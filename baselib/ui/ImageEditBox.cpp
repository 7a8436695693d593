/*
 * Edits one line of text as a vector of 16-bit codes. Key and input method events change text_,
 * caret_ or composition_. updateCaret turns the caret's index into a pixel rectangle by summing
 * glyph advances, and scrollToCaret shifts scrollX_ when that rectangle leaves the box. The scroll
 * reads caretRect_ alone, so updateCaret has to run before scrollToCaret. While the box has the
 * focus a timer flips caretShown_, and paint shows the caret according to it.
 */
#include "baselib/ui/ImageEditBox.h"

#include "baselib/image/Image.h"
#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/platform/ShiftJis.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/ui/TextInputHost.h"
#include "baselib/ui/WidgetLogFont.h"

#include <algorithm>

namespace zolib2 {
namespace {

constexpr int Margin = 2;
constexpr int CaretWidth = 3;
constexpr std::uint32_t Background = 0xFFFFEE;
// Character codes as keyTyped receives them, not the virtual key codes that keyPressed switches
// on.
constexpr std::int32_t Backspace = 8;
constexpr std::int32_t Delete = 127;

} // namespace

ImageEditBox::ImageEditBox() : generator_(64, 64, 4)
{
    generator_.setLogFont(widgetLogFont(gothicFace));
    generator_.setFaceColor(0x000000);
    generator_.setEdgeColor(0x808080);
    // updateCaret moves only x and y, so the width and height set here stay.
    caretRect_ = Rect{0, 0, CaretWidth, generator_.lineHeight};
    // Components start with keys disabled, and requestFocus and fireKeyEvent both refuse in that
    // state.
    setKeyEnabled(true);
    addKeyListener(this);
    addFocusListener(this);
}

ImageEditBox::~ImageEditBox()
{
    // The box may be destroyed while it has the focus, so the blink and the text input are ended
    // here too and not left to focusLost.
    cancel();
    if (TextInputHost* host = findTextInputHost(*this))
        host->endTextInput(*this);
}

// Joins a lead byte and the byte after it into one code: 0x82 0xA0 becomes 0x82A0. The maximum
// length therefore counts codes, not bytes.
void ImageEditBox::setText(std::string_view text)
{
    caret_ = 0;
    text_.clear();
    for (std::size_t i = 0; i < text.size() && text_.size() < maxLength_;) {
        auto lead = static_cast<std::uint8_t>(text[i]);
        if (platform::isShiftJisLeadByte(lead) && i + 1 < text.size()) {
            text_.push_back(static_cast<std::uint16_t>(lead << 8 | static_cast<std::uint8_t>(text[i + 1])));
            i += 2;
        } else {
            // A lead byte at the very end stays a code of its own.
            text_.push_back(lead);
            i += 1;
        }
    }
    // Must be reset before updateCaret, which subtracts it from the caret's x.
    scrollX_ = 0;
    repaint();
    updateCaret();
}

// The reverse of setText: a code of 256 or more gives its high byte, then its low byte; a smaller
// one gives a single byte.
std::string ImageEditBox::getText() const
{
    std::string out;
    out.reserve(text_.size() * 2);
    for (std::uint16_t code : text_) {
        if (code >= 256)
            out.push_back(static_cast<char>(code >> 8));
        out.push_back(static_cast<char>(code & 0xFF));
    }
    return out;
}

void ImageEditBox::setMaxLength(std::uint32_t length)
{
    if (text_.size() > length)
        text_.resize(length);
    maxLength_ = length;
    // Cutting the text may leave caret_ past the end; updateCaret clamps it before the scroll uses
    // the rectangle.
    updateCaret();
    scrollToCaret();
    repaint();
}

void ImageEditBox::keyPressed(const KeyEvent& event)
{
    using namespace platform;
    switch (event.code) {
    case VK_END:
        setCaret(static_cast<std::uint32_t>(text_.size()));
        break;
    case VK_HOME:
        setCaret(0);
        break;
    case VK_LEFT:
        // caret_ is unsigned, so 0 - 1 would wrap.
        if (caret_ > 0)
            setCaret(caret_ - 1);
        break;
    case VK_RIGHT:
        // Needs no check at the end of the text: setCaret ignores an index past it.
        setCaret(caret_ + 1);
        break;
    case VK_DELETE:
        if (caret_ < text_.size()) {
            text_.erase(text_.begin() + caret_);
            repaint();
            updateCaret();
        }
        break;
    default:
        break;
    }
}

void ImageEditBox::keyTyped(const KeyEvent& event)
{
    const std::int32_t code = event.code;
    // Handled before the length check, so that a full box can still be shortened.
    if (code == Backspace) {
        if (caret_ == 0)
            return;
        text_.erase(text_.begin() + (caret_ - 1));
        repaint();
        setCaret(caret_ - 1);
        return;
    }
    if (code < 0x20 || code == Delete || code > 0xFFFF || text_.size() >= maxLength_)
        return;
    // The code goes in before the caret moves. With the caret at 4 in a text of 4 codes,
    // setCaret(5) would be refused until the text has 5.
    text_.insert(text_.begin() + caret_, static_cast<std::uint16_t>(code));
    repaint();
    setCaret(caret_ + 1);
}

void ImageEditBox::focusGained(const FocusEvent&)
{
    TimerTaskScheduler::getInstance().scheduleRepeat(this, BlinkInterval, BlinkInterval);
    // Shows the caret at once instead of waiting for the first blink.
    caretShown_ = true;
    repaint(&caretRect_);
    updateCaret();
    if (TextInputHost* host = findTextInputHost(*this)) {
        host->beginTextInput(*this, *this);
        holdsTextInput_ = true;
    }
}

void ImageEditBox::focusLost(const FocusEvent&)
{
    cancel();
    caretShown_ = false;
    repaint(&caretRect_);
    if (holdsTextInput_) {
        // Cleared before endTextInput, so that a composition reported during that call is already
        // ignored.
        holdsTextInput_ = false;
        if (TextInputHost* host = findTextInputHost(*this))
            host->endTextInput(*this);
    }
    clearComposition();
}

void ImageEditBox::compositionChanged(const CompositionEvent& event)
{
    // A composition reported before the focus went is stale by now.
    if (!holdsTextInput_)
        return;
    composition_.clear();
    compositionCursor_ = 0;
    const char* p = event.text.c_str();
    for (platform::ShiftJisChar ch = platform::readShiftJis(p); ch.length > 0;
         p += ch.length, ch = platform::readShiftJis(p)) {
        // event.cursor counts bytes, compositionCursor_ counts codes. With two two-byte characters
        // and a cursor of 2, the first starts at 0 and sets 1; the second starts at 2 and leaves
        // it at 1.
        if (p - event.text.c_str() < event.cursor)
            compositionCursor_ = composition_.size() + 1;
        composition_.push_back(ch.code);
    }
    repaint();
}

void ImageEditBox::clearComposition()
{
    if (composition_.empty())
        return;
    composition_.clear();
    compositionCursor_ = 0;
    repaint();
}

void ImageEditBox::run(std::uint32_t)
{
    caretShown_ = !caretShown_;
    // The caret stands inside the composition while there is one.
    if (composition_.empty())
        repaint(&caretRect_);
    else
        repaint();
}

void ImageEditBox::updateCaret()
{
    caret_ = std::min<std::uint32_t>(caret_, static_cast<std::uint32_t>(text_.size()));
    // With bounds at 10, a scroll of 5 and 40 pixels of text before the caret, x is 10 - 5 + 2 +
    // 40 = 47.
    const int x = bounds_.x - scrollX_ + Margin + advance(text_, 0, caret_);
    const int y = bounds_.y - scrollY_ + Margin;
    if (x != caretRect_.x || y != caretRect_.y) {
        // Both places need repainting: the old one to remove the caret, the new one to show it.
        repaint(&caretRect_);
        caretRect_.x = x;
        caretRect_.y = y;
        repaint(&caretRect_);
    }
    setImePosition(x, y);
}

// An index past the end is ignored, not clamped.
void ImageEditBox::setCaret(std::uint32_t index)
{
    if (index > text_.size() || index == caret_)
        return;
    caret_ = index;
    updateCaret();
    scrollToCaret();
}

// Scrolls just far enough to put the caret at the nearer margin. In a box at 0, 100 wide, a caret
// at 120 adds 120 + 3 - 100 + 2 = 25 to the scroll; the caret then covers 95 to 98, ending at the
// right margin.
void ImageEditBox::scrollToCaret()
{
    if (caretRect_.x < bounds_.x + Margin) {
        scrollX_ = std::max(0, scrollX_ + caretRect_.x - bounds_.x - Margin);
    } else if (caretRect_.x + CaretWidth > bounds_.x + bounds_.width - Margin) {
        scrollX_ += caretRect_.x + CaretWidth - bounds_.width - bounds_.x + Margin;
    } else {
        return;
    }
    // The rectangle still belongs to the old scroll and has to be worked out again.
    updateCaret();
    repaint();
}

// Has to add the same a + b + c as drawCodes, or the caret would drift away from the drawn glyphs.
int ImageEditBox::advance(const std::vector<std::uint16_t>& codes, std::size_t from, std::size_t to)
{
    int sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        generator_.loadGlyphMetrics(codes[i]);
        sum += generator_.a + generator_.b + generator_.c;
    }
    return sum;
}

// Returns the x after the last glyph, which lets paint join the text before the caret, the
// composition and the rest without measuring them.
int ImageEditBox::drawCodes(Image& target, const std::vector<std::uint16_t>& codes, std::size_t from,
                            std::size_t to, int x, int y)
{
    for (std::size_t i = from; i < to; ++i) {
        CharacterGenerator2::GlyphAdvance a;
        generator_.drawChar(target, x, y, codes[i], &a);
        x += a.a + a.b + a.c;
    }
    return x;
}

void ImageEditBox::paint(Image& target)
{
    const Rect& b = bounds_;
    if (b.width > 2 && b.height > 2)
        target.fillRect(b.x + 1, b.y + 1, b.width - 2, b.height - 2, Background);
    target.drawRect(b.x, b.y, b.width, b.height, 0x000000);
    const int y = b.y - scrollY_ + Margin;
    int x = drawCodes(target, text_, 0, caret_, b.x - scrollX_ + Margin, y);
    int caretX = caretRect_.x;
    if (!composition_.empty()) {
        // The composition stands at the caret, underlined, pushing the rest on.
        const int start = x;
        // caretRect_ stays at the start of the composition; only the drawn caret moves on to the
        // input method's cursor.
        caretX = start + advance(composition_, 0, compositionCursor_);
        x = drawCodes(target, composition_, 0, composition_.size(), x, y);
        target.fillRect(start, y + generator_.lineHeight - 1, x - start, 1, 0x000000);
    }
    drawCodes(target, text_, caret_, text_.size(), x, y);
    if (caretShown_)
        target.invertRect(caretX, caretRect_.y, caretRect_.width, caretRect_.height);
}

} // namespace zolib2
