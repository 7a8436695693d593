/*
 * Drives a 200 x 100 window with synthetic mouse, key and focus input and checks what the screen
 * component passes on to two coloured children, along with the dirty rectangles it repaints. The
 * fixture builds the frame, the screen and the children, and the recorders attached to them write
 * mouse and focus events into one shared log. A test sends input and then calls take(), which
 * delivers what is waiting and hands over the log. Repainting is a separate step, frame(), and a
 * component that moves under a still pointer is noticed there, not in take().
 */
#include "baselib/app/GameScreen.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/loop/FocusListener.h"
#include "baselib/loop/KeyListener.h"
#include "baselib/loop/MessageQueue.h"
#include "baselib/loop/MouseListener.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/platform/WindowSystem.h"
#include "baselib/ui/MouseScreenComponent.h"
#include "tests/support/WindowMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zolib2;
using namespace zolib2::platform;

// One recorded mouse or focus event. The defaulted comparison covers every field, so an expected
// list has to give the exact order, coordinates and counts.
struct Note {
    std::string who;
    int kind;
    int x, y, clickCount, wheelDelta;
    bool operator==(const Note&) const = default;
};

// Lets googletest print a failed comparison readably, for example "a:" and the kind, then "(5,10
// c1 w0)".
std::ostream& operator<<(std::ostream& out, const Note& n)
{
    return out << n.who << ":" << n.kind << "(" << n.x << "," << n.y << " c" << n.clickCount << " w"
               << n.wheelDelta << ")";
}

// Mouse and focus events go into a log shared with the other recorders, so their order across
// components can be checked. Key events are kept in the recorder's own list, which leaves the
// shared log free of them.
class InputRecorder : public MouseListener, public KeyListener, public FocusListener {
public:
    InputRecorder(std::string name, std::vector<Note>& log) : name_(std::move(name)), log_(log) {}
    void mouseEntered(const MouseEvent& e) override { note(e); }
    void mouseExited(const MouseEvent& e) override { note(e); }
    void mouseClicked(const MouseEvent& e) override { note(e); }
    void mousePressed(const MouseEvent& e) override { note(e); }
    void mouseReleased(const MouseEvent& e) override { note(e); }
    void mouseRightClicked(const MouseEvent& e) override { note(e); }
    void mouseRightPressed(const MouseEvent& e) override { note(e); }
    void mouseRightReleased(const MouseEvent& e) override { note(e); }
    void mouseMoved(const MouseEvent& e) override { note(e); }
    void mouseWheelMoved(const MouseEvent& e) override { note(e); }
    void keyPressed(const KeyEvent& e) override { keys.push_back(e); }
    void keyReleased(const KeyEvent& e) override { keys.push_back(e); }
    void keyTyped(const KeyEvent& e) override { keys.push_back(e); }
    // 100 and 101 are this recorder's own kinds for focus gained and lost; the tests compare
    // against the same numbers.
    void focusGained(const FocusEvent&) override { log_.push_back(Note{name_, 100, 0, 0, 0, 0}); }
    void focusLost(const FocusEvent&) override { log_.push_back(Note{name_, 101, 0, 0, 0, 0}); }

    std::vector<KeyEvent> keys;

private:
    void note(const MouseEvent& e)
    {
        log_.push_back(Note{name_, e.kind, e.x, e.y, e.clickCount, e.wheelDelta});
    }
    std::string name_;
    // A reference, so the log has to outlive the recorder and be constructed before it is written
    // to.
    std::vector<Note>& log_;
};

// Paints its whole area in one colour, from (0, 0) in its own coordinates, so a single pixel tells
// whether the component was drawn at a place.
class Filled : public InputableComponent {
public:
    explicit Filled(std::uint32_t colour) : colour_(colour) {}
    void paint(Image& target) override
    {
        for (int y = 0; y < bounds_.height; ++y)
            for (int x = 0; x < bounds_.width; ++x)
                target.setPixel(x, y, colour_);
    }

private:
    std::uint32_t colour_;
};

MainFrameSettings settings(const char* className)
{
    MainFrameSettings s;
    s.className = className;
    s.clientWidth = 200;
    s.clientHeight = 100;
    // Windows sends double-click messages only to windows whose class has this style; the
    // double-click test depends on it.
    s.classStyle = CS_DBLCLKS;
    return s;
}

