// User commands: the run protocol with its sender and observers, the
// manager's lookup, and the engine's own commands.
#include "tests/engine/decoder/Scripts.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestMessageBoxFactory.h"
#include "tests/support/WindowMessages.h"
#include "tools/context/ContextFixture.h"

#include "baselib/app/MainFrame.h"
#include "baselib/loop/MessageQueue.h"
#include "baselib/platform/CodePage.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/UserCmdDefaultSaveLoad.h"
#include "engine/script/UserCmdExit.h"
#include "engine/script/UserCmdManager.h"
#include "engine/script/UserCmdRestart.h"
#include "engine/script/UserCmdSkip.h"
#include "engine/script/UserCmdSpeed.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velto::test {
namespace {

using namespace scripts;
using Strings = std::vector<std::string>;

// Speed events and message box answers wait in the shared queue until this runs, so the tests call
// it where a change is meant to take effect.
void dispatch()
{
    zolib2::MessageQueue::getInstance()->dispatchAll();
}

// A command that finishes inside run, or later when the test says so.
class TestCmd : public qor::UserCmd {
public:
    explicit TestCmd(std::string name, bool finishesAtOnce = true)
        : name_(std::move(name)), finishesAtOnce_(finishesAtOnce)
    {
    }
    const char* displayName() const override { return name_.c_str(); }
    const char* name() const override { return name_.c_str(); }
    // Gives the test access to finish, so it can end a held command from outside at a chosen
    // moment, or try to end one that isn't running.
    void end(int result) { finish(result); }
    int runs = 0;

protected:
    void run() override
    {
        // Runs are counted before finishing, so an observer or sender told from inside finish
        // already sees the new count. The result 7 is unlike the values the tests pass to end.
        ++runs;
        if (finishesAtOnce_)
            finish(7);
    }

private:
    std::string name_;
    bool finishesAtOnce_;
};

class Sender : public qor::UserCmdSender {
public:
    void userCmdFinished(qor::UserCmd* command, int result) override
    {
        seen.push_back(std::string(command->name()) + " " + std::to_string(result));
    }
    Strings seen;
};

class Observer : public qor::UserCmdStateObserver {
public:
    void userCmdStateChanged(qor::UserCmd* command) override
    {
        // The state is written down before onChange is called, so an observer that removes itself
        // from within the callback has still logged that notice.
        seen.push_back(std::string(command->isEnabled() ? "enabled" : "disabled") +
                       (command->isRunning() ? " running" : ""));
        if (onChange)
            onChange();
    }
    Strings seen;
    std::function<void()> onChange;
};

TEST(UserCmd, ACommandRunsOnceAtATimeAndReportsItsEnd)
{
    TestCmd held("Held", false);
    Sender sender;
    Observer observer;
    held.addObserver(&observer);
    // A null observer is ignored; the notices that follow would otherwise have to call through it.
    held.addObserver(nullptr);
    ASSERT_TRUE(held.execute(&sender));
    EXPECT_TRUE(held.isRunning());
    // The second call is refused without entering run, so the run count stays at 1.
    EXPECT_FALSE(held.execute(&sender)) << "already running";
    EXPECT_EQ(held.runs, 1);
    // The first end stops the command and reports 3. The second finds it idle, so neither the
    // sender nor the observer hears of the 4.
    held.end(3);
    held.end(4);
    EXPECT_EQ(sender.seen, Strings{"Held 3"}) << "finish only counts while running";
    EXPECT_EQ(observer.seen, (Strings{"enabled running", "enabled"}));

    // Finished inside run: the observers hear of it once.
    TestCmd quick("Quick");
    Observer quickObserver;
    quick.addObserver(&quickObserver);
    ASSERT_TRUE(quick.execute(nullptr));
    EXPECT_EQ(quickObserver.seen, Strings{"enabled"});

    // The repeated call changes nothing and is silent, which leaves one "disabled" entry. A
    // disabled command then refuses to execute and its run count stays at 1.
    quick.setEnabled(false);
    quick.setEnabled(false);
    EXPECT_FALSE(quick.execute(nullptr));
    EXPECT_EQ(quick.runs, 1);
    EXPECT_EQ(quickObserver.seen, (Strings{"enabled", "disabled"}));
}

TEST(UserCmd, AForcedRunIgnoresTheEnabledFlagAndLeavesItAlone)
{
    TestCmd held("Held", false);
    Observer observer;
    // Disabled before the observer joins, so the log starts with the forced run. Being forced
    // lifts the enabled check, not the rule against running twice.
    held.setEnabled(false);
    held.addObserver(&observer);
    ASSERT_TRUE(held.executeForced(nullptr));
    EXPECT_FALSE(held.executeForced(nullptr)) << "already running";
    EXPECT_EQ(held.runs, 1);
    held.end(1);
    EXPECT_FALSE(held.isEnabled());
    EXPECT_EQ(observer.seen, (Strings{"disabled running", "disabled"}));
}

TEST(UserCmd, ObserversMayRemoveThemselvesWhileBeingTold)
{
    TestCmd cmd("Cmd");
    Observer first, second, third;
    // Removing itself must not make the loop pass over the observer behind it: second is still
    // expected to be told in the same round.
    first.onChange = [&] { cmd.removeObserver(&first); };
    // Takes out the one after it: that one is not told any more.
    second.onChange = [&] { cmd.removeObserver(&third); };
    cmd.addObserver(&first);
    cmd.addObserver(&second);
    cmd.addObserver(&third);
    cmd.setEnabled(false);
    EXPECT_EQ(first.seen.size(), 1u);
    EXPECT_EQ(second.seen.size(), 1u);
    EXPECT_TRUE(third.seen.empty());
    // Second is the one observer left. Its callback removes third again, which is no longer in the
    // list, and that does nothing.
    cmd.setEnabled(true);
    EXPECT_EQ(first.seen.size(), 1u);
    EXPECT_EQ(second.seen.size(), 2u);

    // Only the first of two equal entries goes.
    Observer twice;
    // An observer, unlike a listener of the pause state, may be entered twice. One removal leaves
    // one entry, so the next change is logged once.
    cmd.addObserver(&twice);
    cmd.addObserver(&twice);
    cmd.removeObserver(&twice);
    cmd.setEnabled(false);
    EXPECT_EQ(twice.seen.size(), 1u);
}

TEST(UserCmd, ASenderDestroyedWhileItsCommandRunsIsNotCalled)
{
    TestCmd cmd("Cmd", false);
    Observer observer;
    cmd.addObserver(&observer);
    {
        // The sender dies at the end of this block while the command still runs. The command's
        // pointer to it must become null by then, or end would call a destroyed object.
        Sender gone;
        ASSERT_TRUE(cmd.execute(&gone));
        EXPECT_EQ(cmd.getSender(), &gone);
    }
    EXPECT_EQ(cmd.getSender(), nullptr);
    // With no sender left the command still finishes and its observers are told.
    cmd.end(1);
    EXPECT_EQ(observer.seen.back(), "enabled");

    // A command that goes first unlinks itself from its sender.
    Sender sender;
    {
        // Destroyed in mid-run, the command reports no result: the sender's log holds just "Cmd 2"
        // from the run after it.
        TestCmd shortLived("Short", false);
        ASSERT_TRUE(shortLived.execute(&sender));
    }
    ASSERT_TRUE(cmd.execute(&sender));
    cmd.end(2);
    EXPECT_EQ(sender.seen, Strings{"Cmd 2"});
}

TEST(UserCmdManager, FindsByExactNameAndSendsOnlyWhatMayRun)
{
    qor::UserCmdManager manager;
    auto save = std::make_shared<TestCmd>("Save");
    auto load = std::make_shared<TestCmd>("Load");
    // Adding the same command again or null has no effect, so the list holds two entries after
    // four calls.
    manager.add(save);
    manager.add(save);
    manager.add(nullptr);
    manager.add(load);
    EXPECT_EQ(manager.getCommands().size(), 2u);
    EXPECT_EQ(manager.find("Load"), load);
    EXPECT_EQ(manager.find("load"), nullptr);
    EXPECT_EQ(manager.find("Loa"), nullptr);
    EXPECT_EQ(manager.find(nullptr), nullptr);

    Sender sender;
    // True means the command was started. TestCmd finishes inside run, so the sender already has
    // its 7 when send returns. A disabled command and an unknown name both give false, and the run
    // count stays at 1.
    EXPECT_TRUE(manager.send("Save", &sender));
    EXPECT_EQ(sender.seen, Strings{"Save 7"});
    save->setEnabled(false);
    EXPECT_FALSE(manager.send("Save", &sender));
    EXPECT_FALSE(manager.send("Nothing", &sender));
    EXPECT_EQ(save->runs, 1);
}

// The engine's commands are named for menus in code page 932.
TEST(UserCmdNames, NamesAndDisplayNames)
{
    ScenarioBuilder s;
    s.code().end();
    ScriptHarness h(s);
    qor::ExecSpeed speed;
    qor::UserCmdManager manager;
    TestMessageBoxFactory boxes;
    int method = 0;
    std::vector<std::unique_ptr<qor::UserCmd>> commands;
    commands.push_back(std::make_unique<qor::UserCmdFastSpeed>(&h.decoder(), &speed));
    commands.push_back(std::make_unique<qor::UserCmdNormalSpeed>(&speed));
    commands.push_back(std::make_unique<qor::UserCmdToggleSpeed>(&h.decoder(), &speed));
    commands.push_back(std::make_unique<qor::UserCmdSkipFeed>(&h.decoder()));
    commands.push_back(std::make_unique<qor::UserCmdSkipCommand>(&h.decoder()));
    commands.push_back(std::make_unique<qor::UserCmdDefaultSave>(&method, &manager));
    commands.push_back(std::make_unique<qor::UserCmdDefaultLoad>(&method, &manager));
    // The null window and manager are enough because these commands are asked for their names and
    // not executed.
    commands.push_back(std::make_unique<qor::UserCmdExit>(nullptr, &boxes));
    commands.push_back(std::make_unique<qor::UserCmdRestart>(nullptr, &boxes));
    const Strings expected = {
        "FastSpeed 早送りON",           "NormalSpeed 早送りOFF",
        "ToggleSpeed 早送り切り替え",   "SkipFeed 文字送りスキップ",
        "SkipCommand コマンドスキップ", "DefaultSave 方式選択型セーブ",
        "DefaultLoad 方式選択型ロード", "Exit ゲームの終了",
        "Restart 最初から始める",
    };
    Strings names;
    for (const auto& command : commands)
        names.push_back(std::string(command->name()) + " " +
                        zolib2::platform::cp932ToUtf8(command->displayName()));
    // The display names are converted to UTF-8 to match the literals. The list is compared in
    // order, so a command added above needs its entry at the same place in expected.
    EXPECT_EQ(names, expected);
}

struct SpeedCommands {
    // The speed is declared before the three commands that take its address, so it is constructed
    // before them and destroyed after them.
    explicit SpeedCommands(qor::Decoder* decoder)
        : fast(decoder, &speed), normal(&speed), toggle(decoder, &speed)
    {
    }
    // "fast normal toggle" as 1 (enabled) or 0.
    std::string enabled() const
    {
        // A bool turns into "0" or "1" here, so "101" means that fast and toggle may run and
        // normal may not.
        return std::to_string(fast.isEnabled()) + std::to_string(normal.isEnabled()) +
               std::to_string(toggle.isEnabled());
    }

