/*
 * Ends a click wait by itself, as a small state machine driven by the timer scheduler.
 * clickWaitBegan() and setEnabled() lead to arm(), which schedules one delay; run() then polls
 * while a voice plays or the wait is paused, adds a short final pause after polling, and calls
 * skip() on the executor. Each new schedule is preceded by cancel(), so phase_ and the one timer
 * stay in step.
 */
#include "engine/stage/AutoClickManager.h"

#include "baselib/loop/ChangeEventMessage.h"
#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/stream/InputStream.h"
#include "baselib/stream/OutputStream.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/stage/AudioManager.h"
#include "engine/stage/ClickCmdExecutor.h"
#include "engine/stage/TextFrame.h"

#include <algorithm>
#include <limits>

namespace qor {

AutoClickManager::AutoClickManager(AudioManager* audio, TextFrame* frame, ClickCmdExecutor* clickExecutor)
{
    setAudioManager(audio);
    setTextFrame(frame);
    setClickCmdExecutor(clickExecutor);
}

AutoClickManager::~AutoClickManager()
{
    // The executor outlives the manager and must not call a dead hook.
    if (clickExecutor_)
        clickExecutor_->removeHook(this);
}

void AutoClickManager::setClickCmdExecutor(ClickCmdExecutor* executor)
{
    if (clickExecutor_)
        clickExecutor_->removeHook(this);
    clickExecutor_ = executor;
    if (clickExecutor_)
        clickExecutor_->addHook(this);
}

void AutoClickManager::setTextFrame(TextFrame* frame)
{
    frame_ = frame;
    if (frame_)
        shownBaseline_ = frame_->getShownCharCount();
}

void AutoClickManager::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    // waitActive_ is kept while auto-click is off too, so switching on in mid-wait can still arm
    // the delay.
    if (waitActive_) {
        if (enabled_)
            arm();
        else
            stop();
    }
    postEnabled();
}

void AutoClickManager::addChangeListener(zolib2::ChangeListener* listener)
{
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

// At the default scale 20 characters and 2 lines give (20 + 5 * 2) * 50 + 200 = 1700 ms; a total
// below 0, which a negative scale can give, becomes 0.
std::uint32_t AutoClickManager::getWaitTime(std::uint32_t chars, std::uint32_t lines) const
{
    // Held below 2^31 ms: the scheduler compares times as signed differences.
    const std::int64_t wait =
        (static_cast<std::int64_t>(chars) + CharsPerLine * std::int64_t{lines}) * scale_ + BaseWait;
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(wait, 0, std::numeric_limits<std::int32_t>::max()));
}

void AutoClickManager::setVoice(int id)
{
    voiceId_ = id;
    voiceSet_ = true;
}

void AutoClickManager::clickWaitBegan()
{
    arm();
    waitActive_ = true;
}

void AutoClickManager::clickWaitEnded()
{
    stop();
    waitActive_ = false;
}

void AutoClickManager::arm()
{
    if (!enabled_ || phase_ != Idle)
        return;
    std::uint32_t chars = MinChars;
    std::uint32_t lines = 1;
    if (frame_) {
        const std::uint32_t shown = frame_->getShownCharCount();
        // Capped at the page's count. If the frame's count has dropped below the baseline, the
        // unsigned difference wraps to a huge number and the cap decides: shown 10, baseline 90
        // and a page of 10 give 10.
        chars = std::min(shown - shownBaseline_, frame_->getPageCharCount());
        // Moves here only when a delay is armed, so text shown while auto-click is off counts at
        // the next arming.
        shownBaseline_ = shown;
        lines = static_cast<std::uint32_t>(std::max(frame_->getLineCount() - 1, 0));
        chars = std::max(chars, MinChars);
    }
    cancel();
    zolib2::TimerTaskScheduler::getInstance().scheduleOnce(this, getWaitTime(chars, lines));
    phase_ = Delaying;
}

void AutoClickManager::stop()
{
    cancel();
    phase_ = Idle;
}

bool AutoClickManager::voicePlaying() const
{
    return voiceSet_ && audio_ && audio_->isPlaying(voiceId_);
}

bool AutoClickManager::clickWaitPaused() const
{
    return clickExecutor_ && clickExecutor_->getState() == ClickCmdExecutor::Paused;
}

void AutoClickManager::pollVoice()
{
    cancel();
    zolib2::TimerTaskScheduler::getInstance().scheduleRepeat(this, VoicePollInterval, VoicePollInterval);
    phase_ = PollingVoice;
}

void AutoClickManager::endClickWait()
{
    // Comes before skip(): arm() works only from Idle, so a wait begun inside skip() would
    // otherwise get no delay.
    stop();
    if (clickExecutor_)
        clickExecutor_->skip();
}

void AutoClickManager::run(std::uint32_t)
{
    // A wait held by a pause (a game screen is open) takes no click, not
    // even ours: it is polled like a voice until the resume.
    switch (phase_) {
    case Delaying:
        if (voicePlaying() || clickWaitPaused())
            pollVoice();
        else
            endClickWait();
        break;
    case PollingVoice:
        // Polls are 50 ms apart, so the voice's end is noticed a little late; 100 ms more follow
        // before the click.
        if (!voicePlaying() && !clickWaitPaused()) {
            cancel();
            zolib2::TimerTaskScheduler::getInstance().scheduleOnce(this, FinalPauseTime);
            phase_ = FinalPause;
        }
        break;
    case FinalPause:
        // Only the pause is checked again: a voice that starts during the final pause does not
        // hold the wait.
        if (clickWaitPaused())
            pollVoice();
        else
            endClickWait();
        break;
    case Idle:
        cancel();
        break;
    }
}

void AutoClickManager::postEnabled()
{
    zolib2::ChangeEvent event;
    event.source = this;
    event.what = EnabledChanged;
    event.value = enabled_ ? 1 : 0;
    zolib2::postChangeEvent(listeners_, event);
}

bool AutoClickManager::reset()
{
    stop();
    // Listeners hear of a reset only if the switch was on.
    if (enabled_) {
        enabled_ = false;
        postEnabled();
    }
    voiceId_ = 0;
    voiceSet_ = false;
    return true;
}

void AutoClickManager::save(zolib2::OutputStream& out)
{
    zolib2::writeInt32(out, RecordTag);
    zolib2::writeInt32(out, voiceSet_ ? 1 : 0);
    // The casts here and in load() keep negative ids: -1 is written as 0xFFFFFFFF and read back as
    // -1.
    zolib2::writeInt32(out, static_cast<std::uint32_t>(voiceId_));
}

bool AutoClickManager::load(zolib2::InputStream& in)
{
    std::uint32_t tag = 0, flag = 0, id = 0;
    // The whole record is read before anything is set, so a short one leaves the voice as it was.
    if (!zolib2::readInt32(in, &tag) || !zolib2::readInt32(in, &flag) || !zolib2::readInt32(in, &id))
        return false;
    if (tag != RecordTag || flag > 1)
        return false;
    if (flag == 1)
        setVoice(static_cast<int>(id));
    else
        voiceSet_ = false;
    return true;
}

} // namespace qor
