/*
 * Keeps 18 rendered rows in a ring image and maps them to the screen by two numbers: topEntry_,
 * the history entry in the top row, and ringOffset_, the ring row that holds it. Entry 0 is the
 * newest, so position k shows entry topEntry_ - k from ring row (ringOffset_ + k) % 18. Keys,
 * wheel, bar and held buttons all end in show, which calls scrollTo to render what is new, then
 * updateBar, which reads the resulting topEntry_, then repaints. Each ring row owns its voice id
 * and button, which travel with it as the list scrolls.
 */
#include "game/screens/MsgHistWindow.h"

#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/text/CharacterGenerator2.h"
#include "baselib/ui/ImageButton.h"
#include "baselib/ui/ImageDrawComponent.h"
#include "baselib/ui/WidgetLogFont.h"
#include "engine/stage/AudioManager.h"
#include "engine/stage/TextHistoryBuffer.h"
#include "game/screens/ClipScope.h"
#include "game/screens/ScreenKey.h"

#include <algorithm>

namespace velto {

namespace {

constexpr int Background = 81;
constexpr int VoiceButton = 91;
constexpr int KnobTop = 94, KnobMiddle = 95, KnobBottom = 96;
constexpr int SeparatorMark = 97;
constexpr int RingHeight = MsgHistWindow::RowCount * MsgHistWindow::RowHeight;
// Page Up and Page Down, and a press on the bar off the knob.
constexpr int PageLines = 10;
constexpr int WheelNotch = 120;
constexpr int LinesPerNotch = 3;

// The remainder of a negative number is negative in C++, hence the added RowCount: -1 becomes 17,
// the row before row 0.
int ringRow(int row)
{
    return (row % MsgHistWindow::RowCount + MsgHistWindow::RowCount) % MsgHistWindow::RowCount;
}

zolib2::CharacterGenerator2::LogFont historyFont()
{
    zolib2::CharacterGenerator2::LogFont font;
    font.height = 14;
    font.width = 0;
    font.weight = 400;
    font.charSet = 1;
    font.outPrecision = 7;
    font.setFace(zolib2::gothicFace);
    font.edgeMode = 0;
    font.scale = 256;
    font.vertical = 0;
    return font;
}

} // namespace

MsgHistWindow::MsgHistWindow(zolib2::Component* parent, qor::TextHistoryBuffer* history,
                             qor::XekReader* reader, qor::AudioManager* audio)
    : ScreenWindow(noLook, parent, reader, audio), history_(history),
      ring_(zolib2::ImageBARGB::create(RingWidth, RingHeight))
{
    listenToOwnMouse();
    if (!loadImages(FirstImage, LastImage, "メッセージ履歴画面"))
        return;

    text_ = std::make_unique<zolib2::CharacterGenerator2>(24, 24, 4);
    text_->setLogFont(historyFont());
    text_->setFaceColor(0x000000);
    text_->setEdgeColor(0xFFFFFF);

    closeButton_ = createPushButton(CloseCommand, 82, 83, 84, -1);
    olderButton_ = createPushButton(OlderCommand, 85, 86, 87, -1);
    newerButton_ = createPushButton(NewerCommand, 88, 89, 90, -1);
    // Presses on the older and newer buttons reach mousePressed through this listener, which tells
    // them apart by the event's source.
    for (zolib2::ImageButton* button : {closeButton_.get(), olderButton_.get(), newerButton_.get()})
        button->addMouseListener(this);
    for (int k = 0; k < RowCount; ++k) {
        Row& row = rows_[static_cast<std::size_t>(k)];
        // The command carries the ring row, not the screen position, so it stays right however far
        // the ring has turned.
        row.button = createPushButton(FirstRowCommand + k, VoiceButton, VoiceButton + 1, VoiceButton + 2, -1);
        row.button->setLocation(RowButtonX, RowButtonY + RowHeight * k);
        row.button->setVisible(false);
        row.button->addMouseListener(this);
    }

    setLocation(0, 0);
    setSize(Width, Height);
    // Comes after the font and the buttons because rendering a row uses both.
    scrollTo(0, true);
    updateBar();
}

MsgHistWindow::~MsgHistWindow()
{
    // The scheduler was given a bare pointer to this window, so a repeat must not outlive it.
    TimerTask::cancel();
}

// A missing history counts as one entry, which renderRow leaves blank.
int MsgHistWindow::entryCount() const
{
    return history_ ? static_cast<int>(history_->getPageCount()) : 1;
}

int MsgHistWindow::voiceAt(int k) const
{
    return k >= 0 && k < RowCount ? rows_[static_cast<std::size_t>(ringRowAt(k))].voice : -1;
}

zolib2::ImageButton* MsgHistWindow::rowButtonAt(int k) const
{
    return k >= 0 && k < RowCount ? rows_[static_cast<std::size_t>(ringRowAt(k))].button.get() : nullptr;
}

void MsgHistWindow::scrollTo(int top, bool reset)
{
    const int n = entryCount();
    // The upper bound is applied last and wins for a short history: with 5 entries the top is 4,
    // entry 0 stands in the fifth row, and the rows below get negative entries, which render
    // blank.
    top = std::min(std::max(top, RowCount - 1), n - 1);
    if (reset) {
        ringOffset_ = 0;
        // Pretends the list stood a full screen away, so d is 18 and the loop below renders all
        // the rows.
        topEntry_ = top - RowCount;
    }
    const int d = top - topEntry_;
    // Rows already in the ring are not read again, so a history that changed under an unmoved top
    // shows only after a reset.
    if (d == 0)
        return;
    // Rows that a longer jump would render and overwrite again are skipped.
    if (d > 0) {
        // Older entries overwrite the ring backwards from the row before the top one. From offset
        // 0 and top 17, a scroll by 2 puts entry 18 in ring row 17 and entry 19 in row 16, and the
        // offset becomes 16.
        for (int k = std::max(0, d - RowCount); k < d; ++k)
            renderRow(ringRow(ringOffset_ - 1 - k), topEntry_ + 1 + k);
    } else {
        // Newer entries overwrite the ring from the top row on, since those rows leave the screen
        // first and become the bottom ones.
        for (int k = std::max(0, -d - RowCount); k < -d; ++k)
            renderRow(ringRow(ringOffset_ + k), topEntry_ - RowCount - k);
    }
    ringOffset_ = ringRow(ringOffset_ - d);
    // Needs the new ringOffset_, while the loops above needed the old one.
    placeRowButtons();
    topEntry_ = top;
}

void MsgHistWindow::scrollBy(int lines)
{
    // The sum is made in 64 bits and saturated, so a huge step ends at a limit in scrollTo instead
    // of wrapping round.
    show(zolib2::saturateToInt32(std::int64_t{topEntry_} + lines));
}

void MsgHistWindow::show(int top)
{
    scrollTo(top);
    updateBar();
    repaint();
}

void MsgHistWindow::placeRowButtons()
{
    for (int k = 0; k < RowCount; ++k)
        if (zolib2::ImageButton* button = rowButtonAt(k))
            button->setLocation(RowButtonX, RowButtonY + RowHeight * k);
}

void MsgHistWindow::renderRow(int r, int entry)
{
    Row& row = rows_[static_cast<std::size_t>(r)];
    const int top = RowHeight * r;
    ring_->fill(0, top, RingWidth, RowHeight, 0);
    // The ring row is reused, so the voice of its former entry has to go first.
    row.voice = -1;
    if (entry >= 0 && history_) {
        // Keeps tall glyphs and the mark from drawing into the neighbouring ring rows.
        ClipScope clip(*ring_, 0, top, RingWidth, RowHeight);
        history_->selectPage(static_cast<std::uint32_t>(entry));
        int penX = 0;
        for (;;) {
            std::uint8_t bytes[2];
            history_->read(bytes, 2);
            // Codes are stored low byte first, and a zero code ends the entry.
            const std::uint16_t code = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
            if (code == 0)
                break;
            if (code == qor::TextHistoryBuffer::Separator) {
                if (zolib2::Image* mark = image(SeparatorMark))
                    zolib2::drawAt(*ring_, *mark, 0, top);
            } else if (code == qor::TextHistoryBuffer::Voice) {
                std::uint8_t id[4];
                history_->read(id, 4);
                // The id is also low byte first. The top byte is made unsigned before the shift,
                // as 0x80 or more would not fit an int. An id of all one bits equals -1 and counts
                // as no voice.
                row.voice = static_cast<int>(static_cast<std::uint32_t>(id[0]) | id[1] << 8 | id[2] << 16 |
                                             static_cast<std::uint32_t>(id[3]) << 24);
            } else if ((code < 0x0100 || code >= 0x8000) && penX < RingWidth) {
                // Past the row's end a character would only be clipped away.
                zolib2::CharacterGenerator2::GlyphAdvance advance;
                text_->drawChar(*ring_, penX, top, code, &advance);
                penX += advance.a + advance.b + advance.c;
            }
        }
    }
    row.button->setVisible(row.voice != -1);
}

void MsgHistWindow::updateBar()
{
    const int n = entryCount();
    if (n <= RowCount) {
        knobY_ = BarTop;
        knobHeight_ = BarHeight;
    } else {
        // With 100 entries and top 17 the knob starts at 82 * 301 / 100 + 74 = 320 and is 54 high,
        // ending at the foot of the track; with top 99 it starts at 74.
        knobY_ = (n - topEntry_ - 1) * BarHeight / n + BarTop;
        knobHeight_ = RowCount * BarHeight / n;
    }
}

void MsgHistWindow::paint(zolib2::Image& target)
{
    if (zolib2::Image* background = image(Background))
        zolib2::drawAt(target, *background, 0, 0);

    if (ringOffset_ == 0) {
        target.draw(*ring_, RingX, RingY, 0, 0, RingWidth, ShownHeight);
    } else {
        // The ring is drawn in two pieces, from the top entry's row to the image's end and then
        // from its start. Offset 1 gives 340 + 14 = 354 pixels; offset 0 would make the second
        // height -6, hence its own case.
        const int split = RowHeight * ringOffset_;
        target.draw(*ring_, RingX, RingY, 0, split, RingWidth, RingHeight - split);
        target.draw(*ring_, RingX, RingY + RingHeight - split, 0, 0, RingWidth,
                    split - (RingHeight - ShownHeight));
    }

    zolib2::Image* top = image(KnobTop);
    zolib2::Image* middle = image(KnobMiddle);
    zolib2::Image* bottom = image(KnobBottom);
    if (!top || !middle || !bottom)
        return;
    zolib2::drawAt(target, *top, BarX, knobY_);
    const int capTop = knobY_ + knobHeight_ - bottom->height;
    zolib2::drawAt(target, *bottom, BarX, capTop);
    // A middle picture of zero height would never advance the loop. The last tile is moved up to
    // end at the bottom cap, overlapping the tile before it.
    if (middle->height > 0)
        for (int y = knobY_ + top->height; y < capTop; y += middle->height)
            zolib2::drawAt(target, *middle, BarX, std::min(y, capTop - middle->height));
}

void MsgHistWindow::startRepeat(int step)
{
    repeatStep_ = step;
    repeatCount_ = 0;
    zolib2::TimerTaskScheduler::getInstance().scheduleFixedRate(this, RepeatDelay, RepeatInterval);
}

void MsgHistWindow::run(std::uint32_t now)
{
    // A run the loop could not give on time would only jump the list.
    if (static_cast<std::int32_t>(now - getDue()) >= static_cast<std::int32_t>(RepeatInterval))
        return;
    ++repeatCount_;
    // Doubling comes before the scroll: runs 1 to 4 move one line, 5 to 9 two, and from the tenth
    // on four, in either direction.
    if (repeatCount_ == 5 || repeatCount_ == 10)
        repeatStep_ *= 2;
    scrollBy(repeatStep_);
}

void MsgHistWindow::actionPerformed(const zolib2::ActionEvent& event)
{
    if (event.command == CloseCommand) {
        close();
        return;
    }
    // The older and newer commands give -2 and -1 here and are ignored, since mousePressed has
    // already scrolled for them.
    const int r = event.command - FirstRowCommand;
    if (r < 0 || r >= RowCount)
        return;
    const int voice = rows_[static_cast<std::size_t>(r)].voice;
    if (voice == -1 || !audio_)
        return;
    audio_->load(VoiceSound, VoiceClass, voice, VoiceVolume);
    audio_->play(VoiceSound, true);
}

void MsgHistWindow::keyPressed(const zolib2::KeyEvent& event)
{
    switch (event.code) {
    case zolib2::platform::VK_PRIOR:
        scrollBy(PageLines);
        return;
    case zolib2::platform::VK_NEXT:
        scrollBy(-PageLines);
        return;
    default:
        break;
    }
    switch (screenKeyOf(event.code)) {
    case ScreenKey::Up:
        scrollBy(1);
        break;
    case ScreenKey::Down:
        scrollBy(-1);
        break;
    case ScreenKey::Activate:
    case ScreenKey::Cancel:
        close();
        break;
    default:
        break;
    }
}

void MsgHistWindow::pressOnBar(int y)
{
    if (y >= knobY_ && y < knobY_ + knobHeight_) {
        dragging_ = true;
        dragStartTop_ = topEntry_;
    } else {
        // Below the knob lie newer lines, above it older ones.
        scrollBy(y >= knobY_ + knobHeight_ ? -PageLines : PageLines);
    }
}

void MsgHistWindow::mousePressed(const zolib2::MouseEvent& event)
{
    if (event.source == olderButton_.get()) {
        scrollBy(1);
        startRepeat(1);
    } else if (event.source == newerButton_.get()) {
        scrollBy(-1);
        startRepeat(-1);
    } else if (event.source == this && event.x >= BarX && event.x < BarX + BarWidth && event.y >= BarTop &&
               event.y < BarTop + BarHeight) {
        dragStartX_ = event.x;
        dragStartY_ = event.y;
        pressOnBar(event.y);
    }
}

void MsgHistWindow::mouseReleased(const zolib2::MouseEvent&)
{
    // Wherever the button comes up (it may have slid off the button it
    // went down on): a repeat left running would scroll to the end.
    TimerTask::cancel();
    dragging_ = false;
}

void MsgHistWindow::mouseMoved(const zolib2::MouseEvent& event)
{
    if (event.source != this)
        return;
    // A move without the left button ends a drag whose release was not seen.
    if (!dragging_ || !(event.modifiers & zolib2::platform::MK_LBUTTON)) {
        dragging_ = false;
        return;
    }
    // Measured from where the drag began, not from the last move, so rounding does not add up and
    // returning to the start restores the old top. With 100 entries, 10 pixels down is 1000 / 301
    // = 3 lines newer.
    const std::int64_t lines = (std::int64_t{event.y} - dragStartY_) * entryCount() / BarHeight;
    show(zolib2::saturateToInt32(dragStartTop_ - lines));
}

void MsgHistWindow::mouseWheelMoved(const zolib2::MouseEvent& event)
{
    // Whole notches only, as the division comes first: 240 scrolls 6 lines older, 60 none.
    scrollBy(event.wheelDelta / WheelNotch * LinesPerNotch);
}

} // namespace velto
