// Auto-click over the real click waits on a headless window and a fake
// clock: delays that follow the new text of the page and the setting, the
// line's voice through the audio manager (a recording player says whether
// it plays), the player's input, pause, switching during a wait; the user
// commands' enabled states, the setting's choices, command 87 and the
// manager's record.
#include "ClickRig.h"
#include "FixedGlyphs.h"
#include "RecordingAudioPlayer.h"
#include "SavedRecords.h"

#include "baselib/loop/MessageQueue.h"
#include "baselib/platform/CodePage.h"
#include "engine/stage/AudioManager.h"
#include "engine/stage/AutoClickCmdExecutor.h"
#include "engine/stage/AutoClickManager.h"
#include "engine/stage/SettingItemAutoClickWait.h"
#include "engine/stage/UserCmdAutoClick.h"
#include "tests/engine/decoder/Scripts.h"

#include <gtest/gtest.h>

#include <optional>

namespace velto::test {
namespace {

using namespace scripts;
using qor::AutoClickManager;
using qor::ClickCmdExecutor;
using stagetest::sjis;
using Bytes = std::vector<std::uint8_t>;

enum Command : std::uint16_t { Wait = 84, Voice = 87 };
constexpr int VoiceId = 5;

void dispatch()
{
    zolib2::MessageQueue::getInstance()->dispatchAll();
}

// A scenario with one voice resource for the audio manager.
ScenarioBuilder withVoice()
{
    ScenarioBuilder s;
    s.resource("voice", "audio", "file-wav", "voice.wav");
    return s;
}

// Command 87 when given, then each text shown, a click wait and print n
// (from 1).
ScenarioBuilder pages(const std::vector<const char*>& texts, std::vector<Param> voice = {})
{
    ScenarioBuilder s = withVoice();
    if (!voice.empty())
        s.code().command(Voice, voice);
    int n = 0;
    for (const char* text : texts) {
        s.code().text(sjis(text));
        s.code().command(Wait);
        print(s.code(), {num(++n)});
    }
    s.code().end();
    return s;
}

// The clock when each wait began and ended.
class WaitTimes : public qor::ClickCmdHook {
public:
    explicit WaitTimes(const FakeClock& clock) : clock_(clock) {}
    void clickWaitBegan() override { began.push_back(clock_.now()); }
    void clickWaitEnded() override { ended.push_back(clock_.now()); }

    std::vector<std::uint32_t> began;
    std::vector<std::uint32_t> ended;

private:
    const FakeClock& clock_;
};

// Auto-click on, hooked after the rig's own hooks, with the voice id that
// playVoice starts.
struct AutoClickRig {
    explicit AutoClickRig(const ScenarioBuilder& s)
        : rig(s), audio(&rig.h.scenario()), manager(&audio, &rig.frame, &rig.click), voiceCommand(&manager),
          times(rig.h.clock())
    {
        // Exact times: no clock read moves the clock on.
        rig.h.clock().setAutoStep(0);
        audio.setPlayer(player);
        rig.h.decoder().registerExecutor(&voiceCommand);
        rig.click.addHook(&times);
        manager.setEnabled(true);
    }

    void playVoice()
    {
        audio.load(VoiceId, 0, 0, qor::AudioManager::FullVolume);
        audio.play(VoiceId, false);
    }
    // As if the sound had played to its end.
    void voiceEnds() { player->slots.back().playing = false; }

    bool waiting() { return rig.click.getState() == ClickCmdExecutor::Waiting; }
    // The length of wait n (from 0), once it has ended.
    std::optional<std::uint32_t> waitLength(std::size_t n)
    {
        if (!rig.runUntil([&] { return times.ended.size() > n; }))
            return std::nullopt;
        return times.ended[n] - times.began[n];
    }
    // Passes until the clock reaches `since` + ms.
    void runFor(std::uint32_t since, std::uint32_t ms)
    {
        rig.runUntil([&] { return static_cast<std::int32_t>(rig.h.clock().now() - (since + ms)) >= 0; });
    }

