// Commands 160-166: the script makes, removes, starts, chains and stops
// layer animation tasks, and waits for a task to finish a number of times
// (a wait that fast-forward or the player may cut short when the script
// allows it).
#pragma once

#include "baselib/anim/AnimationListener.h"
#include "engine/script/CodeCmdExecutorImpl.h"

#include <cstdint>

namespace qor {

class DynamicLayerController;
class ExecSpeed;

class DynamicLayerControllerCmdExecutor : public CodeCmdExecutorImpl<DynamicLayerControllerCmdExecutor>,
                                          public zolib2::AnimationListener {
public:
    static const Command commandTable[];
    static constexpr std::uint32_t NoSkipTarget = 0xFFFFFFFF;
    // Spline keys each list takes at most.
    static constexpr std::size_t MaxSplineKeys = 256;

    // The controller must outlive the executor.
    DynamicLayerControllerCmdExecutor(DynamicLayerController* controller, ExecSpeed* speed);
    ~DynamicLayerControllerCmdExecutor() override;

    void skip() override;
    void abort() override;

    void taskFinished(const zolib2::AnimationEvent& event) override;

    bool isWaiting() const { return waiting_; }

private:
    void makeTaskCommand();
    void removeTasksCommand();
    void startTasksCommand();
    void chainTaskCommand();
    void waitTaskCommand();
    void stopTaskCommand();
    void stopTasksWithFinalValuesCommand();
    void endWait(bool jumpToSkipTarget);

    DynamicLayerController* controller_;
    ExecSpeed* speed_;
    bool waiting_ = false;
    int waitedTaskId_ = 0;
    int waitedFinishCount_ = 0;
    bool skippable_ = false;
    std::uint32_t skipTarget_ = NoSkipTarget;
};

} // namespace qor
