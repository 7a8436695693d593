// The script's context commands: saves and loads to slots and named files
// in the save folder, the player's screens run even while disabled, the
// enable groups with their records, the chapter, the system file and the
// branch on a save file.
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"
#include "engine/script/ContextCmdExecutor.h"
#include "engine/script/ContextSummarizerChapter.h"
#include "engine/script/ContextSummary.h"
#include "engine/script/UserCmd.h"
#include "engine/script/UserCmdEnabled.h"
#include "engine/script/UserCmdManager.h"
#include "tests/engine/context/ScriptGame.h"
#include "tests/engine/decoder/Scripts.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace velto::test {
namespace {

using namespace scripts;
using Strings = std::vector<std::string>;

// The values are the opcodes that ContextCmdExecutor answers to. Parameters go by index: a save or
// load takes its slot in 0 and its file name in 1, and a save takes its jump target in 3. The
// branch instead has its two targets in 0 and 1, the slot in 2 and the name in 3.
enum ContextCommand : std::uint16_t {
    SaveGame = 64,
    EnableSaving = 65,
    LoadGame = 66,
    EnableLoading = 67,
    Chapter = 68,
    SaveSystem = 69,
    BranchOnFile = 70,
};

// A player's command that runs until the test ends it, as a screen does.
class ScreenCmd : public qor::UserCmd, public qor::UserCmdStateObserver {
public:
    // The command observes itself, so each later change of its flag or its run lands in changes.
    // Registering in the body comes after all members are built, so a notification finds the list
    // ready.
    explicit ScreenCmd(std::string name) : name_(std::move(name)) { addObserver(this); }
    const char* displayName() const override { return name_.c_str(); }
    const char* name() const override { return name_.c_str(); }
    // Finishing notifies the observers as well, so the state after the end becomes the last entry
    // of changes.
    void end() { finish(Done); }
    void userCmdStateChanged(qor::UserCmd*) override
    {
        // An entry joins both states: a screen run while its group is off gives "disabled
        // running", and the same screen after its end gives "disabled".
        changes.push_back(std::string(isEnabled() ? "enabled" : "disabled") +
                          (isRunning() ? " running" : ""));
    }
    int runs = 0;
    Strings changes;

protected:
    // It only counts and never finishes, so the command stays running until the test calls end().
    // A second request to open it then meets a running screen.
    void run() override { ++runs; }

private:
    std::string name_;
};

// The order here is the order of the digits that enabled() returns, so "100" would mean that only
// DefaultSave is enabled.
const char* const SaveCommands[] = {"DefaultSave", "Save", "QuickSave"};
const char* const LoadCommands[] = {"DefaultLoad", "Load", "QuickLoad"};

// The context commands wired as the environment does, the groups and the
// chapter registered after the core holders.
struct ContextGame : ScriptGame {
    // The executor is handed the addresses of members of this same object. They are declared
    // before it, so they are already built when its constructor runs.
    ContextGame(const ScenarioBuilder& s, const std::string& folder)
        : ScriptGame(s, folder), executor(&commands, &manager, &chapter, &saveGroup, &loadGroup)
    {
        // The commands must be in the manager before the groups are filled, because the groups get
        // their members by looking the names up there.
        for (const char* const* group : {SaveCommands, LoadCommands})
            for (int i = 0; i < 3; ++i)
                commands.add(std::make_shared<ScreenCmd>(group[i]));
        for (const char* name : SaveCommands)
            saveGroup.add(commands.find(name));
        for (const char* name : LoadCommands)
            loadGroup.add(commands.find(name));
        // Holders write and read their records in the order they were added, so a change of order
        // here changes the layout of the game file. The groups are holders so that a load can
        // bring back their flags.
        qor::ContextCollector& game = manager.getGameContext();
        game.add(&chapter);
        game.add(&saveGroup);
        game.add(&loadGroup);
        // The chapter takes part twice: as a holder its text comes back with a load, and as a
        // summarizer it is shown for a save that is not loaded.
        manager.addSummarizer(&chapter);
        manager.getSystemContext().add(&harness.variables().getSystemSerializer());
        // A bare name is enough, since the file is created inside the save folder given to the
        // constructor.
        manager.setSystemContextFile("system.sdt");
        harness.decoder().registerExecutor(&executor);
    }

