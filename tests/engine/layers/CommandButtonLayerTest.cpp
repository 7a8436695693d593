// Command-button layers: made by command 236 in a real window, clicked and
// hovered through synthetic input, running their user commands and showing
// their tool tips on the fake clock; and their "UCLy" record.
#include "tests/engine/layers/WindowStage.h"

#include "baselib/platform/FourCC.h"
#include "engine/script/ResourceLoader.h"
#include "engine/script/UserCmd.h"
#include "engine/stage/ToolTip.h"
#include "tests/engine/stage/SavedRecords.h"

#include <gtest/gtest.h>

#include <functional>

namespace layertest {
namespace {

using Strings = std::vector<std::string>;
using Params = std::vector<Param>;
using State = qor::UserCmdLayer;

// Runs scripts that make and remove buttons, then moves and presses a synthetic pointer and checks
// which state picture each button shows and which commands ran. ButtonStage registers six
// recording commands before it lets the script run to its closing wait, so the buttons it makes
// can find them by name. The recording commands share one log, which makes both the order and the
// number of runs visible. The record tests need no window: ButtonRecord holds just a scenario, a
// command manager and the button type, and a button is saved to bytes and restored from them.
enum ButtonCommand : std::uint16_t { MakeButton = 236, RemoveButtons = 237, Wait = 56 };

// Notes its name when it runs; done at once unless told to hold.
class RecordedCmd : public qor::UserCmd {
public:
    // The log is held by reference so that several commands can write to one list in the order
    // they run; it must outlive their last run.
    RecordedCmd(std::string name, Strings& log) : name_(std::move(name)), log_(log) {}
    const char* displayName() const override { return name_.c_str(); }
    const char* name() const override { return name_.c_str(); }
    void end() { finish(Done); }

    // Called from inside run(), so whatever it does, such as disabling this command or removing a
    // layer, happens while the click that started the command is still being handled.
    std::function<void()> action;
    bool holds = false;

protected:
    void run() override
    {
        // Logged before the action, so the name is on record whatever the action changes.
        log_.push_back(name_);
        // Calling an empty std::function throws, and most commands here have no action.
        if (action)
            action();
        // Finishing comes after the action, so enabled states changed there are already in place
        // when the command reports that it is done.
        if (!holds)
            finish(Done);
    }

private:
    std::string name_;
    Strings& log_;
};

// Four pictures of one size, each its own image, for the four states.
enum Picture { Normal = 4, Down, Hovered, DownHovered };

ScenarioBuilder buttonScenario()
{
    ScenarioBuilder s = scenario();
    // The order has to match Picture, and scenario() has to leave exactly four resources in front:
    // sprite.normal is then number 4 and sprite.downhovered number 7.
    for (const char* name : {"sprite.normal", "sprite.down", "sprite.hovered", "sprite.downhovered"})
        s.archiveResource(name, "image", "file-iar", "layers.iar", 1);
    return s;
}

// The sprite's picture is 12 x 10 with its hotspot at (2, 1).
struct Button {
    int id;
    int x, y; // in the message frame
    // The picture starts 2 left of x and is 12 wide, so its middle is x - 2 + 6. A button at x =
    // 10 covers 8 to 19 and is hit at 14.
    int centreX() const { return x + 4; }
    // By the same sum, y - 1 + 5; FrameTop turns the frame's y into the window's, which the
    // synthetic pointer uses.
    int centreY() const { return FrameTop + y + 4; }
};

using Made = std::vector<std::pair<int, Params>>;

// The script: command 236 for each (id, parameters), then a long wait.
std::function<void(CodeBuilder&)> makeButtons(const Made& made)
{
    // The list is captured by copy because the returned function may be called after the argument
    // is gone.
    return [made](CodeBuilder& code) {
        for (const auto& [id, params] : made) {
            // Parameter 0, the id, goes first and the rest keep their order, which matters where a
            // parameter is given twice.
            Params all{{0, num(id)}};
            all.insert(all.end(), params.begin(), params.end());
            code.command(MakeButton, all);
        }
    };
}

// The base class needs the finished script, so that is built by a static function before any
// member here exists. Commands are added next, and the script runs last.
struct ButtonStage : WindowStage {
    explicit ButtonStage(const Made& made) : ButtonStage(makeButtons(made)) {}
    explicit ButtonStage(const std::function<void(CodeBuilder&)>& code) : WindowStage(script(code))
    {
        for (const char* name : {"Save", "Skip", "On", "Off", "Gone", "GoneToggle"}) {
            auto command = std::make_shared<RecordedCmd>(name, log);
            // A raw pointer, good for as long as the manager keeps its share of the command.
            recorded[name] = command.get();
            commands.add(command);
        }
        // Run up to the script's last command, a long wait.
        for (int i = 0; i < 100 && harness.decoder().getCurrentExecutor() != &waits; ++i)
            harness.run(1);
        // Fails when the loop above used up its 100 rounds without reaching the wait, so a stuck
        // script shows here and not as a puzzling button failure.
        EXPECT_EQ(harness.decoder().getCurrentExecutor(), &waits);
    }
    static ScenarioBuilder script(const std::function<void(CodeBuilder&)>& code)
    {
        ScenarioBuilder s = buttonScenario();
        code(s.code());
        // The wait is far longer than the few hundred units the tests pump, so the script cannot
        // end under them.
        s.code().command(Wait, {{0, num(1000000)}});
        s.code().end();
        return s;
    }
    qor::UserCmdLayer* button(int id) { return layer<qor::UserCmdLayer>(id); }
    // Compares image pointers, which works because each state has its own image. The button must
    // exist, as it is used unchecked.
    bool shows(int id, int state) { return button(id)->getImage() == button(id)->getStateImage(state); }
    // The tool tip belongs to the button type, so all buttons of the stage share this one.
    qor::ToolTip& tip() { return *buttonType->getToolTip(); }

