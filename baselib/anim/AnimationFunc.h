// The value of an animated attribute as a function of the time since the
// task's delay ended.
#pragma once

namespace zolib2 {

class AnimationFunc {
public:
    virtual ~AnimationFunc() = default;
    virtual int valueAt(int ms) = 0;
};

} // namespace zolib2
