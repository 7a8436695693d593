// The decoder's default executor: takes a run of scenario text and hands it
// to the message frame character by character on a timer, at the interval
// the message-speed setting and the script's speed factors give, or all at
// once under fast-forward or a zero wait. Also runs the commands that set,
// push and pop those factors (32 to 41), and keeps them in the game context.
#pragma once

#include "baselib/loop/TimerTask.h"
#include "engine/script/CodeCmdExecutor.h"
#include "engine/script/ContextHolder.h"

#include <array>
#include <cstdint>
#include <deque>

namespace qor {

class ExecSpeed;
class TextEater;

class TextFeeder : public zolib2::TimerTask, public CodeCmdExecutor, public ContextHolder {
public:
    enum State : std::int32_t { Idle = 0, Feeding = 1, Paused = 2 };

    // The longest run fed at once; the decoder hands over the rest as the
    // next run.
    static constexpr std::size_t MaxRunLength = 512;
    static constexpr std::size_t MaxFactorDepth = 64;
    static constexpr int PushFactorsCode = 32;
    static constexpr int PopFactorsCode = 33;
    // 34 to 41 push and set the speed level 0 to 7.
    static constexpr int FirstSpeedLevelCode = 34;
    static constexpr int LastSpeedLevelCode = 41;
    static constexpr int FastestSpeedIndex = 0;
    static constexpr int MaxSpeedIndex = 4;
    static constexpr std::uint16_t FullWidthSpace = 0x8140;

    struct Factors {
        std::uint16_t charWait = 0;
        // In thirds: 3 is the plain speed.
        std::uint16_t speedLevel = 3;
        bool operator==(const Factors&) const = default;
    };

    // Neither is owned.
    TextFeeder(TextEater* eater, ExecSpeed* execSpeed);
    ~TextFeeder() override;

    // The message-speed setting: 0 fastest, 1 half the wait, 2 standard,
    // 3 one and a half times, 4 twice. Read at the start of a run.
    int getSpeedIndex() const { return speedIndex_; }
    void setSpeedIndex(int index) { speedIndex_ = index; }

    int getCode(int index) override;
    // Code -1 is a run of text.
    void execute(int code, CodeReader* reader, Decoder* decoder) override;
    void pause() override;
    void resume() override;
    // The rest of the run is shown at once.
    void skip() override;
    void abort() override { skip(); }

    // One feed tick: the next visible character, with the control codes and
    // full-width spaces before it.
    void run(std::uint32_t now) override;

    // Record: u16 charWait, u16 speedLevel, u32 n, n pairs oldest first.
    bool reset() override;
    void save(zolib2::OutputStream& out) override;
    // A stack deeper than MaxFactorDepth, or a short record, is refused and
    // changes nothing.
    bool load(zolib2::InputStream& in) override;

    State getState() const { return state_; }
    const Factors& getFactors() const { return factors_; }
    const std::deque<Factors>& getFactorStack() const { return factorStack_; }
    // Milliseconds between visible characters with the present settings.
    std::uint32_t interval() const;

private:
    void readRun(CodeReader& reader);
    void startTimer();
    void feedRest();
    void finish();
    void pushFactors();

    TextEater* eater_;
    ExecSpeed* execSpeed_;
    State state_ = Idle;
    int speedIndex_ = 2;
    Factors factors_;
    std::deque<Factors> factorStack_;
    // The run, ended by a 0 code.
    std::array<std::uint16_t, MaxRunLength + 1> buffer_{};
    std::uint32_t position_ = 0;
    Decoder* decoder_ = nullptr;
};

} // namespace qor
