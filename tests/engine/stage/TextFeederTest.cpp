// The text feeder as the decoder's default executor on a fake clock: the
// interval of each run and when it is shown at once, free control codes,
// long runs, one finish per run, pause and skip in the middle of a run, the
// speed factor commands and their record.
#include "FixedGlyphs.h"
#include "SavedRecords.h"

#include "baselib/loop/MessageQueue.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/PauseState.h"
#include "engine/stage/TextEater.h"
#include "engine/stage/TextFeeder.h"
#include "tests/engine/decoder/Scripts.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace velto::test {
namespace {

using namespace scripts;
using qor::TextFeeder;
using stagetest::sjis;
using Bytes = std::vector<std::uint8_t>;

// SpeedLevel0 is the base of a range: SpeedLevel0 + 7 sets level 7. It saves the previous pair
// first, just as PushFactors does; the stack test below depends on that.
enum FeederCommand : std::uint16_t { PushFactors = 32, PopFactors = 33, SpeedLevel0 = 34 };

// The pass tells characters shown together from characters shown one after the other; the time
// gives the wait between them.
struct Eaten {
    std::uint16_t code;
    int pass;
    std::uint32_t time;
};

class RecordingEater : public qor::TextEater {
public:
    explicit RecordingEater(ScriptHarness& h) : h_(h) {}
    void eat(std::uint16_t code) override { eaten.push_back({code, h_.passCount(), h_.clock().now()}); }

    std::vector<Eaten> eaten;

private:
    ScriptHarness& h_;
};

// The feeder wired as the environment wires it, the print command after
// each run telling where the script stands.
struct FeederRig {
    // The decoder gets its executor and pause listener before start(0), so the script never runs
    // without them. The feeder holds pointers to eater and speed, which are declared ahead of it
    // and therefore outlive it.
    explicit FeederRig(const ScenarioBuilder& s)
        : h(s, ScriptHarness::Options{.textExecutor = false, .coreExecutors = true}), eater(h),
          feeder(&eater, &speed)
    {
        h.decoder().setDefaultExecutor(&feeder);
        h.decoder().registerExecutor(&feeder);
        pause.addListener(&h.decoder());
        h.decoder().start(0);
    }

    // Passes until `done` holds; false when it never does.
    bool pumpUntil(const std::function<bool()>& done, int passes = 10000)
    {
        // The condition is tested before each pass and once more after the last, so a condition
        // that already holds costs no pass and the clock stays where it is.
        for (int i = 0; i < passes && !done(); ++i)
            h.pass();
        return done();
    }
    // A print counts from the moment it is called, even while the recorder holds it unfinished.
    std::size_t printed() { return h.recorder().calls().size(); }

