// A function through key values at key times. The current interval is cached
// and searched from where the last call left it, so evaluation at increasing
// times costs a constant step.
#pragma once

#include "baselib/anim/AnimationFunc.h"

#include <cstddef>
#include <vector>

namespace zolib2 {

class AnimationFuncMultiInterval : public AnimationFunc {
public:
    AnimationFuncMultiInterval(std::vector<int> values, std::vector<int> times)
        : values_(std::move(values)), times_(std::move(times))
    {
    }

    const std::vector<int>& getValues() const { return values_; }
    const std::vector<int>& getTimes() const { return times_; }
    int getInterval() const { return interval_; }

    // The first key value becomes value (a task starting from the current
    // value); an interval cache that may depend on it is searched again.
    void replaceFirstValue(int value);

protected:
    // Runs when the interval index moved.
    virtual void onIntervalChanged() = 0;

    // Moves the interval index to the interval holding t: -1 before the first
    // key, the last key's index at or after it.
    void findInterval(int t);
    // Whether the index is an interval with a key at both ends.
    bool isInnerInterval() const;
    // The value outside an inner interval: 0 without values, the first value
    // before the first key, else the last value.
    int edgeValue() const;

    int interval_ = -1;
    std::vector<int> values_;
    std::vector<int> times_;
};

} // namespace zolib2