    // The cast is unchecked. It holds because the constructor puts nothing but ScreenCmd objects
    // into the manager, and the name must be one of those six.
    ScreenCmd& command(const char* name) { return static_cast<ScreenCmd&>(*commands.find(name)); }
    // "1" per enabled command of the group, "0" per disabled one.
    std::string enabled(const char* const (&group)[3])
    {
        std::string flags;
        for (const char* name : group)
            flags += command(name).isEnabled() ? '1' : '0';
        return flags;
    }
    Strings printed() { return harness.recorder().printed(); }
    // An ASSERT needs a function returning void and leaves only this helper, not the test that
    // called it. The caller therefore checks for itself that the script came to its stop.
    void runFrom(const std::string& label)
    {
        ASSERT_TRUE(harness.decoder().start(harness.labelOffset(label)));
        harness.pump(1000);
    }

    // Keep the executor last: it works on the manager, the chapter and the groups above it, and
    // members are destroyed in reverse order, so it goes before them.
    qor::UserCmdManager commands;
    qor::ContextSummarizerChapter chapter;
    qor::UserCmdEnabled saveGroup;
    qor::UserCmdEnabled loadGroup;
    qor::ContextCmdExecutor executor;
};

// The expression stands in parameter 1 and no target is given, so the command serves as a plain
// statement: it adds to the variable and the script goes on.
void add(CodeBuilder& c, int variable, int value)
{
    c.command(EvaluateIf, {{1, update(variable, Op::AddAssign, value)}});
}

// The trace: a is 1 when the page begins and 11 at the save, but the file holds the page start.
// The load brings back 1, the page adds 10 again, and 11 is printed a second time.
TEST(ContextCommands, TheScriptSavesToASlotAndALoadResumesAtThePageStart)
{
    ScenarioBuilder s;
    int a = s.intVariable("a");
    CodeBuilder& c = s.code();
    c.label("start");
    c.command(Chapter, {{0, str("one")}});
    add(c, a, 1);
    // The page start takes the snapshot that a later save writes. What follows it, the added 10
    // and chapter "two", is not in the file and has to be run again after a load.
    c.command(PageStart::Code);
    add(c, a, 10);
    c.command(Chapter, {{0, str("two")}});
    c.command(SaveGame, {{0, num(3)}, {3, label("saved")}});
    print(c, {num(999)});
    c.label("saved");
    print(c, {var(a)});
    c.end();
    c.label("loader");
    // The loader spoils both values first. If the load moved the script but did not restore a, the
    // page would print 110 instead of 11.
    c.command(EvaluateIf, {{1, set(a, 100)}});
    c.command(Chapter, {{0, str("other")}});
    c.command(LoadGame, {{0, num(3)}});
    print(c, {num(555)});
    c.end();

    TempDir dir;
    {
        // The first game lives only in this block, so the second one can get its values from
        // nowhere but the file.
        ContextGame first(s, dir.path());
        ASSERT_TRUE(first.harness.run());
        EXPECT_EQ(first.printed(), Strings{"11"}) << "a save that succeeds jumps to its target";
        EXPECT_EQ(first.chapter.getText(), "two");
    }
    ASSERT_TRUE(std::filesystem::exists(dir.file("save03.sdt")));

    ContextGame second(s, dir.path());
    second.runFrom("loader");
    ASSERT_TRUE(second.harness.stopped());
    // The page began with a = 1 and chapter "one"; from there the script ran
    // again, saved again and jumped, and the command after the load never ran.
    EXPECT_EQ(second.printed(), Strings{"11"});
    EXPECT_EQ(second.harness.variables().getInt(a), 11);
    EXPECT_EQ(second.chapter.getText(), "two");
}

// Each script runs one command, then prints 1; "target" prints 2, "other" 3.
struct FileCase {
    const char* name;
    std::vector<Param> params;
    const char* expected;
    // Left empty, it says that the command must not have written any file.
    std::vector<std::string> filesAfter = {};
};

// The printed number tells which way the script went: 1 means it ran on past the command, 2 or 3
// that it jumped. The end after each print keeps one path from running into the next.
ScenarioBuilder oneCommand(std::uint16_t code, const std::vector<Param>& params)
{
    ScenarioBuilder s;
    CodeBuilder& c = s.code();
    c.command(code, params);
    print(c, {num(1)});
    c.end();
    c.label("target");
    print(c, {num(2)});
    c.end();
    c.label("other");
    print(c, {num(3)});
    c.end();
    return s;
}

TEST(ContextCommands, FileNamesArePlainNamesInTheSaveFolder)
{
    // A row pairs the parameters with the number printed and the files left. The refused names do
    // have a target, so "1" shows that the jump was withheld; the row without a target prints "1"
    // although its file was written.
    const FileCase cases[] = {
        {"a name wins over a slot",
         {{0, num(5)}, {1, str("note.sdt")}, {3, label("target")}},
         "2",
         {"note.sdt"}},
        {"a slot", {{0, num(12)}, {3, label("target")}}, "2", {"save12.sdt"}},
        {"no target", {{0, num(12)}}, "1", {"save12.sdt"}},
        {"a parent folder", {{1, str("..\\escape.sdt")}, {3, label("target")}}, "1"},
        {"a sub-folder", {{1, str("sub/escape.sdt")}, {3, label("target")}}, "1"},
        {"an empty name", {{1, str("")}, {3, label("target")}}, "1"},
    };
    for (const FileCase& fc : cases) {
        SCOPED_TRACE(fc.name);
        TempDir dir;
        // The save folder lies one level below the temporary one, so a file that got out through a
        // parent path would still be inside the tree searched below.
        std::string saves = dir.file("saves");
        std::filesystem::create_directory(saves);
        ContextGame game(oneCommand(SaveGame, fc.params), saves);
        // A save writes the last snapshot, and these scripts have no page start. The reset
        // provides one; without it every row would fail to save.
        game.manager.resetGame();
        EXPECT_TRUE(game.harness.run());
        EXPECT_EQ(game.printed(), Strings{fc.expected});
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
            files.push_back(std::filesystem::relative(entry.path(), saves).string());
        // The search starts above the save folder and its results are relative to it, so the
        // folder itself appears as ".". A file beside it would appear with a leading ".." and
        // break the comparison.
        std::vector<std::string> expected{"."};
        for (const std::string& name : fc.filesAfter)
            expected.push_back(name);
        // Directory iteration has no fixed order. Sorting puts "." ahead of the file names, which
        // is how the expected list is built.
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, expected);
    }

