/*
 * Drives buttons, button models and frames with events and direct calls, and paints them into
 * small images to check single pixels. Window events wait in the shared MessageQueue, so a test
 * must dispatch before it reads what Log has recorded; mouse() and Log::take() do this themselves.
 * The fixture installs the standard look before each test, since the components take their
 * delegates, borders and colours from IuiDefaults. Root stands in as the parent that frames are
 * opened in and that hands focus between them.
 */
#include "baselib/image/ImageBRGB.h"
#include "baselib/iui/IuiButton.h"
#include "baselib/iui/IuiButtonUI.h"
#include "baselib/iui/IuiDefaultButtonModel.h"
#include "baselib/iui/IuiDefaults.h"
#include "baselib/iui/IuiFrame.h"
#include "baselib/iui/IuiWindowListener.h"
#include "baselib/loop/FocusListener.h"
#include "baselib/loop/MessageQueue.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/text/CharacterGenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zolib2;

void dispatch()
{
    MessageQueue::getInstance()->dispatchAll();
}

// Turns events into strings in order of arrival, so a test can compare a whole sequence at once.
// Action, change and window events also record their sender, at the same index in sources. Focus
// events add no sender, so the two lists match up only while no focus event has been logged.
class Log : public ActionListener, public ChangeListener, public IuiWindowListener, public FocusListener {
public:
    // The name is used for focus entries alone. A Log without one writes " gained", with the
    // leading space.
    explicit Log(std::string name = "") : name_(std::move(name)) {}
    void actionPerformed(const ActionEvent& e) override
    {
        entries.push_back("action " + std::to_string(e.command));
        sources.push_back(e.source);
    }
    void stateChanged(const ChangeEvent& e) override
    {
        entries.push_back("change");
        sources.push_back(e.source);
    }
    void windowOpened(const IuiWindowEvent& e) override
    {
        entries.push_back("opened");
        sources.push_back(e.source);
    }
    void windowClosed(const IuiWindowEvent& e) override
    {
        entries.push_back("closed");
        sources.push_back(e.source);
    }
    void focusGained(const FocusEvent&) override { entries.push_back(name_ + " gained"); }
    void focusLost(const FocusEvent&) override { entries.push_back(name_ + " lost"); }
    // Delivers what is still queued, then returns the entries and leaves the log empty. The
    // senders are dropped as well, so a test that needs them must dispatch and read sources before
    // it calls this.
    std::vector<std::string> take()
    {
        dispatch();
        std::vector<std::string> out;
        out.swap(entries);
        sources.clear();
        return out;
    }
    std::vector<std::string> entries;
    // Kept as bare addresses to compare; they are not followed.
    std::vector<void*> sources;

private:
    std::string name_;
};

using Entries = std::vector<std::string>;

class Root : public InputableComponent {
public:
    Root()
    {
        setBounds(0, 0, 640, 480);
        setVisible(true);
        setKeyEnabled(true);
    }
};

class IuiTest : public testing::Test {
protected:
    void SetUp() override { IuiDefaults::installStandardLook(); }
    // The queue is shared by all tests in the process, so a message left here would turn up in the
    // next test's dispatch.
    void TearDown() override { dispatch(); }

    // Sends one event straight to the button and runs the queue before returning, so the caller
    // can check the result at once. The position in the event stays at its default.
    void mouse(IuiButton& button, int kind, int modifiers = 0)
    {
        MouseEvent e;
        e.source = &button;
        e.kind = kind;
        e.modifiers = modifiers;
        button.fireMouseEvent(e);
        dispatch();
    }
};

TEST_F(IuiTest, EveryButtonGetsItsOwnDelegate)
{
    IuiButton a("A"), b("B");
    // The delegate registered in the defaults is a pattern: each button has one of its own that
    // points back to it, while the registered one belongs to no button.
    auto prototype = IuiDefaults::getInstance().getComponentUI("IuiButton.ComponentUI");
    ASSERT_NE(prototype, nullptr);
    ASSERT_NE(a.getUI(), nullptr);
    EXPECT_NE(a.getUI(), prototype);
    EXPECT_NE(a.getUI(), b.getUI());
    EXPECT_EQ(std::dynamic_pointer_cast<IuiButtonUI>(a.getUI())->getButton(), &a);
    EXPECT_EQ(std::dynamic_pointer_cast<IuiButtonUI>(prototype)->getButton(), nullptr);
    // Events for a must not change the state of b, as they could if the two shared a delegate.
    mouse(a, MouseEvent::Entered);
    mouse(a, MouseEvent::Pressed);
    EXPECT_TRUE(a.getModel()->isPressed());
    EXPECT_TRUE(a.getModel()->isRollover());
    EXPECT_FALSE(b.getModel()->isPressed());
    EXPECT_FALSE(b.getModel()->isRollover());
}

