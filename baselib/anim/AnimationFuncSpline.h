// A cubic Bezier through each pair of neighbouring keys, shaped by one key
// of control-point fractions per interval: time and value both follow the
// curve, so the parameter of a time is found by solving the time cubic.
#pragma once

#include "baselib/anim/AnimationFuncMultiInterval.h"
#include "baselib/anim/AnimationTaskParam.h"

#include <vector>

namespace zolib2 {

class AnimationFuncSpline : public AnimationFuncMultiInterval {
public:
    // Newton steps before the solver falls back to bisection.
    static constexpr int MaxNewtonSteps = 32;
    static constexpr int BisectionSteps = 64;

    AnimationFuncSpline(std::vector<int> values, std::vector<int> times, std::vector<AnimationSplineKey> keys)
        : AnimationFuncMultiInterval(std::move(values), std::move(times)), keys_(std::move(keys))
    {
    }

    // An interval without a key, or whose key is not finite, gives the last
    // value, as one past the last key does.
    int valueAt(int ms) override;

protected:
    void onIntervalChanged() override;

private:
    // The curve's parameter in 0..1 at time t.
    double solveParameter(double t) const;

    std::vector<AnimationSplineKey> keys_;
    // The current interval's curve: time = t0 + ct s + bt s^2 + at s^3 and
    // value = v0 + cv1 s + cv2 s^2 + av s^3; b and c are bt and ct divided by
    // at, for the monic form Newton's method works on.
    bool usable_ = false;
    double t0_ = 0, v0_ = 0, cv1_ = 0, cv2_ = 0, at_ = 0, av_ = 0, b_ = 0, c_ = 0, bt_ = 0, ct_ = 0;
    double newtonStart_ = 0.5;
};

} // namespace zolib2