    qor::ExecSpeed speed;
    qor::UserCmdFastSpeed fast;
    qor::UserCmdNormalSpeed normal;
    qor::UserCmdToggleSpeed toggle;
};

TEST(UserCmdSpeed, EnabledFollowsTheSpeedEvents)
{
    ScenarioBuilder s;
    s.code().end();
    ScriptHarness h(s);
    SpeedCommands c(&h.decoder());
    // Right after construction, with no event dispatched, the flags already fit the speed:
    // fast-forward is allowed and off, so there is nothing for normal to do.
    EXPECT_EQ(c.enabled(), "101");
    struct Step {
        bool fast;
        bool allowed;
        const char* enabled;
    };
    // Neighbouring steps must have different flags, starting from "101", because the loop checks
    // that the old flags still hold before the dispatch. A step equal to the one before it would
    // fail there.
    const Step steps[] = {
        {true, true, "011"},
        {false, true, "101"},
        {true, false, "000"}, // forbidding turns fast off as well
        {false, true, "101"},
    };
    for (const Step& step : steps) {
        // Allowed is set first, since setFast(true) is refused while fast-forward is forbidden. In
        // the third step that refusal keeps the result at "000".
        c.speed.setAllowed(step.allowed);
        c.speed.setFast(step.fast);
        EXPECT_NE(c.enabled(), step.enabled) << "changes arrive as posted messages";
        dispatch();
        EXPECT_EQ(c.enabled(), step.enabled) << step.fast << step.allowed;
    }
}

TEST(UserCmdSpeed, CommandsSwitchFastForwardAndCutTheRunningCommand)
{
    ScenarioBuilder s;
    print(s.code(), {num(1)});
    s.code().end();
    ScriptHarness h(s);
    // The print command is held open and doesn't end when skipped, so one running command can
    // receive several skips and the counter shows how many came.
    h.recorder().setHolding(true);
    h.recorder().setFinishOnSkip(false);
    h.run(3);
    ASSERT_TRUE(h.recorder().isRunning());
    SpeedCommands c(&h.decoder());
    Sender sender;

    // Switching to fast also skips the command in progress, so the effect is immediate instead of
    // starting with the next command.
    ASSERT_TRUE(c.fast.execute(&sender));
    EXPECT_TRUE(c.speed.isFast());
    EXPECT_EQ(h.recorder().skips, 1);
    // Normal was disabled while fast was off. It becomes enabled when the event arrives, so
    // without this dispatch its execute would be refused.
    dispatch();
    ASSERT_TRUE(c.normal.execute(&sender));
    EXPECT_FALSE(c.speed.isFast());
    // The toggle is enabled in both fast and normal state, so it needs no dispatch between these
    // calls. It skips when it turns fast on, which brings the count to 2.
    ASSERT_TRUE(c.toggle.execute(&sender));
    EXPECT_TRUE(c.speed.isFast());
    EXPECT_EQ(h.recorder().skips, 2);
    ASSERT_TRUE(c.toggle.execute(&sender));
    EXPECT_FALSE(c.speed.isFast());
    EXPECT_EQ(h.recorder().skips, 2) << "turning it off skips nothing";

    // Not allowed: the toggle (still enabled until the event arrives) only
    // finishes.
    c.speed.setAllowed(false);
    ASSERT_TRUE(c.toggle.execute(&sender));
    EXPECT_FALSE(c.speed.isFast());
    EXPECT_EQ(h.recorder().skips, 2);
    // The last toggle changed nothing and still reports 1, so the result says the command ended,
    // not that the speed changed.
    EXPECT_EQ(sender.seen,
              (Strings{"FastSpeed 1", "NormalSpeed 1", "ToggleSpeed 1", "ToggleSpeed 1", "ToggleSpeed 1"}));
    // Ends the print command that has been held since the start, before the harness goes away.
    h.recorder().finish();
}

TEST(UserCmdSkip, SkipsGoToTheDecoder)
{
    ScenarioBuilder s;
    s.code().text("a");
    print(s.code(), {num(1)});
    s.code().text("b");
    s.code().end();
    ScriptHarness h(s);
    qor::UserCmdSkipFeed skipFeed(&h.decoder());
    qor::UserCmdSkipCommand skipCommand(&h.decoder());
    // Holding keeps the text from ending by itself, so the run stops at a point where there is
    // something to skip.
    h.recorder().setHolding(true);
    h.run(3);
    ASSERT_TRUE(h.decoder().isTextRunning());
    Sender sender;
    // The text is skipped and the print command after it starts at once.
    ASSERT_TRUE(skipFeed.execute(&sender));
    EXPECT_EQ(h.recorder().calls().size(), 2u);
    EXPECT_FALSE(h.decoder().isTextRunning());
    // The print command is the one running now. Both skips are counted by the same recorder, which
    // is why the total is 2.
    ASSERT_TRUE(skipCommand.execute(&sender));
    EXPECT_EQ(h.recorder().skips, 2);
    EXPECT_EQ(sender.seen, (Strings{"SkipFeed 1", "SkipCommand 1"}));
    // With holding off, the remaining text and the end of the script can run through, and run
    // reports that the script is finished.
    h.recorder().setHolding(false);
    EXPECT_TRUE(h.run());
}

TEST(UserCmdDefaultSaveLoad, TheMethodPicksTheCommandToSend)
{
    qor::UserCmdManager manager;
    for (const char* name : {"Save", "QuickSave", "Load", "QuickLoad"})
        manager.add(std::make_shared<TestCmd>(name, false));
    int method = 0;
    // The method is passed by pointer and read at each execute, so changing the variable in the
    // loop is enough; the commands needn't be made again.
    auto save = std::make_shared<qor::UserCmdDefaultSave>(&method, &manager);
    auto load = std::make_shared<qor::UserCmdDefaultLoad>(&method, &manager);
    struct Case {
        int method;
        const char* save;
        const char* load;
    };
    // Method 0 picks the plain pair and 1 the quick pair. Method 2 has no command, yet the default
    // commands still run and report 1.
    for (const Case& c : {Case{0, "Save", "Load"}, Case{1, "QuickSave", "QuickLoad"}, Case{2, "", ""}}) {
        method = c.method;
        Sender sender;
        ASSERT_TRUE(save->execute(&sender));
        ASSERT_TRUE(load->execute(&sender));
        EXPECT_EQ(sender.seen, (Strings{"DefaultSave 1", "DefaultLoad 1"})) << "done at once";
        std::string running;
        for (const auto& command : manager.getCommands()) {
            if (!command->isRunning())
                continue;
            running += running.empty() ? "" : " ";
            running += command->name();
            // The cast holds because the manager contains TestCmd objects alone; the two default
            // commands were not added to it. Ending the command keeps it out of the next round's
            // list.
            static_cast<TestCmd&>(*command).end(1);
        }
        EXPECT_EQ(running, c.method > 1 ? "" : std::string(c.save) + " " + c.load) << c.method;
    }
}

class UserCmdExitTest : public testing::Test {
protected:
    UserCmdExitTest()
    {
        zolib2::MainFrameSettings settings;
        settings.className = "UserCmdExitTest";
        settings.clientWidth = 64;
        settings.clientHeight = 48;
        // The object is made without its window. Tests that need a real one call create
        // themselves.
        frame = std::make_unique<zolib2::MainFrame>(settings);
    }
    void TearDown() override
    {
        // Destroying the main window asks the loop to quit. Draining the messages afterwards keeps
        // that request from reaching the next test.
        frame.reset();
        drainWindowMessages();
    }

