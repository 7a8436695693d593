// The game's confirmation box, made by its factory over the headless
// screen: its skinned frame and buttons, the keys and the mouse that answer
// it, the listeners told once, and the engine's restart asking through it.
#include "baselib/platform/CodePage.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/ui/ImageButton.h"
#include "engine/script/ContextManager.h"
#include "engine/script/MessageBoxListener.h"
#include "engine/script/UserCmdRestart.h"
#include "game/screens/VeltoMsgBox.h"
#include "game/screens/VeltoMsgBoxFactory.h"
#include "tests/game/screens/ScreenRig.h"
#include "tests/game/screens/TestScreen.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velto::test {
namespace {

using namespace zolib2::platform;
using qor::MessageBoxBase;
using Sounds = std::vector<int>;

// The styles are bits and can be combined. The results are separate numbers: 1 for OK, 2 for yes
// and 3 for no.
constexpr int Ok = MessageBoxBase::OkButton;
constexpr int YesNo = MessageBoxBase::YesNoButtons;

class ResultLog : public qor::MessageBoxListener {
public:
    void messageBoxClosed(const qor::MessageBoxEvent& event) override
    {
        // Checked inside the listener, so it holds for every event these tests receive.
        EXPECT_EQ(event.source, 0);
        results.push_back(event.result);
    }
    std::vector<int> results;
};

// The factory is built from pointers into the rig, so the rig must be declared before it. A test
// declares its box after this struct, so the box is destroyed before the log and the screen it
// refers to.
struct Boxes {
    explicit Boxes(const ScreenRig::Options& options = {})
        : rig(options), factory(&rig.screen(), &rig.reader(), &rig.audio())
    {
    }
    // A shown box with the text (UTF-8) and the log listening.
    std::unique_ptr<MessageBoxBase> open(const std::string& text, int style)
    {
        std::unique_ptr<MessageBoxBase> box = factory.create(utf8ToCp932(text).c_str(), style);
        // The factory returns an empty pointer when it cannot make a box. That is passed on
        // unshown, and the caller has to check it.
        if (box) {
            box->addListener(&log);
            box->show();
            rig.pass();
        }
        return box;
    }
    // The cast is not checked at run time, so it may be used only on boxes made by
    // VeltoMsgBoxFactory.
    static VeltoMsgBoxImpl& window(MessageBoxBase& box) { return static_cast<VeltoMsgBox&>(box).getWindow(); }