    Strings log;
    std::map<std::string, RecordedCmd*> recorded;
};

// Parameters 1 to 4 are the state pictures; 6 and 7 put the button at (10, 10) unless a later pair
// moves it.
Params pictures(int normal = Normal)
{
    return {{1, num(normal)},      {2, num(Down)}, {3, num(Hovered)},
            {4, num(DownHovered)}, {6, num(10)},   {7, num(10)}};
}

// Appending lets an added pair override an earlier one: pictures() gives 6 as 10, and a following
// {6, 40} places the button at x = 40.
Params with(Params params, const Params& more)
{
    params.insert(params.end(), more.begin(), more.end());
    return params;
}

// Parameter 9 names the off-command and 10 the on-command. A button given just one of them is
// plain; given both, it is a toggle.
TEST(CommandButtons, APlainButtonRunsItsCommandOnReleaseOverIt)
{
    const Button save{1, 10, 10}, skip{2, 40, 10};
    ButtonStage s({{1, with(pictures(), {{9, str("Save")}})},
                   {2, with(pictures(), {{10, str("Skip")}, {6, num(40)}})}});
    ASSERT_NE(s.button(1), nullptr);
    EXPECT_FALSE(s.button(1)->isToggle());
    EXPECT_TRUE(s.shows(1, State::Normal));

    s.moveTo(save.centreX(), save.centreY());
    EXPECT_TRUE(s.shows(1, State::Hovered));
    s.press(save.centreX(), save.centreY());
    EXPECT_TRUE(s.shows(1, State::DownHovered));
    // The press alone changes the look but must not run an off-command.
    EXPECT_EQ(s.log, Strings{});
    s.release(save.centreX(), save.centreY());
    EXPECT_TRUE(s.shows(1, State::Hovered));
    EXPECT_EQ(s.log, Strings{"Save"});

    // Leaving before the release runs nothing.
    s.press(save.centreX(), save.centreY());
    // Save covers x 8 to 19 and Skip 38 to 49, so 100 is clear of both.
    s.moveTo(100, 20);
    EXPECT_TRUE(s.shows(1, State::Normal));
    s.release(100, 20);
    EXPECT_EQ(s.log, Strings{"Save"});

    // A button with only an on-command is plain too: it runs on the press.
    s.moveTo(skip.centreX(), skip.centreY());
    s.press(skip.centreX(), skip.centreY());
    EXPECT_EQ(s.log, (Strings{"Save", "Skip"}));
    s.release(skip.centreX(), skip.centreY());
    EXPECT_EQ(s.log, (Strings{"Save", "Skip"}));

    // Its look follows the off-command; without a disabled picture it shows none.
    s.recorded["Save"]->setEnabled(false);
    // Nothing was called on the button itself: it takes its enabled state from the command.
    EXPECT_FALSE(s.button(1)->isEnabled());
    EXPECT_EQ(s.button(1)->getImage(), nullptr);
    s.click(save.centreX(), save.centreY());
    EXPECT_EQ(s.log, (Strings{"Save", "Skip"}));
    s.recorded["Save"]->setEnabled(true);
    // The click on the disabled button left neither a hovered nor a pressed look behind.
    EXPECT_TRUE(s.shows(1, State::Normal));
}

TEST(CommandButtons, ASwitchFlipsWithEachPressAndStandsWhereItsCommandsLeaveIt)
{
    const Button toggle{3, 10, 10};
    ButtonStage s({{3, with(pictures(), {{10, str("On")}, {9, str("Off")}})}});
    // As a pair of switching commands do: each lets only the other run.
    RecordedCmd* on = s.recorded["On"];
    RecordedCmd* off = s.recorded["Off"];
    // On disables itself and enables Off, so the next click finds Off as the one that may run, and
    // the reverse holds below.
    on->action = [&] {
        on->setEnabled(false);
        off->setEnabled(true);
    };
    off->action = [&] {
        off->setEnabled(false);
        on->setEnabled(true);
    };
    // Starts the pair with On as the one that can run, which the button reads as being up.
    off->setEnabled(false);
    qor::UserCmdLayer* b = s.button(3);
    ASSERT_TRUE(b->isToggle());
    EXPECT_FALSE(b->isDown());
    s.click(toggle.centreX(), toggle.centreY());
    EXPECT_TRUE(b->isDown());
    // The pointer still rests on the button after a click, hence the hovered variant.
    EXPECT_TRUE(s.shows(3, State::DownHovered));
    s.click(toggle.centreX(), toggle.centreY());
    EXPECT_FALSE(b->isDown());
    EXPECT_TRUE(s.shows(3, State::Hovered));
    EXPECT_EQ(s.log, (Strings{"On", "Off"}));

    // Switched on elsewhere, then neither may run.
    on->setEnabled(false);
    off->setEnabled(true);
    // No click took place: with Off enabled and On disabled, the button counts as down.
    EXPECT_TRUE(b->isDown());
    off->setEnabled(false);
    EXPECT_FALSE(b->isEnabled());
    s.click(toggle.centreX(), toggle.centreY());
    EXPECT_EQ(s.log, (Strings{"On", "Off"}));
}

// Parameter 12 is the tool-tip picture, 13 and 14 its offset from the button, and 15 its depth.
TEST(CommandButtons, TheToolTipShowsAMomentAfterThePointerEntersTheLastButton)
{
    const Button a{1, 10, 10}, b{2, 60, 10};
    ButtonStage s({{1, with(pictures(), {{12, num(Tile)}, {13, num(30)}, {14, num(-20)}, {15, num(-5)}})},
                   {2, with(pictures(), {{6, num(60)}, {12, num(Sprite)}})},
                   {3, with(pictures(), {{6, num(110)}})}});
    qor::ToolTip& tip = s.tip();

    s.moveTo(a.centreX(), a.centreY());
    // The tip is attached to the root as soon as the pointer enters, although it stays invisible
    // until the delay has passed.
    ASSERT_EQ(tip.getParent(), s.root.get());
    // Hidden after 90 and shown after 110, which brackets the delay without fixing its exact
    // value.
    s.harness.pumpFor(90);
    EXPECT_FALSE(tip.isVisible());
    s.harness.pumpFor(20);
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.getImage(), qor::getImageResource(&s.harness.scenario(), Tile));
    EXPECT_EQ(tip.getX(), a.x + 30);
    // The tip's parent is the root, so FrameTop is added to the button's y: 10 - 20 leaves it 10
    // above the frame's top.
    EXPECT_EQ(tip.getY(), FrameTop + a.y - 20);
    EXPECT_EQ(tip.getDepth(), -5);
    EXPECT_EQ(tip.getBounds(), (Rect{0, 0, 8, 6})) << "the tile's hotspot is its corner";