    ScriptHarness h;
    qor::ExecSpeed speed;
    RecordingEater eater;
    TextFeeder feeder;
    qor::PauseState pause;
};

// Command 32 with the given factors, the text, then print 1.
ScenarioBuilder textScript(std::optional<int> charWait, std::optional<int> speedLevel, const char* utf8)
{
    // A factor passed as nullopt is left out of the command and keeps its current value. The print
    // can only run once the text has finished, so printed() == 1 marks the end of the run.
    ScenarioBuilder s;
    std::vector<Param> factors;
    if (charWait)
        factors.push_back({0, num(*charWait)});
    if (speedLevel)
        factors.push_back({1, num(*speedLevel)});
    s.code().command(PushFactors, factors);
    s.code().text(sjis(utf8));
    print(s.code(), {num(1)});
    s.code().end();
    return s;
}

TEST(TextFeeder, IntervalFollowsTheFactorsAndTheSpeedSettingUnlessShownAtOnce)
{
    // AtOnce differs from an interval of 0: AtOnce puts all four characters into one pass, 0 puts
    // each into a pass of its own.
    constexpr int AtOnce = -1;
    // The timed rows fit charWait * speedLevel / 3 * speedIndex / 2, rounded down: 20 * 5 / 3
    // gives 33, and 1 * 1 / 3 gives 0. A zero in any of the three inputs, or fast-forward, drops
    // the timing altogether instead of giving an interval of 0.
    const struct {
        const char* name;
        int charWait;
        int speedLevel;
        int speedIndex;
        bool fast;
        int interval; // ms between visible characters; 0: one per pass
    } cases[] = {
        {"standard speed: the base wait", 20, 3, 2, false, 20},
        {"half the wait", 20, 3, 1, false, 10},
        {"one and a half times", 20, 3, 3, false, 30},
        {"twice the wait", 20, 3, 4, false, 40},
        {"speed level in thirds", 20, 5, 2, false, 33},
        {"a wait that rounds to 0: one per pass", 1, 1, 2, false, 0},
        {"fast-forward", 20, 3, 2, true, AtOnce},
        {"fastest speed", 20, 3, 0, false, AtOnce},
        {"base wait 0", 0, 3, 4, false, AtOnce},
        {"speed level 0", 20, 0, 2, false, AtOnce},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FeederRig rig(textScript(c.charWait, c.speedLevel, "あいうえ"));
        // Index and fast flag must be in place before the first pass is pumped, as the interval is
        // worked out for the run and not for each character.
        rig.feeder.setSpeedIndex(c.speedIndex);
        rig.speed.setFast(c.fast);
        ASSERT_TRUE(rig.pumpUntil([&] { return rig.printed() == 1; }));
        const std::vector<Eaten>& eaten = rig.eater.eaten;
        ASSERT_EQ(eaten.size(), 4u);
        // The first tick comes in the pass after the run began, wherever
        // the clock stands; the rate counts from there.
        for (std::size_t i = 1; i < eaten.size(); ++i) {
            if (c.interval == AtOnce) {
                EXPECT_EQ(eaten[i].pass, eaten[0].pass) << i;
            } else if (c.interval == 0) {
                EXPECT_EQ(eaten[i].pass, eaten[i - 1].pass + 1) << i;
            } else if (i >= 2) {
                EXPECT_EQ(eaten[i].time - eaten[i - 1].time, static_cast<std::uint32_t>(c.interval)) << i;
            }
        }
        EXPECT_EQ(rig.feeder.getState(), TextFeeder::Idle);
        EXPECT_FALSE(rig.feeder.isScheduled());
    }
}

TEST(TextFeeder, ControlCodesAndFullWidthSpacesCostNoTick)
{
    // Five codes in all. A tick passes on free codes until it has shown one visible character, so
    // the tick 20 ms after "い" delivers the line feed, the full-width space and "う" together.
    FeederRig rig(textScript(20, 3, "あい\n　う"));
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.printed() == 1; }));
    const std::vector<Eaten>& eaten = rig.eater.eaten;
    ASSERT_EQ(eaten.size(), 5u);
    EXPECT_EQ(eaten[2].code, 0x0A);
    EXPECT_EQ(eaten[3].code, TextFeeder::FullWidthSpace);
    EXPECT_EQ(eaten[2].time - eaten[1].time, 20u);
    EXPECT_EQ(eaten[3].pass, eaten[2].pass) << "the full-width space comes with the line feed";
    EXPECT_EQ(eaten[4].pass, eaten[2].pass) << "and so does the character after them";

    // Nothing but free codes: the first tick shows them all and ends the run.
    FeederRig free(textScript(20, 3, "\n　\n"));
    // Waiting for the third code instead of the print stops the pumping in the very pass that fed
    // it, so the Idle below proves that no further tick was needed to finish.
    ASSERT_TRUE(free.pumpUntil([&] { return free.eater.eaten.size() == 3; }));
    EXPECT_EQ(free.eater.eaten.front().pass, free.eater.eaten.back().pass);
    EXPECT_EQ(free.feeder.getState(), TextFeeder::Idle) << "finished in that tick";
}

TEST(TextFeeder, LongRunsAreFedAsConsecutiveRuns)
{
    ScenarioBuilder s;
    // No factor command comes first, so the base wait is still 0 and each run is shown at once. A
    // run holds at most 512 characters: 600 split into 512 and 88, and only the pass number
    // reveals the seam.
    s.code().text(std::string(600, 'a'));
    print(s.code(), {num(1)});
    s.code().end();
    FeederRig rig(s);
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.printed() == 1; }));
    const std::vector<Eaten>& eaten = rig.eater.eaten;
    ASSERT_EQ(eaten.size(), 600u);
    EXPECT_EQ(eaten[511].pass, eaten[0].pass);
    EXPECT_GT(eaten[512].pass, eaten[511].pass) << "the 513th character is the next run's";
    EXPECT_EQ(eaten[599].pass, eaten[512].pass);
}

