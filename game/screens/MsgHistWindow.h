// The message history screen: the lines shown so far, newest at the bottom,
// 18 at a time with a scroll bar; a line that was spoken has a button that
// plays its voice again. Lines are rendered once into a ring of 18 rows,
// and a scroll renders only the rows that come into view.
#pragma once

#include "baselib/image/ImageBARGB.h"
#include "baselib/loop/TimerTask.h"
#include "game/screens/ScreenWindow.h"

#include <array>
#include <cstdint>
#include <memory>

namespace zolib2 {
class CharacterGenerator2;
} // namespace zolib2

namespace qor {
class TextHistoryBuffer;
} // namespace qor

namespace velto {

class MsgHistWindow : public ScreenWindow, public zolib2::TimerTask {
public:
    static constexpr int FirstImage = 80;
    static constexpr int LastImage = 98;
    static constexpr int Width = 640;
    static constexpr int Height = 480;
    static constexpr int RowCount = 18;
    static constexpr int RowHeight = 20;
    static constexpr int RingWidth = 512;
    // Where the ring is shown, cut to ShownHeight (the last row 6 short).
    static constexpr int RingX = 72;
    static constexpr int RingY = 56;
    static constexpr int ShownHeight = 354;
    // A row's voice button.
    static constexpr int RowButtonX = 40;
    static constexpr int RowButtonY = 48;
    // The scroll bar's track.
    static constexpr int BarX = 608;
    static constexpr int BarWidth = 14;
    static constexpr int BarTop = 74;
    static constexpr int BarHeight = 301;
    // The voice replayed: its sound id, class and volume.
    static constexpr int VoiceSound = 10;
    static constexpr int VoiceClass = 3;
    static constexpr int VoiceVolume = 10000;
    // Holding the older or newer button: the first repeat after
    // RepeatDelay, then every RepeatInterval; a run this late is dropped.
    static constexpr std::uint32_t RepeatDelay = 200;
    static constexpr std::uint32_t RepeatInterval = 5;
    enum Command : int { CloseCommand = 1, OlderCommand = 2, NewerCommand = 3, FirstRowCommand = 4 };

    // history, reader and audio may be null (an empty history, no
    // pictures, no sounds).
    MsgHistWindow(zolib2::Component* parent, qor::TextHistoryBuffer* history, qor::XekReader* reader,
                  qor::AudioManager* audio);
    ~MsgHistWindow() override;

    // Shows entry t in the top row, held within the history: never below
    // 17 (so entry 0 ends at the bottom) nor past the oldest. With reset
    // all 18 rows are rendered anew.
    void scrollTo(int top, bool reset = false);
    // Positive: toward older lines. The bar follows and the window repaints.
    void scrollBy(int lines);

    int getTopEntry() const { return topEntry_; }
    int getRingOffset() const { return ringOffset_; }
    // The voice of the row shown at position k from the top, -1 for none.
    int voiceAt(int k) const;
    zolib2::ImageButton* rowButtonAt(int k) const;
    zolib2::ImageButton* getOlderButton() const { return olderButton_.get(); }
    zolib2::ImageButton* getNewerButton() const { return newerButton_.get(); }
    int getKnobY() const { return knobY_; }
    int getKnobHeight() const { return knobHeight_; }

    void paint(zolib2::Image& target) override;
    // The older or newer button held down.
    void run(std::uint32_t now) override;
    void actionPerformed(const zolib2::ActionEvent& event) override;
    void keyPressed(const zolib2::KeyEvent& event) override;
    void mousePressed(const zolib2::MouseEvent& event) override;
    void mouseReleased(const zolib2::MouseEvent& event) override;
    void mouseMoved(const zolib2::MouseEvent& event) override;
    void mouseWheelMoved(const zolib2::MouseEvent& event) override;

private:
    struct Row {
        std::unique_ptr<zolib2::ImageButton> button;
        int voice = -1;
    };

    int entryCount() const;
    // Scrolls to the top entry, then the bar and the window follow.
    void show(int top);
    void renderRow(int ringRow, int entry);
    void placeRowButtons();
    void updateBar();
    void startRepeat(int step);
    void pressOnBar(int y);
    int ringRowAt(int k) const { return (ringOffset_ + k) % RowCount; }

    qor::TextHistoryBuffer* history_;
    std::unique_ptr<zolib2::ImageButton> closeButton_;
    std::unique_ptr<zolib2::ImageButton> olderButton_;
    std::unique_ptr<zolib2::ImageButton> newerButton_;
    int topEntry_ = -1;
    std::unique_ptr<zolib2::CharacterGenerator2> text_;
    std::unique_ptr<zolib2::ImageBARGB> ring_;
    int ringOffset_ = 0;
    bool dragging_ = false;
    int dragStartX_ = 0;
    int dragStartY_ = 0;
    int dragStartTop_ = 0;
    int knobY_ = BarTop;
    int knobHeight_ = BarHeight;
    int repeatStep_ = 1;
    int repeatCount_ = 0;
    std::array<Row, RowCount> rows_;
};

} // namespace velto