TEST_F(IuiTest, AButtonActsOnAReleaseThatNeverLeftIt)
{
    struct Case {
        const char* name;
        // A held button is passed as a modifier on Entered and Exited, which is how coming back
        // with the button down differs from a plain entry.
        std::vector<std::pair<int, int>> events; // kind, modifiers
        Entries actions;
    };
    const int held = platform::MK_LBUTTON;
    const Case cases[] = {
        {"click",
         {{MouseEvent::Entered, 0}, {MouseEvent::Pressed, held}, {MouseEvent::Released, 0}},
         {"action 1"}},
        {"left and came back held",
         {{MouseEvent::Entered, 0},
          {MouseEvent::Pressed, held},
          {MouseEvent::Exited, held},
          {MouseEvent::Entered, held},
          {MouseEvent::Released, 0}},
         {}},
        {"released outside",
         {{MouseEvent::Entered, 0}, {MouseEvent::Pressed, held}, {MouseEvent::Exited, held}},
         {}},
    };
    for (const Case& c : cases) {
        // A new button for each case, so no pressed or rollover state carries over.
        IuiButton button("OK");
        button.setActionCommand(1);
        Log log;
        button.addActionListener(&log);
        for (auto [kind, modifiers] : c.events)
            mouse(button, kind, modifiers);
        Entries actions;
        // The log listens for actions only, so entries and sources match by index. They are read
        // directly because take() would clear the senders, and mouse() has already run the queue.
        for (size_t i = 0; i < log.entries.size(); ++i) {
            actions.push_back(log.entries[i]);
            EXPECT_EQ(log.sources[i], &button) << c.name << ": relayed as the button's";
        }
        EXPECT_EQ(actions, c.actions) << c.name;
        // This also holds for the case that ends with Exited: leaving the button clears the
        // pressed state, although no release ever arrives.
        EXPECT_FALSE(button.getModel()->isPressed()) << c.name;
    }
}

TEST_F(IuiTest, ADisabledModelIgnoresArmingPressingAndRolloverButNotSelection)
{
    IuiDefaultButtonModel model;
    Log log;
    model.addChangeListener(&log);
    model.addActionListener(&log);
    // On an enabled model each of these three calls changes something, and each reports one
    // change.
    model.setRollover(true);
    model.setArmed(true);
    model.setPressed(true);
    EXPECT_EQ(log.take(), (Entries{"change", "change", "change"}));
    // Clears three states at once but reports a single change.
    model.setEnabled(false);
    EXPECT_FALSE(model.isArmed() || model.isPressed() || model.isRollover()) << "cleared with the enabling";
    model.setArmed(true);
    model.setPressed(true);
    model.setRollover(true);
    // The release must not produce an action either; the log below would show it.
    model.setPressed(false);
    EXPECT_FALSE(model.isArmed() || model.isPressed() || model.isRollover());
    model.setSelected(true);
    // Selecting again changes nothing and so adds no entry.
    model.setSelected(true);
    EXPECT_TRUE(model.isSelected());
    EXPECT_EQ(log.take(), (Entries{"change", "change"})) << "disabling and selecting, nothing else";
}

TEST_F(IuiTest, FramesOpenAndCloseOnceEachAndTellTheirListeners)
{
    Root root;
    IuiFrame frame(&root);
    Log log;
    frame.addWindowListener(&log);
    // Added twice, and then a null listener: the single "opened" below shows that the repeat does
    // not count and the null does no harm.
    frame.addWindowListener(&log);
    frame.addWindowListener(nullptr);
    EXPECT_FALSE(frame.isVisible());
    frame.open();
    frame.open();
    EXPECT_TRUE(root.hasChild(&frame));
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(log.entries.empty()) << "queued until the next dispatch";
    // Dispatched separately from take(), so that the sender can be checked before take() clears
    // it.
    dispatch();
    EXPECT_EQ(log.sources, (std::vector<void*>{&frame}));
    EXPECT_EQ(log.take(), (Entries{"opened"}));
    frame.close();
    frame.close();
    EXPECT_FALSE(root.hasChild(&frame));
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(log.take(), (Entries{"closed"}));
    frame.open();
    EXPECT_EQ(log.take(), (Entries{"opened"})) << "it opens again";

    // Without an owner there is no parent to join or leave, yet both events are still sent.
    IuiFrame ownerless(nullptr);
    ownerless.addWindowListener(&log);
    ownerless.open();
    ownerless.close();
    EXPECT_EQ(log.take(), (Entries{"opened", "closed"}));
}

