// Command 56: waits a number of milliseconds on the scheduler. Fast-forward
// and the player's skip cut it short unless the script says otherwise; a
// pause holds it and the resume ends it shortly after.
#pragma once

#include "baselib/loop/TimerTask.h"
#include "engine/script/CodeCmdExecutor.h"

#include <cstdint>
#include <memory>

namespace qor {

class ExecSpeed;

class WaitCmdExecutor : public zolib2::TimerTask, public CodeCmdExecutor {
public:
    enum State : std::int32_t { Idle = 0, Waiting = 1, Paused = 2 };

    static constexpr int Code = 56;
    // A resumed wait ends this long after the resume, whatever was left.
    static constexpr std::uint32_t ResumeDelay = 10;

    explicit WaitCmdExecutor(std::shared_ptr<ExecSpeed> speed);

    int getCode(int index) override { return index == 0 ? Code : 0; }
    void execute(int code, CodeReader* reader, Decoder* decoder) override;
    void pause() override;
    void resume() override;
    void skip() override;
    void abort() override;

    void run(std::uint32_t now) override;

    State getState() const { return state_; }

private:
    // Ends the running wait; the fields are cleared first, so the executor
    // is free again when the decoder hears of it.
    void finish();

    std::shared_ptr<ExecSpeed> speed_;
    State state_ = Idle;
    Decoder* decoder_ = nullptr;
    bool clickable_ = true;
};

} // namespace qor
