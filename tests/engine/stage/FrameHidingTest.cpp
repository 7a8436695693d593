// Frame hiding shared between the script and the player: the hider's
// count, commands 80 to 82 through the decoder over script layers, the
// player's "HideFrames" with its click-wait window driven by synthetic input
// through a real window, a hider with a transition, and the saved record.
#include "SavedRecords.h"

#include "baselib/app/GameScreen.h"
#include "baselib/loop/MessageQueue.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/platform/WindowSystem.h"
#include "baselib/ui/MouseScreenComponent.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/PauseState.h"
#include "engine/script/UserCmdSender.h"
#include "engine/stage/ClickWaitWindow.h"
#include "engine/stage/FrameHiderCmdExecutor.h"
#include "engine/stage/FrameHiderNotify.h"
#include "engine/stage/LayerManager.h"
#include "engine/stage/ManagedGlobalLayer.h"
#include "engine/stage/QorFrameHider.h"
#include "engine/stage/UserCmdHideFrames.h"
#include "tests/engine/decoder/Scripts.h"
#include "tests/support/WindowMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace velto::test {
namespace {

using namespace scripts;
using namespace zolib2::platform;
using qor::FrameHiderCmdExecutor;
using Bytes = std::vector<std::uint8_t>;
using Ids = std::vector<std::int32_t>;
using Strings = std::vector<std::string>;

constexpr std::uint16_t Configure = 80;
constexpr std::uint16_t Show = 81;
constexpr std::uint16_t Hide = 82;
// Probe and Hold aren't engine commands. The fixture registers its own executors for these two
// codes, one to take a snapshot and one to stop the script at a chosen place.
constexpr std::uint16_t Probe = 201;
constexpr std::uint16_t Hold = 202;

constexpr int StageWidth = 640;
constexpr int StageHeight = 480;

// A bare component that can take the key focus. It serves as the stage in the window and as a
// plain frame in the hider's own test.
class Plane : public zolib2::InputableComponent {
public:
    Plane(int width, int height)
    {
        setBounds(0, 0, width, height);
        setVisible(true);
        setKeyEnabled(true);
    }
};

// Counts the calls made back to whoever asked for a hide or a show, so a test can tell a change
// that was reported from one that was merely counted.
struct CountingNotify : qor::FrameHiderNotify {
    void onFramesHidden(qor::FrameHider*) override { ++hidden; }
    void onFramesShown(qor::FrameHider*) override { ++shown; }
    int hidden = 0;
    int shown = 0;
};

// Works on the hider alone, with no script or window. A walk through hides and shows checks the
// return value, the count, the frames and the notifications together at each step.
TEST(FrameHider, HidesAreCountedAcrossCallers)
{
    Plane a(10, 10), b(10, 10);
    qor::QorFrameHider hider;
    // A null frame and one already in the list are refused with false, and the refusal leaves the
    // list as it was.
    EXPECT_FALSE(hider.addFrame(nullptr));
    EXPECT_TRUE(hider.addFrame(&a));
    EXPECT_FALSE(hider.addFrame(&a));
    EXPECT_TRUE(hider.addFrame(&b));
    EXPECT_FALSE(hider.removeFrame(nullptr));

    CountingNotify notify;
    // Only the first hide and the last show reach the frames and the caller.
    const struct {
        bool hide;
        bool changed;
        int count;
    } steps[] = {
        {false, false, 0}, // a show while nothing is hidden is dropped...
        {true, true, 1},   // ...so the next hide still hides
        {true, false, 2},  {true, false, 3}, {false, false, 2}, {false, false, 1},
        {false, true, 0},  {true, true, 1},  {false, true, 0},
    };
    int hides = 0, shows = 0;
    for (const auto& s : steps) {
        const bool changed = s.hide ? hider.hide(&notify, false) : hider.show(&notify, false);
        EXPECT_EQ(changed, s.changed) << s.count;
        EXPECT_EQ(hider.getHideCount(), s.count);
        EXPECT_EQ(hider.isHidden(), s.count > 0);
        EXPECT_EQ(a.isVisible(), s.count == 0);
        EXPECT_EQ(b.isVisible(), s.count == 0);
        // The bool counts as 0 or 1, so the expected totals grow just on the steps marked as a
        // change, and a notification on any other step makes the next line fail.
        hides += s.hide && s.changed;
        shows += !s.hide && s.changed;
        EXPECT_EQ(notify.hidden, hides);
        EXPECT_EQ(notify.shown, shows);
    }

    // A null notify is allowed: the frames change and nobody is told. Both frames are hidden when
    // a is taken out, so the show that follows reaches b alone.
    hider.hide(nullptr, false);
    EXPECT_TRUE(hider.removeFrame(&a));
    EXPECT_FALSE(hider.removeFrame(&a));
    hider.show(nullptr, false);
    EXPECT_FALSE(a.isVisible()) << "a frame taken away while hidden is no longer the hider's";
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(hider.getFrames(), (std::vector<zolib2::Component*>{&b}));
}

// A hider with a transition: the frames change and the caller hears of it
// only when the test completes it or it is skipped.
class SlowHider : public qor::QorFrameHider {
public:
    // Skipping is completing early: the stored change runs at once. The count in skips tells the
    // tests that the executor came this way and not through complete().
    void skipTransition() override
    {
        ++skips;
        complete();
    }
    void complete()
    {
        // With nothing under way both complete() and a skip leave the frames alone.
        if (!pending_)
            return;
        // The stored call is moved out and the member cleared before it runs. Running it tells the
        // caller, who may ask for the next hide or show at once; clearing afterwards would wipe
        // out that new request. The explicit nullptr is needed because a moved-from std::function
        // has an unspecified value.
        auto run = std::move(pending_);
        pending_ = nullptr;
        run();
    }
    bool busy() const { return pending_ != nullptr; }
    std::vector<bool> immediates;
    int skips = 0;

protected:
    // Stores the base class's work instead of doing it. There is room for one pending change, so a
    // second request before complete() would replace the first, and notify must stay alive until
    // the change has run.
    void doHide(qor::FrameHiderNotify* notify, bool immediate) override
    {
        immediates.push_back(immediate);
        // The qualified call goes to the base class directly; an unqualified one would come back
        // here and only store itself again.
        pending_ = [this, notify, immediate] { QorFrameHider::doHide(notify, immediate); };
    }
    void doShow(qor::FrameHiderNotify* notify, bool immediate) override
    {
        immediates.push_back(immediate);
        pending_ = [this, notify, immediate] { QorFrameHider::doShow(notify, immediate); };
    }

private:
    std::function<void()> pending_;
};

// At each probe command: the message frame's and the layers' visibility,
// and the hider's count.
struct Snapshot {
    bool frame, layer5, layer6;
    int count;
    bool operator==(const Snapshot&) const = default;
};

// Lets a failed comparison print readable values. The bools print as 0 or 1, so a hidden message
// frame with both layers visible and one hide shows as {011 1}.
std::ostream& operator<<(std::ostream& out, const Snapshot& s)
{
    return out << "{" << s.frame << s.layer5 << s.layer6 << " " << s.count << "}";
}

// Takes its snapshot at the very point in the script where the probe stands, which a check made
// from outside between passes couldn't pin down.
class ProbeExecutor : public qor::CodeCmdExecutor {
public:
    explicit ProbeExecutor(std::function<Snapshot()> take) : take_(std::move(take)) {}
    // Index 0 gives the one code handled here and any other index gives 0, which isn't a code of
    // the probe.
    int getCode(int index) override { return index == 0 ? Probe : 0; }
    void execute(int, qor::CodeReader* reader, qor::Decoder* decoder) override
    {
        // The parameters have to be passed even though none are used, so that the reader stands at
        // the next command when this one finishes.
        reader->skipParams();
        snapshots.push_back(take_());
        // The command finishes inside execute(), so it is never left running, and the four empty
        // overrides below have nothing to hold, skip or abort.
        decoder->finishCommand(true);
    }
    void pause() override {}
    void resume() override {}
    void skip() override {}
    void abort() override {}
    std::vector<Snapshot> snapshots;

private:
    std::function<Snapshot()> take_;
};

// Keeps the result of each finished player command, so a test can check the value as well as that
// it came exactly once.
struct FinishLog : qor::UserCmdSender {
    void userCmdFinished(qor::UserCmd*, int result) override { results.push_back(result); }
    std::vector<int> results;
};

zolib2::MainFrameSettings windowSettings()
{
    zolib2::MainFrameSettings s;
    s.className = "FrameHidingWindow";
    s.clientWidth = StageWidth;
    s.clientHeight = StageHeight;
    return s;
}

std::shared_ptr<zolib2::Component> visibleComponent(int x, int y, int w, int h)
{
    auto c = std::make_shared<zolib2::InputableComponent>();
    c->setBounds(0, 0, w, h);
    c->setLocation(x, y);
    c->setVisible(true);
    return c;
}

// The stage in a real window: a plane with the key focus holding the
// message frame (global layer -2) and script layers 5 and 6, the hider with
// the frame as its first frame, the executor, and "HideFrames" over the
// window's screen component.
struct HidingStage {
    struct Options {
        bool slowHider = false;
        // Off: the script goes on while the player has the frames hidden.
        bool decoderHearsPause = true;
    };

