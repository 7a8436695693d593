// A straight line between neighbouring keys, in integers.
#pragma once

#include "baselib/anim/AnimationFuncMultiInterval.h"

#include <cstdint>

namespace zolib2 {

class AnimationFuncLinear : public AnimationFuncMultiInterval {
public:
    using AnimationFuncMultiInterval::AnimationFuncMultiInterval;

    // values[i] + (t - times[i]) * dv / dt, truncating toward zero; computed
    // wide and clamped to int, so extreme keys neither wrap nor overflow.
    int valueAt(int ms) override;

protected:
    void onIntervalChanged() override;

private:
    std::int64_t dv_ = 0;
    std::int64_t dt_ = 0;
};

} // namespace zolib2