TEST_F(IuiTest, ClosingOrDestroyingAWindowGivesTheFocusBack)
{
    // Declared first and so destroyed last, after the frames that refer to it as their owner.
    Root root;
    Log log;
    // Held by pointer so that the test can destroy it before the others.
    auto below = std::make_unique<IuiFrame>(&root);
    InputableComponent field;
    field.setBounds(0, 0, 10, 10);
    field.setVisible(true);
    field.setKeyEnabled(true);
    field.addFocusListener(&log);
    IuiFrame dialog(&root);
    for (IuiFrame* f : {below.get(), &dialog}) {
        f->setBounds(0, 0, 100, 100);
        f->setKeyEnabled(true);
    }
    // The field sits inside the lower frame. It takes the focus first and the dialog then takes it
    // away, which is the state that closing has to undo.
    below->addChild(&field);
    below->open();
    ASSERT_TRUE(field.requestFocus());
    dialog.open();
    ASSERT_TRUE(dialog.requestFocus());
    EXPECT_FALSE(field.hasFocus());
    // Throws away the focus changes made by the setup.
    log.take();

    // The focus goes back down the tree: the root picks the lower frame again, and the field
    // inside it regains the focus without asking.
    dialog.close();
    EXPECT_EQ(root.getFocusedChild(), below.get());
    EXPECT_TRUE(field.hasFocus());
    EXPECT_EQ(log.take(), (Entries{" gained"})) << "the field under the dialog has it again";

    dialog.open();
    dialog.requestFocus();
    // Destroying an open frame must take it out of the root's children, but the focus stays where
    // it is when another frame has it.
    below.reset(); // destroyed while open, without the focus
    EXPECT_EQ(root.getChildren(), (std::vector<Component*>{&dialog}));
    EXPECT_TRUE(dialog.hasFocus());
    // The opposite case: this frame has the focus when it is destroyed, so the focus must pass to
    // the dialog, the frame that is left.
    auto dying = std::make_unique<IuiFrame>(&root);
    dying->setKeyEnabled(true);
    dying->open();
    dying->requestFocus();
    dying.reset();
    EXPECT_EQ(root.getFocusedChild(), &dialog);
    EXPECT_EQ(root.getChildren(), (std::vector<Component*>{&dialog}));
}

TEST_F(IuiTest, AFrameIsDrawnTranslucentInsideItsBevel)
{
    IuiFrame frame(nullptr);
    frame.setBounds(0, 0, 20, 20);
    // The top byte is the alpha, 0xD8 = 216, over the grey 0x10. On white this gives 255 + (-239 *
    // 216 >> 8) = 255 - 202 = 53, which is 0x35.
    EXPECT_EQ(frame.getBackground(), 0xD8101010u);
    EXPECT_EQ(frame.getBorderInsets(), (IuiInsets{2, 2, 2, 2}));
    std::unique_ptr<ImageBRGB> target = ImageBRGB::create(20, 20);
    target->fillRect(0, 0, 20, 20, 0xFFFFFF);
    frame.paint(*target);
    // 255 + ((0x10 - 255) * 216 >> 8)
    EXPECT_EQ(target->getPixel(10, 10), 0x353535u);
    // The first pixel inside the two-pixel insets has the same blend, so the background reaches
    // right up to the bevel.
    EXPECT_EQ(target->getPixel(2, 2), 0x353535u);
    // The bevel is two rings, light at the top left and dark at the bottom right. Pixels 0 and 19
    // lie on the outer ring, 1 and 18 on the inner one.
    EXPECT_EQ(target->getPixel(0, 0), 0xD4D0C8u);
    EXPECT_EQ(target->getPixel(1, 1), 0xFFFFFFu);
    EXPECT_EQ(target->getPixel(18, 18), 0x808080u);
    EXPECT_EQ(target->getPixel(19, 19), 0x404040u);
    EXPECT_EQ(target->getPixel(10, 0), 0xD4D0C8u);

    // This constructor skips the defaults, so neither a delegate nor a border is set.
    IuiFrame skinned(IuiFrame::noLook, nullptr);
    EXPECT_EQ(skinned.getUI(), nullptr);
    EXPECT_EQ(skinned.getBorder(), nullptr);
}