    std::unique_ptr<zolib2::MainFrame> frame;
    TestMessageBoxFactory boxes;
    Sender sender;
};

TEST_F(UserCmdExitTest, AsksAndOnlyYesDestroysTheMainWindow)
{
    ASSERT_TRUE(frame->create(nullptr));
    qor::UserCmdExit exit(frame.get(), &boxes);
    // Yes comes last, because it destroys the window the other answers are checked against. An
    // undecided box counts as No, with result 0.
    for (int answer : {qor::MessageBoxBase::No, qor::MessageBoxBase::Undecided, qor::MessageBoxBase::Yes}) {
        ASSERT_TRUE(exit.execute(&sender));
        ASSERT_EQ(boxes.liveCount(), 1);
        const auto& box = *boxes.boxes().back();
        EXPECT_TRUE(box.shown);
        EXPECT_EQ(box.style, qor::MessageBoxBase::YesNoButtons);
        EXPECT_EQ(zolib2::platform::cp932ToUtf8(box.text), "プログラムを終了します。\nよろしいですか？");
        ASSERT_TRUE(boxes.answer(answer));
        EXPECT_TRUE(exit.isRunning()) << "the answer arrives as a posted message";
        dispatch();
        EXPECT_FALSE(exit.isRunning());
        EXPECT_EQ(boxes.liveCount(), 0) << "the box is deleted once answered";
        // The handle becomes null when the window is gone, so both sides are true for Yes and both
        // are false for the other answers.
        EXPECT_EQ(frame->getHandle() == nullptr, answer == qor::MessageBoxBase::Yes) << answer;
    }
    EXPECT_EQ(sender.seen, (Strings{"Exit 0", "Exit 0", "Exit 1"}));
    EXPECT_TRUE(pumpWindowMessages()) << "the main window's end asks the loop to quit";
}

TEST_F(UserCmdExitTest, WithoutABoxItEndsNotConfirmed)
{
    ASSERT_TRUE(frame->create(nullptr));
    qor::UserCmdExit exit(frame.get(), &boxes);
    // The factory now gives no box. The run still counts as started, so execute returns true, but
    // it ends inside the call with result 0 and leaves the window open.
    boxes.setRefusing(true);
    ASSERT_TRUE(exit.execute(&sender));
    EXPECT_FALSE(exit.isRunning());
    EXPECT_EQ(sender.seen, Strings{"Exit 0"});
    EXPECT_NE(frame->getHandle(), nullptr);
}

TEST_F(UserCmdExitTest, TheSenderMayRunItAgainWhenTold)
{
    // The second run's box must survive the end of the first.
    struct Again : qor::UserCmdSender {
        void userCmdFinished(qor::UserCmd* command, int) override
        {
            // Runs the command again from within its own finish notice, the first time only;
            // without the count each answer would open another box. It works only if the command
            // has stopped running before it tells its sender.
            if (++count == 1)
                command->execute(this);
        }
        int count = 0;
    } again;
    // The window is not created here, which does no harm as both answers are No.
    qor::UserCmdExit exit(frame.get(), &boxes);
    ASSERT_TRUE(exit.execute(&again));
    boxes.answer(qor::MessageBoxBase::No);
    // One dispatch ends the first run, tells the sender and opens the second box. The single live
    // box is therefore the new one; cleaning up after the first must neither delete it nor clear
    // the command's pointer to it.
    dispatch();
    EXPECT_TRUE(exit.isRunning());
    EXPECT_EQ(boxes.liveCount(), 1);
    ASSERT_NE(exit.getMessageBox(), nullptr);
    boxes.answer(qor::MessageBoxBase::No);
    dispatch();
    EXPECT_EQ(again.count, 2);
    EXPECT_EQ(boxes.liveCount(), 0);
}

TEST(UserCmdRestartTest, OnlyYesStartsTheGameOver)
{
    TempDir dir;
    tools::ContextFixture game(dir.path(), 0);
    TestMessageBoxFactory boxes;
    qor::UserCmdRestart restart(&game.manager(), &boxes);
    Sender sender;
    // Gives the game a state that a restart would wipe: the variable becomes 5 and the chapter
    // text "chapter 5".
    game.play(5);
    // No is tried first to show that the state survives, since Yes clears it: the variable goes to
    // 0 and the chapter text becomes empty.
    for (int answer : {qor::MessageBoxBase::No, qor::MessageBoxBase::Yes}) {
        ASSERT_TRUE(restart.execute(&sender));
        const auto& box = *boxes.boxes().back();
        EXPECT_TRUE(box.shown);
        EXPECT_EQ(box.style, qor::MessageBoxBase::YesNoButtons);
        EXPECT_EQ(zolib2::platform::cp932ToUtf8(box.text),
                  "ゲームを最初からやり直します。\nよろしいですか？");
        ASSERT_TRUE(boxes.answer(answer));
        dispatch();
        EXPECT_FALSE(restart.isRunning());
        EXPECT_EQ(boxes.liveCount(), 0);
        bool yes = answer == qor::MessageBoxBase::Yes;
        EXPECT_EQ(game.variables().getInt(game.intA), yes ? 0 : 5) << answer;
        EXPECT_EQ(game.chapter().getText(), yes ? "" : "chapter 5");
    }
    // The code reader stands at the very start of the script again.
    EXPECT_EQ(game.decoder().getCodeReader().getPosition(), 0u);
    // The new game is the page a save now writes.
    EXPECT_TRUE(game.manager().saveGame(dir.file("save00.sdt")));

    // A new state is set up to show that a refused box restarts nothing: the variable keeps its 6
    // and the sender gets 0, the same result as for No.
    game.play(6);
    boxes.setRefusing(true);
    ASSERT_TRUE(restart.execute(&sender));
    EXPECT_EQ(game.variables().getInt(game.intA), 6);
    EXPECT_EQ(sender.seen, (Strings{"Restart 0", "Restart 1", "Restart 0"}));
}

} // namespace
} // namespace velto::test
