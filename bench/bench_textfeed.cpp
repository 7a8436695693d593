// One frame of the game while dialogue is fed into the message frame: the
// text feeder hands a run to the frame (all of it at the fastest speed, one
// character at the standard speed), then the screen repaints its dirty
// rectangles into the back buffer and presents them, as the main loop does.
// A 60 Hz frame has 16.7 ms; fast text should never take more than 1 ms of it.
// Every fourth line a new page begins, as a script's page command would.
#include "baselib/app/GameScreen.h"
#include "baselib/stream/MemoryInputStream.h"
#include "baselib/ui/InputableComponent.h"
#include "baselib/ui/MouseScreenComponent.h"
#include "engine/script/Decoder.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/VariableManager.h"
#include "engine/stage/TextFeeder.h"
#include "engine/stage/TextFrame.h"
#include "engine/stage/TextHistoryBuffer.h"
#include "tools/assembler/LoadedScenario.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int Width = 640;
constexpr int Height = 480;
constexpr int LinesPerPage = 4;

// Kana, kanji and punctuation, Shift-JIS: 38 full-width characters.
const char* const line = "\x82\xb1\x82\xea\x82\xcd\x8e\x8e\x8c\xb1\x82\xcc\x95\xb6\x8f\xcd\x82\xc5\x82\xb7"
                         "\x81\x42\x8d\xa1\x93\xfa\x82\xcd\x82\xa2\x82\xa2\x93\x56\x8b\x43\x82\xc5\x82\xb7"
                         "\x82\xcb\x81\x41\x8e\x84\x82\xcd\x8a\x77\x8d\x5a\x82\xd6\x8d\x73\x82\xab\x82\xdc"
                         "\x82\xb7\x81\x42\x83\x65\x83\x58\x83\x67\x81\x49";

velto::tools::ScenarioBuilder lineScenario()
{
    velto::tools::ScenarioBuilder s;
    s.code().text(std::string(line) + "\n");
    s.code().end();
    return s;
}

// The stage as the game builds it: the window's screen, a stage plane and
// the message frame over its lower part, the feeder over a decoder whose
// reader stands on one line of text.
struct DialogueStage {
    DialogueStage()
        : window(settings()), scenario(lineScenario()), variables(scenario.reader()),
          decoder(scenario.reader().getCodeImage(), &variables, &scenario.reader()),
          frame(&scenario.reader(), &history), feeder(&frame, &speed)
    {
        window.create(nullptr);
        window.show(zolib2::platform::SW_SHOW);
        screen = std::make_unique<zolib2::MouseScreenComponent>(window);
        screen->setVisible(true);
        stage.setBounds(0, 0, Width, Height);
        stage.setVisible(true);
        screen->addChild(&stage);
        stage.addChild(&frame);
        frame.setFrame(16, 340, 12, 10, 608, 120, -1, qor::TextFrame::SetAll);
        presentFrame();
    }
    ~DialogueStage() { screen.reset(); }

    static zolib2::MainFrameSettings settings()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        zolib2::MainFrameSettings s;
        s.className = "TextFeedBench";
        s.clientWidth = Width;
        s.clientHeight = Height;
        return s;
    }

    // The run from the start of the line, fed as the decoder would hand it.
    void startRun()
    {
        decoder.getCodeReader().jump(0);
        feeder.execute(-1, &decoder.getCodeReader(), &decoder);
    }
    void presentFrame()
    {
        if (screen->isRepaintPending()) {
            screen->repaintDirtyRects();
            screen->presentDirtyRects();
            screen->endFrame();
        }
    }

    zolib2::GameScreen window;
    std::unique_ptr<zolib2::MouseScreenComponent> screen;
    zolib2::InputableComponent stage;
    velto::tools::LoadedScenario scenario;
    qor::VariableManager variables;
    qor::Decoder decoder;
    qor::TextHistoryBuffer history;
    qor::TextFrame frame;
    qor::ExecSpeed speed;
    qor::TextFeeder feeder;
};

// The fastest speed: a whole line shows in one frame.
void BM_FrameWithAFedLine(benchmark::State& state)
{
    DialogueStage d;
    d.feeder.setSpeedIndex(qor::TextFeeder::FastestSpeedIndex);
    int lines = 0;
    for (auto _ : state) {
        if (lines++ % LinesPerPage == 0)
            d.frame.clearPage();
        d.startRun();
        d.presentFrame();
    }
    state.SetItemsProcessed(state.iterations());
}

// The standard speed: one character a frame, each tick of the feeder.
void BM_FrameWithAFedCharacter(benchmark::State& state)
{
    DialogueStage d;
    d.feeder.setSpeedIndex(2);
    // A base wait of 20 ms in the feeder's record: runs go on its timer,
    // whose ticks are run here one a frame.
    const std::uint8_t factors[] = {20, 0, 3, 0, 0, 0, 0, 0};
    zolib2::MemoryInputStream in(factors, sizeof factors);
    d.feeder.load(in);
    int lines = 0;
    for (auto _ : state) {
        if (d.feeder.getState() == qor::TextFeeder::Idle) {
            if (lines++ % LinesPerPage == 0)
                d.frame.clearPage();
            d.startRun();
        }
        d.feeder.run(0);
        d.presentFrame();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_FrameWithAFedLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithAFedCharacter)->Unit(benchmark::kMicrosecond);
