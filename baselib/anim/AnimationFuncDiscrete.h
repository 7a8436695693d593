// Holds each key value until the next key time.
#pragma once

#include "baselib/anim/AnimationFuncMultiInterval.h"

namespace zolib2 {

class AnimationFuncDiscrete : public AnimationFuncMultiInterval {
public:
    using AnimationFuncMultiInterval::AnimationFuncMultiInterval;

    int valueAt(int ms) override;

protected:
    void onIntervalChanged() override {}
};

} // namespace zolib2