    ScreenRig rig;
    VeltoMsgBoxFactory factory;
    ResultLog log;
};

TEST(MessageBox, AnOkBoxIsCentredAndSkinnedFromTheSystemPictures)
{
    Boxes b;
    auto box = b.open("確認", Ok);
    ASSERT_TRUE(box);
    VeltoMsgBoxImpl& w = Boxes::window(*box);
    EXPECT_TRUE(w.isOpen());
    EXPECT_TRUE(w.hasFocus());
    // open() leaves the opening sound in the list. Tests that count later sounds read the list
    // once first, which empties it.
    EXPECT_EQ(b.rig.sounds(), (Sounds{100}));
    // A text narrower than the button: 64 - 8 + 60 wide.
    EXPECT_EQ(w.getWidth(), 116);
    // The height is the text's height plus 80, that is 28 down to the button and 52 from there to
    // the bottom. It is read from the window because the text's height depends on the font, and
    // the checks below are relative to it.
    const int height = w.getHeight();
    EXPECT_GT(height, 80);
    EXPECT_EQ(w.getX(), (ScreenRig::Width - 116) / 2);
    EXPECT_EQ(w.getY(), (ScreenRig::Height - height) / 2);
    ASSERT_EQ(w.getButtonCount(), 1);
    // The button sits at the text's height + 28: 52 above the bottom.
    EXPECT_EQ(w.getButton(0)->getX(), (116 - 56) / 2);
    EXPECT_EQ(w.getButton(0)->getY(), height - 52);

    const int x = w.getX(), y = w.getY();
    b.rig.frame("message_box_ok");
    // The four corner pictures are 24 pixels square, so the right and bottom ones start 24 before
    // the far edges.
    EXPECT_EQ(b.rig.mismatches(*b.rig.picture(191), x, y), 0);
    EXPECT_EQ(b.rig.mismatches(*b.rig.picture(192), x + 116 - 24, y), 0);
    EXPECT_EQ(b.rig.mismatches(*b.rig.picture(193), x, y + height - 24), 0);
    EXPECT_EQ(b.rig.mismatches(*b.rig.picture(194), x + 116 - 24, y + height - 24), 0);
    // The button is 56 wide in a box of 116, which puts it 30 pixels in.
    EXPECT_EQ(b.rig.mismatches(*b.rig.picture(206), x + 30, y + height - 52), 0);
    // The area starts 20 down and is height - 72 high, so it ends at height - 52, just where the
    // button begins.
    EXPECT_TRUE(b.rig.shows(0xFFFFFF, x + 30, y + 20, 56, height - 72)) << "the text in white";
    // The strip of 6 pixels between the corner's width (24) and the start of the text (30).
    EXPECT_FALSE(b.rig.shows(0xFFFFFF, x + 24, y + 24, 6, height - 48)) << "nothing left of the text";
}

TEST(MessageBox, KeysAnswerByTheButtonsTheBoxHas)
{
    struct Case {
        const char* name;
        int style;
        std::vector<unsigned> keys;
        int result; // 0: still open
    };
    // With nothing selected, a forward key (Right, D) takes the first button and a backward key
    // (Left, W) the last. So D, D goes to yes and then no, while W, S goes to no and wraps round
    // to yes. Enter, E and Z confirm the selection, and a lone OK needs none. Esc, C and Q give no
    // where there is one, otherwise OK. When the yes/no bit is set, the OK bit adds nothing.
    const Case cases[] = {
        {"OK: Enter without a selection", Ok, {VK_RETURN}, 1},
        {"OK: E", Ok, {'E'}, 1},
        {"OK: Z", Ok, {'Z'}, 1},
        {"OK: Esc", Ok, {VK_ESCAPE}, 1},
        {"OK: C", Ok, {'C'}, 1},
        {"OK: Q", Ok, {'Q'}, 1},
        {"yes/no: Enter without a selection", YesNo, {VK_RETURN}, 0},
        {"yes/no: Right selects yes", YesNo, {VK_RIGHT, VK_RETURN}, 2},
        {"yes/no: Left selects no", YesNo, {VK_LEFT, VK_RETURN}, 3},
        {"yes/no: D, D wraps to no", YesNo, {'D', 'D', 'Z'}, 3},
        {"yes/no: W, S goes round to yes", YesNo, {'W', 'S', 'E'}, 2},
        {"yes/no: Esc", YesNo, {VK_ESCAPE}, 3},
        {"both bits: yes and no", Ok | YesNo, {VK_RIGHT, VK_RETURN}, 2},
        {"both bits: Esc is no", Ok | YesNo, {'Q'}, 3},
        {"no buttons: Enter", 0, {VK_RETURN}, 0},
        {"no buttons: Esc", 0, {VK_ESCAPE, VK_LEFT}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig and log for each case, so that no result or sound carries over from the one
        // before.
        Boxes b;
        auto box = b.open("よろしいですか？", c.style);
        ASSERT_TRUE(box);
        b.rig.sounds();
        for (unsigned k : c.keys)
            b.rig.key(k);
        VeltoMsgBoxImpl& w = Boxes::window(*box);
        EXPECT_EQ(box->result(), c.result);
        EXPECT_EQ(w.isOpen(), c.result == 0);
        if (c.result == 0) {
            EXPECT_TRUE(b.log.results.empty());
            // The checks below describe a closed box and do not apply to one still waiting for an
            // answer.
            continue;
        }
        EXPECT_EQ(b.log.results, (std::vector<int>{c.result})) << "one event with the box's result";
        // Only the last sound is compared, because cases that move the selection make other sounds
        // before the closing one.
        EXPECT_EQ(b.rig.sounds().back(), 101);
        EXPECT_TRUE(w.getChildren().empty()) << "the buttons leave the closed box";
        EXPECT_FALSE(b.rig.screen().hasChild(&w));
        b.rig.key(VK_ESCAPE);
        EXPECT_EQ(b.log.results.size(), 1u) << "keys after the answer change nothing";
    }
}

TEST(MessageBox, TheMouseAndTheKeysShareOneSelection)
{
    Boxes b;
    auto box = b.open("上書きしますか？", YesNo);
    ASSERT_TRUE(box);
    VeltoMsgBoxImpl& w = Boxes::window(*box);
    b.rig.sounds();
    zolib2::ImageButton& no = *w.getButton(1);
    int noX = 0, noY = 0;
    // A button's own position is relative to the box, while the pointer moves in screen
    // coordinates.
    no.getAbsoluteLocation(&noX, &noY);

    b.rig.moveTo(noX + 5, noY + 5);
    EXPECT_EQ(w.getSelected(), 1);
    EXPECT_EQ(b.rig.sounds(), (Sounds{102}));
    EXPECT_EQ(b.rig.mismatches(*b.rig.picture(204), noX, noY), 0) << "no, under the pointer";
    b.rig.frame("message_box_yes_no_rollover");
    // This point is outside the no button and above the row of buttons, so it does not land on yes
    // either.
    b.rig.moveTo(noX - 30, noY - 30);
    EXPECT_EQ(w.getSelected(), -1) << "the pointer left it";
    b.rig.key(VK_RETURN);
    EXPECT_TRUE(w.isOpen());

    b.rig.key(VK_RIGHT);
    EXPECT_EQ(w.getSelected(), 0);
    // One sound since the last reading, from Right selecting yes. The pointer leaving the button
    // and the Enter without a selection were silent.
    EXPECT_EQ(b.rig.sounds(), (Sounds{102}));
    // The pointer entering no replaces the selection made by key, and Enter then confirms what the
    // pointer chose.
    b.rig.moveTo(noX + 5, noY + 5);
    EXPECT_EQ(w.getSelected(), 1);
    b.rig.key(VK_RETURN);
    EXPECT_EQ(box->result(), MessageBoxBase::No);
    EXPECT_EQ(b.log.results, (std::vector<int>{3}));
}

TEST(MessageBox, AClickOnAButtonAnswersWithItsCommand)
{
    Boxes b;
    auto box = b.open("よろしいですか？", YesNo);
    ASSERT_TRUE(box);
    zolib2::ImageButton& yes = *Boxes::window(*box).getButton(0);
    int x = 0, y = 0;
    yes.getAbsoluteLocation(&x, &y);
    b.rig.sounds();
    b.rig.click(x + 10, y + 10);
    EXPECT_EQ(box->result(), MessageBoxBase::Yes);
    EXPECT_EQ(b.log.results, (std::vector<int>{2}));
    // Rollover as the pointer arrives, then the press, then the box closing.
    EXPECT_EQ(b.rig.sounds(), (Sounds{102, 103, 101}));
}

TEST(MessageBox, EachListenerIsToldOnce)
{
    Boxes b;
    ResultLog other;
    // Made directly by the factory, because open() would add the log itself before the test can
    // add it twice.
    auto box = b.factory.create("?", Ok);
    ASSERT_TRUE(box);
    box->addListener(&b.log);
    box->addListener(&other);
    box->addListener(&b.log);
    // A null listener is accepted and must not disturb the telling of the others.
    box->addListener(nullptr);
    box->show();
    b.rig.pass();
    b.rig.key(VK_RETURN);
    EXPECT_EQ(b.log.results, (std::vector<int>{1}));
    EXPECT_EQ(other.results, (std::vector<int>{1}));
}

TEST(MessageBox, EveryLineOfTheTextAddsToTheHeight)
{
    Boxes b;
    // None of these boxes is shown: the size is already settled when the factory returns.
    auto one = b.factory.create("a", Ok);
    auto two = b.factory.create("a\nb", Ok);
    auto three = b.factory.create("a\nb\nc", Ok);
    ASSERT_TRUE(one && two && three);
    const int h1 = Boxes::window(*one).getHeight(), h2 = Boxes::window(*two).getHeight(),
              h3 = Boxes::window(*three).getHeight();
    EXPECT_GT(h2 - h1, 4);
    // Going from two lines to three adds as much as going from one to two, so the step per line is
    // constant.
    EXPECT_EQ(h3 - h2, h2 - h1);
    EXPECT_EQ(Boxes::window(*two).getButton(0)->getY(), h2 - 52);
    // A text wider than the buttons sets the width: 30 pixels each side.
    auto wide = b.factory.create(utf8ToCp932("とても長い確認の文章です").c_str(), YesNo);
    // The buttons stand 64 apart and are 56 wide, so two of them need 64 * 2 - 8 = 120, and the
    // margins of 30 on each side make 180.
    EXPECT_GT(Boxes::window(*wide).getWidth(), 64 * 2 - 8 + 60);
}

TEST(MessageBox, ThePicturesAreLoadedOnceForAllBoxes)
{
    Boxes b;
    auto first = b.factory.create("1", Ok);
    ASSERT_TRUE(first);
    // With the archive gone, the second box can only use pictures already in memory. It has yes
    // and no buttons where the first had OK, so the first box must have loaded those as well.
    std::filesystem::remove(b.rig.archivePath());
    auto second = b.factory.create("2", YesNo);
    EXPECT_TRUE(second);
    EXPECT_TRUE(b.rig.systemBoxes().boxes().empty());
}

TEST(MessageBox, WithoutItsPicturesNoBoxIsMadeAndRestartIsNotConfirmed)
{
    ScreenRig::Options missing;
    // The rig makes no archive at all, so the factory has no pictures to read.
    missing.archive = false;
    Boxes b(missing);
    EXPECT_FALSE(b.factory.create("?", YesNo));
    // The failure is reported once, through a system box, and nothing is put on the game's screen.
    ASSERT_EQ(b.rig.systemBoxes().boxes().size(), 1u);
    EXPECT_NE(b.rig.systemBoxes().boxes()[0].text.find("メッセージボックスにて"), std::string::npos);
    EXPECT_TRUE(b.rig.screen().getChildren().empty());

    qor::ContextManager contexts(b.rig.archivePath() + ".d", "game");
    qor::UserCmdRestart restart(&contexts, &b.factory);
    FinishLog finished;
    // As with the menu, execute() returns true although the command finishes at once. Without a
    // box nobody can confirm, so the result is 0, the same as for the answer no.
    EXPECT_TRUE(restart.execute(&finished));
    EXPECT_EQ(finished.finished, (std::vector<std::string>{"Restart=0"}));
}

class CountingContexts : public qor::ContextManager {
public:
    using ContextManager::ContextManager;
    // Counts the request without calling the base class, so no game is really reset.
    void resetGame() override { ++resets; }
    int resets = 0;
};

TEST(MessageBox, RestartAsksThroughTheBoxOnTheScreen)
{
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        Boxes b;
        CountingContexts contexts(b.rig.archivePath() + ".d", "game");
        qor::UserCmdRestart restart(&contexts, &b.factory);
        FinishLog finished;
        ASSERT_TRUE(restart.execute(&finished));
        b.rig.pass();
        ASSERT_EQ(b.rig.screen().getChildren().size(), 1u) << "the box is shown on the screen";
        // Nothing is selected when the box opens, so Right takes yes and Left takes no.
        b.rig.key(yes ? VK_RIGHT : VK_LEFT);
        b.rig.key(VK_RETURN);
        EXPECT_EQ(contexts.resets, yes ? 1 : 0);
        EXPECT_EQ(finished.finished, (std::vector<std::string>{yes ? "Restart=1" : "Restart=0"}));
        // The command lets go of its box once it is answered, and the box has left the screen too.
        EXPECT_EQ(restart.getMessageBox(), nullptr);
        EXPECT_TRUE(b.rig.screen().getChildren().empty());
    }
}

} // namespace
} // namespace velto::test
