/*
 * Checks how an edit box works with an input method: when it holds the window's text input, how a
 * composition and its committed text reach it, and which key presses its owner gets to hear. The
 * fixture puts a focused box on a screen component and attaches a key log to it. Tests send
 * synthetic compositions, text and keys, call settle() to deliver them, and then compare the box's
 * text and composition with the log. Text goes in as UTF-8 and is checked as code page 932.
 */
#include "baselib/app/GameScreen.h"
#include "baselib/loop/KeyListener.h"
#include "baselib/loop/MessageQueue.h"
#include "baselib/platform/CodePage.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/platform/WindowSystem.h"
#include "baselib/ui/ImageEditBox.h"
#include "baselib/ui/MouseScreenComponent.h"
#include "tests/support/WindowMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zolib2;
using namespace zolib2::platform;

// The owner's key listener on the box, as a text input window has one.
class KeyLog : public KeyListener {
public:
    // Entries are a letter and the decimal code: Enter gives "P13" when pressed and "T13" when
    // typed.
    void keyPressed(const KeyEvent& e) override { log.push_back("P" + std::to_string(e.code)); }
    void keyTyped(const KeyEvent& e) override { log.push_back("T" + std::to_string(e.code)); }
    std::vector<std::string> log;
};

// Joins byte pairs into codes, high byte first: "\x93\xfa" becomes 0x93FA. It takes two-byte
// characters only; a single-byte one would shift the pairs after it. The casts to unsigned keep
// bytes above 0x7F from being sign-extended.
std::vector<std::uint16_t> codesOf(const std::string& sjis)
{
    std::vector<std::uint16_t> codes;
    for (size_t i = 0; i < sjis.size(); i += 2)
        codes.push_back(static_cast<std::uint16_t>(static_cast<std::uint8_t>(sjis[i]) << 8 |
                                                   static_cast<std::uint8_t>(sjis[i + 1])));
    return codes;
}

MainFrameSettings settings(const char* className)
{
    MainFrameSettings s;
    s.className = className;
    s.clientWidth = 320;
    s.clientHeight = 100;
    return s;
}

class TextInputTest : public testing::Test {
protected:
    TextInputTest() : frame_(settings(testing::UnitTest::GetInstance()->current_test_info()->name())) {}

    void SetUp() override
    {
        ASSERT_TRUE(frame_.create(nullptr));
        frame_.show(SW_SHOW);
        root_ = std::make_unique<MouseScreenComponent>(frame_);
        root_->setVisible(true);
        root_->setKeyEnabled(true);
        box_ = std::make_unique<ImageEditBox>();
        box_->setLocation(10, 10);
        box_->setBounds(0, 0, 200, 24);
        box_->setVisible(true);
        box_->addKeyListener(&owner_);
        root_->addChild(box_.get());
        // The box must already be visible and on the screen here. The tests rely on starting with
        // the focus in it.
        ASSERT_TRUE(box_->requestFocus());
        settle();
    }
    void TearDown() override
    {
        // The box goes before the screen that points to it. A test may have destroyed it already;
        // resetting an empty pointer does nothing.
        box_.reset();
        root_.reset();
        velto::test::drainWindowMessages();
        MessageQueue::getInstance()->dispatchAll();
    }
    void settle()
    {
        velto::test::pumpWindowMessages();
        MessageQueue::getInstance()->dispatchAll();
    }
    // Hands over the log and empties it. It delivers nothing itself, so settle() has to come
    // first.
    std::vector<std::string> keys()
    {
        std::vector<std::string> out;
        out.swap(owner_.log);
        return out;
    }
    WindowHandle window() { return frame_.getHandle(); }

    GameScreen frame_;
    std::unique_ptr<MouseScreenComponent> root_;
    std::unique_ptr<ImageEditBox> box_;
    KeyLog owner_;
};

using Keys = std::vector<std::string>;
// Windows reports this code in place of the real one for a key press that the input method has
// taken.
const std::string processKey = "P" + std::to_string(VK_PROCESSKEY);

