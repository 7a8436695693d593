// An animation task manager that runs itself: a fixed-rate 16 ms timer task
// of the scheduler while it holds tasks, on the scheduler's time base, and
// end events posted to its listeners.
#pragma once

#include "baselib/anim/AnimationListener.h"
#include "baselib/anim/AnimationTaskManager.h"
#include "baselib/loop/TimerTask.h"

#include <cstdint>
#include <vector>

namespace zolib2 {

class AnimationManager : public AnimationTaskManager, public TimerTask {
public:
    static constexpr std::uint32_t TickInterval = 16;

    AnimationManager() = default;
    ~AnimationManager() override;

    // The base operations, then the timer follows whether any task is held.
    void addTask(int id, const AnimationTaskParam& param) override;
    int removeTask(int id) override;
    void clear() override;

    // At the scheduler's next due time: within a pass, the time that pass was planned for.
    void startTask(int id);
    void stopTask(int id, bool applyFinal, bool startChained);
    using AnimationTaskManager::startTask;
    using AnimationTaskManager::stopTask;

    // Ticks at this run's due time; a run 16 ms or more behind the clock (a
    // catch-up run) ticks without pushing values.
    void run(std::uint32_t now) override;

    void addListener(AnimationListener* listener);
    void removeListener(AnimationListener* listener);
    bool isRegistered() const { return registered_; }

protected:
    void onTaskFinished(int id, int finishCount) override;

private:
    void updateRegistration();

    bool registered_ = false;
    std::vector<AnimationListener*> listeners_;
};

} // namespace zolib2