class ScreenTest : public testing::Test {
protected:
    // The window class is named after the running test.
    ScreenTest() : frame_(settings(testing::UnitTest::GetInstance()->current_test_info()->name())) {}

    void SetUp() override
    {
        ASSERT_TRUE(frame_.create(nullptr));
        frame_.show(SW_SHOW);
        root_ = std::make_unique<MouseScreenComponent>(frame_);
        root_->setVisible(true);
        root_->setKeyEnabled(true);
        place(a_, 10, 10, 40, 40);
        place(b_, 100, 10, 40, 40);
        a_.addMouseListener(&ra_);
        b_.addMouseListener(&rb_);
        a_.addKeyListener(&ra_);
        // The screen itself gets a focus listener but no mouse listener, so mouse events that end
        // at the screen leave no trace in the log.
        root_->addFocusListener(&rroot_);
        a_.addFocusListener(&ra_);
        // Paints and delivers what the set-up itself caused, so that a test starts with no repaint
        // pending.
        frame();
        settle();
    }
    void TearDown() override
    {
        // The screen goes first, while the frame it was built on and the children it points to
        // still exist. What is left in the queues is then flushed so that it does not run into the
        // next test.
        root_.reset();
        velto::test::drainWindowMessages();
        MessageQueue::getInstance()->dispatchAll();
    }

    // Puts a component at (x, y) on the screen with its own coordinates starting at 0. With a_ at
    // (10, 10), the window point (15, 20) is (5, 10) in a_. The screen gets a plain pointer to a
    // component that the caller keeps.
    void place(InputableComponent& c, int x, int y, int w, int h)
    {
        c.setLocation(x, y);
        c.setBounds(0, 0, w, h);
        c.setVisible(true);
        root_->addChild(&c);
    }
    // Window messages, then the posted event messages, as a main-loop pass does.
    void settle()
    {
        velto::test::pumpWindowMessages();
        MessageQueue::getInstance()->dispatchAll();
    }
    // One paint pass: paint the dirty rectangles, show them, then clear the list. endFrame() has
    // to come last because it empties the list the other two work from.
    void frame()
    {
        root_->repaintDirtyRects();
        root_->presentDirtyRects();
        root_->endFrame();
    }
    // Delivers waiting input first, then swaps the log out, so the next call returns only what
    // happened since this one.
    std::vector<Note> take()
    {
        settle();
        std::vector<Note> out;
        out.swap(log_);
        return out;
    }
    WindowHandle window() { return frame_.getHandle(); }

    GameScreen frame_;
    std::unique_ptr<MouseScreenComponent> root_;
    Filled a_{0xFF0000}, b_{0x0000FF};
    std::vector<Note> log_;
    // Declared after log_, which they hold by reference.
    InputRecorder ra_{"a", log_}, rb_{"b", log_}, rroot_{"root", log_};
};

using Notes = std::vector<Note>;

TEST_F(ScreenTest, AFrameKeepsAtMost64RectanglesWithinTheScreenArea)
{
    ASSERT_FALSE(root_->isRepaintPending());
    // 64 rectangles of one pixel cover far less than the screen, so it is the count that matters
    // here: the 65th turns the frame into a full repaint.
    for (int i = 0; i < 64; ++i)
        root_->addDirtyRect(Rect{i, 0, 1, 1}, nullptr);
    EXPECT_EQ(root_->getDirtyCount(), 64);
    EXPECT_FALSE(root_->isFullRepaint());
    root_->addDirtyRect(Rect{0, 0, 1, 1}, nullptr);
    EXPECT_TRUE(root_->isFullRepaint());
    root_->endFrame();
    EXPECT_FALSE(root_->isRepaintPending());
    EXPECT_EQ(root_->getDirtyCount(), 0);

    // 200 x 100 in all: the rectangle that passes the screen's area overflows.
    root_->addDirtyRect(Rect{0, 0, 200, 60}, nullptr);
    root_->addDirtyRect(Rect{0, 60, 200, 40}, nullptr);
    EXPECT_FALSE(root_->isFullRepaint());
    root_->addDirtyRect(Rect{0, 0, 1, 1}, nullptr);
    EXPECT_TRUE(root_->isFullRepaint());
    frame();

    // Clipped to the screen: what lies outside is neither counted nor painted.
    root_->addDirtyRect(Rect{-50, -50, 60, 60}, nullptr);
    root_->addDirtyRect(Rect{300, 0, 1000, 1000}, nullptr);
    root_->addDirtyRect(Rect{150, 50, 1000, 1000}, nullptr);
    EXPECT_TRUE(root_->isRepaintPending());
    ASSERT_EQ(root_->getDirtyCount(), 2);
    EXPECT_EQ(root_->getDirtyRect(0).rect, (Rect{0, 0, 10, 10}));
    EXPECT_EQ(root_->getDirtyRect(1).rect, (Rect{150, 50, 50, 50}));
    EXPECT_FALSE(root_->isFullRepaint());
}

