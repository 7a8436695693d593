/*
 * Runs the script's wait as a one-shot timer task. execute reads the parameters and either
 * finishes the command at once or schedules this object; the timer, a skip or an abort then ends
 * in finish, which reports to the decoder. The state guards these entry points, so a late or
 * repeated call does nothing.
 */
#include "engine/script/WaitCmdExecutor.h"

#include "baselib/loop/TimerTaskScheduler.h"
#include "engine/script/CodeReader.h"
#include "engine/script/Decoder.h"
#include "engine/script/ExecSpeed.h"

namespace qor {

WaitCmdExecutor::WaitCmdExecutor(std::shared_ptr<ExecSpeed> speed) : speed_(std::move(speed)) {}

void WaitCmdExecutor::execute(int, CodeReader* reader, Decoder* decoder)
{
    int time = 0;
    bool ignoresFast = false;
    bool clickable = true;
    // Parameters may come in any order up to the id -1. Unknown ones have their value skipped to
    // keep the reader aligned, and absent ones keep the defaults above.
    for (int id = reader->readParamId(); id != -1; id = reader->readParamId()) {
        switch (id) {
        case 0:
            time = reader->readInt();
            break;
        case 1:
            ignoresFast = reader->readBool();
            break;
        case 2:
            clickable = reader->readBool();
            break;
        default:
            reader->skipParamValue();
            break;
        }
    }
    // With fast-forward on, a 500 ms wait that is not clickable still runs in full. Zero and
    // negative times end here, before the cast to unsigned below.
    if (time <= 0 || (speed_->isFast() && !ignoresFast && clickable)) {
        decoder->finishCommand(true);
        return;
    }
    state_ = Waiting;
    decoder_ = decoder;
    clickable_ = clickable;
    zolib2::TimerTaskScheduler::getInstance().scheduleOnce(this, static_cast<std::uint32_t>(time));
}

void WaitCmdExecutor::pause()
{
    if (state_ != Waiting)
        return;
    state_ = Paused;
    cancel();
}

void WaitCmdExecutor::resume()
{
    if (state_ != Paused)
        return;
    state_ = Waiting;
    zolib2::TimerTaskScheduler::getInstance().scheduleOnce(this, ResumeDelay);
}

void WaitCmdExecutor::skip()
{
    if (state_ == Waiting && clickable_)
        abort();
}

void WaitCmdExecutor::abort()
{
    // A paused wait is left alone: it ends after the resume.
    if (state_ == Waiting)
        finish();
}

void WaitCmdExecutor::run(std::uint32_t)
{
    if (state_ == Waiting)
        finish();
}

void WaitCmdExecutor::finish()
{
    Decoder* decoder = decoder_;
    // After a skip or an abort the timer is still pending; left alone, it could end the next wait
    // early, since run checks only for Waiting.
    cancel();
    state_ = Idle;
    decoder_ = nullptr;
    clickable_ = true;
    if (decoder)
        decoder->finishCommand(true);
}

} // namespace qor
