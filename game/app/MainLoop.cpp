/*
 * Drives messages, timer tasks and repainting for one pass, and tells the caller whether to run
 * another.
 */
#include "game/app/MainLoop.h"

#include "baselib/app/App.h"
#include "baselib/loop/MessageQueue.h"
#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/platform/Clock.h"
#include "baselib/ui/ScreenComponent.h"

#include <cstdint>

namespace velto {

bool runMainLoopPass(zolib2::App& app, zolib2::ScreenComponent* screen)
{
    zolib2::TimerTaskScheduler& scheduler = zolib2::TimerTaskScheduler::getInstance();
    // Negative for an overdue task: due at 1000 with the clock at 1003 gives -3, which is passed
    // on as -1.
    auto wait = static_cast<std::int32_t>(scheduler.nextDue() - zolib2::platform::currentTimeMillis());
    // A task due now: look at the messages without waiting at all.
    if (!app.pumpMessagesUntil(wait > 0 ? wait : -1))
        return false;
    scheduler.runDueTasks();
    // Without a queue the pass still goes on to the repaint.
    if (zolib2::MessageQueue* queue = zolib2::MessageQueue::getInstance())
        queue->dispatchAll();
    if (screen && screen->isRepaintPending()) {
        screen->repaintDirtyRects();
        screen->presentDirtyRects();
        screen->endFrame();
    }
    return true;
}

} // namespace velto