    // A save folder that is gone: the save fails and there is no jump.
    TempDir dir;
    std::string saves = dir.file("gone");
    std::filesystem::create_directory(saves);
    ContextGame game(oneCommand(SaveGame, {{0, num(3)}, {3, label("target")}}), saves);
    game.manager.resetGame();
    // The folder is removed only after the game was built on it, so it is the write that fails.
    // This plain remove needs an empty folder, which it still is at this point.
    std::filesystem::remove(saves);
    EXPECT_TRUE(game.harness.run());
    EXPECT_EQ(game.printed(), Strings{"1"});
}

TEST(ContextCommands, ALoadThatCannotReadItsFileChangesNothing)
{
    TempDir dir;
    // The rows are a slot that was never saved, a parent path and an absolute path. Each time the
    // script runs on to print 1, as if the load were not there.
    for (const std::vector<Param>& params :
         {std::vector<Param>{{0, num(9)}}, std::vector<Param>{{1, str("..\\save00.sdt")}},
          std::vector<Param>{{1, str("C:\\save00.sdt")}}}) {
        ContextGame game(oneCommand(LoadGame, params), dir.path());
        game.manager.resetGame();
        EXPECT_TRUE(game.harness.run());
        EXPECT_EQ(game.printed(), Strings{"1"});
    }
}