TEST_F(ScreenTest, DirtyRectanglesArePaintedIntoTheBackBufferAndShown)
{
    // a_ now covers 20 to 59 on both axes, so (20, 20) and (59, 59) are its opposite corners.
    a_.setLocation(20, 20);
    frame();
    const ImageBRGB& back = *frame_.getBackBufferImage();
    EXPECT_EQ(back.getPixel(20, 20), 0xFF0000u);
    EXPECT_EQ(back.getPixel(59, 59), 0xFF0000u);
    EXPECT_EQ(back.getPixel(105, 15), 0x0000FFu);
    std::vector<std::uint32_t> shown;
    ASSERT_TRUE(readWindowPixels(window(), 0, 0, 200, 100, &shown));
    // The pixels are stored row by row, 200 to a row, so a point is at y * 200 + x. The last one
    // checked, (5, 5), lies under neither child.
    EXPECT_EQ(shown[20 * 200 + 20], 0xFF0000u);
    EXPECT_EQ(shown[15 * 200 + 105], 0x0000FFu);
    EXPECT_EQ(shown[5 * 200 + 5], 0u);
}

TEST_F(ScreenTest, PressAndReleaseOnOneComponentIsAClick)
{
    synthetic::mouseMove(window(), 15, 20);
    synthetic::mouseButton(window(), 1, true, 15, 20);
    // The release is one pixel away but still inside a_, which is enough for a click. Clicked
    // comes after Released, and only the press carries a click count.
    synthetic::mouseButton(window(), 1, false, 16, 21);
    EXPECT_EQ(take(), (Notes{{"a", MouseEvent::Entered, 5, 10, 0, 0},
                             {"a", MouseEvent::Moved, 5, 10, 0, 0},
                             {"a", MouseEvent::Pressed, 5, 10, 1, 0},
                             {"a", MouseEvent::Released, 6, 11, 0, 0},
                             {"a", MouseEvent::Clicked, 6, 11, 0, 0}}));
}

TEST_F(ScreenTest, ReleaseOnAnotherComponentIsNoClick)
{
    synthetic::mouseButton(window(), 3, true, 15, 20);
    synthetic::mouseButton(window(), 3, false, 110, 20);
    // The release goes to the component under the pointer, not to the one that was pressed. No
    // Entered appears because no mouse move was sent.
    EXPECT_EQ(take(), (Notes{{"a", MouseEvent::RightPressed, 5, 10, 1, 0},
                             {"b", MouseEvent::RightReleased, 10, 10, 0, 0}}));
}

TEST_F(ScreenTest, ADoubleClickPressesWithClickCountTwo)
{
    for (int button : {1, 3}) {
        synthetic::mouseButton(window(), button, true, 15, 20, 1);
        synthetic::mouseButton(window(), button, false, 15, 20, 1);
        synthetic::mouseButton(window(), button, true, 15, 20, 2);
        synthetic::mouseButton(window(), button, false, 15, 20, 2);
        Notes notes = take();
        // Two rounds of press, release and click: index 3 is the second press and index 5 the last
        // click.
        ASSERT_EQ(notes.size(), 6u);
        EXPECT_EQ(notes[0].clickCount, 1);
        EXPECT_EQ(notes[3].clickCount, 2);
        EXPECT_EQ(notes[3].kind, button == 1 ? MouseEvent::Pressed : MouseEvent::RightPressed);
        EXPECT_EQ(notes[5].kind, button == 1 ? MouseEvent::Clicked : MouseEvent::RightClicked);
    }
}