TEST_F(TextInputTest, TheFocusedBoxHoldsTheTextInput)
{
    EXPECT_TRUE(isTextInputActive());
    EXPECT_EQ(root_->getTextInputHolder(), box_.get());
    // Takes the focus from the box without giving it to another component, which ends the text
    // input.
    root_->setFocusedChild(nullptr, true);
    settle();
    EXPECT_FALSE(isTextInputActive());
    EXPECT_EQ(root_->getTextInputHolder(), nullptr);
    box_->requestFocus();
    settle();
    EXPECT_TRUE(isTextInputActive());
    box_.reset();
    EXPECT_FALSE(isTextInputActive()) << "a box that goes gives it up";
    EXPECT_EQ(root_->getTextInputHolder(), nullptr);
}

TEST_F(TextInputTest, TheConfirmingEnterStaysWithTheInputMethod)
{
    const std::string nihon = utf8ToCp932("日本");
    // The codes expected further down are built from these bytes, so a wrong conversion stops the
    // test here.
    ASSERT_EQ(nihon, "\x93\xfa\x96\x7b");

    // The key reported while the composition is still open...
    synthetic::composition(window(), "にほん", 3);
    settle();
    EXPECT_EQ(box_->getComposition(), codesOf(utf8ToCp932("にほん")));
    // With the composition open, Backspace and Enter both arrive as the process key: the box
    // deletes nothing and no "T13" is logged. The two committed characters follow as one typed
    // event each.
    synthetic::key(window(), VK_BACK, true);
    synthetic::key(window(), VK_RETURN, true);
    synthetic::composition(window(), "", 0);
    synthetic::textInput(window(), "日本");
    settle();
    EXPECT_EQ(box_->getText(), nihon) << "committed as code page 932, nothing deleted";
    EXPECT_TRUE(box_->getComposition().empty());
    EXPECT_EQ(keys(),
              (Keys{processKey, processKey, "T" + std::to_string(0x93FA), "T" + std::to_string(0x967B)}));

    // ...and the key reported right after it ended.
    synthetic::composition(window(), "か", 1);
    synthetic::textInput(window(), "課");
    synthetic::composition(window(), "", 0);
    // The composition is already closed, yet this Enter still counts as the one that confirmed it.
    // That holds for one press; the next arrives as an ordinary 13.
    synthetic::key(window(), VK_RETURN, true);
    settle();
    EXPECT_EQ(box_->getText(), nihon + utf8ToCp932("課"));
    EXPECT_EQ(keys(), (Keys{"T" + std::to_string(0x89DB), processKey}));

    // A later Enter is the player's.
    synthetic::key(window(), VK_RETURN, true);
    settle();
    EXPECT_EQ(keys(), (Keys{"P13", "T13"}));
    EXPECT_EQ(box_->getText(), nihon + utf8ToCp932("課")) << "Enter is not inserted";
}

TEST_F(TextInputTest, ALongCompositionArrivesWholeWithItsCursor)
{
    const std::string kana = "あいうえおかきくけこさしすせそたちつてと";
    synthetic::composition(window(), kana, 5);
    settle();
    EXPECT_EQ(box_->getComposition(), codesOf(utf8ToCp932(kana)));
    std::string text;
    int cursor = -1;
    ASSERT_TRUE(getComposition(window(), &text, &cursor));
    // The cursor is set in characters but read back in bytes of code page 932, so 5 becomes 10.
    EXPECT_EQ(cursor, 10) << "five characters of two bytes";

    // Losing the focus stops the text input. The window's composition and the box's copy of it
    // both have to go, or stale text would remain in the box.
    root_->setFocusedChild(nullptr, true);
    settle();
    EXPECT_FALSE(getComposition(window(), &text, &cursor)) << "stopping drops the composition";
    EXPECT_TRUE(box_->getComposition().empty());
}

} // namespace
