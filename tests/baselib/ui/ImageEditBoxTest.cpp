/*
 * Drives ImageEditBox with keys, text changes and composition events and checks its text, caret,
 * scrolling and painting. Text goes in and out as Shift-JIS bytes, while the caret counts
 * character codes. Editing works by calling the key handlers directly, without the focus; the
 * input method needs a root that hosts text input. Focus changes and compositions pass through the
 * message queue, so the tests call dispatch() before looking at their effect.
 */
#include "baselib/ui/ImageEditBox.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/loop/MessageQueue.h"
#include "baselib/loop/TextInputListener.h"
#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/ui/TextInputHost.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zolib2;
using namespace zolib2::platform;

// A root that hosts the text input and remembers where the caret was shown.
class HostRoot : public InputableComponent, public TextInputHost {
public:
    HostRoot()
    {
        setBounds(0, 0, 400, 100);
        setVisible(true);
        setKeyEnabled(true);
    }
    void beginTextInput(InputableComponent& component, TextInputListener& l) override
    {
        holder = &component;
        listener = &l;
    }
    void endTextInput(InputableComponent& component) override
    {
        // An end from a component that is not the holder changes nothing; otherwise a late call
        // would cut off the box that began input after it.
        if (holder == &component)
            holder = nullptr, listener = nullptr;
    }
    void setImePosition(std::int32_t x, std::int32_t y) override { ime = {x, y}; }

    // Not owned, and null while no component holds the text input.
    InputableComponent* holder = nullptr;
    TextInputListener* listener = nullptr;
    std::pair<int, int> ime{-1, -1};
};

void dispatch()
{
    MessageQueue::getInstance()->dispatchAll();
}

// For Typed events the code is a character, a two-byte one with its lead byte on top, such as
// 0x82A0. For Pressed events it is a virtual key.
KeyEvent key(int kind, int code)
{
    KeyEvent e;
    e.kind = kind;
    e.code = code;
    return e;
}

// One step of an editing sequence.
struct Step {
    // The kind decides which field counts: value is a character code, a virtual key or a length,
    // and text is read for SetText alone.
    enum Kind { Type, Press, SetText, SetMax } kind;
    int value = 0;
    std::string text;
};
Step type(int c)
{
    return {Step::Type, c, {}};
}
Step press(int vk)
{
    return {Step::Press, vk, {}};
}
Step text(std::string t)
{
    return {Step::SetText, 0, std::move(t)};
}
Step maximum(int n)
{
    return {Step::SetMax, n, {}};
}