TEST_F(ScreenTest, RolloverFollowsThePointer)
{
    synthetic::mouseMove(window(), 15, 15);
    synthetic::mouseMove(window(), 105, 15);
    // This point is over neither child, so the rollover falls back to the screen itself. Exited
    // carries no position, just zeros.
    synthetic::mouseMove(window(), 180, 90);
    EXPECT_EQ(take(), (Notes{{"a", MouseEvent::Entered, 5, 5, 0, 0},
                             {"a", MouseEvent::Moved, 5, 5, 0, 0},
                             {"a", MouseEvent::Exited, 0, 0, 0, 0},
                             {"b", MouseEvent::Entered, 5, 5, 0, 0},
                             {"b", MouseEvent::Moved, 5, 5, 0, 0},
                             {"b", MouseEvent::Exited, 0, 0, 0, 0}}));
    EXPECT_EQ(root_->getRollover(), root_.get());
}

TEST_F(ScreenTest, TheCaptureGetsEveryMoveInItsOwnCoordinates)
{
    synthetic::mouseMove(window(), 15, 15);
    // Drops the Entered and Moved notes, so the next list holds only what arrives under the
    // capture.
    take();
    a_.captureMouse();
    EXPECT_FALSE(b_.setMouseCapture(&b_)) << "one capture at a time";
    synthetic::mouseMove(window(), 120, 30);
    synthetic::mouseMove(window(), 2, 95);
    synthetic::mouseButton(window(), 1, true, 120, 30);
    // a_ starts at (10, 10), so (120, 30) becomes (110, 20) and (2, 95) becomes (-8, 85).
    // Coordinates under a capture can be negative or beyond the component's size, and b_ gets no
    // Entered although the pointer is over it.
    EXPECT_EQ(take(), (Notes{{"a", MouseEvent::Moved, 110, 20, 0, 0},
                             {"a", MouseEvent::Moved, -8, 85, 0, 0},
                             {"a", MouseEvent::Pressed, 110, 20, 1, 0}}));
    // Leaves the pointer over b_ and drops the move a_ still receives. Releasing the capture then
    // brings the rollover up to date from the last known position, without a new mouse move.
    synthetic::mouseMove(window(), 110, 20);
    settle();
    log_.clear();
    a_.releaseMouse();
    EXPECT_EQ(take(),
              (Notes{{"a", MouseEvent::Exited, 0, 0, 0, 0}, {"b", MouseEvent::Entered, 10, 10, 0, 0}}));
    EXPECT_EQ(root_->getCapture(), nullptr);
}

TEST_F(ScreenTest, AComponentMovingUnderAStillPointerIsEnteredAtTheNextRepaint)
{
    // Between the children: a_ ends at x 49 and b_ starts at 100. Moved to x 50, a_ covers the
    // pointer, which is then at (10, 10) inside it.
    synthetic::mouseMove(window(), 60, 20);
    take();
    a_.setLocation(50, 10);
    EXPECT_TRUE(take().empty());
    frame();
    EXPECT_EQ(take(), (Notes{{"a", MouseEvent::Entered, 10, 10, 0, 0}}));
    a_.setLocation(10, 10);
    frame();
    EXPECT_EQ(take(), (Notes{{"a", MouseEvent::Exited, 0, 0, 0, 0}}));
}

TEST_F(ScreenTest, TheWheelGoesToTheComponentUnderThePointer)
{
    synthetic::mouseMove(window(), 110, 20);
    settle(); // the wheel is at the pointer's last known place
    synthetic::mouseWheel(window(), -2);
    Notes notes = take();
    ASSERT_FALSE(notes.empty());
    // Two notches backwards at 120 units each give -240. Only the last note is compared, since the
    // move before it left notes too.
    EXPECT_EQ(notes.back(), (Note{"b", MouseEvent::WheelMoved, 10, 10, 0, -240}));
}