    ClickRig rig;
    std::shared_ptr<RecordingAudioPlayer> player = std::make_shared<RecordingAudioPlayer>();
    qor::AudioManager audio;
    AutoClickManager manager;
    qor::AutoClickCmdExecutor voiceCommand;
    WaitTimes times;
};

TEST(AutoClick, TheDelayFollowsTheNewTextAndTheSetting)
{
    const struct {
        const char* name;
        const char* text;
        int lines;
        // The setting's choice; -1 keeps the default of 50 ms a character.
        int choice;
        std::uint32_t delay;
    } cases[] = {
        {"fewer than four characters count as four", "あい", 1, -1, 4 * 50 + 200},
        {"one line", "あいうえおかきくけこ", 1, -1, 10 * 50 + 200},
        {"each line after the first counts five", "あいうえお\nかきくけこ\nさし", 3, -1,
         (12 + 10) * 50 + 200},
        {"a wrapped line counts too", "あいうえおかきくけこさしすせそたちつてと", 2, -1, (20 + 5) * 50 + 200},
        {"choice 0: only the base", "あいうえおかきくけこ", 1, 0, 200},
        {"choice 10: 180 ms a character", "あいうえお\nかきくけこ", 2, 10, (10 + 5) * 180 + 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AutoClickRig r(pages({c.text}));
        qor::SettingItemAutoClickWait setting(&r.manager, 11);
        if (c.choice >= 0)
            setting.setValue(c.choice);
        EXPECT_EQ(r.waitLength(0), c.delay);
        EXPECT_EQ(r.rig.frame.getLineCount(), c.lines);
        EXPECT_TRUE(r.rig.runUntil([&] { return r.rig.printed(); })) << "the script goes on";
        EXPECT_EQ(r.rig.log,
                  (std::vector<std::string>{"first began", "second began", "first ended", "second ended"}));
        EXPECT_EQ(r.manager.getPhase(), AutoClickManager::Idle);
        EXPECT_FALSE(r.manager.isWaitActive());
    }
}

TEST(AutoClick, OnlyCharactersNewSinceTheLastWaitAndOnThePageCount)
{
    AutoClickRig r(pages({"あいうえお", "かきくけこさ"}));
    // Shown before, on a page that was cleared since.
    for (int i = 0; i < 20; ++i)
        r.rig.frame.addCharacter(stagetest::code("ん"));
    r.rig.frame.clearPage();

    EXPECT_EQ(r.waitLength(0), 5u * 50 + 200) << "the cleared page's characters are not counted";
    EXPECT_EQ(r.waitLength(1), 6u * 50 + 200) << "the first wait's characters are not counted again";
    EXPECT_EQ(r.rig.frame.getPageCharCount(), 11u);
}

TEST(AutoClick, TheWaitHoldsForTheNamedVoiceUntilAPollFindsItStopped)
{
    // The voice is named for the first page and forgotten for the second.
    ScenarioBuilder s = withVoice();
    s.code().command(Voice, {{0, num(VoiceId)}});
    s.code().text(sjis("あいうえ"));
    s.code().command(Wait);
    s.code().command(Voice, {{1, num(1)}});
    s.code().text(sjis("あいうえ"));
    s.code().command(Wait);
    print(s.code(), {num(1)});
    s.code().end();
    AutoClickRig r(s);
    r.playVoice();
    ASSERT_TRUE(r.rig.runUntil([&] { return r.manager.getPhase() == AutoClickManager::PollingVoice; }));
    const std::uint32_t began = r.times.began.at(0);
    EXPECT_EQ(r.rig.h.clock().now() - began, 450u) << "the delay, then the first poll is due";
    // Polls come 450, 500, 550 ms after the wait began; the voice ends
    // between the second and the third.
    r.runFor(began, 520);
    EXPECT_TRUE(r.waiting());
    r.voiceEnds();
    EXPECT_EQ(r.waitLength(0), 550u + 100);

    r.playVoice();
    EXPECT_EQ(r.waitLength(1), 400u) << "forgotten: the playing voice holds nothing";

    // Named but silent, or playing but never named: no hold either.
    AutoClickRig silent(pages({"あいうえ"}, {{0, num(VoiceId)}}));
    EXPECT_EQ(silent.waitLength(0), 400u);
    AutoClickRig unnamed(pages({"あいうえ"}));
    unnamed.playVoice();
    EXPECT_EQ(unnamed.waitLength(0), 400u);
}

TEST(AutoClick, ThePlayersClickWhileTheVoiceIsPolledEndsTheWaitAndThePolling)
{
    AutoClickRig r(pages({"あいうえ"}, {{0, num(VoiceId)}}));
    r.playVoice();
    ASSERT_TRUE(r.rig.runUntil([&] { return r.manager.getPhase() == AutoClickManager::PollingVoice; }));
    r.rig.input([&] { r.rig.press(1, 50, 30); });
    ASSERT_TRUE(r.rig.runUntil([&] { return r.rig.printed(); }));
    EXPECT_EQ(r.manager.getPhase(), AutoClickManager::Idle);
    EXPECT_FALSE(r.manager.isScheduled());
    EXPECT_FALSE(r.manager.isWaitActive());
}

TEST(AutoClick, APausedWaitIsNotEndedUntilTheResume)
{
    AutoClickRig r(pages({"あいうえ"}));
    ASSERT_TRUE(r.rig.runUntil([&] { return r.waiting(); }));
    // Delivered before the delay's pass.
    r.rig.pause.pause();
    dispatch();
    ASSERT_EQ(r.rig.click.getState(), ClickCmdExecutor::Paused);
    r.runFor(r.times.began.at(0), 3000);
    EXPECT_TRUE(r.times.ended.empty()) << "a game screen is open";
    EXPECT_FALSE(r.rig.printed());

    const std::uint32_t resumed = r.rig.h.clock().now();
    r.rig.pause.resume();
    ASSERT_TRUE(r.waitLength(0));
    const std::uint32_t after = r.times.ended[0] - resumed;
    EXPECT_GE(after, 100u);
    EXPECT_LE(after, 150u) << "the next poll, then the final pause";
    EXPECT_TRUE(r.rig.runUntil([&] { return r.rig.printed(); }));
}

TEST(AutoClick, SwitchingDuringAWaitArmsOrDropsTheDelay)
{
    AutoClickRig r(pages({"あいうえおかきくけこ"}));
    r.manager.setEnabled(false);
    ASSERT_TRUE(r.rig.runUntil([&] { return r.waiting(); }));
    r.runFor(r.times.began.at(0), 5000);
    EXPECT_TRUE(r.waiting()) << "off: the player clicks";
    EXPECT_FALSE(r.manager.isScheduled());

    // On, then off again before the delay ends, then on for good.
    const std::uint32_t firstOn = r.rig.h.clock().now();
    r.manager.setEnabled(true);
    EXPECT_EQ(r.manager.getPhase(), AutoClickManager::Delaying);
    EXPECT_EQ(r.manager.getDue() - firstOn, 10u * 50 + 200) << "armed at once, for the whole page";
    r.runFor(firstOn, 300);
    r.manager.setEnabled(false);
    EXPECT_EQ(r.manager.getPhase(), AutoClickManager::Idle);
    r.runFor(r.rig.h.clock().now(), 2000);
    EXPECT_TRUE(r.waiting());

    const std::uint32_t on = r.rig.h.clock().now();
    r.manager.setEnabled(true);
    ASSERT_TRUE(r.waitLength(0));
    EXPECT_EQ(r.times.ended[0] - on, 4u * 50 + 200) << "nothing new since the first arming";
}

TEST(AutoClick, OnAndOffAreEnabledInTurnsToggleAlways)
{
    AutoClickManager manager;
    qor::UserCmdAutoClickOn on(&manager);
    qor::UserCmdAutoClickOff off(&manager);
    qor::UserCmdAutoClickToggle toggle(&manager);
    const struct {
        const qor::UserCmd& command;
        const char* name;
        const char* display;
    } names[] = {
        {on, "AutoClickOn", "自動クリックON"},
        {off, "AutoClickOff", "自動クリックOFF"},
        {toggle, "AutoClickToggle", "自動クリック切り替え"},
    };
    for (const auto& n : names) {
        EXPECT_STREQ(n.command.name(), n.name);
        EXPECT_EQ(n.command.displayName(), sjis(n.display));
    }

    // {manager on, On enabled, Off enabled, Toggle enabled} after each step.
    using States = std::vector<bool>;
    auto states = [&] {
        dispatch();
        return States{manager.isEnabled(), on.isEnabled(), off.isEnabled(), toggle.isEnabled()};
    };
    EXPECT_EQ(states(), (States{false, true, false, true}));
    EXPECT_TRUE(on.execute(nullptr));
    EXPECT_EQ(states(), (States{true, false, true, true}));
    EXPECT_TRUE(toggle.execute(nullptr));
    EXPECT_EQ(states(), (States{false, true, false, true}));
    EXPECT_TRUE(toggle.execute(nullptr));
    EXPECT_EQ(states(), (States{true, false, true, true}));
    EXPECT_TRUE(off.execute(nullptr));
    EXPECT_EQ(states(), (States{false, true, false, true}));

    // A new game or a load starts with auto-click off.
    manager.setEnabled(true);
    EXPECT_TRUE(manager.reset());
    EXPECT_EQ(states(), (States{false, true, false, true}));

    // Commands made while it is on start from its state.
    manager.setEnabled(true);
    qor::UserCmdAutoClickOn lateOn(&manager);
    qor::UserCmdAutoClickOff lateOff(&manager);
    EXPECT_FALSE(lateOn.isEnabled());
    EXPECT_TRUE(lateOff.isEnabled());
}

TEST(AutoClick, TheSettingStepsTheScaleFromZeroTo180)
{
    AutoClickManager manager;
    qor::SettingItemAutoClickWait item(&manager, 11);
    EXPECT_STREQ(item.key(), "AutoClickWait");
    EXPECT_EQ(item.displayName(), sjis("自動クリック待ち時間"));
    ASSERT_EQ(item.choiceCount(), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_STREQ(item.choiceLabel(i), std::to_string(i).c_str());
    EXPECT_STREQ(item.choiceLabel(11), "");
    EXPECT_STREQ(item.choiceLabel(-1), "");

    EXPECT_EQ(item.value(), 2) << "the default 50 ms lies in step 2";
    EXPECT_EQ(item.getWaitTime(23, 1), (23 + 5) * 50 + 200);

    // {choice set, scale, choice read back}; values beyond the ends are
    // held at them (a registry value may be anything).
    const int steps[][3] = {{0, 0, 0}, {1, 18, 1}, {5, 90, 5}, {10, 180, 10}, {-4, 0, 0}, {1 << 30, 180, 10}};
    for (const auto& step : steps) {
        item.setValue(step[0]);
        EXPECT_EQ(manager.getScale(), step[1]) << step[0];
        EXPECT_EQ(item.value(), step[2]) << step[0];
    }

    qor::SettingItemAutoClickWait single(&manager, 1);
    EXPECT_EQ(single.choiceCount(), 2) << "a scale needs both ends";
}

TEST(AutoClick, Command87NamesAndForgetsTheVoiceInTheOrderGiven)
{
    const struct {
        const char* name;
        std::vector<Param> params;
        bool set;
        int id;
    } cases[] = {
        {"a voice", {{0, num(9)}}, true, 9},
        {"forget", {{1, num(1)}}, false, 3},
        {"forget false keeps it", {{1, num(0)}}, true, 3},
        {"forget, then a voice", {{1, num(1)}, {0, num(7)}}, true, 7},
        {"a voice, then forget", {{0, num(8)}, {1, num(1)}}, false, 8},
        {"other ids are dropped", {{3, str("x")}, {0, num(6)}}, true, 6},
        {"nothing given", {}, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenarioBuilder s;
        s.code().command(Voice, c.params);
        print(s.code(), {num(1)});
        s.code().end();
        ScriptHarness h(s);
        AutoClickManager manager;
        qor::AutoClickCmdExecutor executor(&manager);
        h.decoder().registerExecutor(&executor);
        manager.setVoice(3);
        ASSERT_TRUE(h.run());
        EXPECT_EQ(h.normalEnd(), true);
        EXPECT_EQ(h.recorder().calls().size(), 1u) << "finished at once";
        EXPECT_EQ(manager.isVoiceSet(), c.set);
        EXPECT_EQ(manager.getVoiceId(), c.id);
    }
}

TEST(AutoClick, RecordKeepsTheVoiceAndABrokenOneChangesNothing)
{
    AutoClickManager manager;
    manager.setVoice(VoiceId);
    const Bytes saved = stagetest::record(manager);
    EXPECT_EQ(saved, (Bytes{'A', 'C', 'M', 'C', 1, 0, 0, 0, VoiceId, 0, 0, 0}));

    AutoClickManager other;
    other.setEnabled(true);
    ASSERT_TRUE(stagetest::load(other, saved));
    EXPECT_TRUE(other.isVoiceSet());
    EXPECT_EQ(other.getVoiceId(), VoiceId);
    EXPECT_TRUE(other.isEnabled()) << "the switch is not part of the record";
    EXPECT_EQ(stagetest::record(other), saved);

    Bytes wrongTag = saved;
    wrongTag[3] = 'X';
    Bytes badFlag = saved;
    badFlag[4] = 2;
    const Bytes shortRecord(saved.begin(), saved.begin() + 10);
    for (const Bytes& broken : {wrongTag, badFlag, shortRecord, Bytes{}}) {
        EXPECT_FALSE(stagetest::load(other, broken));
        EXPECT_EQ(stagetest::record(other), saved);
    }

    Bytes unset = saved;
    unset[4] = 0;
    unset[8] = 9;
    ASSERT_TRUE(stagetest::load(other, unset));
    EXPECT_FALSE(other.isVoiceSet());
    EXPECT_EQ(other.getVoiceId(), VoiceId) << "the id of an unset voice is not taken";

    EXPECT_TRUE(manager.reset());
    EXPECT_EQ(stagetest::record(manager), (Bytes{'A', 'C', 'M', 'C', 0, 0, 0, 0, 0, 0, 0, 0}));
}

} // namespace
} // namespace velto::test
