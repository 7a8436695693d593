/*
 * Turns the two fade commands into a stage fade and keeps the command open until the fade ends.
 * The stage does the drawing, the inherited timer supplies the pace, and the command finishes from
 * the first step, from the timer or from a skip.
 */
#include "engine/stage/ScreenCmdExecutor.h"

#include "engine/script/CommandParameters.h"
#include "engine/script/ExecSpeed.h"
#include "engine/stage/ScreenArea.h"

namespace qor {

const ScreenCmdExecutor::Command ScreenCmdExecutor::commandTable[] = {
    {96, false, &ScreenCmdExecutor::fadeInCommand},
    {97, false, &ScreenCmdExecutor::fadeOutCommand},
    {0, false, nullptr},
};

ScreenCmdExecutor::ScreenCmdExecutor(ScreenArea* stage, ExecSpeed* execSpeed)
    : stage_(stage), execSpeed_(execSpeed)
{
}

void ScreenCmdExecutor::pause()
{
    pauseTimer();
}

void ScreenCmdExecutor::resume()
{
    resumeTimer();
}

void ScreenCmdExecutor::skip()
{
    // Without a running fade the command is not open here, and finishing it would be wrong.
    if (getState() != Running)
        return;
    stage_->finishEffect();
    stopTimer();
    finishCommand(true);
}

void ScreenCmdExecutor::fadeInCommand()
{
    startFade(true);
}

void ScreenCmdExecutor::fadeOutCommand()
{
    startFade(false);
}

void ScreenCmdExecutor::startFade(bool fromColor)
{
    int length = 1000, selector = 0;
    bool hasSelector = false;
    // Length defaults to one second. A selector of -1 gives white for a fade in and black for a
    // fade out; 0 gives the reverse.
    CommandParameters().integer(0, &length).integer(1, &selector, &hasSelector).read(*reader_);
    // A fade in comes from white for a negative selector; a fade out goes
    // to white for one of 0 and up. Without one both are black.
    const bool white = hasSelector && (fromColor ? selector < 0 : selector >= 0);
    if (execSpeed_->isFast())
        length = 0;
    const int steps = stage_->fade(white ? White : Black, fromColor, length);
    configureTimer(steps, length);
    // Draws the start of the fade. It also returns true when the stage could not get the engine,
    // so the command finishes instead of waiting for a fade that never began.
    if (stage_->advance(0)) {
        finishCommand(true);
        return;
    }
    startTimer();
}

bool ScreenCmdExecutor::advancePlane(int position)
{
    return stage_->advance(position);
}

void ScreenCmdExecutor::timerEnded()
{
    finishCommand(true);
}

} // namespace qor
