// The description of one animation task: whose attribute moves, when and for
// how long, through which key values and times, interpolated how, and what
// happens at the end. Copied into the task when it is added.
#pragma once

#include <cstdint>
#include <vector>

namespace zolib2 {

class AnimationTargetElement;

// The two inner control points of one spline interval as fractions of the
// interval: P1 = (K0 of the time span, K1 of the value span), P2 = (K2, K3).
struct AnimationSplineKey {
    double k0 = 0;
    double k1 = 0;
    double k2 = 0;
    double k3 = 0;

    // A key with a NaN or an infinity is never used (saved records may hold any bits).
    bool isFinite() const;
};

struct AnimationTaskParam {
    enum FunctionType : int { Discrete = 0, Linear = 1, Spline = 2 };
    // Any other end mode keeps the function's value at the end.
    static constexpr int EndReturnsToBase = 1;

    AnimationTaskParam(AnimationTargetElement* target, int attribute, int delay, int duration)
        : delay(delay), duration(duration), target(target), attribute(attribute)
    {
    }

    // From the current value to value.
    void setTo(int value);
    void setFromTo(int from, int to);
    // A relative move by delta.
    void setBy(int delta);
    // Evenly spaced times for the values: a discrete task gives each value an
    // equal share of the duration, the others put the last value at the end.
    void setUniformTimes();

    int delay;
    int duration;
    int endMode = 0;
    // Non-zero: function values are set as they are; 0: offsets from the base value.
    int absolute = 1;
    int functionType = Linear;
    // Not owned; read when the task begins, so set on every task that runs.
    AnimationTargetElement* target;
    int attribute;
    // When the task begins the first key value becomes the target's current value.
    std::uint8_t startFromCurrent = 0;
    std::vector<int> values;
    // Milliseconds from the end of the delay, ascending.
    std::vector<int> times;
    // One per interval, read by the spline only.
    std::vector<AnimationSplineKey> keys;
};

} // namespace zolib2