TEST(ContextCommands, TheBranchTakesTheFirstTargetOnlyForAReadableSaveOfThisTitle)
{
    TempDir dir;
    {
        ContextGame writer(oneCommand(LoadGame, {}), dir.path());
        // The writer's script is never run; the reset alone gives it the snapshot that the save
        // needs. Its scenario comes from the same builder as the later games, so the title
        // matches.
        writer.manager.resetGame();
        ASSERT_TRUE(writer.manager.saveGame(dir.file("save07.sdt")));
    }
    std::string header = qor::ContextManager::GameHeaderPrefix + std::string("Another");
    std::vector<std::uint8_t> foreign(header.begin(), header.end());
    // The first zero ends the header string and the other four are a summary count of zero. The
    // file is well formed that far, so it is the title that sets it apart.
    foreign.insert(foreign.end(), {0, 0, 0, 0, 0});
    dir.write("foreign.sdt", foreign);

    const Param yes{0, label("target")};
    const Param no{1, label("other")};
    // When the outcome has no target of its own the script runs on and prints 1. Slot and name
    // override each other by position: slot 7 followed by the foreign name takes the second
    // target, the reverse order the first.
    const FileCase cases[] = {
        {"a missing slot, first target only", {{2, num(8)}, yes}, "1"},
        {"a missing slot", {{2, num(8)}, yes, no}, "3"},
        {"a saved slot", {{2, num(7)}, yes, no}, "2"},
        {"a saved slot, second target only", {{2, num(7)}, no}, "1"},
        {"another title", {{3, str("foreign.sdt")}, yes, no}, "3"},
        {"the slot given last wins", {{3, str("foreign.sdt")}, {2, num(7)}, yes, no}, "2"},
        {"the name given last wins", {{2, num(7)}, {3, str("foreign.sdt")}, yes, no}, "3"},
        {"a name outside the folder", {{3, str("..\\save07.sdt")}, yes, no}, "3"},
        {"neither slot nor name", {yes, no}, "1"},
    };
    for (const FileCase& fc : cases) {
        SCOPED_TRACE(fc.name);
        ContextGame game(oneCommand(BranchOnFile, fc.params), dir.path());
        EXPECT_TRUE(game.harness.run());
        EXPECT_EQ(game.printed(), Strings{fc.expected});
    }
}

TEST(ContextCommands, TheSystemFileIsSavedAndTheJumpOnlyFollowsSuccess)
{
    TempDir dir;
    std::string folder = dir.file("saves");
    for (bool folderGone : {false, true}) {
        SCOPED_TRACE(folderGone);
        // The folder is made anew in both passes because the game is built on it. In the second
        // pass it is then deleted, so the save meets a missing folder and must not create it
        // again.
        std::filesystem::create_directories(folder);
        ContextGame game(oneCommand(SaveSystem, {{0, label("target")}}), folder);
        if (folderGone)
            std::filesystem::remove_all(folder);
        EXPECT_TRUE(game.harness.run());
        EXPECT_EQ(game.printed(), Strings{folderGone ? "1" : "2"});
        EXPECT_EQ(std::filesystem::exists(folder + "/system.sdt"), !folderGone);
    }
}

TEST(ContextCommands, EnableGroupsSwitchTheirCommandsAndALoadRestoresThem)
{
    ScenarioBuilder s;
    CodeBuilder& c = s.code();
    c.command(PageStart::Code);
    // Slot 1 stores the first page start, with both groups on. The disabling comes after it, so
    // only the second page start and slot 2 record the groups as off.
    c.command(SaveGame, {{0, num(1)}});
    c.command(EnableSaving, {{0, num(0)}});
    c.command(EnableLoading, {{0, num(1)}, {0, num(0)}});
    c.command(PageStart::Code);
    c.command(SaveGame, {{0, num(2)}});
    c.end();

    TempDir dir;
    ContextGame game(s, dir.path());
    ASSERT_TRUE(game.harness.run());
    EXPECT_EQ(game.enabled(SaveCommands), "000");
    EXPECT_EQ(game.enabled(LoadCommands), "000") << "the last occurrence holds";
    // A request sent by name, as the player would make it, is refused while the command is
    // disabled. The script's own save to slot 2 was not held back by the same flag.
    EXPECT_FALSE(game.commands.send("QuickSave", nullptr));
    EXPECT_FALSE(game.commands.send("DefaultLoad", nullptr));

    std::string path;
    ASSERT_TRUE(game.manager.makeSlotPath(path, 1));
    ASSERT_TRUE(game.manager.loadGame(path));
    EXPECT_EQ(game.enabled(SaveCommands), "111");
    EXPECT_EQ(game.enabled(LoadCommands), "111");
    ASSERT_TRUE(game.manager.makeSlotPath(path, 2));
    ASSERT_TRUE(game.manager.loadGame(path));
    EXPECT_EQ(game.enabled(SaveCommands), "000");
    game.manager.resetGame();
    EXPECT_EQ(game.enabled(SaveCommands), "111") << "a new game allows saving";
    EXPECT_EQ(game.enabled(LoadCommands), "111");
}

