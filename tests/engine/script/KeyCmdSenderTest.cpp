// Key bindings: definitions parsed from the scenario's options, and the
// stage's key, button and wheel events, made by synthetic platform input
// through a real window, sending the bound user commands.
#include "engine/script/KeyCmdSender.h"
#include "baselib/app/GameScreen.h"
#include "baselib/loop/MessageQueue.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/platform/WindowSystem.h"
#include "baselib/ui/MouseScreenComponent.h"
#include "engine/script/UserCmd.h"
#include "engine/script/UserCmdManager.h"
#include "tests/support/WindowMessages.h"
#include "tools/assembler/LoadedScenario.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velto::test {
namespace {

using namespace zolib2::platform;
using qor::KeyCmdSender;
using Strings = std::vector<std::string>;

// "p17 p83:Save": each stroke's press (p) or release (r) and code.
std::string describe(const KeyCmdSender::KeyBinding& binding)
{
    std::string out;
    for (const KeyCmdSender::KeyStroke& stroke : binding.keys)
        out +=
            (out.empty() ? "" : " ") + std::string(stroke.pressed ? "p" : "r") + std::to_string(stroke.code);
    // The command is appended as it was stored, without trimming, so a blank after the colon stays
    // visible: "S : Save" comes out as "p83: Save".
    return out + ":" + binding.command;
}

// The manager holds no commands here, so a definition is judged by its syntax alone; whether its
// command exists plays no part. A dropped definition leaves no entry, which makes an empty list
// the sign of a rejection.
Strings parsed(const std::vector<std::string>& definitions)
{
    qor::UserCmdManager commands;
    KeyCmdSender sender(&commands);
    for (const std::string& definition : definitions)
        sender.addBinding(definition);
    Strings out;
    for (const auto& binding : sender.getBindings())
        out.push_back(describe(binding));
    return out;
}

TEST(KeyBindings, DefinitionsAreParsedOrDropped)
{
    // A null expectation means the definition is dropped whole, even when just one of its parts is
    // unknown. The slash belongs to its own stroke, so "CTRL+/A:X" gives p17 and then r65. The
    // first colon ends the keys, so "LBUTTON:A:B" sends "A:B". Blanks around key names and an
    // empty part after a trailing plus are skipped, but no keys at all or no command is refused.
    // Names are matched in upper case: "ctrl+s" fails.
    const std::pair<const char*, const char*> cases[] = {
        {"CTRL+S:Save", "p17 p83:Save"},
        {"/ESC:MainMenu", "r27:MainMenu"},
        {"WHEEL:MessageHistory", "p4096:MessageHistory"},
        {"CTRL+/A:X", "p17 r65:X"},
        {"NUM9:Save", "p105:Save"},
        {"8+F1+F24:X", "p56 p112 p135:X"},
        {"TAB\t+  ENTER+:X", "p9 p13:X"},
        {"S : Save", "p83: Save"},
        {"LBUTTON:A:B", "p1:A:B"},
        {"SHIFT+9:Save", nullptr},
        {"ctrl+s:Save", nullptr},
        {"F25:X", nullptr},
        {"F0:X", nullptr},
        {"NUM:X", nullptr},
        {"S:", nullptr},
        {"S", nullptr},
        {":Save", nullptr},
        {" + :Save", nullptr},
    };
    for (const auto& [definition, expected] : cases) {
        SCOPED_TRACE(definition);
        EXPECT_EQ(parsed({definition}), expected ? Strings{expected} : Strings{});
    }
}

TEST(KeyBindings, KeyNamesGiveTheirVirtualKeyCodes)
{
    // Several names can share a code: CONTROL and ESCAPE here give the same 17 and 27 that CTRL
    // and ESC give in the definitions above. Digits and letters map to their own character codes,
    // and the F keys are accepted at least up to F24.
    const std::pair<const char*, unsigned> names[] = {
        {"LBUTTON", VK_LBUTTON},
        {"RBUTTON", VK_RBUTTON},
        {"MBUTTON", VK_MBUTTON},
        {"BS", VK_BACK},
        {"TAB", VK_TAB},
        {"ENTER", VK_RETURN},
        {"SHIFT", VK_SHIFT},
        {"CONTROL", VK_CONTROL},
        {"ALT", VK_MENU},
        {"PAUSE", VK_PAUSE},
        {"CAPS", VK_CAPITAL},
        {"KANA", 0x15},
        {"ESCAPE", VK_ESCAPE},
        {"CONVERT", 0x1C},
        {"NONCONVERT", 0x1D},
        {"SPC", VK_SPACE},
        {"PAGEUP", VK_PRIOR},
        {"NEXT", VK_NEXT},
        {"END", VK_END},
        {"HOME", VK_HOME},
        {"LEFT", VK_LEFT},
        {"UP", VK_UP},
        {"RIGHT", VK_RIGHT},
        {"DOWN", VK_DOWN},
        {"SNAPSHOT", VK_SNAPSHOT},
        {"INSERT", VK_INSERT},
        {"DELETE", VK_DELETE},
        {"0", '0'},
        {"Z", 'Z'},
        {"NUM0", VK_NUMPAD0},
        {"F10", VK_F10},
        {"F24", VK_F24},
    };
    // keyCode returns a signed number while the table holds unsigned ones, so the cast keeps the
    // comparison between equal types.
    for (const auto& [name, code] : names)
        EXPECT_EQ(KeyCmdSender::keyCode(name), static_cast<std::int32_t>(code)) << name;
}

TEST(KeyBindings, OptionsAreReadUpToTheFirstEmptyOne)
{
    tools::ScenarioBuilder s;
    // The options are numbered from key0 and read in that order, which is also the order of the
    // resulting bindings.
    s.option("KeyCmdSender.key0", std::string("A:First"));
    // No key is called "nothing", so this one is dropped, but reading goes on: key2 still arrives
    // and takes index 1 in the list.
    s.option("KeyCmdSender.key1", std::string("nothing:Dropped"));
    s.option("KeyCmdSender.key2", std::string("B:Second"));
    // An empty value ends the reading. key4 is well formed and would bind C, yet it is not
    // reached, which leaves two bindings out of five options.
    s.option("KeyCmdSender.key3", std::string(""));
    s.option("KeyCmdSender.key4", std::string("C:Unread"));
    s.code().end();
    tools::LoadedScenario scenario(s);
    qor::UserCmdManager commands;
    KeyCmdSender sender(&commands);
    sender.addBindings(scenario.reader());
    ASSERT_EQ(sender.getBindings().size(), 2u);
    EXPECT_EQ(describe(sender.getBindings()[0]), "p65:First");
    EXPECT_EQ(describe(sender.getBindings()[1]), "p66:Second");
}

// Notes its name in the log each time it runs; done at once.
class LoggedCmd : public qor::UserCmd {
public:
    // The log is held by reference, so it must outlive the runs of the command; the fixture passes
    // its own member.
    LoggedCmd(std::string name, Strings& log) : name_(std::move(name)), log_(log) {}
    const char* displayName() const override { return name_.c_str(); }
    const char* name() const override { return name_.c_str(); }

protected:
    void run() override
    {
        // Noting the name before finishing, and finishing inside run, leaves the command free to
        // be sent again by the next stroke in the same batch.
        log_.push_back(name_);
        finish(Done);
    }

private:
    std::string name_;
    Strings& log_;
};

class Plane : public zolib2::InputableComponent {};

zolib2::MainFrameSettings frameSettings()
{
    zolib2::MainFrameSettings s;
    s.className = "KeyBindingWindow";
    // The client area has the size of the plane's bounds, so the point 50,50 used for the mouse
    // lies inside the plane.
    s.clientWidth = 200;
    s.clientHeight = 100;
    return s;
}

// The sender on a stage plane that fills the window and has the focus.
class KeyBindingWindow : public testing::Test {
protected:
    // The sender keeps a pointer to commands_, which is declared before it and therefore exists
    // first and is destroyed later.
    KeyBindingWindow() : frame_(frameSettings()), sender_(&commands_) {}