    // A second constructor stands in for a default argument: common compilers reject Options{} as
    // a default argument here, because the member defaults of a nested class aren't usable until
    // the outer class is complete.
    explicit HidingStage(const ScenarioBuilder& scenario) : HidingStage(scenario, Options{}) {}
    HidingStage(const ScenarioBuilder& scenario, Options options)
        : h(scenario), window(windowSettings()), plane(StageWidth, StageHeight),
          probe([this] { return snapshot(); }), hold({Hold})
    {
        // A constructor can't use the ASSERT macros, which return from the function, so a missing
        // window is reported by an exception that fails the test.
        if (!window.create(nullptr))
            throw std::runtime_error("no window");
        window.show(SW_SHOW);
        root = std::make_unique<zolib2::MouseScreenComponent>(window);
        root->setVisible(true);
        root->setKeyEnabled(true);
        root->addChild(&plane);
        // Asked for once the plane hangs in the tree under the key-enabled root. The tests later
        // check that the focus returns here after the click-wait window had it.
        plane.requestFocus();

        frame = visibleComponent(20, 300, 600, 160);
        layer5 = visibleComponent(0, 0, 100, 100);
        layer6 = visibleComponent(100, 0, 100, 100);
        for (auto* c : {frame.get(), layer5.get(), layer6.get()})
            plane.addChild(c);
        layers.addGlobalLayer(qor::LayerManager::FrameLayerId,
                              std::make_shared<qor::ManagedGlobalLayer>(frame));
        layers.addScriptLayer(5, std::make_shared<qor::ManagedGlobalLayer>(layer5));
        layers.addScriptLayer(6, std::make_shared<qor::ManagedGlobalLayer>(layer6));

        if (options.slowHider)
            hider = std::make_unique<SlowHider>();
        else
            hider = std::make_unique<qor::QorFrameHider>();
        // The message frame goes into the hider directly and not through the executor, so it isn't
        // among the script's layer ids and the script can't take it out.
        hider->addFrame(frame.get());
        // The decoder hears of a pause through this link alone. Left out, the player's command
        // still raises the pause count, but the script runs on.
        if (options.decoderHearsPause)
            pause.addListener(&h.decoder());
        // The command gets plain pointers to the hider, the root and the pause state, so all three
        // must outlive it; the destructor's order follows from that.
        command = std::make_shared<qor::UserCmdHideFrames>(hider.get(), root.get(), &pause);
        executor = std::make_unique<FrameHiderCmdExecutor>(hider.get(), command, &speed, &layers);
        h.decoder().registerExecutor(executor.get());
        h.decoder().registerExecutor(&probe);
        // A held command doesn't finish by itself. The script stays at Hold until the test calls
        // finish(), which gives the test a fixed place to act.
        hold.setHolding(true);
        h.decoder().registerExecutor(&hold);
    }
    ~HidingStage()
    {
        // The executor shares the command, so both are released before the root the command points
        // to. Otherwise the command, and the click-wait window it may still have, would outlive
        // the component they belong to.
        executor.reset();
        command.reset();
        root.reset();
        // The window messages and the global message queue are shared by all tests in the process.
        // Emptying them here, while the decoder and the window still exist, keeps leftovers from
        // being delivered during the next test.
        drainWindowMessages();
        zolib2::MessageQueue::getInstance()->dispatchAll();
    }

