#include "baselib/anim/AnimationFuncLinear.h"

#include <algorithm>
#include <limits>

namespace zolib2 {

void AnimationFuncLinear::onIntervalChanged()
{
    if (!isInnerInterval()) {
        dv_ = dt_ = 0;
        return;
    }
    const size_t i = std::size_t(interval_);
    dv_ = std::int64_t(values_[i + 1]) - values_[i];
    dt_ = std::int64_t(times_[i + 1]) - times_[i];
}

int AnimationFuncLinear::valueAt(int ms)
{
    findInterval(ms);
    if (values_.empty() || !isInnerInterval())
        return edgeValue();
    const size_t i = std::size_t(interval_);
    // Equal key times are never current in ascending keys; out-of-order ones
    // hold the interval's first value.
    if (dt_ <= 0)
        return values_[i];
    // Both factors may reach 2^32, so the product needs 128 bits.
    const __int128 offset = __int128(std::int64_t(ms) - times_[i]) * dv_ / dt_;
    const __int128 value = values_[i] + offset;
    return int(std::clamp<__int128>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace zolib2