    void SetUp() override
    {
        ASSERT_TRUE(frame_.create(nullptr));
        frame_.show(SW_SHOW);
        root_ = std::make_unique<zolib2::MouseScreenComponent>(frame_);
        root_->setVisible(true);
        root_->setKeyEnabled(true);
        plane_.setBounds(0, 0, 200, 100);
        plane_.setVisible(true);
        plane_.setKeyEnabled(true);
        root_->addChild(&plane_);
        // Focus is asked for once the plane is visible, key enabled and attached to the root. A
        // refusal stops the setup here, as the key tests would otherwise fail with empty lists and
        // no hint of the reason.
        ASSERT_TRUE(plane_.requestFocus());
        plane_.addMouseListener(&sender_);
        plane_.addKeyListener(&sender_);
        for (const char* name : {"Save", "MainMenu", "EscPressed", "MessageHistory", "SkipFeed", "First",
                                 "Second", "CtrlUp", "Right", "LeftUp", "RightWheel"})
            commands_.add(std::make_shared<LoggedCmd>(name, sent_));
        // Several definitions overlap on purpose: ESC has one command for the press and another
        // for the release, SPACE has two for the same press, and the wheel is bound both alone and
        // with the right button. "DELETE: Save" keeps its blank, so it looks up " Save" and finds
        // nothing.
        for (const char* definition :
             {"CTRL+S:Save", "/ESC:MainMenu", "ESC:EscPressed", "WHEEL:MessageHistory", "/WHEEL:SkipFeed",
              "SPACE:First", "SPACE:Second", "CTRL+/A:CtrlUp", "RBUTTON:Right", "/LBUTTON:LeftUp",
              "RBUTTON+WHEEL:RightWheel", "DELETE: Save"})
            sender_.addBinding(definition);
        // The pointer is placed over the plane and the resulting events are used up now, so that a
        // test starts with the mouse inside and no leftover input.
        synthetic::mouseMove(window(), 50, 50);
        sentBy([] {});
    }
    void TearDown() override
    {
        // The root goes while the plane and the frame it refers to still exist. The window
        // messages and the queue are emptied afterwards, because the queue is shared through
        // getInstance and leftovers would turn up in the next test.
        root_.reset();
        drainWindowMessages();
        zolib2::MessageQueue::getInstance()->dispatchAll();
    }