    Snapshot snapshot() const
    {
        return {frame->isVisible(), layer5->isVisible(), layer6->isVisible(), hider->getHideCount()};
    }
    // For stages built with slowHider; on any other the reference cast throws std::bad_cast.
    SlowHider& slow() { return dynamic_cast<SlowHider&>(*hider); }
    qor::ClickWaitWindow* clickWait() const { return command->getWindow(); }
    // The command keeps its window after a use, so having one isn't enough: it counts as shown
    // while its parent is the root.
    bool clickWaitShown() const { return clickWait() && clickWait()->getParent() == root.get(); }

    // The platform's events and what they posted, then a few main-loop
    // passes (none once the script has ended).
    void input(const std::function<void()>& make)
    {
        make();
        pumpWindowMessages();
        zolib2::MessageQueue::getInstance()->dispatchAll();
        h.pump(5);
    }
    // A press and its release at the same place, both queued before either is handled.
    void click(int x, int y, int button = 1)
    {
        input([&] {
            synthetic::mouseButton(window.getHandle(), button, true, x, y);
            synthetic::mouseButton(window.getHandle(), button, false, x, y);
        });
    }
    void tap(unsigned key)
    {
        input([&] {
            synthetic::key(window.getHandle(), key, true);
            synthetic::key(window.getHandle(), key, false);
        });
    }
    // The player's "HideFrames", as from a key binding: its pause reaches
    // the decoder in the same dispatch.
    bool playerHides()
    {
        // False means that the command refused to run, as it does while the script forbids the
        // player's hiding.
        const bool ran = command->execute(&finished);
        zolib2::MessageQueue::getInstance()->dispatchAll();
        return ran;
    }