TEST(TextFeeder, EachRunFinishesOnce)
{
    ScenarioBuilder s;
    s.code().command(PushFactors, {{0, num(20)}});
    s.code().text(sjis("あい"));
    print(s.code(), {num(1)});
    print(s.code(), {num(2)});
    s.code().end();
    FeederRig rig(s);
    // A held print stays the current executor until finish() is called on the recorder. A second
    // finish from the feeder would end it in its place and let print 2 start, which the checks
    // below would see as a second call.
    rig.h.recorder().setHolding(true);
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.printed() == 1; }));
    ASSERT_TRUE(rig.h.recorder().isRunning());

    // Nothing the feeder is told after its run may finish the held print.
    rig.feeder.skip();
    rig.feeder.abort();
    rig.feeder.resume();
    rig.feeder.run(0);
    // Passes go by here so that a tick left scheduled by one of the four calls would get its
    // chance to feed or finish something.
    rig.h.pumpFor(200);
    EXPECT_TRUE(rig.h.recorder().isRunning());
    EXPECT_EQ(rig.printed(), 1u);
    EXPECT_EQ(rig.h.decoder().getCurrentExecutor(), &rig.h.recorder());
    EXPECT_EQ(rig.eater.eaten.size(), 2u);
}

TEST(TextFeeder, PauseHoldsTheRunAndSkipShowsTheRest)
{
    FeederRig rig(textScript(20, 3, "あいうえ"));
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.eater.eaten.size() == 1; }));
    rig.pause.pause();
    // The pause arrives through the message queue. No pass runs between pause() and the state
    // check, so the queue has to be emptied by hand.
    zolib2::MessageQueue::getInstance()->dispatchAll();
    EXPECT_EQ(rig.feeder.getState(), TextFeeder::Paused);
    rig.h.pumpFor(500);
    EXPECT_EQ(rig.eater.eaten.size(), 1u) << "nothing fed while paused";

    // The resume computes the interval again.
    rig.feeder.setSpeedIndex(4);
    rig.pause.resume();
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.eater.eaten.size() == 3; }));
    EXPECT_EQ(rig.eater.eaten[2].time - rig.eater.eaten[1].time, 40u);

    // A skip while paused shows the rest and finishes; the script goes on
    // after the resume.
    rig.pause.pause();
    zolib2::MessageQueue::getInstance()->dispatchAll();
    // The fourth character arrives inside this call, with no pass pumped. The feeder is Idle
    // afterwards, yet the print does not follow, because the decoder itself is still paused.
    rig.h.decoder().skipCommand();
    EXPECT_EQ(rig.eater.eaten.size(), 4u);
    EXPECT_EQ(rig.feeder.getState(), TextFeeder::Idle);
    rig.h.pumpFor(100);
    EXPECT_EQ(rig.printed(), 0u);
    rig.pause.resume();
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.printed() == 1; }));
}

TEST(TextFeeder, SkipTextShowsTheRunAtOnce)
{
    FeederRig rig(textScript(20, 3, "あいうえ"));
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.eater.eaten.size() == 1; }));
    // No pass is pumped between this reading and the check, so an equal pass number proves that
    // the remaining three characters came from within skipText().
    int pass = rig.h.passCount();
    rig.h.decoder().skipText();
    ASSERT_EQ(rig.eater.eaten.size(), 4u);
    EXPECT_EQ(rig.eater.eaten[3].pass, pass);
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.printed() == 1; }));
}

