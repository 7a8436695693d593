/*
 * Builds key values and times for common moves; the setters read functionType and duration at
 * once, so both must have their final values before the call.
 */
#include "baselib/anim/AnimationTaskParam.h"

#include <cmath>
#include <cstdint>

namespace zolib2 {

bool AnimationSplineKey::isFinite() const
{
    return std::isfinite(k0) && std::isfinite(k1) && std::isfinite(k2) && std::isfinite(k3);
}

void AnimationTaskParam::setTo(int value)
{
    startFromCurrent = 1;
    values = {0, value};
    // With both keys at 0 a discrete task takes the new value as soon as its delay ends.
    if (functionType == Discrete)
        times = {0, 0};
    else
        times = {0, duration};
    absolute = 1;
}

void AnimationTaskParam::setFromTo(int from, int to)
{
    startFromCurrent = 0;
    values = {from, to};
    setUniformTimes();
}

void AnimationTaskParam::setBy(int delta)
{
    startFromCurrent = 0;
    values = {0, delta};
    setUniformTimes();
    absolute = 0;
}

void AnimationTaskParam::setUniformTimes()
{
    const std::int64_t n = std::int64_t(values.size());
    times.clear();
    // 64-bit products: a long duration times many keys must not wrap.
    if (functionType == Discrete) {
        // A duration of 300 with three values gives 0, 100, 200.
        for (std::int64_t k = 0; k < n; ++k)
            times.push_back(int(std::int64_t(duration) * k / n));
        return;
    }
    // The same 300 and three values give 0, 150, 300. A single value skips the loop, so n - 1 is
    // never a zero divisor.
    for (std::int64_t k = 0; k + 1 < n; ++k)
        times.push_back(int(std::int64_t(duration) * k / (n - 1)));
    times.push_back(duration);
}

} // namespace zolib2