TEST_F(IuiTest, AClassWithoutEntriesGetsNothing)
{
    IuiComponent c;
    // An unknown class name must leave null pointers and zero colours, and paint() and fitSize()
    // must then cope with having no delegate, border or character generator.
    c.installDefaults("NoSuchClass");
    EXPECT_EQ(c.getUI(), nullptr);
    EXPECT_EQ(c.getBorder(), nullptr);
    EXPECT_EQ(c.getCharGen(), nullptr);
    EXPECT_EQ(c.getForeground(), 0u);
    EXPECT_EQ(c.getBackground(), 0u);
    EXPECT_EQ(c.getBorderInsets(), IuiInsets{});
    std::unique_ptr<ImageBRGB> target = ImageBRGB::create(4, 4);
    c.setBounds(0, 0, 4, 4);
    c.paint(*target);
    c.fitSize();
    EXPECT_EQ(target->getPixel(1, 1), 0u);
}

TEST_F(IuiTest, AButtonsBorderAndCaptionShowItsState)
{
    // Rollover raises the border, light at the top left and dark at the bottom right; pressing as
    // well swaps the two. Without rollover both corners are black.
    struct Case {
        bool rollover, pressed;
        std::uint32_t topLeft, bottomRight;
    };
    const Case cases[] = {
        {false, false, 0x000000, 0x000000},
        {true, false, 0xFFFFFF, 0x808080},
        {true, true, 0x808080, 0xFFFFFF},
    };
    std::vector<std::pair<int, int>> captionCorner; // leftmost and topmost white pixel
    for (const Case& c : cases) {
        IuiButton button("W");
        button.setBounds(0, 0, 40, 20);
        // Sets the model directly, so the drawing is tested apart from the mouse handling.
        button.getModel()->setRollover(c.rollover);
        button.getModel()->setPressed(c.pressed);
        std::unique_ptr<ImageBRGB> target = ImageBRGB::create(40, 20);
        button.paint(*target);
        EXPECT_EQ(target->getPixel(0, 0), c.topLeft) << c.rollover << c.pressed;
        EXPECT_EQ(target->getPixel(39, 19), c.bottomRight) << c.rollover << c.pressed;
        EXPECT_EQ(target->getPixel(2, 2), 0x202020u);
        // Starts at the image size, so the first white pixel found replaces both values.
        int left = 40, top = 20;
        // Leaves out the outermost pixels, because the border has white ones that would be taken
        // for the caption.
        for (int y = 1; y < 19; ++y)
            for (int x = 1; x < 39; ++x)
                if (target->getPixel(x, y) == 0xFFFFFFu) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
        captionCorner.emplace_back(left, top);
    }
    // Assumes a caption about 8 pixels wide: its left edge is then 20 - 4 = 16, give or take 3 for
    // the glyph's shape.
    EXPECT_NEAR(captionCorner[0].first, 20 - 4, 3) << "the caption is centred";
    EXPECT_EQ(captionCorner[1], captionCorner[0]);
    EXPECT_EQ(captionCorner[2], std::make_pair(captionCorner[0].first + 1, captionCorner[0].second + 1))
        << "sunk by a pixel while pressed";
}

TEST_F(IuiTest, ARadioLookFitsItsCaptionBesideTheBox)
{
    IuiButton radio("AB");
    // Replaces the look that the constructor installed, including its border, which is gone
    // afterwards.
    radio.installDefaults("IuiRadioButton");
    EXPECT_EQ(radio.getBorder(), nullptr);
    radio.fitSize();
    // Measured with the button's own character generator, so the expected size follows the font.
    TextSize caption = radio.getCharGen()->measureString("AB", 4);
    // The box sets a minimum height of 12. A caption of 16 by 10 would give 31 by 14.
    EXPECT_EQ(radio.getBounds(), (Rect{0, 0, caption.width + 15, std::max(caption.height, 12) + 2}));
    radio.setSelected(true);
    std::unique_ptr<ImageBRGB> target = ImageBRGB::create(radio.getWidth(), radio.getHeight());
    // Grey differs from the black box and the red mark, so any spot the button leaves unpainted
    // can be recognised.
    target->fillRect(0, 0, radio.getWidth(), radio.getHeight(), 0x808080);
    radio.paint(*target);
    // The row is counted from half the height, since the box is centred vertically whatever the
    // caption's height.
    EXPECT_EQ(target->getPixel(1, radio.getHeight() / 2 - 5), 0u) << "the box";
    EXPECT_EQ(target->getPixel(6, radio.getHeight() / 2), 0xFF0000u) << "the selection mark";
    EXPECT_EQ(target->getPixel(14, 1), 0x808080u) << "no background of its own";
}

} // namespace
