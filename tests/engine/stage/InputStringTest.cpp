// Command 240 end to end: a script asks for a string, the player types into
// the window through the dummy video driver (plain keys and the input
// method), and the text lands in a string variable.
#include "engine/stage/InputStringCmdExecutor.h"
#include "engine/stage/InputStringWindow.h"

#include "baselib/app/GameScreen.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/iui/IuiButton.h"
#include "baselib/iui/IuiDefaults.h"
#include "baselib/loop/MessageQueue.h"
#include "baselib/platform/CodePage.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/platform/WindowSystem.h"
#include "baselib/text/CharacterGenerator.h"
#include "baselib/ui/ImageEditBox.h"
#include "baselib/ui/MouseScreenComponent.h"
#include "tests/engine/decoder/Scripts.h"
#include "tests/support/WindowMessages.h"

#include <gtest/gtest.h>

#include <memory>

namespace velto::test {
namespace {

using namespace scripts;
using namespace zolib2::platform;
using Strings = std::vector<std::string>;

// The tests run a short script that asks for a string and then prints the variable it was stored
// in. Synthetic keys, text and mouse events go to the game window, travel through the screen
// component to the input window on the stage, and its closing makes the executor store the text
// and let the script go on. The variable starts as "before", so a test can tell an untouched
// variable from a stored one. Events act only after settle has pumped the platform's messages and
// the main loop. The last two tests build the input window directly, without a script.
constexpr std::uint16_t InputString = qor::InputStringCmdExecutor::Code;
constexpr int StageWidth = 640;
constexpr int StageHeight = 480;

// The window class is named after the running test, so each test gets a class of its own. It can
// be called only while a test runs, because current_test_info is null outside one.
zolib2::MainFrameSettings settings()
{
    zolib2::MainFrameSettings s;
    s.className = testing::UnitTest::GetInstance()->current_test_info()->name();
    s.clientWidth = StageWidth;
    s.clientHeight = StageHeight;
    return s;
}

// The stage plane of the game under the window's screen component.
class Stage : public zolib2::InputableComponent {
public:
    Stage()
    {
        setBounds(0, 0, StageWidth, StageHeight);
        setVisible(true);
        setKeyEnabled(true);
    }
};

// A script that asks with `params` into string variable "name", then prints it.
ScenarioBuilder askAndPrint(std::vector<tools::Param> params)
{
    ScenarioBuilder s;
    // The first variable declared has index 0. Parameter 1 of the command, the print below and the
    // fixture's name() all rely on that.
    s.stringVariable("name");
    s.code().command(InputString, std::move(params));
    printString(s.code(), Expr::stringVariable(0));
    s.code().end();
    return s;
}

// Holds the window, the component tree and the script harness. The stage is a plain member that
// the root only links to, so it has to be taken out of the tree before the root goes.
class InputStringTest : public testing::Test {
protected:
    InputStringTest() : frame_(settings()) {}

    // The look is installed first because the input window takes its font from those defaults. The
    // window is created here and not in the constructor so that a failure can stop the test
    // through ASSERT_TRUE.
    void SetUp() override
    {
        zolib2::IuiDefaults::installStandardLook();
        ASSERT_TRUE(frame_.create(nullptr));
        frame_.show(SW_SHOW);
        root_ = std::make_unique<zolib2::MouseScreenComponent>(frame_);
        root_->setVisible(true);
        root_->setKeyEnabled(true);
        root_->addChild(&stage_);
    }
    // Takes things down from user to used: the executor points to the harness's variables and to
    // the stage, so it goes first. Messages still waiting are handled at the end so that none
    // reaches the next test.
    void TearDown() override
    {
        executor_.reset();
        harness_.reset();
        root_->removeChild(&stage_);
        root_.reset();
        drainWindowMessages();
        zolib2::MessageQueue::getInstance()->dispatchAll();
    }

    // Runs the script until it waits for the player (or ends).
    void start(const ScenarioBuilder& s)
    {
        harness_ = std::make_unique<ScriptHarness>(s);
        executor_ = std::make_unique<qor::InputStringCmdExecutor>(&harness_->variables(), &stage_);
        harness_->decoder().registerExecutor(executor_.get());
        // Set before the script runs, so "before" in a result means that the command stored
        // nothing.
        harness_->variables().setString(0, "before");
        harness_->run(20);
    }
    // The platform's events, then a few main-loop passes.
    void settle()
    {
        // The order matters: the window's events may queue messages of their own, which the
        // main-loop passes then deliver.
        pumpWindowMessages();
        harness_->pump(5);
    }
    std::string name()
    {
        std::string out;
        harness_->variables().getString(out, 0);
        return out;
    }
    Strings printed() const { return harness_->recorder().printed(); }
    WindowHandle window() { return frame_.getHandle(); }
    // Null while no question is open, so tests check isActive or the pointer before using it.
    qor::InputStringWindow* inputWindow() { return executor_->getWindow(); }

