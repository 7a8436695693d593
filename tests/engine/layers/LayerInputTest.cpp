// Layer input: commands 192-196 in a real window, the script's subroutines
// called for clicks on registered layers and for registered keys made by
// synthetic input.
#include "tests/engine/layers/WindowStage.h"

#include "engine/script/PauseListener.h"
#include "engine/script/VariableManager.h"

#include <gtest/gtest.h>

namespace layertest {
namespace {

using Strings = std::vector<std::string>;
using Params = std::vector<Param>;
using qor::LayerInputManager;

enum InputCommand : std::uint16_t {
    RegisterLayer = 192,
    Unregister = 193,
    WaitInput = 194,
    EndHandler = 195,
    RegisterKey = 196,
    Wait = 56,
};

// Indexes of the variables "a" and "b" declared by scenario().
enum Variable { Result = 0, Other = 1 };

// Layer 1, the sprite, covers (18, 19)-(29, 28); layer 2, the tile,
// (100, 20)-(107, 25).
constexpr int OneX = 24, OneY = 24, TwoX = 103, TwoY = 22;

// Registers layers 1 and 2 and key A, waits, and when the wait is left
// prints the result and waits once more. Each subroutine prints its number
// and the result, runs `body` and ends with `end` (195 with its
// parameters).
ScenarioBuilder inputScript(const std::function<void(CodeBuilder&, const std::string&)>& body = {})
{
    ScenarioBuilder s = scenario();
    CodeBuilder& c = s.code();
    // The sprite's hotspot (2, 1) is subtracted from the position: 20 - 2 = 18 and 20 - 1 = 19
    // give its top left corner. The test point (24, 24) is then sprite pixel (6, 5), with alpha 60
    // + 6 * 10 = 120, clear of the transparent columns.
    c.command(CreateImageLayer, {{0, num(1)}, {2, num(Sprite)}, {3, num(20)}, {4, num(20)}});
    c.command(CreateImageLayer, {{0, num(2)}, {2, num(Tile)}, {3, num(100)}, {4, num(20)}});
    // Parameter 1 names the subroutine for entering, 3 for pressing and 4 for releasing. Layer 1
    // gets no release target and layer 2 nothing but one, which the tests use to see events
    // without a target dropped.
    c.command(RegisterLayer, {{0, num(1)}, {1, label("enter1")}, {3, label("press1")}});
    c.command(RegisterLayer, {{0, num(2)}, {4, label("release2")}});
    c.command(RegisterKey, {{0, num('A')}, {1, label("keyA")}});
    // The variable receives the id of the layer or the code of the key that was hit, so key A
    // gives 65.
    c.command(WaitInput, {{0, num(Result)}});
    print(c, {var(Result)});
    // This second wait keeps the script alive after the first is left, so a test can inspect what
    // remains registered.
    c.command(WaitInput);
    c.end();
    const std::pair<const char*, int> handlers[] = {
        {"enter1", 10}, {"press1", 11}, {"release2", 12}, {"keyA", 13}};
    // The subroutines lie behind the script's end and are reached only through their labels.
    for (const auto& [name, number] : handlers) {
        c.label(name);
        print(c, {num(number), var(Result)});
        if (body)
            body(c, name);
        // Parameter 0 is 1 for release2 alone, which leaves the wait; the other subroutines pass 0
        // and return to it.
        c.command(EndHandler, {{0, num(std::string(name) == "release2")}});
    }
    return s;
}

struct InputStage : WindowStage {
    explicit InputStage(const ScenarioBuilder& s) : WindowStage(s) { runUntilWaiting(); }

