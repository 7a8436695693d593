/*
 * Closes the task ring on itself when built and empties it when destroyed.
 */
#include "baselib/loop/TimerTaskLinkList.h"

namespace zolib2 {

TimerTaskLinkList::TimerTaskLinkList()
{
    next = this;
    prev = this;
}

TimerTaskLinkList::~TimerTaskLinkList()
{
    while (next != this)
        next->unlink();
    // A null next makes the base destructor skip its own unlink.
    next = nullptr;
    prev = nullptr;
}

} // namespace zolib2
