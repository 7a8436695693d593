/*
 * Finds the key interval for a time by stepping from the cached index, so valueAt in the
 * subclasses calls findInterval before it reads interval data or edgeValue.
 */
#include "baselib/anim/AnimationFuncMultiInterval.h"

namespace zolib2 {

void AnimationFuncMultiInterval::replaceFirstValue(int value)
{
    if (values_.empty())
        return;
    values_[0] = value;
    // Data derived for interval 0 depends on the first value, so going back to -1 makes the next
    // search enter that interval again and rebuild it.
    if (interval_ < 1) {
        interval_ = -1;
        onIntervalChanged();
    }
}

void AnimationFuncMultiInterval::findInterval(int t)
{
    const int last = int(times_.size()) - 1;
    if (interval_ >= 0 && t < times_[std::size_t(interval_)]) {
        while (interval_ >= 0 && t < times_[std::size_t(interval_)])
            --interval_;
        onIntervalChanged();
        return;
    }
    // A key's own time belongs to the interval it opens: with times 0, 100, 200, t = 100 gives
    // index 1.
    if (interval_ < last && t >= times_[std::size_t(interval_ + 1)]) {
        while (interval_ < last && times_[std::size_t(interval_ + 1)] <= t)
            ++interval_;
        onIntervalChanged();
    }
}

bool AnimationFuncMultiInterval::isInnerInterval() const
{
    return interval_ >= 0 && interval_ + 1 < int(values_.size()) && interval_ + 1 < int(times_.size());
}

int AnimationFuncMultiInterval::edgeValue() const
{
    if (values_.empty())
        return 0;
    return interval_ < 0 ? values_.front() : values_.back();
}

} // namespace zolib2
