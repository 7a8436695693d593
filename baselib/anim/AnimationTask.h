// One animation task of a manager: its description, where it is in its life
// (idle, waiting for its delay, running), the function it evaluates, and the
// tasks that start when it finishes.
#pragma once

#include "baselib/anim/AnimationFuncMultiInterval.h"
#include "baselib/anim/AnimationTaskParam.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zolib2 {

class AnimationTask {
public:
    enum State : int { Idle = 0, Waiting = 1, Running = 2 };

    explicit AnimationTask(const AnimationTaskParam& param);
    AnimationTask(const AnimationTask&) = delete;
    AnimationTask& operator=(const AnimationTask&) = delete;

    // Reads the base value from the target and starts running.
    void begin();
    // Pushes the value at now to the target when it changed.
    void update(std::uint32_t now);
    // Ends the task (applyFinal: with its final value pushed); chained tasks
    // then wait for their delays from time.
    void finish(std::uint32_t time, bool applyFinal, bool startChained);

    const AnimationTaskParam& getParam() const { return param_; }
    int getState() const { return state_; }
    int getFinishCount() const { return finishCount_; }
    std::uint32_t getStartTime() const { return startTime_; }
    int getBaseValue() const { return baseValue_; }
    int getLastPushedValue() const { return lastPushedValue_; }
    bool isChanged() const { return changed_; }
    const AnimationFuncMultiInterval* getFunction() const { return function_.get(); }
    const std::vector<std::weak_ptr<AnimationTask>>& getChained() const { return chained_; }

private:
    friend class AnimationTaskManager;

    void startWaiting(std::uint32_t time);
    // The first key becomes the current value for a task that starts from it.
    void takeCurrentAsFirstValue();

    AnimationTaskParam param_;
    int state_ = Idle;
    int finishCount_ = 0;
    std::uint32_t lastTickTime_ = 0;
    bool changed_ = false;
    std::unique_ptr<AnimationFuncMultiInterval> function_;
    std::vector<std::weak_ptr<AnimationTask>> chained_;
    std::uint32_t startTime_ = 0;
    int baseValue_ = 0;
    int lastPushedValue_ = 0;
};

} // namespace zolib2