TEST(ContextCommands, WithoutSlotOrNameThePlayersScreenOpensEvenWhileDisabled)
{
    ScenarioBuilder s;
    CodeBuilder& c = s.code();
    c.command(EnableSaving, {{0, num(0)}});
    // The target is given, but opening a screen is not yet a save, so there is no jump. A jump
    // would end the script with nothing printed.
    c.command(SaveGame, {{3, label("target")}});
    // A negative slot counts as no slot, so this opens the load screen just as a command without
    // parameters would.
    c.command(LoadGame, {{0, num(-1)}});
    c.command(SaveGame);
    print(c, {num(1)});
    c.end();
    c.label("target");
    c.end();

    TempDir dir;
    ContextGame game(s, dir.path());
    ASSERT_TRUE(game.harness.run());
    EXPECT_EQ(game.printed(), Strings{"1"}) << "the screens run on their own";
    ScreenCmd& save = game.command("Save");
    ScreenCmd& load = game.command("Load");
    EXPECT_EQ(save.runs, 1) << "a screen that is still open is not opened again";
    EXPECT_EQ(load.runs, 1);
    EXPECT_TRUE(save.isRunning());
    EXPECT_FALSE(save.isEnabled());
    // The flag was never touched: one change for the disabling, one for the run.
    EXPECT_EQ(save.changes, (Strings{"disabled", "disabled running"}));
    EXPECT_EQ(load.changes, (Strings{"enabled running"}));
    // Ending the run leaves the flag alone: the screen goes from "disabled running" back to
    // "disabled", not to enabled.
    save.end();
    EXPECT_EQ(save.changes.back(), "disabled");
    EXPECT_EQ(game.command("QuickSave").runs, 0);
}

TEST(UserCmdEnabled, RecordsRoundTripAndBrokenOnesFail)
{
    qor::UserCmdEnabled group;
    auto member = std::make_shared<ScreenCmd>("Save");
    group.setAll(false);
    group.add(member);
    EXPECT_FALSE(member->isEnabled()) << "a member joins with the group's flag";
    // An empty pointer and, below, one whose command has already been destroyed both join the
    // group. The next setAll must pass over them and still reach the living member.
    group.add(std::weak_ptr<qor::UserCmd>());
    {
        auto gone = std::make_shared<ScreenCmd>("Gone");
        group.add(gone);
    }
    group.setAll(true);
    EXPECT_TRUE(member->isEnabled());

    zolib2::ByteArrayOutputStream out;
    group.setAll(false);
    group.save(out);
    const std::vector<std::uint8_t> disabled(out.data(), out.data() + out.size());
    // A record is the four tag bytes followed by one flag byte, 0 for disabled and 1 for enabled.
    EXPECT_EQ(disabled, (std::vector<std::uint8_t>{'U', 'C', 'E', ' ', 0}));
    group.reset();
    EXPECT_TRUE(member->isEnabled());
    zolib2::MemoryInputStream in(disabled.data(), disabled.size());
    ASSERT_TRUE(group.load(in));
    EXPECT_FALSE(member->isEnabled());

    // In turn: a flag that is neither 0 nor 1, a wrong last tag byte, and a record that ends
    // before its flag.
    const std::vector<std::uint8_t> broken[] = {
        {'U', 'C', 'E', ' ', 2},
        {'U', 'C', 'E', '!', 1},
        {'U', 'C', 'E', ' '},
    };
    for (const auto& bytes : broken) {
        zolib2::MemoryInputStream bad(bytes.data(), bytes.size());
        EXPECT_FALSE(group.load(bad));
        // The member was off before the loop, and two of the records carry a nonzero flag. A load
        // that applied the flag before checking the record would switch it on here.
        EXPECT_FALSE(member->isEnabled());
    }
}

} // namespace
} // namespace velto::test