TEST_F(ScreenTest, DestroyedComponentsAreForgottenByTheScreen)
{
    auto c = std::make_unique<Filled>(0x00FF00);
    place(*c, 60, 60, 20, 20);
    c->setOpaque(true);
    synthetic::mouseMove(window(), 65, 65);
    synthetic::mouseButton(window(), 1, true, 65, 65);
    settle();
    ASSERT_EQ(root_->getRollover(), c.get());
    c->captureMouse();
    // Leaves a repaint pending when the component is destroyed, so the loop below can check that
    // no dirty rectangle still names it as paintFrom.
    c->repaint();
    ASSERT_EQ(root_->getCapture(), c.get());
    c.reset();
    EXPECT_EQ(root_->getRollover(), nullptr);
    EXPECT_EQ(root_->getCapture(), nullptr);
    for (int i = 0; i < root_->getDirtyCount(); ++i)
        EXPECT_EQ(root_->getDirtyRect(i).paintFrom, nullptr);
    frame();
    EXPECT_EQ(frame_.getBackBufferImage()->getPixel(65, 65), 0u) << "its area painted again without it";
    // The button was pressed on the destroyed component; its release must not end up at a_ or b_.
    synthetic::mouseButton(window(), 1, false, 65, 65);
    log_.clear();
    EXPECT_TRUE(take().empty());
}

TEST_F(ScreenTest, KeysReachTheFocusedComponentAndInputMethodCharactersStopThere)
{
    a_.setKeyEnabled(true);
    ASSERT_TRUE(a_.requestFocus());
    settle();
    synthetic::key(window(), 'A', true);
    synthetic::key(window(), 'A', true, /*repeat=*/true);
    synthetic::key(window(), 'A', false);
    synthetic::key(window(), VK_RETURN, true);
    synthetic::textInput(window(), "a\xE3\x81\x82"); // "a", then "あ"
    settle();
    settle();
    struct Expect {
        int kind, code, repeat;
    };
    // Enter gives both Pressed and Typed, while the letter key gives no Typed here; letters come
    // through textInput(). 0x82A0 is "あ" in code page 932, delivered as one event with both bytes.
    const Expect expected[] = {{KeyEvent::Pressed, 'A', 0},  {KeyEvent::Pressed, 'A', 1},
                               {KeyEvent::Released, 'A', 0}, {KeyEvent::Pressed, VK_RETURN, 0},
                               {KeyEvent::Typed, '\r', 0},   {KeyEvent::Typed, 'a', 0},
                               {KeyEvent::Typed, 0x82A0, 0}};
    ASSERT_EQ(ra_.keys.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(ra_.keys[i].kind, expected[i].kind) << i;
        EXPECT_EQ(ra_.keys[i].code, expected[i].code) << i;
        EXPECT_EQ(ra_.keys[i].repeat, expected[i].repeat) << i;
        EXPECT_EQ(ra_.keys[i].source, &a_) << i;
    }

    // Without the screen in the chain, the default handling splits it.
    ra_.keys.clear();
    frame_.removeListener(root_.get());
    sendMessage(window(), WM_IME_CHAR, 0x82A0, 1);
    // The listener has to be back before settle(), so that the two single-byte characters, 0x82
    // and 0xA0, reach the focused component.
    frame_.addListener(root_.get());
    settle();
    ASSERT_EQ(ra_.keys.size(), 2u);
    EXPECT_EQ(ra_.keys[0].code, 0x82);
    EXPECT_EQ(ra_.keys[1].code, 0xA0);
}

TEST_F(ScreenTest, WindowFocusChangesGoAlongTheFocusChain)
{
    a_.setKeyEnabled(true);
    a_.requestFocus();
    take();
    EXPECT_TRUE(a_.hasFocus());
    synthetic::focus(window(), false);
    // The screen is told before its focused child, on loss and on gain alike. The child is not
    // forgotten meanwhile: it has the focus again once the window does.
    EXPECT_EQ(take(), (Notes{{"root", 101, 0, 0, 0, 0}, {"a", 101, 0, 0, 0, 0}}));
    EXPECT_FALSE(a_.hasFocus());
    synthetic::focus(window(), true);
    EXPECT_EQ(take(), (Notes{{"root", 100, 0, 0, 0, 0}, {"a", 100, 0, 0, 0, 0}}));
    // Within the same window nothing changes.
    sendMessage(window(), WM_KILLFOCUS, reinterpret_cast<WPARAM>(window()), 0);
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(root_->isWindowFocused());
}

} // namespace