    LayerInputManager& manager() { return input.getManager(); }
    // The script runs until it waits for input again (or ends).
    void runUntilWaiting()
    {
        harness.run(1);
        // The limit of 200 passes keeps a script that never waits again from hanging the test.
        // Running out is not reported here, so callers check the state or the printed lines.
        for (int i = 0; i < 200 && !harness.stopped(); ++i) {
            if (harness.decoder().getCurrentExecutor() == &input &&
                manager().getState() == LayerInputManager::Waiting)
                return;
            harness.pass();
        }
    }
    Strings printed() { return harness.recorder().printed(); }
    zolib2::InputableComponent* component(int id)
    {
        return dynamic_cast<zolib2::InputableComponent*>(layers.getLayerComponent(id));
    }
};

// Follows one wait from its first event to its end. Each printed line pairs the subroutine's
// number with the result, so "11 1" is press1 on layer 1 and "13 65" is keyA; the lone "2" comes
// from the main script once release2 has left the wait.
TEST(LayerInput, ClicksAndKeysCallTheirSubroutinesUntilOneLeavesTheWait)
{
    InputStage s(inputScript());
    ASSERT_EQ(s.manager().getState(), LayerInputManager::Waiting);
    EXPECT_TRUE(s.component(1)->isMouseEnabled());
    EXPECT_FALSE(s.component(1)->isMouseTransparent());

    s.moveTo(OneX, OneY);
    s.runUntilWaiting();
    s.press(OneX, OneY);
    // Layer 1 has no release target, so this adds no line to the output.
    s.release(OneX, OneY);
    s.runUntilWaiting();
    s.key('A', true);
    s.key('A', false);
    s.runUntilWaiting();
    // Layer 2 answers only its release; its enter and press are dropped.
    s.moveTo(TwoX, TwoY);
    s.press(TwoX, TwoY);
    s.runUntilWaiting();
    EXPECT_EQ(s.printed(), (Strings{"10 1", "11 1", "13 65"}));
    s.release(TwoX, TwoY);
    s.runUntilWaiting();
    EXPECT_EQ(s.printed(), (Strings{"10 1", "11 1", "13 65", "12 2", "2"}));

    // Leaving forgot every registration; the layers ignore the mouse again.
    EXPECT_TRUE(s.manager().getLayerRegistrations().empty());
    EXPECT_TRUE(s.manager().getKeyRegistrations().empty());
    for (int id : {1, 2}) {
        EXPECT_FALSE(s.component(id)->isMouseEnabled()) << id;
        EXPECT_TRUE(s.component(id)->isMouseTransparent()) << id;
    }
    // The second wait has nothing to wait for.
    ASSERT_EQ(s.manager().getState(), LayerInputManager::Waiting);
    s.click(OneX, OneY);
    s.key('A', true);
    s.harness.pump(50);
    EXPECT_FALSE(s.harness.stopped());
    // Still the four subroutine lines and the main script's "2": neither the click nor the key
    // called anything.
    EXPECT_EQ(s.printed().size(), 5u);
}

// Each subroutine waits 100 after printing, which leaves time to send events while it runs.
// Pumping for 110 is longer than one such wait and shorter than two, so each step lets one
// subroutine return and the next begin.
TEST(LayerInput, EventsDuringASubroutineWaitForTheNextReturnInTheirOrder)
{
    InputStage s(inputScript([](CodeBuilder& c, const std::string&) { c.command(Wait, {{0, num(100)}}); }));
    s.moveTo(OneX, OneY);
    s.harness.pumpFor(300);
    ASSERT_EQ(s.printed(), Strings{"10 1"});
    s.press(OneX, OneY);
    s.harness.pass();
    ASSERT_EQ(s.manager().getState(), LayerInputManager::HandlerRunning);
    // The release has no target on layer 1; the press and the key behind it are the events that
    // later produce "11 1" and "13 65".
    s.release(OneX, OneY);
    s.press(OneX, OneY);
    s.key('A', true);
    EXPECT_EQ(s.printed(), (Strings{"10 1", "11 1"}));
    // The first return fires the queued press; the key stays queued.
    s.harness.pumpFor(110);
    EXPECT_EQ(s.printed(), (Strings{"10 1", "11 1", "11 1"}));
    EXPECT_EQ(s.manager().getState(), LayerInputManager::HandlerRunning);
    EXPECT_GE(s.manager().getQueuedEventCount(), 1u);
    s.harness.pumpFor(110);
    EXPECT_EQ(s.printed(), (Strings{"10 1", "11 1", "11 1", "13 65"}));
}

// The second press is queued against layer 1 while press1 runs, and press1 then removes that layer
// and makes a new one with the same id. The second "11 1" shows that both the queued event and the
// registration go by id, not by the layer object.
TEST(LayerInput, AQueuedEventNamesItsLayerByIdAfterTheLayerWasReplaced)
{
    InputStage s(inputScript([](CodeBuilder& c, const std::string& name) {
        if (name != "press1")
            return;
        c.command(Wait, {{0, num(100)}});
        // The layer under the queued press goes and another takes its id.
        c.command(RemoveLayers, {{0, num(1)}});
        c.command(CreateImageLayer, {{0, num(3)}, {2, num(Tile)}});
        c.command(CreateImageLayer, {{0, num(1)}, {2, num(Sprite)}, {3, num(20)}, {4, num(20)}});
    }));
    s.moveTo(OneX, OneY);
    s.runUntilWaiting();
    s.press(OneX, OneY);
    s.harness.pass();
    s.release(OneX, OneY);
    s.press(OneX, OneY);
    // Long enough for both runs of press1, each of which waits 100.
    s.harness.pumpFor(300);
    EXPECT_EQ(s.printed(), (Strings{"10 1", "11 1", "11 1"}));
}

TEST(LayerInput, AWaitInsideASubroutineGoesOnAtOnce)
{
    InputStage s(inputScript([](CodeBuilder& c, const std::string& name) {
        if (name != "keyA")
            return;
        c.command(WaitInput, {{0, num(Other)}});
        print(c, {num(14)});
    }));
    // The capture must begin before the key is sent, since the warning is written while the
    // subroutine runs.
    testing::internal::CaptureStderr();
    s.key('A', true);
    s.runUntilWaiting();
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("194"), std::string::npos) << warning;
    // "14" is printed straight after the inner wait, with no further input, so that wait did not
    // block.
    EXPECT_EQ(s.printed(), (Strings{"13 65", "14"}));
    ASSERT_EQ(s.manager().getState(), LayerInputManager::Waiting);
    // The inner wait named the variable that receives the next result.
    s.moveTo(OneX, OneY);
    s.runUntilWaiting();
    // The outer wait stored into Result until the inner one named Other; entering layer 1 now puts
    // its id there.
    EXPECT_EQ(s.harness.variables().getInt(Other), 1);
}

// Each block builds its own stage, which is destroyed at the closing brace, so no registration or
// queued event carries over to the next.
TEST(LayerInput, PausesResetsAndAbortsLeaveNothingListening)
{
    {
        SCOPED_TRACE("paused: events are not kept");
        InputStage s(inputScript());
        s.harness.decoder().paused(qor::PauseEvent{nullptr, qor::PauseEvent::Paused});
        EXPECT_EQ(s.manager().getState(), LayerInputManager::Paused);
        s.moveTo(OneX, OneY);
        s.harness.decoder().resumed(qor::PauseEvent{nullptr, qor::PauseEvent::Resumed});
        s.harness.pump(20);
        EXPECT_EQ(s.printed(), Strings{});
        // The move made during the pause gave no "10 1", yet this press is answered: the pause
        // drops events but keeps the registrations.
        s.press(OneX, OneY);
        s.runUntilWaiting();
        EXPECT_EQ(s.printed(), Strings{"11 1"});
    }
    {
        SCOPED_TRACE("the decoder's reset aborts the wait");
        InputStage s(inputScript());
        s.harness.decoder().reset();
        EXPECT_EQ(s.manager().getState(), LayerInputManager::Idle);
        EXPECT_TRUE(s.manager().getLayerRegistrations().empty());
        EXPECT_TRUE(s.component(1)->isMouseTransparent());
        EXPECT_NE(s.harness.decoder().getState(), qor::Decoder::Executing);
    }
    {
        SCOPED_TRACE("a reset while a subroutine runs ends the listening");
        InputStage s(inputScript([](CodeBuilder& c, const std::string&) {
            c.command(Wait, {{0, num(100)}});
        }));
        s.key('A', true);
        s.harness.pass();
        ASSERT_EQ(s.manager().getState(), LayerInputManager::HandlerRunning);
        // Unregistered inside the subroutine, it is still let go.
        s.manager().unregisterLayer(1);
        EXPECT_TRUE(s.input.reset());
        EXPECT_EQ(s.manager().getState(), LayerInputManager::Idle);
        EXPECT_TRUE(s.component(1)->isMouseTransparent());
        s.moveTo(OneX, OneY);
        EXPECT_EQ(s.manager().getQueuedEventCount(), 0u);
    }
}

// Registers layers and keys, applies one form of command 193 and compares what is left, in order.
// No layer is created: registrations hold bare ids.
TEST(LayerInput, UnregisterTakesLayersKeysOrAll)
{
    struct Case {
        const char* name;
        Params params;
        std::vector<int> layers, keys;
    };
    // Parameter 0 takes a layer and may repeat, 2 takes a key, and 1 drops everything when
    // nonzero. Layer 9 was never registered and is ignored.
    const Case cases[] = {
        {"layers", {{0, num(2)}, {0, num(9)}}, {1}, {'A', 'B'}},
        {"keys", {{2, num('A')}}, {2, 1}, {'B'}},
        {"all", {{1, num(1)}}, {}, {}},
        {"not all", {{1, num(0)}}, {2, 1}, {'A', 'B'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenarioBuilder s = scenario();
        s.code().command(RegisterLayer, {{0, num(1)}, {3, num(0)}});
        s.code().command(RegisterLayer, {{0, num(2)}});
        // Registering layer 1 again removes its earlier entry and appends the new one, which is
        // why the expected order is 2, 1.
        s.code().command(RegisterLayer, {{0, num(1)}, {4, num(0)}});
        s.code().command(RegisterKey, {{0, num('A')}});
        s.code().command(RegisterKey, {{0, num('B')}});
        // Without parameter 0 there is no layer to register, so none of the expected lists has an
        // extra entry.
        s.code().command(RegisterLayer, {{1, num(3)}});
        s.code().command(Unregister, c.params);
        s.code().end();
        LayerRig rig(s);
        qor::LayerInputCmdExecutor input(&rig.layers, rig.stage.get(), &rig.harness.variables());
        rig.harness.decoder().registerExecutor(&input);
        // The script contains no wait and runs to its end, leaving the registrations in place to
        // be read.
        rig.run();
        std::vector<int> layers, keys;
        for (const auto& r : input.getManager().getLayerRegistrations())
            layers.push_back(r.layerId);
        for (const auto& r : input.getManager().getKeyRegistrations())
            keys.push_back(r.code);
        EXPECT_EQ(layers, c.layers);
        EXPECT_EQ(keys, c.keys);
        // The "all" case leaves the list empty, where back() must not be called. In the other
        // cases the last entry is layer 1, whose release target of 0 came from its second
        // registration.
        if (!c.layers.empty()) {
            EXPECT_EQ(input.getManager().getLayerRegistrations().back().releaseTarget, 0)
                << "the later registration replaced the first";
        }
    }
}

} // namespace
} // namespace layertest
