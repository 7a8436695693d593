// The sentinel of the scheduler's circular task list: a task that never runs
// and is linked to itself while the list is empty.
#pragma once

#include "baselib/loop/TimerTask.h"

namespace zolib2 {

class TimerTaskLinkList : public TimerTask {
public:
    TimerTaskLinkList();
    // Leaves every task still in the list idle and unlinked, so that tasks
    // destroyed later do not touch the sentinel.
    ~TimerTaskLinkList() override;

    void run(std::uint32_t) override {}

    TimerTask* first() const { return next; }
    bool isEmpty() const { return next == this; }
};

} // namespace zolib2