TEST(ImageEditBox, EditingSequences)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string expected;
        std::uint32_t caret;
    };
    // setText() leaves the caret at 0, so cases that edit at the end press VK_END first. In the
    // first case the caret is 3 after a, b and c, VK_LEFT makes it 2, and X goes in there and
    // moves it to 3. The literals are split after \xa0 because a following a would be read as one
    // more hex digit. In the pair 0x83 0x41 the second byte equals an ASCII A, yet one backspace
    // must remove both.
    const Case cases[] = {
        {"typing inserts at the caret",
         {type('a'), type('b'), type('c'), press(VK_LEFT), type('X')},
         "abXc",
         3},
        {"home then type", {text("abc"), press(VK_END), press(VK_HOME), type('Z')}, "Zabc", 1},
        {"end", {text("abc"), press(VK_END)}, "abc", 3},
        {"left and right stop at the ends",
         {text("ab"), press(VK_LEFT), press(VK_RIGHT), press(VK_RIGHT), press(VK_RIGHT)},
         "ab",
         2},
        {"backspace removes before the caret", {text("abc"), press(VK_END), type(8)}, "ab", 2},
        {"backspace at the start does nothing", {text("abc"), type(8)}, "abc", 0},
        {"delete removes after the caret", {text("abc"), press(VK_RIGHT), press(VK_DELETE)}, "ac", 1},
        {"delete at the end does nothing", {text("abc"), press(VK_END), press(VK_DELETE)}, "abc", 3},
        {"full: typing does nothing", {maximum(4), text("abcd"), press(VK_END), type('e')}, "abcd", 4},
        {"full: backspace then type replaces",
         {maximum(4), text("abcd"), press(VK_END), type(8), type('e')},
         "abce",
         4},
        {"a shorter maximum cuts and pulls the caret", {text("abcd"), press(VK_END), maximum(2)}, "ab", 2},
        {"set text is cut too", {maximum(3), text("abcdef")}, "abc", 0},
        {"two-byte characters are one code each",
         {type(0x82A0), type(0x82A2), press(VK_LEFT), type(8)},
         "\x82\xa2",
         0},
        {"control codes, DEL, up and down do nothing",
         {type(13), type(9), type(27), type(127), type('a'), press(VK_UP), press(VK_DOWN), type('b')},
         "ab",
         2},
        {"set text splits Shift-JIS pairs",
         {text("\x82\xa0"
               "a\x83\x41"),
          press(VK_END), type(8)},
         "\x82\xa0"
         "a",
         2},
        {"a lead byte at the end stays one code", {text("a\x82"), press(VK_END), press(VK_LEFT)}, "a\x82", 1},
    };
    for (const Case& c : cases) {
        // A new box for each case keeps text, caret and maximum length from leaking into the next
        // one.
        ImageEditBox box;
        box.setBounds(0, 0, 300, 24);
        for (const Step& s : c.steps) {
            switch (s.kind) {
            case Step::Type:
                box.keyTyped(key(KeyEvent::Typed, s.value));
                break;
            case Step::Press:
                box.keyPressed(key(KeyEvent::Pressed, s.value));
                break;
            case Step::SetText:
                box.setText(s.text);
                break;
            case Step::SetMax:
                box.setMaxLength(static_cast<std::uint32_t>(s.value));
                break;
            }
        }
        EXPECT_EQ(box.getText(), c.expected) << c.name;
        EXPECT_EQ(box.getCaret(), c.caret) << c.name;
    }
}

TEST(ImageEditBox, TheCaretStaysInViewAndHomeScrollsBack)
{
    HostRoot root;
    ImageEditBox box;
    box.setLocation(10, 20);
    box.setBounds(0, 0, 60, 24);
    box.setVisible(true);
    root.addChild(&box);
    int advance = 0;
    for (int i = 0; i < 20; ++i) {
        box.keyTyped(key(KeyEvent::Typed, 'W'));
        // Checked after each key, because the scroll has to follow each insertion. Margins of 2
        // pixels leave x 2 to 58 for the caret.
        const Rect& caret = box.getCaretRect();
        EXPECT_LE(caret.x + caret.width, 60 - 2) << i;
        EXPECT_GE(caret.x, 2) << i;
    }
    // Has to run before a, b and c are read; their sum is the distance from one W to the next.
    box.getGenerator().loadGlyphMetrics('W');
    advance = box.getGenerator().a + box.getGenerator().b + box.getGenerator().c;
    // The exact values below hold when the text overflows the box, so a font too narrow for that
    // stops the test here.
    ASSERT_GT(20 * advance, 60);
    EXPECT_EQ(box.getCaretRect().x + 3, 60 - 2) << "2 pixels inside the right edge";
    // Unscrolled, the caret starts at 2 + 20 * advance and is 3 wide; the scroll is the part that
    // sticks out past 58. An advance of 12 would give 245 - 58 = 187.
    EXPECT_EQ(box.getScrollX(), 2 + 20 * advance + 3 - 58);
    EXPECT_EQ(root.ime, std::make_pair(10 + box.getCaretRect().x, 20 + 2)) << "the input method follows";
    box.keyPressed(key(KeyEvent::Pressed, VK_HOME));
    EXPECT_EQ(box.getScrollX(), 0);
    EXPECT_EQ(box.getCaretRect().x, 2);

    box.keyPressed(key(KeyEvent::Pressed, VK_END));
    // Without a scroll to lose, the check after setText() would prove nothing.
    ASSERT_GT(box.getScrollX(), 0);
    box.setText("W");
    EXPECT_EQ(box.getScrollX(), 0) << "a new text starts unscrolled";
    EXPECT_EQ(box.getCaretRect().x, 2);
}

