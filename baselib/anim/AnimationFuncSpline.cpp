#include "baselib/anim/AnimationFuncSpline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zolib2 {

void AnimationFuncSpline::onIntervalChanged()
{
    usable_ = false;
    if (!isInnerInterval() || std::size_t(interval_) >= keys_.size())
        return;
    const size_t i = std::size_t(interval_);
    const AnimationSplineKey& key = keys_[i];
    if (!key.isFinite())
        return;
    const double T0 = times_[i], T3 = times_[i + 1], V0 = values_[i], V3 = values_[i + 1];
    const double DT = T3 - T0, DV = V3 - V0;
    const double p1t = T0 + DT * key.k0, p1v = V0 + DV * key.k1;
    const double p2t = T0 + DT * key.k2, p2v = V0 + DV * key.k3;
    t0_ = T0;
    v0_ = V0;
    cv1_ = 3 * (p1v - V0);
    cv2_ = 3 * (p2v - 2 * p1v + V0);
    av_ = 3 * (p1v - p2v) + V3 - V0;
    at_ = T3 + 3 * (p1t - p2t) - T0;
    bt_ = 3 * (p2t - 2 * p1t + T0);
    ct_ = 3 * (p1t - T0);
    b_ = at_ != 0 ? bt_ / at_ : 0;
    c_ = at_ != 0 ? ct_ / at_ : 0;
    newtonStart_ = 0.5;
    // Huge finite keys can still overflow the coefficients; such an interval
    // is refused like a non-finite key. Without a cubic term (at 0) the
    // solver bisects.
    usable_ = DT > 0 && std::isfinite(cv1_) && std::isfinite(cv2_) && std::isfinite(av_) &&
              std::isfinite(at_) && std::isfinite(bt_) && std::isfinite(ct_);
}

double AnimationFuncSpline::solveParameter(double t) const
{
    // Newton on s^3 + b s^2 + c s + d from the middle of the interval, while
    // the time cubic has a leading term and the steps settle inside 0..1.
    if (at_ != 0 && std::isfinite(b_) && std::isfinite(c_)) {
        const double d = (t0_ - t) / at_;
        double s = newtonStart_;
        for (int step = 0; step < MaxNewtonSteps && std::isfinite(d); ++step) {
            const double f = ((s + b_) * s + c_) * s + d;
            double slope = (3 * s + 2 * b_) * s + c_;
            if (slope == 0)
                slope = 1;
            const double next = s - f / slope;
            if (!std::isfinite(next))
                break;
            if (next >= s - 1e-7 && next <= s + 1e-7) {
                if (next >= -1e-7 && next <= 1 + 1e-7)
                    return next;
                break;
            }
            s = next;
        }
    }
    // Bisection on the time cubic itself: it starts below t at 0 and reaches
    // t by 1 for any time inside the interval.
    auto timeAt = [this, t](double s) { return ((at_ * s + bt_) * s + ct_) * s + t0_ - t; };
    double low = 0, high = 1;
    double fLow = timeAt(low), fHigh = timeAt(high);
    if (fLow >= 0)
        return low;
    if (fHigh <= 0)
        return high;
    for (int step = 0; step < BisectionSteps; ++step) {
        const double middle = (low + high) / 2;
        const double f = timeAt(middle);
        if (f == 0)
            return middle;
        if (f < 0) {
            low = middle;
            fLow = f;
        } else {
            high = middle;
            fHigh = f;
        }
    }
    return -fLow <= fHigh ? low : high;
}

int AnimationFuncSpline::valueAt(int ms)
{
    findInterval(ms);
    if (values_.empty() || !isInnerInterval() || !usable_)
        return edgeValue();
    const double s = solveParameter(ms);
    const double value = ((av_ * s + cv2_) * s + cv1_) * s + v0_;
    if (!std::isfinite(value))
        return edgeValue();
    // Truncation toward zero, within int.
    const double clamped =
        std::clamp(value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max()));
    return int(clamped);
}

} // namespace zolib2