TEST(TextFeeder, FactorCommandsPushAndPopUpTo64Pairs)
{
    ScenarioBuilder s;
    // Each push saves the pair it replaces: the first saves {0, 3}, the last {64, 3}. That makes
    // 65 saved pairs for 64 places, so {0, 3} falls out. Id 7 is no factor, but its expression
    // still assigns i to variable 0, which ends at 65.
    for (int i = 1; i <= 65; ++i)
        s.code().command(PushFactors, {{0, num(i)}, {7, set(0, i)}});
    print(s.code(), {var(0)});
    // This saves {65, 3} as well and pushes {1, 3} out of the full stack, leaving {2, 3} as the
    // oldest pair.
    s.code().command(SpeedLevel0 + 7);
    print(s.code(), {num(0)});
    // The first 64 pops empty the stack and end at {2, 3}; the other two find nothing and leave it
    // alone. The push of level -1 that follows keeps the wait of 2 and stores 65535.
    for (int i = 0; i < 66; ++i)
        s.code().command(PopFactors);
    s.code().command(PushFactors, {{1, num(-1)}});
    s.code().end();
    s.intVariable("evaluated");
    FeederRig rig(s);
    rig.h.recorder().setHolding(true);
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.printed() == 1; }));
    EXPECT_EQ(rig.h.recorder().calls()[0].value(0), 65) << "unknown ids are evaluated";
    EXPECT_EQ(rig.feeder.getFactors(), (TextFeeder::Factors{65, 3}));
    ASSERT_EQ(rig.feeder.getFactorStack().size(), 64u);
    EXPECT_EQ(rig.feeder.getFactorStack().front(), (TextFeeder::Factors{1, 3})) << "the oldest was dropped";
    EXPECT_EQ(rig.feeder.getFactorStack().back(), (TextFeeder::Factors{64, 3}));
    rig.h.recorder().finish();

    ASSERT_TRUE(rig.pumpUntil([&] { return rig.printed() == 2; }));
    EXPECT_EQ(rig.feeder.getFactors(), (TextFeeder::Factors{65, 7}));
    rig.h.recorder().finish();

    ASSERT_TRUE(rig.pumpUntil([&] { return rig.h.stopped(); }));
    EXPECT_EQ(rig.feeder.getFactors(), (TextFeeder::Factors{2, 65535}))
        << "popping an empty stack changed nothing; the level is stored in 16 bits";
}

TEST(TextFeeder, RecordRoundTripsAndRefusesBrokenOnes)
{
    ScenarioBuilder s;
    s.code().end();
    FeederRig rig(s);
    // The record starts with the current wait and level, two bytes each with the low byte first,
    // then the number of saved pairs and the pairs themselves, oldest first. A new feeder has wait
    // 0, level 3 and an empty stack.
    EXPECT_EQ(stagetest::record(rig.feeder), (Bytes{0, 0, 3, 0, 0, 0, 0, 0}));

    ScenarioBuilder pushes;
    pushes.code().command(PushFactors, {{0, num(20)}, {1, num(4)}});
    pushes.code().command(PushFactors, {{0, num(0x1234)}});
    pushes.code().end();
    FeederRig pushed(pushes);
    ASSERT_TRUE(pushed.h.run());
    const Bytes saved = stagetest::record(pushed.feeder);
    EXPECT_EQ(saved, (Bytes{0x34, 0x12, 4, 0, 2, 0, 0, 0, 0, 0, 3, 0, 20, 0, 4, 0}));

    // Set to something other than the default before loading, so that a load or reset touching the
    // index would show.
    rig.feeder.setSpeedIndex(1);
    ASSERT_TRUE(stagetest::load(rig.feeder, saved));
    EXPECT_EQ(stagetest::record(rig.feeder), saved);
    EXPECT_EQ(rig.feeder.getSpeedIndex(), 1) << "the setting is not part of the game";

    Bytes tooDeep = stagetest::record(rig.feeder);
    tooDeep[4] = 65;
    // The record is lengthened from 2 to 65 pairs to match its patched count, so its depth is the
    // sole reason to refuse it and not a missing byte.
    tooDeep.resize(tooDeep.size() + 63 * 4);
    Bytes cut(saved.begin(), saved.end() - 1);
    for (const Bytes& broken : {tooDeep, cut}) {
        EXPECT_FALSE(stagetest::load(rig.feeder, broken));
        EXPECT_EQ(stagetest::record(rig.feeder), saved) << "a refused record changes nothing";
    }

    EXPECT_TRUE(rig.feeder.reset());
    EXPECT_EQ(stagetest::record(rig.feeder), (Bytes{0, 0, 3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rig.feeder.getSpeedIndex(), 1);
}

} // namespace
} // namespace velto::test