    // Entering the next button moves it there; leaving quickly shows nothing.
    s.moveTo(b.centreX(), b.centreY());
    EXPECT_FALSE(tip.isVisible());
    s.harness.pumpFor(110);
    EXPECT_TRUE(tip.isVisible());
    // The sprite's hotspot at (2, 1) shifts the bounds to start at (-2, -1).
    EXPECT_EQ(tip.getBounds(), (Rect{-2, -1, 12, 10}));
    s.moveTo(a.centreX(), a.centreY());
    // Shorter than the delay, so the tip is still pending when the pointer moves on to button 3;
    // that entry has to cancel it.
    s.harness.pumpFor(50);
    s.moveTo(112, 73);
    s.harness.pumpFor(200);
    EXPECT_FALSE(tip.isVisible()) << "a button without a tool-tip picture";
    EXPECT_EQ(tip.getImage(), nullptr);

    // A late exit of the first button leaves the second's tool tip alone.
    s.moveTo(b.centreX(), b.centreY());
    s.harness.pumpFor(110);
    // The exit is called directly to get it out of order, after button 2 has taken over the shared
    // tip. A button may hide the tip only while it is its own.
    s.button(1)->mouseExited(zolib2::MouseEvent{});
    EXPECT_TRUE(tip.isVisible());
    // A press hides it; so does the removal of its button.
    s.press(b.centreX(), b.centreY());
    EXPECT_FALSE(tip.isVisible());
    s.release(b.centreX(), b.centreY());
    s.moveTo(a.centreX(), a.centreY());
    s.harness.pumpFor(110);
    ASSERT_TRUE(tip.isVisible());
    s.layers.removeLayer(1, true);
    EXPECT_FALSE(tip.isVisible());
    EXPECT_EQ(tip.getImage(), nullptr);
    // Pumps well past the delay to show that no timer brings the tip back for the removed button.
    s.harness.pumpFor(200);
    EXPECT_FALSE(tip.isVisible());
}

// The removal happens inside the button's own mouse handling, so the button has to stay alive
// until that call returns and must not act on its layer afterwards.
TEST(CommandButtons, ACommandThatRemovesItsOwnButtonLeavesItAlone)
{
    const Button plain{1, 10, 10}, toggle{2, 40, 10};
    ButtonStage s({{1, with(pictures(), {{9, str("Gone")}, {12, num(Tile)}})},
                   {2, with(pictures(), {{6, num(40)}, {10, str("GoneToggle")}, {9, str("Off")}})}});
    s.recorded["Gone"]->action = [&] { s.layers.removeLayer(1, true); };
    // Button 1 is gone by now, so removal by type takes button 2, in the middle of its click; Off
    // must not run after it.
    s.recorded["GoneToggle"]->action = [&] { s.layers.removeByType("UserCmdLayer", true); };
    s.click(plain.centreX(), plain.centreY());
    EXPECT_EQ(s.layers.getLayer(1), nullptr);
    s.click(toggle.centreX(), toggle.centreY());
    EXPECT_EQ(s.layers.getLayer(2), nullptr);
    EXPECT_EQ(s.log, (Strings{"Gone", "GoneToggle"}));
}

TEST(CommandButtons, MakeAndRemoveCommands)
{
    // Id 3 is made twice, the second time under parent 77, which does not exist. Id -2 is the
    // message frame and must not be replaced. Button 4 names a command that nobody registered.
    ButtonStage s({{1, {{1, num(Sprite)}, {6, num(5)}, {7, num(6)}, {8, num(7)}, {9, str("Save")}}},
                   {2, {{16, num(-3)}, {10, str("On")}, {9, str("Skip")}, {11, str("Off")}}},
                   {3, {}},
                   {3, {{16, num(77)}}},
                   {-2, {}},
                   {4, {{11, str("Nothing")}}}});
    qor::UserCmdLayer* one = s.button(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->getParent(), s.frame.get()) << "the message frame by default";
    EXPECT_TRUE(one->isVisible());
    EXPECT_EQ(one->getX(), 5);
    EXPECT_EQ(one->getY(), 6);
    EXPECT_EQ(one->getDepth(), 7);
    EXPECT_EQ(one->getValue(15), Sprite);
    EXPECT_EQ(one->getOffCommand().get(), s.recorded["Save"]);
    qor::UserCmdLayer* two = s.button(2);
    ASSERT_NE(two, nullptr);
    // Parameter 16 chose parent -3, the graph layer, in place of the message frame.
    EXPECT_EQ(two->getParent(), s.graph.get());
    EXPECT_TRUE(two->isToggle());
    EXPECT_EQ(two->getOffCommandName(), "Off") << "the later off-command wins";
    EXPECT_EQ(s.layers.getLayer(3), nullptr) << "an unknown parent: the old layer went, none came";
    EXPECT_EQ(s.layers.getLayerComponent(-2), s.frame.get());
    EXPECT_EQ(s.button(4)->getOffCommand(), nullptr);
    EXPECT_EQ(s.button(4)->getOffCommandName(), "Nothing");
    // With no command found there is nothing to disable the button, and the unknown name is still
    // kept.
    EXPECT_TRUE(s.button(4)->isEnabled());
}

TEST(CommandButtons, RemoveTakesIdsOfAnyKindOrEveryButton)
{
    ButtonStage removed([](CodeBuilder& code) {
        makeButtons({{1, {}}, {2, {{16, num(-3)}}}})(code);
        code.command(CreateImageLayer, {{0, num(5)}});
        code.command(CreateImageLayer, {{0, num(7)}});
        // Parameter 0 may be repeated, one id each time. Image layer 5 goes, while -3 stays
        // although it is named.
        code.command(RemoveButtons, {{0, num(5)}, {0, num(-3)}});
        // Parameter 1 takes the buttons as a kind: 1 and 2 go, whatever their parents, and image
        // layer 7 stays.
        code.command(RemoveButtons, {{1, num(1)}});
    });
    std::vector<int> left;
    for (const auto& [id, info] : removed.layers.getLayers())
        left.push_back(id);
    EXPECT_EQ(left, (std::vector<int>{-3, -2, -1, 7})) << "any kind by id, only buttons by kind";
}

// A record written by one button and restored by the kind.
struct ButtonRecord {
    ButtonRecord()
    {
        // The scenario member is already built when this runs; the archive has to be in the folder
        // before a test needs a picture.
        dir.write("layers.iar", archive());
        for (const char* name : {"On", "Off"})
            commands.add(std::make_shared<RecordedCmd>(name, log));
    }
    TempDir dir;
    Strings log;
    velto::tools::LoadedScenario scenario{buttonScenario(), dir.path()};
    qor::UserCmdManager commands;
    // Declared last because it points to the scenario and the manager, and so is destroyed before
    // them.
    qor::UserCmdLayerType type{&scenario.reader(), &commands};
};

Bytes record(qor::UserCmdLayer& button)
{
    return saved(static_cast<qor::ManagedLayer&>(button));
}

TEST(CommandButtonRecord, RoundTripsAndKeepsNamesThatFindNothing)
{
    ButtonRecord r;
    auto made = r.type.create();
    auto& button = dynamic_cast<qor::UserCmdLayer&>(*made);
    button.setToggle(true);
    button.setOnCommand("On");
    button.setOffCommand("Off");
    button.setToolTipPlace(3, -4, 9);
    for (auto [n, v] : std::initializer_list<std::pair<int, int>>{{1, 12},
                                                                  {2, 34},
                                                                  {4, 1},
                                                                  {8, 200},
                                                                  {13, 450},
                                                                  {15, Normal},
                                                                  {16, Down},
                                                                  {19, Tile},
                                                                  {20, Sprite}})
        button.setValue(n, v);
    button.commitValues();
    const Bytes bytes = record(button);
    // The tag is followed by a version word of zero.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{'U', 'C', 'L', 'y', 0, 0, 0, 0}));

    zolib2::MemoryInputStream in(bytes.data(), bytes.size());
    auto restored = r.type.restore(in);
    ASSERT_NE(restored, nullptr);
    // The record must be read to its exact end, or whatever follows it in a larger stream would be
    // misread.
    EXPECT_EQ(in.remaining(), 0u);
    auto& again = dynamic_cast<qor::UserCmdLayer&>(*restored);
    // Saving the restored button again also compares the fields that are not asked for one by one.
    EXPECT_EQ(record(again), bytes);
    EXPECT_TRUE(again.isToggle());
    EXPECT_NE(again.getOnCommand(), nullptr);
    // Attribute 0 was not set above and comes back as -1.
    EXPECT_EQ(again.getValue(0), -1);
    EXPECT_EQ(again.getValue(19), Tile);

    // A rebuilt game without these commands or pictures.
    qor::UserCmdManager none;
    ScenarioBuilder bare;
    // The tile is this scenario's sole resource and so has index 0. The sprite pictures are
    // missing.
    bare.archiveResource("tile", "image", "file-iar", "layers.iar", 2);
    velto::tools::LoadedScenario other(bare, r.dir.path());
    qor::UserCmdLayerType otherType(&other.reader(), &none);
    zolib2::MemoryInputStream in2(bytes.data(), bytes.size());
    auto elsewhere = otherType.restore(in2);
    ASSERT_NE(elsewhere, nullptr);
    auto& kept = dynamic_cast<qor::UserCmdLayer&>(*elsewhere);
    EXPECT_EQ(kept.getOnCommand(), nullptr);
    // Keeping the name lets the command be named again in a later save.
    EXPECT_EQ(kept.getOnCommandName(), "On");
    EXPECT_EQ(kept.getValue(15), -1) << "a name the scenario lost";
    EXPECT_EQ(kept.getValue(19), 0) << "found under its new index";
}

TEST(CommandButtonRecord, BrokenRecordsAreRefused)
{
    ButtonRecord r;
    auto made = r.type.create();
    auto& button = dynamic_cast<qor::UserCmdLayer&>(*made);
    button.setOnCommand("On");
    const Bytes good = record(button);
    auto with = [&](std::size_t offset, std::uint32_t value) {
        Bytes b = good;
        stagetest::put32(b, offset, value);
        return b;
    };
    // The first name's length is at 12, followed by the two letters of On. The length 0x100001
    // breaks the limit itself, while 0xFFFF is within it but runs past the data. The tool-tip cut
    // keeps 12 bytes, 6 for On, 4 for the empty second name and 12 for three place values, 34 in
    // all.
    const std::pair<const char*, Bytes> cases[] = {
        {"wrong tag", with(0, zolib2::fourcc("ImgL"))},
        {"version 1", with(4, 1)},
        {"a name longer than allowed", with(12, 0x100001)},
        {"a name past the end", with(12, 0xFFFF)},
        {"without its last attribute", Bytes(good.begin(), good.end() - 4)},
        {"cut after the tool tip", Bytes(good.begin(), good.begin() + 12 + 6 + 4 + 12)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        zolib2::MemoryInputStream in(bytes.data(), bytes.size());
        EXPECT_EQ(r.type.restore(in), nullptr);
    }
}

} // namespace
} // namespace layertest