    ScriptHarness h;
    zolib2::GameScreen window;
    std::unique_ptr<zolib2::MouseScreenComponent> root;
    Plane plane;
    std::shared_ptr<zolib2::Component> frame, layer5, layer6;
    qor::LayerManager layers;
    std::unique_ptr<qor::FrameHider> hider;
    qor::PauseState pause;
    qor::ExecSpeed speed;
    FinishLog finished;
    std::shared_ptr<qor::UserCmdHideFrames> command;
    std::unique_ptr<FrameHiderCmdExecutor> executor;
    ProbeExecutor probe;
    RecordingExecutor hold;
};

constexpr Snapshot AllShown{true, true, true, 0};

// A script with nothing to do, for tests that need the stage and the player's command but no
// script commands.
ScenarioBuilder endOnly()
{
    ScenarioBuilder s;
    s.code().end();
    return s;
}

// The script has its own shown or hidden state next to the hider's count. Repeating the same state
// changes nothing, so the script adds at most one to the count, whichever of the three commands it
// uses.
TEST(FrameHidingScript, ShowAndHideCommandsFollowTheScriptsOwnState)
{
    ScenarioBuilder s;
    CodeBuilder& c = s.code();
    c.command(Hide);
    c.command(Probe);
    c.command(Hide); // hidden already: nothing, and no second count
    c.command(Probe);
    c.command(Configure, {{0, num(0)}}); // the same state: nothing
    c.command(Probe);
    c.command(Show);
    c.command(Probe);
    c.command(Show);
    c.command(Probe);
    // Parameter 0 of command 80 sets the state, 0 for hidden and 1 for shown. The unknown
    // parameter 99 carries a string, which has to be read past without upsetting the rest.
    c.command(Configure, {{0, num(0)}, {99, str("dropped")}});
    c.command(Probe);
    c.command(Configure, {{0, num(1)}});
    c.command(Probe);
    c.end();

    HidingStage st(s);
    ASSERT_TRUE(st.h.run());
    EXPECT_EQ(st.h.normalEnd(), true);
    const Snapshot hidden{false, true, true, 1};
    EXPECT_EQ(st.probe.snapshots,
              (std::vector<Snapshot>{hidden, hidden, hidden, AllShown, AllShown, hidden, AllShown}));
    EXPECT_TRUE(st.executor->isShown());
}

// Parameter 2 of command 80 names a layer to hide along with the message frame and parameter 3
// takes one back. The test follows the list through additions, removals and the deletion of a
// layer.
TEST(FrameHidingScript, LayersNamedByTheScriptHideWithTheMessageFrame)
{
    ScenarioBuilder s;
    CodeBuilder& c = s.code();
    // 7 does not exist; -2 is the frame already, not the script's to remove.
    c.command(Configure, {{2, num(5)}, {2, num(7)}, {2, num(-2)}, {3, num(-2)}, {2, num(5)}});
    c.command(Hide);
    c.command(Probe);
    c.command(Show);
    // Applied in order: 6 goes in, out and in again; then 5 goes out.
    c.command(Configure, {{2, num(6)}, {3, num(6)}, {2, num(6)}, {3, num(5)}, {0, num(0)}});
    c.command(Probe);
    c.command(Show);
    c.command(Hold); // layer 6 is deleted here
    c.command(Hide);
    c.command(Probe);
    c.end();

    HidingStage st(s);
    // The result isn't checked, because the script isn't meant to end here: it stops at Hold,
    // which the next line makes sure of.
    st.h.run(200);
    ASSERT_TRUE(st.hold.isRunning());
    EXPECT_EQ(st.executor->getLayerIds(), (Ids{6}));
    st.layers.removeLayer(6, true);
    EXPECT_TRUE(st.executor->getLayerIds().empty()) << "a deleted layer stops being a frame";
    // getFrames() belongs to QorFrameHider and not to the interface that the fixture holds, hence
    // the cast.
    EXPECT_EQ(static_cast<const qor::QorFrameHider&>(*st.hider).getFrames(),
              (std::vector<zolib2::Component*>{st.frame.get()}));
    st.hold.finish();
    ASSERT_TRUE(st.h.run());

    // In the last snapshot layer 6 counts as visible: its component is still held by the fixture,
    // but it had left the hider's list before the final hide.
    EXPECT_EQ(st.probe.snapshots, (std::vector<Snapshot>{{false, false, true, 1}, // 5 with the frame
                                                         {false, true, false, 1}, // 6 instead of 5
                                                         {false, true, true, 1}}))
        << "the message frame hides whatever the script removes";
}

TEST(FrameHidingScript, TheScriptAllowsOrForbidsThePlayersHiding)
{
    ScenarioBuilder s;
    CodeBuilder& c = s.code();
    c.command(Configure, {{1, num(0)}});
    c.command(Hold);
    c.command(Configure, {{1, num(1)}});
    c.end();

    HidingStage st(s);
    st.h.run(200);
    EXPECT_FALSE(st.command->isEnabled());
    EXPECT_FALSE(st.executor->isUserHideAllowed());
    // A refused command leaves no trace: the frames stay visible and the click-wait window isn't
    // even created, so clickWait() is null.
    EXPECT_FALSE(st.playerHides());
    EXPECT_TRUE(st.frame->isVisible());
    EXPECT_EQ(st.clickWait(), nullptr);
    st.hold.finish();
    ASSERT_TRUE(st.h.run());
    EXPECT_TRUE(st.command->isEnabled());
}

// Follows one full use by the player: hide, pause, the inputs that do nothing, the click that
// returns, and then the script going on where it stood.
TEST(FrameHidingPlayer, HidesHoldsTheEngineAndReturnsOnAClick)
{
    ScenarioBuilder s;
    CodeBuilder& c = s.code();
    c.command(Hold);
    printString(c, str("after"));
    c.end();

    HidingStage st(s);
    st.h.run(200);
    ASSERT_TRUE(st.hold.isRunning());
    ASSERT_TRUE(st.playerHides());
    st.h.pump(5);
    EXPECT_EQ(st.snapshot(), (Snapshot{false, true, true, 1}));
    EXPECT_TRUE(st.command->isRunning());
    EXPECT_TRUE(st.clickWaitShown());
    EXPECT_TRUE(st.clickWait()->isStarted());
    EXPECT_TRUE(st.clickWait()->hasFocus()) << "the keys go to the window, not the stage";
    // One pause for one use. It has to be given back exactly once, or the script would stay held
    // or be let go too early.
    EXPECT_EQ(st.h.decoder().getPauseCount(), 1);

    // Finishing Hold frees the script to print, so after this the pause is all that keeps the text
    // from appearing.
    st.hold.finish();
    st.h.pump(50);
    EXPECT_TRUE(st.h.recorder().printed().empty()) << "the engine is held while the frames are away";

    // Only a left click on the window or Enter, Esc or Space bring them back.
    st.click(320, 240, 3);
    st.input([&] { synthetic::mouseWheel(st.window.getHandle(), -1); });
    st.tap('A');
    st.tap(VK_TAB);
    EXPECT_TRUE(st.clickWaitShown());
    EXPECT_FALSE(st.frame->isVisible());

    // Two clicks queued at once: the command hears of one.
    st.input([&] {
        // Both clicks are queued before either is handled. The first closes the window, so the
        // second must neither finish the command again nor release a pause that is no longer held;
        // the single Done below shows it.
        for (int i = 0; i < 2; ++i) {
            synthetic::mouseButton(st.window.getHandle(), 1, true, 600, 20);
            synthetic::mouseButton(st.window.getHandle(), 1, false, 600, 20);
        }
    });
    EXPECT_EQ(st.snapshot(), AllShown);
    EXPECT_FALSE(st.clickWaitShown());
    EXPECT_FALSE(st.clickWait()->isStarted());
    EXPECT_FALSE(st.command->isRunning());
    EXPECT_EQ(st.finished.results, (std::vector<int>{qor::UserCmd::Done}));
    EXPECT_TRUE(st.plane.hasFocus()) << "the focus goes back to the stage";
    ASSERT_TRUE(st.h.run());
    EXPECT_EQ(st.h.recorder().printed(), Strings{"after"});
}

// Goes through the same command three times on one stage, so anything left over from a use, such
// as a pause, a shown window or an old scroll position, would show in the next.
TEST(FrameHidingPlayer, EnterEscOrSpaceReturnsAndTheWindowComesBackEachTime)
{
    HidingStage st(endOnly());
    for (unsigned key : {VK_RETURN, VK_ESCAPE, VK_SPACE}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(st.playerHides());
        ASSERT_TRUE(st.clickWaitShown());
        // The text starts just right of the window, at x = 640, and moves left from there. Any
        // smaller value would mean the scroll had gone on from the last use.
        EXPECT_EQ(st.clickWait()->getTextX(), StageWidth) << "each use starts the scroll anew";
        EXPECT_FALSE(st.frame->isVisible());
        st.tap(key);
        EXPECT_TRUE(st.frame->isVisible());
        EXPECT_FALSE(st.clickWaitShown());
        EXPECT_FALSE(st.command->isRunning());
        EXPECT_EQ(st.pause.getCount(), 0);
    }
    EXPECT_EQ(st.finished.results.size(), 3u);
}

// The script hides first and the player second, so the count goes 1, 2 and back to 1 on the click.
// The frames stay hidden until the script's own show brings it to 0.
TEST(FrameHidingShared, ThePlayerOverTheScriptsHideLeavesTheFramesHidden)
{
    ScenarioBuilder s;
    CodeBuilder& c = s.code();
    c.command(Hide);
    c.command(Hold);
    c.command(Probe);
    c.command(Show);
    c.command(Probe);
    c.end();

    HidingStage st(s);
    st.h.run(200);
    ASSERT_TRUE(st.hold.isRunning());
    ASSERT_TRUE(st.playerHides());
    EXPECT_EQ(st.hider->getHideCount(), 2);
    EXPECT_TRUE(st.clickWait()->isStarted()) << "already hidden: the window starts at once";
    // Hold is finished while the pause is still in force, so the probe after it runs once the
    // click has let the engine resume.
    st.hold.finish();
    st.click(10, 10);
    EXPECT_FALSE(st.command->isRunning());
    EXPECT_EQ(st.pause.getCount(), 0);
    ASSERT_TRUE(st.h.run());
    const Snapshot hidden{false, true, true, 1};
    EXPECT_EQ(st.probe.snapshots, (std::vector<Snapshot>{hidden, AllShown}));
}

// The reverse order: the player hides first, then the script hides and shows during it. The count
// goes 1, 2, 1 and the player's return brings it to 0.
TEST(FrameHidingShared, TheScriptsShowDuringThePlayersHideLeavesTheFramesHidden)
{
    ScenarioBuilder s;
    CodeBuilder& c = s.code();
    c.command(Hide);
    c.command(Probe);
    c.command(Show);
    c.command(Probe);
    c.end();

    // The decoder must not hear the pause here. If it did, the script would stand still and
    // couldn't show anything while the player has the frames hidden.
    HidingStage st(s, {.decoderHearsPause = false});
    ASSERT_TRUE(st.playerHides());
    ASSERT_TRUE(st.h.run());
    const Snapshot hidden{false, true, true, 1};
    EXPECT_EQ(st.probe.snapshots, (std::vector<Snapshot>{{false, true, true, 2}, hidden}));
    st.tap(VK_RETURN);
    EXPECT_EQ(st.snapshot(), AllShown) << "the player's return was the last show";
}

// With a transition the hider no longer answers within the call. The test checks that the script's
// commands and the player's command both wait for the answer, and that a skip brings it about.
TEST(FrameHidingSlow, CommandsWaitForTheTransitionAndSkipEndsIt)
{
    ScenarioBuilder s;
    CodeBuilder& c = s.code();
    c.command(Hide);
    c.command(Probe);
    c.command(Show);
    c.command(Probe);
    c.end();

    HidingStage st(s, {.slowHider = true});
    st.speed.setFast(true);
    st.h.run(200);
    EXPECT_TRUE(st.executor->isWaiting());
    EXPECT_TRUE(st.probe.snapshots.empty()) << "82 runs until the hider is done";
    // The first transition ends by itself and the second, further down, by a skip; in both cases
    // the executor stops waiting and the script reaches its next probe.
    st.slow().complete();
    st.h.run(200);
    ASSERT_EQ(st.probe.snapshots.size(), 1u);
    EXPECT_EQ(st.probe.snapshots[0], (Snapshot{false, true, true, 1}));
    ASSERT_TRUE(st.executor->isWaiting());
    // The decoder passes the skip to the running command, which passes it to the hider. The stored
    // change runs inside this call, so the executor has stopped waiting on return.
    st.h.decoder().skipCommand();
    EXPECT_EQ(st.slow().skips, 1);
    EXPECT_FALSE(st.executor->isWaiting());
    ASSERT_TRUE(st.h.run());
    EXPECT_EQ(st.probe.snapshots.back(), AllShown);
    EXPECT_EQ(st.slow().immediates, (std::vector<bool>{true, true}))
        << "fast-forward was on at both commands";

    // The window is in place at once but starts only when the frames are away,
    // and the engine resumes only once they are back.
    ASSERT_TRUE(st.playerHides());
    EXPECT_TRUE(st.clickWaitShown());
    EXPECT_FALSE(st.clickWait()->isStarted());
    st.slow().complete();
    EXPECT_TRUE(st.clickWait()->isStarted());
    st.tap(VK_SPACE);
    // The key has started the way back but the frames aren't there yet, so the command is still
    // running and its pause still counted. Releasing it now would let the script run behind hidden
    // frames.
    EXPECT_TRUE(st.slow().busy());
    EXPECT_TRUE(st.command->isRunning());
    EXPECT_EQ(st.pause.getCount(), 1);
    st.slow().complete();
    EXPECT_FALSE(st.command->isRunning());
    EXPECT_EQ(st.pause.getCount(), 0);
    // Fast-forward is still on, yet the player's hide and show ask for the transition: it shortens
    // the script's commands and not the player's.
    EXPECT_EQ(st.slow().immediates, (std::vector<bool>{true, true, false, false}));
}

TEST(FrameHiderRecord, RoundTripsAndRefusesBrokenRecords)
{
    ScenarioBuilder s;
    CodeBuilder& c = s.code();
    c.command(Configure, {{2, num(6)}, {2, num(5)}, {1, num(0)}, {0, num(0)}});
    c.end();
    // Two flag bytes, both 0 for hidden and not allowed, then the number of layers as four bytes
    // with the lowest first, here 2, then each id in the same form. The ids keep the order in
    // which the script named them, 6 before 5.
    const Bytes expected{0, 0, 2, 0, 0, 0, 6, 0, 0, 0, 5, 0, 0, 0};

    Bytes bytes;
    {
        // The inner scope closes the saving stage before the loading one opens its window, so
        // nothing but the bytes passes from one to the other.
        HidingStage saved(s);
        ASSERT_TRUE(saved.h.run());
        bytes = stagetest::record(*saved.executor);
    }
    EXPECT_EQ(bytes, expected);

    HidingStage st(endOnly());
    const Bytes fresh = stagetest::record(*st.executor);
    EXPECT_EQ(fresh, (Bytes{1, 1, 0, 0, 0, 0}));
    std::vector<Bytes> broken;
    // Cuts the 14-byte record at each length from 0 to 13, so a read past the end is tried at each
    // byte, in the middle of a number as well as between two.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        broken.emplace_back(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    // A flag byte may be 0 or 1; a 2 in either place must fail the load.
    for (std::size_t at : {0, 1}) {
        Bytes flag = bytes;
        flag[at] = 2;
        broken.push_back(flag);
    }
    Bytes tooMany = bytes;
    // The count says 3 but the bytes of two ids follow, so the load runs out of data at the third.
    stagetest::put32(tooMany, 2, 3);
    broken.push_back(tooMany);
    for (const Bytes& b : broken) {
        SCOPED_TRACE(b.size());
        EXPECT_FALSE(stagetest::load(*st.executor, b));
        // A refused load must change nothing at all, not even the part read before the fault was
        // found. All the broken records go to the same stage, so a half-applied one would also
        // upset those after it.
        EXPECT_EQ(stagetest::record(*st.executor), fresh);
        EXPECT_EQ(st.snapshot(), AllShown);
        EXPECT_TRUE(st.command->isEnabled());
    }

    // Every holder is reset before a load, as the context files do it.
    ASSERT_TRUE(st.executor->reset());
    ASSERT_TRUE(stagetest::load(*st.executor, bytes));
    EXPECT_EQ(stagetest::record(*st.executor), expected);
    // The script layers' own records restore their visibility.
    EXPECT_EQ(st.snapshot(), (Snapshot{false, true, true, 1}));
    EXPECT_FALSE(st.command->isEnabled());

    // The reset undoes each thing the load did: it gives back the script's hide, allows the
    // player's hiding again and takes the layers out of the hider, leaving the message frame as
    // its one frame.
    ASSERT_TRUE(st.executor->reset());
    EXPECT_EQ(stagetest::record(*st.executor), fresh);
    EXPECT_EQ(st.snapshot(), AllShown);
    EXPECT_TRUE(st.command->isEnabled());
    EXPECT_EQ(static_cast<const qor::QorFrameHider&>(*st.hider).getFrames(),
              (std::vector<zolib2::Component*>{st.frame.get()}))
        << "layers still there after a reset stop being frames";
    // A second load after the reset gives the same ids again, so the reset left nothing behind
    // that would make them count as already present.
    ASSERT_TRUE(stagetest::load(*st.executor, bytes));
    EXPECT_FALSE(st.command->isEnabled()) << "a record with 0 disables the player's hiding again";
    EXPECT_EQ(st.executor->getLayerIds(), (Ids{6, 5}));

    ASSERT_TRUE(st.executor->reset());
    // A well-formed record with both flags 1 and a single layer, 42, which this stage doesn't
    // have. The load succeeds and drops the id, unlike the broken records above.
    ASSERT_TRUE(stagetest::load(*st.executor, Bytes{1, 1, 1, 0, 0, 0, 42, 0, 0, 0}));
    EXPECT_EQ(st.snapshot(), AllShown);
    EXPECT_TRUE(st.executor->getLayerIds().empty()) << "a missing layer is passed over";
}

} // namespace
} // namespace velto::test
