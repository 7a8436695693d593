/*
 * Drives the script as a state machine: a scheduled step looks at the next unit and ends the
 * script, hands a command or text to an executor, or passes the unit over. While an executor
 * works, no step is due; its finishCommand call returns the state to Running and schedules the
 * next one. Pausing swaps each active state for its paused twin, and the last resume swaps it
 * back. Saved context is the reader's alone, so the state, pause count and executors are not part
 * of it.
 */
#include "engine/script/Decoder.h"

#include "baselib/loop/TimerTaskScheduler.h"
#include "engine/script/CodeCmdExecutor.h"
#include "engine/script/DecoderListener.h"
#include "engine/script/XekReader.h"

#include <algorithm>
#include <cstdio>

namespace qor {

Decoder::Decoder(CodeImage* code, VariableManager* variables, XekReader* scenario)
    : reader_(code, *variables, *scenario), executors_(InitialTableSize, nullptr)
{
}

Decoder::~Decoder() = default;

void Decoder::registerExecutor(CodeCmdExecutor* executor)
{
    if (!executor)
        return;
    // The executor's list ends at 0, so number 0 cannot be registered; negative entries are passed
    // over without ending the list.
    for (int i = 0;; ++i) {
        int code = executor->getCode(i);
        if (code == 0)
            break;
        if (code < 0)
            continue;
        auto slot = static_cast<std::size_t>(code);
        // Number 300 in a table of 256 grows it to 310, and the new slots stay null until
        // registered.
        if (slot >= executors_.size())
            executors_.resize(slot + 10, nullptr);
        executors_[slot] = executor;
    }
}

void Decoder::addListener(DecoderListener* listener)
{
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

CodeCmdExecutor* Decoder::getExecutor(int code) const
{
    if (code < 0 || static_cast<std::size_t>(code) >= executors_.size())
        return nullptr;
    return executors_[static_cast<std::size_t>(code)];
}

bool Decoder::start(std::uint32_t offset)
{
    if (state_ != Stopped)
        return false;
    reader_.jump(offset);
    state_ = Running;
    scheduleStep();
    return true;
}

void Decoder::finishCommand(bool ok)
{
    if (!ok) {
        state_ = Stopped;
        currentExecutor_ = nullptr;
        notifyStopped(false);
    }
    // A command that ends during a pause schedules nothing; the last resume does that. After a
    // failure the state is Stopped, so neither branch applies unless a listener has started the
    // script again.
    if (state_ == PausedExecuting) {
        state_ = PausedBetweenCommands;
        currentExecutor_ = nullptr;
    } else if (state_ == Executing) {
        state_ = Running;
        currentExecutor_ = nullptr;
        scheduleStep();
    }
    textRunning_ = false;
}

void Decoder::stop()
{
    state_ = Stopped;
    currentExecutor_ = nullptr;
    notifyStopped(true);
}

void Decoder::skipCommand()
{
    if ((state_ == Executing || state_ == PausedExecuting) && currentExecutor_)
        currentExecutor_->skip();
}

void Decoder::skipText()
{
    if (state_ == Executing && textRunning_ && currentExecutor_) {
        for (;;) {
            if (state_ == Executing && textRunning_ && currentExecutor_)
                currentExecutor_->skip();
            // The skip may finish the text through finishCommand, leaving the state Running with a
            // step scheduled. Any other state means the executor still has work or the script has
            // stopped, so the loop ends.
            if (state_ != Running)
                break;
            // The text is done: take the following units at once. A command
            // with an executor ends the skip, so a script looping over
            // commands that finish at once cannot hold the skip forever.
            cancel();
            StepResult result = step();
            if (result != StepResult::Text && result != StepResult::Passed)
                break;
        }
    } else if (state_ == Executing || state_ == PausedExecuting) {
        if (currentExecutor_)
            currentExecutor_->skip();
    }
}

void Decoder::paused(const PauseEvent&)
{
    // Pauses nest: of two pauses and two resumes, only the first pause and the last resume change
    // the state.
    if (pauseCount_++ != 0)
        return;
    if (state_ == Running) {
        // A step already scheduled is not cancelled here; if it fires during the pause, step()
        // sees that the state is not Running and does nothing.
        state_ = PausedBetweenCommands;
    } else if (state_ == Executing) {
        state_ = PausedExecuting;
        if (currentExecutor_)
            currentExecutor_->pause();
    }
}

void Decoder::resumed(const PauseEvent&)
{
    if (pauseCount_-- != 1)
        return;
    if (state_ == PausedBetweenCommands) {
        state_ = Running;
        scheduleStep();
    } else if (state_ == PausedExecuting) {
        state_ = Executing;
        if (currentExecutor_)
            currentExecutor_->resume();
    }
}

bool Decoder::reset()
{
    // The executor's abort moves the state on through finishCommand.
    if ((state_ == Executing || state_ == PausedExecuting) && currentExecutor_)
        currentExecutor_->abort();
    return reader_.reset();
}

void Decoder::save(zolib2::OutputStream& out)
{
    reader_.save(out);
}

bool Decoder::load(zolib2::InputStream& in)
{
    return reader_.load(in);
}

void Decoder::run(std::uint32_t)
{
    if (!runUntilBlocked_) {
        step();
        return;
    }
    // Each pass cancels the step the previous one scheduled, since it is about to be taken here.
    // The last pass leaves its own in place, so a script that reaches the limit goes on in a later
    // run.
    for (int i = 0; i < RunUntilBlockedStepLimit && state_ == Running; ++i) {
        cancel();
        step();
    }
}

Decoder::StepResult Decoder::step()
{
    if (state_ != Running)
        return StepResult::Idle;
    // The reader gives the end code at the end of the image, so code that
    // lacks it still ends.
    std::uint16_t unit = reader_.peekChar();
    if (unit == EndCode) {
        state_ = Stopped;
        notifyStopped(true);
        return StepResult::Ended;
    }
    if (unit == CommandCode) {
        reader_.readChar();
        std::uint16_t number = reader_.readCommandNumber();
        CodeCmdExecutor* executor = getExecutor(number);
        if (executor) {
            // State and executor are set before execute because the executor may call
            // finishCommand inside it, which moves on only from an executing state.
            state_ = Executing;
            currentExecutor_ = executor;
            executor->execute(number, &reader_, this);
            return StepResult::Command;
        }
        // Number 300 needs 301 flags; the table grows only when an unknown number lies beyond it.
        if (number >= reportedUnknown_.size())
            reportedUnknown_.resize(number + 1u, false);
        if (!reportedUnknown_[number]) {
            reportedUnknown_[number] = true;
            std::fprintf(stderr, "script command %u has no executor; its parameters are skipped\n",
                         static_cast<unsigned>(number));
        }
        // The parameters must be consumed, or the next step would take their bytes for text or
        // commands.
        reader_.skipParams();
        scheduleStep();
        return StepResult::Passed;
    }
    // Without a text executor, text is dropped one unit per step, so the script still advances.
    if (!defaultExecutor_) {
        reader_.readChar();
        scheduleStep();
        return StepResult::Passed;
    }
    // The flag is set before execute, since finishCommand clears it and may run inside that call.
    // The unit was only peeked at, so the executor reads the text from its first character; -1
    // stands in for a command number.
    textRunning_ = true;
    state_ = Executing;
    currentExecutor_ = defaultExecutor_;
    defaultExecutor_->execute(-1, &reader_, this);
    return StepResult::Text;
}

void Decoder::scheduleStep()
{
    zolib2::TimerTaskScheduler::getInstance().scheduleOnce(this, 0);
}

void Decoder::notifyStopped(bool normalEnd)
{
    // A listener may add another while being told; index, not iterators.
    for (std::size_t i = 0; i < listeners_.size(); ++i)
        if (listeners_[i])
            listeners_[i]->decoderStopped(this, normalEnd);
}

} // namespace qor
