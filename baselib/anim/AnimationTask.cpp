/*
 * Carries one task through idle, waiting and running, and turns time into attribute values.
 * startWaiting notes the start time, begin reads the target's base value, update evaluates the
 * function and sets the attribute when the result differs from the last one, and finish ends the
 * task and puts its chained tasks into waiting. update only raises changed_; committing the target
 * is left to the manager, which clears the flag.
 */
#include "baselib/anim/AnimationTask.h"

#include "baselib/anim/AnimationFuncDiscrete.h"
#include "baselib/anim/AnimationFuncLinear.h"
#include "baselib/anim/AnimationFuncSpline.h"
#include "baselib/anim/AnimationTargetElement.h"

#include <algorithm>
#include <limits>

namespace zolib2 {
namespace {

std::unique_ptr<AnimationFuncMultiInterval> makeFunction(const AnimationTaskParam& param)
{
    switch (param.functionType) {
    case AnimationTaskParam::Discrete:
        return std::make_unique<AnimationFuncDiscrete>(param.values, param.times);
    case AnimationTaskParam::Spline:
        return std::make_unique<AnimationFuncSpline>(param.values, param.times, param.keys);
    default:
        // No caller passes another type; the script's default, linear, is
        // the least surprising reading of one.
        return std::make_unique<AnimationFuncLinear>(param.values, param.times);
    }
}

int clampToInt(std::int64_t value)
{
    return int(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

AnimationTask::AnimationTask(const AnimationTaskParam& param) : param_(param), function_(makeFunction(param))
{
}

void AnimationTask::begin()
{
    if (param_.target)
        baseValue_ = param_.target->getValue(param_.attribute);
    state_ = Running;
    takeCurrentAsFirstValue();
    lastPushedValue_ = baseValue_;
}

void AnimationTask::takeCurrentAsFirstValue()
{
    if (param_.startFromCurrent)
        function_->replaceFirstValue(baseValue_);
}

void AnimationTask::startWaiting(std::uint32_t time)
{
    startTime_ = time;
    state_ = Waiting;
}

void AnimationTask::update(std::uint32_t now)
{
    // Times wrap: the distance from the start is a signed 32-bit difference.
    const std::int64_t elapsed = std::int64_t(std::int32_t(now - startTime_)) - param_.delay;
    int value;
    if (elapsed >= param_.duration && param_.endMode == AnimationTaskParam::EndReturnsToBase) {
        // Back to the base value itself, in relative mode too.
        value = baseValue_;
    } else {
        const int f = function_->valueAt(elapsed < param_.duration ? clampToInt(elapsed) : param_.duration);
        // In relative mode a function value of 30 on a base of 100 gives 130; the sum is taken in
        // 64 bits and clamped, so it cannot overflow.
        value = param_.absolute ? f : clampToInt(std::int64_t(f) + baseValue_);
    }
    if (value == lastPushedValue_)
        return;
    lastPushedValue_ = value;
    if (param_.target)
        param_.target->setValue(param_.attribute, value);
    changed_ = true;
}

void AnimationTask::finish(std::uint32_t time, bool applyFinal, bool startChained)
{
    if (state_ == Idle)
        return;
    if (applyFinal) {
        // A task stopped before its delay ran out has not read its base value yet, and the final
        // value may depend on it.
        if (state_ == Waiting)
            begin();
        // With start 1000, delay 50 and duration 200 this evaluates at 1250, where elapsed is
        // exactly the duration.
        update(startTime_ + std::uint32_t(param_.delay) + std::uint32_t(param_.duration));
    }
    ++finishCount_;
    // Idle is set before the links are followed, so a task chained to itself ends up waiting
    // rather than idle.
    state_ = Idle;
    if (!startChained)
        return;
    for (const std::weak_ptr<AnimationTask>& link : chained_)
        if (std::shared_ptr<AnimationTask> next = link.lock())
            next->startWaiting(time);
}

} // namespace zolib2