    WindowHandle window() { return frame_.getHandle(); }
    // The commands sent for the input made by `input`.
    Strings sentBy(const std::function<void()>& input)
    {
        // Clearing first makes the result cover this input alone. Window messages are pumped
        // before the queue is dispatched, so events posted by the first step are delivered before
        // the list is returned. The keys held at the end stay held for the next call.
        sent_.clear();
        input();
        pumpWindowMessages();
        zolib2::MessageQueue::getInstance()->dispatchAll();
        return sent_;
    }
    void tap(unsigned key)
    {
        // Press and release go out in one batch, so a tap can set off bindings on either edge: S
        // is bound on its press, A on its release.
        synthetic::key(window(), key, true);
        synthetic::key(window(), key, false);
    }

    zolib2::GameScreen frame_;
    std::unique_ptr<zolib2::MouseScreenComponent> root_;
    Plane plane_;
    qor::UserCmdManager commands_;
    KeyCmdSender sender_;
    Strings sent_;
};

TEST_F(KeyBindingWindow, KeysSendTheirCommandsOnlyWithTheHeldKeysAsBound)
{
    EXPECT_EQ(sentBy([&] { tap('S'); }), Strings{}) << "Ctrl is up";
    // Ctrl is pressed and not released in this step. The next checks depend on it still being
    // down.
    EXPECT_EQ(sentBy([&] {
                  synthetic::key(window(), VK_CONTROL, true);
                  tap('S');
              }),
              Strings{"Save"});
    EXPECT_TRUE(isKeyDown(VK_CONTROL));
    EXPECT_EQ(sentBy([&] { tap('A'); }), Strings{}) << "the release of A wants Ctrl up";
    // Letting go of Ctrl sends nothing, as no binding here has Ctrl as its last stroke. With it
    // up, the same tap of A that was ignored before now sends CtrlUp.
    EXPECT_EQ(sentBy([&] { synthetic::key(window(), VK_CONTROL, false); }), Strings{});
    EXPECT_FALSE(isKeyDown(VK_CONTROL));
    EXPECT_EQ(sentBy([&] { tap('A'); }), Strings{"CtrlUp"});

    // The two edges are sent apart to show that each has its own command; a tap would give both
    // names in one list.
    EXPECT_EQ(sentBy([&] { synthetic::key(window(), VK_ESCAPE, true); }), Strings{"EscPressed"});
    EXPECT_EQ(sentBy([&] { synthetic::key(window(), VK_ESCAPE, false); }), Strings{"MainMenu"});
    EXPECT_EQ(sentBy([&] { tap(VK_SPACE); }), (Strings{"First", "Second"})) << "in definition order";
    EXPECT_EQ(sentBy([&] { tap(VK_DELETE); }), Strings{}) << "\" Save\" names no command";
}

TEST_F(KeyBindingWindow, ButtonsAndTheWheelSendTheirCommands)
{
    // The sign of the turn picks the binding: a positive one counts as a press of WHEEL, a
    // negative one as its release. A turn of -2 still sends SkipFeed once, not once per notch.
    EXPECT_EQ(sentBy([&] { synthetic::mouseWheel(window(), 1); }), Strings{"MessageHistory"});
    EXPECT_EQ(sentBy([&] { synthetic::mouseWheel(window(), -2); }), Strings{"SkipFeed"});
    EXPECT_EQ(sentBy([&] { synthetic::mouseButton(window(), 1, true, 50, 50); }), Strings{});
    EXPECT_EQ(sentBy([&] { synthetic::mouseButton(window(), 1, false, 50, 50); }), Strings{"LeftUp"});
    EXPECT_EQ(sentBy([&] { synthetic::mouseButton(window(), 3, true, 50, 50); }), Strings{"Right"});
    EXPECT_TRUE(isKeyDown(VK_RBUTTON));
    // Both wheel bindings match while the right button is down: an extra held key does not block
    // the plain WHEEL binding. The order is that of the definitions, MessageHistory before
    // RightWheel.
    EXPECT_EQ(sentBy([&] { synthetic::mouseWheel(window(), 1); }), (Strings{"MessageHistory", "RightWheel"}));
    EXPECT_EQ(sentBy([&] { synthetic::mouseButton(window(), 3, false, 50, 50); }), Strings{});
    EXPECT_FALSE(isKeyDown(VK_RBUTTON));
}

} // namespace
} // namespace velto::test