TEST(ImageEditBox, FocusBlinksTheCaretAndHoldsTheInputMethod)
{
    // Time moves when advance() is called, so the test decides when a blink is due: the caret is
    // shown at 1000, hidden at 1500 and shown again at 2000.
    velto::test::FakeClock clock(1000);
    HostRoot root;
    ImageEditBox box;
    box.setBounds(0, 0, 100, 24);
    box.setVisible(true);
    root.addChild(&box);
    ASSERT_TRUE(box.requestFocus());
    dispatch();
    EXPECT_TRUE(box.isCaretShown());
    EXPECT_EQ(root.holder, &box);
    TimerTaskScheduler& scheduler = TimerTaskScheduler::getInstance();
    scheduler.runDueTasks();
    clock.advance(500);
    scheduler.runDueTasks();
    EXPECT_FALSE(box.isCaretShown());
    clock.advance(500);
    scheduler.runDueTasks();
    EXPECT_TRUE(box.isCaretShown());

    // The composition is shown at the caret until it ends.
    CompositionEvent composing;
    composing.text = "\x82\xc9\x82\xd9"; // "にほ"
    composing.cursor = 2;
    // Uses the listener that the box handed to the host when it gained the focus. The four bytes
    // become two codes, kept apart from getText().
    postCompositionEvent(root.listener, composing);
    dispatch();
    EXPECT_EQ(box.getComposition(), (std::vector<std::uint16_t>{0x82C9, 0x82D9}));
    EXPECT_EQ(box.getText(), "") << "nothing is committed yet";

    // Losing the focus has to undo what gaining it began, the timer task and the hold on the host
    // included, and it drops the unfinished composition.
    root.setFocusedChild(nullptr, true);
    dispatch();
    EXPECT_FALSE(box.isCaretShown());
    EXPECT_FALSE(box.isScheduled());
    EXPECT_EQ(root.holder, nullptr);
    EXPECT_TRUE(box.getComposition().empty());
    // Addressed to the box itself, because endTextInput() has set root.listener to null by now.
    postCompositionEvent(&box, composing);
    dispatch();
    EXPECT_TRUE(box.getComposition().empty()) << "nothing reaches a box without the focus";
}

TEST(ImageEditBox, PaintsTheTextOnItsBackgroundWithTheCaretInverted)
{
    ImageEditBox box;
    box.setBounds(0, 0, 80, 24);
    box.setText("I");
    // Puts the caret behind the I, so the strip counted below, from x 2 up to the caret, holds the
    // text alone.
    box.keyPressed(key(KeyEvent::Pressed, VK_END));
    std::unique_ptr<ImageBRGB> target = ImageBRGB::create(100, 40);
    box.paint(*target);
    EXPECT_EQ(target->getPixel(0, 0), 0u) << "outline";
    EXPECT_EQ(target->getPixel(79, 23), 0u);
    EXPECT_EQ(target->getPixel(70, 12), 0xFFFFEEu);
    int ink = 0;
    for (int y = 2; y < 20; ++y)
        for (int x = 2; x < box.getCaretRect().x; ++x)
            ink += target->getPixel(x, y) != 0xFFFFEEu;
    EXPECT_GT(ink, 0) << "the text is drawn";

    // Called directly, since this box has no root to give it the focus.
    box.focusGained(FocusEvent{});
    target->fillRect(0, 0, 100, 40, 0);
    box.paint(*target);
    const Rect& caret = box.getCaretRect();
    // Each channel becomes 255 minus its value; for blue that is 255 - 238 = 17, or 0x11.
    EXPECT_EQ(target->getPixel(caret.x + 1, caret.y + 1), 0x000011u) << "the background inverted";
    // Ends what focusGained() began while the box still exists.
    box.focusLost(FocusEvent{});
}

} // namespace