    zolib2::GameScreen frame_;
    std::unique_ptr<zolib2::MouseScreenComponent> root_;
    Stage stage_;
    std::unique_ptr<ScriptHarness> harness_;
    std::unique_ptr<qor::InputStringCmdExecutor> executor_;
};

// Enter has two meanings here. While a composition is open it belongs to the input method, and
// only the next Enter closes the window.
TEST_F(InputStringTest, TypedAndComposedTextIsStoredAsCodePage932WhenEnterCloses)
{
    // Parameter 0 is the prompt, given in the script's code page, and parameter 1 is the index of
    // the string variable.
    start(askAndPrint({{0, str(utf8ToCp932("名前は？"))}, {1, num(0)}}));
    ASSERT_TRUE(executor_->isActive());
    ASSERT_NE(inputWindow(), nullptr);
    EXPECT_TRUE(stage_.hasChild(inputWindow()));
    EXPECT_FALSE(harness_->stopped()) << "the script waits for the window";
    EXPECT_EQ(root_->getTextInputHolder(), inputWindow()->getEditBox()) << "typing goes to the box at once";

    synthetic::textInput(window(), "Ai");
    synthetic::composition(window(), "はな", 2);
    // This Enter arrives while the composition is still open. The empty composition and the
    // committed text that follow are how the input method ends it.
    synthetic::key(window(), VK_RETURN, true);
    synthetic::composition(window(), "", 0);
    synthetic::textInput(window(), "花");
    settle();
    ASSERT_TRUE(executor_->isActive()) << "the Enter that confirms the composition is the input method's";
    EXPECT_EQ(name(), "before");

    synthetic::key(window(), VK_RETURN, true);
    settle();
    EXPECT_FALSE(executor_->isActive());
    EXPECT_EQ(inputWindow(), nullptr);
    EXPECT_TRUE(stage_.getChildren().empty()) << "the window left the stage";
    EXPECT_EQ(name(), "Ai" + utf8ToCp932("花"));
    // Compares the bytes themselves, so the result does not rest on the conversion helper used in
    // the line above.
    EXPECT_EQ(name(), "Ai\x89\xd4");
    ASSERT_TRUE(harness_->run());
    EXPECT_EQ(printed(), (Strings{name()})) << "the script went on with the text";
}

TEST_F(InputStringTest, TheOkButtonClosesAndStoresTheText)
{
    start(askAndPrint({{1, num(0)}}));
    ASSERT_TRUE(executor_->isActive());
    synthetic::textInput(window(), "Bob");
    settle();

    zolib2::IuiButton* ok = inputWindow()->getOkButton();
    int x = 0, y = 0;
    // Mouse events use window coordinates while the button's own position is relative to its
    // parent, so the absolute position is taken and moved to the button's centre.
    ok->getAbsoluteLocation(&x, &y);
    x += ok->getWidth() / 2;
    y += ok->getHeight() / 2;
    // The pointer is moved onto the button before the press, as with a real mouse.
    synthetic::mouseMove(window(), x, y);
    synthetic::mouseButton(window(), 1, true, x, y);
    synthetic::mouseButton(window(), 1, false, x, y);
    settle();
    EXPECT_FALSE(executor_->isActive());
    EXPECT_EQ(name(), "Bob");
    ASSERT_TRUE(harness_->run());
}

// The abort must take effect inside the call: the window is gone and the command finished before
// settle runs. Settle then only lets the script go on to its print.
TEST_F(InputStringTest, AnAbortStoresNothingAndEndsTheCommand)
{
    start(askAndPrint({{1, num(0)}}));
    ASSERT_TRUE(executor_->isActive());
    synthetic::textInput(window(), "half");
    settle();
    executor_->abort();
    EXPECT_FALSE(executor_->isActive());
    EXPECT_TRUE(stage_.getChildren().empty()) << "the window left the stage";
    EXPECT_NE(harness_->decoder().getState(), qor::Decoder::Executing) << "the command finished";
    settle();
    EXPECT_EQ(name(), "before");
    EXPECT_EQ(printed(), (Strings{"before"}));
}

// Closing the window is reported through a queued message. If the script restarts first, the late
// report must neither store "old" nor close the window of the new question.
TEST_F(InputStringTest, AnAbortRightAfterTheCloseStoresNothingEither)
{
    start(askAndPrint({{1, num(0)}}));
    synthetic::textInput(window(), "old");
    settle();
    inputWindow()->close();
    // A reset: the script asks again from the start while the close is queued.
    harness_->decoder().reset();
    settle();
    EXPECT_EQ(name(), "before");
    ASSERT_TRUE(executor_->isActive()) << "the question asked again stays open";
    EXPECT_TRUE(stage_.hasChild(inputWindow()));
    EXPECT_TRUE(printed().empty());
}

// Parameter 1, the variable, is left out. The prompt and the other parameters alone must not open
// a window, so the script reaches its end within start.
TEST_F(InputStringTest, WithoutAVariableNothingIsAsked)
{
    start(askAndPrint({{0, str("prompt")}, {2, num(10)}, {7, num(1)}}));
    EXPECT_TRUE(harness_->stopped());
    EXPECT_TRUE(stage_.getChildren().empty());
    EXPECT_EQ(printed(), (Strings{"before"}));
}

// Sizes come from the script unchecked, so zero and negative values are raised to 1 and huge ones
// are cut to the window's limits. Without the upper limit, 1 << 30 columns of two or more pixels
// each would overflow an int.
TEST_F(InputStringTest, TheScriptsSizesAreHeldToSaneRanges)
{
    const zolib2::CharacterGenerator& generator =
        *zolib2::IuiDefaults::getInstance().getCharGen("IuiFrame.CharGen");
    struct Case {
        int columns;
        int maxLength;
        int expectedColumns;
        std::uint32_t expectedLength;
    };
    const Case cases[] = {
        {20, 20, 20, 20},
        {0, 0, 1, 1},
        {-5, -1, 1, 1},
        {1 << 30, 1 << 30, qor::InputStringWindow::MaxColumns, qor::InputStringWindow::MaxLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " columns, length " << c.maxLength);
        qor::InputStringWindow w(&stage_, "Name?", c.columns, c.maxLength);
        const zolib2::ImageEditBox& box = *w.getEditBox();
        // The width is a whole number of character cells, so the row held to 1 column gives a box
        // exactly one cell wide.
        EXPECT_EQ(box.getWidth(), c.expectedColumns * generator.cellWidth);
        EXPECT_EQ(box.getMaxLength(), c.expectedLength);
        // Centred, with the box and the button right of it inside the border.
        EXPECT_EQ(w.getX(), (StageWidth - w.getWidth()) / 2);
        EXPECT_EQ(w.getY(), (StageHeight - w.getHeight()) / 2);
        const zolib2::IuiButton& ok = *w.getOkButton();
        EXPECT_GT(ok.getX(), box.getX() + box.getWidth());
        EXPECT_LT(ok.getX() + ok.getWidth(), w.getWidth() - 2);
        EXPECT_LT(box.getY() + box.getHeight(), w.getHeight() - 2);
    }
}

TEST_F(InputStringTest, ThePromptIsDrawnAboveTheBox)
{
    // Paints a window without a parent into a picture of its own size and counts the bright pixels
    // over the box. A pixel counts when its lowest byte is above 0xC0, which white text passes and
    // the dark frame does not.
    auto draw = [](const std::string& prompt) {
        qor::InputStringWindow w(nullptr, prompt, 20, 20);
        std::unique_ptr<zolib2::ImageBRGB> target = zolib2::ImageBRGB::create(w.getWidth(), w.getHeight());
        w.paint(*target);
        // Inside the border, above the box.
        int bright = 0;
        // Starting at 3 on both axes keeps the border out of the count.
        for (int y = 3; y < w.getEditBox()->getY(); ++y)
            for (int x = 3; x < w.getWidth() - 3; ++x)
                bright += (target->getPixel(x, y) & 0xFF) > 0xC0;
        return bright;
    };
    EXPECT_GT(draw("Name?"), 20) << "white text on the dark frame";
    // The same area without a prompt must give exactly 0, which proves that the pixels counted
    // above come from the text.
    EXPECT_EQ(draw(""), 0);
}

} // namespace
} // namespace velto::test
