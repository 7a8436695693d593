// The transparent window over the stage while the player has the frames
// hidden: "Please click to return..." runs in from the right along the
// bottom edge, rests, leaves to the left, and after a pause comes in from
// the left along the top edge, and so on. A left click on it, Enter, Esc or
// Space closes it.
#pragma once

#include "baselib/loop/KeyListener.h"
#include "baselib/loop/MouseListener.h"
#include "baselib/loop/TimerTask.h"
#include "baselib/ui/InputableComponent.h"

#include <cstdint>
#include <memory>

namespace zolib2 {
class CharacterGenerator;
} // namespace zolib2

namespace qor {

class ClickWaitWindowListener;

class ClickWaitWindow : public zolib2::InputableComponent,
                        public zolib2::TimerTask,
                        public zolib2::MouseListener,
                        public zolib2::KeyListener {
public:
    static constexpr const char* Text = "Please click to return...";
    enum Phase : std::int32_t {
        NotStarted = 0,
        InAlongBottom = 1,
        OutAlongBottom = 2,
        InAlongTop = 3,
        OutAlongTop = 4,
    };
    // Pixels the text moves per tick, and the tick.
    static constexpr int Step = 12;
    static constexpr std::uint32_t Tick = 10;
    static constexpr std::uint32_t FirstDelay = 20;
    static constexpr std::uint32_t RestInView = 3000;
    static constexpr std::uint32_t RestOutOfView = 15000;
    // The bottom pass keeps this far above the bottom edge.
    static constexpr int BottomMargin = 8;

    // listener: not owned, told of each close that follows a start.
    explicit ClickWaitWindow(ClickWaitWindowListener* listener);
    ~ClickWaitWindow() override;

    // Covers the parent's area, joins it and takes the key focus.
    void showIn(zolib2::Component* parent);
    // Starts the scroll; nothing while it runs.
    void start();

    void paint(zolib2::Image& target) override;
    void run(std::uint32_t now) override;
    void mouseClicked(const zolib2::MouseEvent& event) override;
    void keyPressed(const zolib2::KeyEvent& event) override;

    Phase getPhase() const { return phase_; }
    bool isStarted() const { return phase_ != NotStarted; }
    // Where the text was last painted, in the window's coordinates.
    std::int32_t getTextX() const { return x_; }
    std::int32_t getTextY() const { return y_; }
    std::int32_t getTextWidth() const { return textWidth_; }
    std::int32_t getTextHeight() const { return textHeight_; }

private:
    void close();
    void reschedule(std::uint32_t delay);

    ClickWaitWindowListener* listener_;
    std::unique_ptr<zolib2::CharacterGenerator> generator_;
    Phase phase_ = NotStarted;
    // Moved but not yet painted.
    std::int32_t pendingStep_ = 0;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t textWidth_ = 0;
    std::int32_t textHeight_ = 0;
};

} // namespace qor
