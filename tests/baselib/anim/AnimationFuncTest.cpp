/*
 * Checks the three interpolation functions against fixed samples and an independent curve
 * calculation, then the key times and shorthands of AnimationTaskParam. Table cases go through
 * makeFunction, which picks the class from the type number. The spline tests build their function
 * directly and compare it with referenceSpline, which solves the same curve by a slower method
 * that cannot fail to settle.
 */
#include "baselib/anim/AnimationFuncDiscrete.h"
#include "baselib/anim/AnimationFuncLinear.h"
#include "baselib/anim/AnimationFuncSpline.h"
#include "baselib/anim/AnimationTaskParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace zolib2;

// The tables write the type as a number, where 0 is discrete, 1 is linear and anything else gives
// a spline. The keys matter to the spline alone; the other two drop them.
std::unique_ptr<AnimationFunc> makeFunction(int type, std::vector<int> values, std::vector<int> times,
                                            std::vector<AnimationSplineKey> keys = {})
{
    switch (type) {
    case AnimationTaskParam::Discrete:
        return std::make_unique<AnimationFuncDiscrete>(values, times);
    case AnimationTaskParam::Linear:
        return std::make_unique<AnimationFuncLinear>(values, times);
    default:
        return std::make_unique<AnimationFuncSpline>(values, times, keys);
    }
}

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr int IntMax = std::numeric_limits<int>::max();
constexpr int IntMin = std::numeric_limits<int>::min();

TEST(AnimationFunc, ValuesAtChosenTimes)
{
    struct Case {
        const char* name;
        int type;
        std::vector<int> values, times;
        std::vector<AnimationSplineKey> keys;
        // (time, value) pairs, asked in this order.
        std::vector<std::pair<int, int>> samples;
    };
    // A key holds the two inner control points as fractions of the interval, in the order time,
    // value, time, value. The ease key is symmetric, so half the time gives half the value: 45 of
    // 90 at 150. The straight key puts its points at the thirds, which makes the curve a line: 75
    // of 300 gives 22.5, cut to 22.
    const AnimationSplineKey ease{0.5, 0, 0.5, 1};
    const AnimationSplineKey straight{1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3};
    // Some expected values need working out. From IntMin to IntMax the difference is 2^32 - 1, too
    // large for int; half of it, cut to 2147483647, added to IntMin gives -1. With two keys at
    // time 100 the later one wins. A spline interval whose key is absent, not finite or
    // overflowing yields its end value. In the clamped case the curve reaches about 7.5e9 halfway,
    // far above IntMax.
    const Case cases[] = {
        {"linear", 1, {0, 100}, {0, 1000}, {}, {{250, 25}, {999, 99}, {1000, 100}, {5000, 100}}},
        {"linear before its first key", 1, {10, 20}, {100, 200}, {}, {{50, 10}, {150, 15}, {200, 20}}},
        {"linear going back in time", 1, {0, 100, 0}, {0, 100, 200}, {}, {{150, 50}, {50, 50}, {-1, 0}}},
        {"linear truncates toward zero", 1, {0, -10}, {0, 3}, {}, {{1, -3}, {2, -6}}},
        {"linear with equal key times", 1, {0, 5, 9}, {0, 100, 100}, {}, {{50, 2}, {100, 9}}},
        {"linear across the whole int range", 1, {IntMin, IntMax}, {0, 2}, {}, {{1, -1}}},
        {"no values", 1, {}, {0, 10}, {}, {{5, 0}}},
        {"discrete", 0, {1, 2, 3}, {0, 300, 600}, {}, {{-5, 1}, {299, 1}, {300, 2}, {899, 3}}},
        {"spline through the middle", 2, {0, 90}, {0, 300}, {ease}, {{150, 45}, {0, 0}, {300, 90}}},
        // No cubic term in time: the Newton form would divide by zero.
        {"spline on the straight line", 2, {0, 90}, {0, 300}, {straight}, {{150, 45}, {75, 22}}},
        {"spline without a key for the interval", 2, {0, 90, 10}, {0, 300, 400}, {ease}, {{350, 10}}},
        {"spline with a non-finite key", 2, {0, 90}, {0, 300}, {{Nan, 0, 0.5, 1}}, {{150, 90}}},
        {"spline whose key overflows", 2, {0, 90}, {0, 300}, {{0.5, 1e308, 0.5, -1e308}}, {{150, 90}}},
        {"spline value clamped to int", 2, {0, 1000}, {0, 300}, {{0.5, 1e7, 0.5, 1e7}}, {{150, IntMax}}},
    };
    for (const Case& c : cases) {
        // One object answers all samples of a case, so anything it remembers from an earlier call
        // must not spoil a later one, even when time runs backwards.
        auto f = makeFunction(c.type, c.values, c.times, c.keys);
        for (auto [t, expected] : c.samples)
            EXPECT_EQ(f->valueAt(t), expected) << c.name << " at " << t;
    }
}

// The curve from its Bernstein form: the parameter found by plain bisection
// on the time polynomial, then the value polynomial at it.
double referenceSpline(double t, double T0, double T3, double V0, double V3, const AnimationSplineKey& k)
{
    auto bezier = [](double a, double b, double c, double d, double s) {
        double r = 1 - s;
        return r * r * r * a + 3 * r * r * s * b + 3 * r * s * s * c + s * s * s * d;
    };
    double p1t = T0 + (T3 - T0) * k.k0, p2t = T0 + (T3 - T0) * k.k2;
    double p1v = V0 + (V3 - V0) * k.k1, p2v = V0 + (V3 - V0) * k.k3;
    double low = 0, high = 1;
    // Each round halves the interval for the parameter, so 200 rounds go well past the precision
    // of a double. The search needs t to lie between T0 and T3.
    for (int i = 0; i < 200; ++i) {
        double mid = (low + high) / 2;
        (bezier(T0, p1t, p2t, T3, mid) < t ? low : high) = mid;
    }
    return bezier(V0, p1v, p2v, V3, (low + high) / 2);
}

TEST(AnimationFunc, SplineMatchesTheCurveForEveryKeyOfAGrid)
{
    // Time fractions inside 0..1 (as the script clamps them) keep the time
    // curve monotone; among them are keys whose slope vanishes mid-interval,
    // where Newton's method from 0.5 does not settle by itself.
    const double timeFractions[] = {0, 0.01, 0.25, 0.5, 0.75, 0.99, 1};
    const double valueFractions[] = {-3, 0, 0.3, 1, 4};
    for (double k0 : timeFractions)
        for (double k2 : timeFractions)
            for (double k1 : valueFractions)
                for (double k3 : valueFractions) {
                    AnimationSplineKey key{k0, k1, k2, k3};
                    AnimationFuncSpline f({-500, 700}, {100, 1100}, {key});
                    // The last time asked is 1099, so the end key itself is not covered here.
                    for (int t = 100; t < 1100; t += 37) {
                        double expected = referenceSpline(t, 100, 1100, -500, 700, key);
                        int got = f.valueAt(t);
                        // valueAt returns an int and the reference a double, so cutting off the
                        // fraction alone can put them almost 1 apart.
                        ASSERT_LE(std::abs(got - expected), 1.0)
                            << "key " << k0 << " " << k1 << " " << k2 << " " << k3 << " at " << t;
                    }
                }
}

TEST(AnimationFunc, SplineSolvingEndsWhereNewtonsMethodCycles)
{
    // Time fractions outside 0..1 (a damaged record): from 0.5 the plain
    // iteration never settles at these times.
    const struct {
        double k0, k2;
        int t;
    } cases[] = {{0.5, -1.0, 186}, {0.25, -1.25, 149}, {0.75, -0.5, 334}};
    for (const auto& c : cases) {
        AnimationSplineKey key{c.k0, 0.3, c.k2, 1};
        AnimationFuncSpline f({0, 1000}, {0, 1000}, {key});
        // The reference is still usable here because each time is crossed just once. In the first
        // case the time curve climbs to about 109, dips below zero and then rises to 1000, so 186
        // has a single solution.
        EXPECT_LE(std::abs(f.valueAt(c.t) - referenceSpline(c.t, 0, 1000, 0, 1000, key)), 1.0)
            << c.k0 << " " << c.k2;
    }
}

TEST(AnimationTaskParam, UniformTimesAndShorthands)
{
    struct Case {
        const char* name;
        int type;
        int count;
        std::vector<int> times;
    };
    // Discrete values each hold for an equal share, 900 / 3 = 300. The other types place the last
    // key at the end and so divide by one less, 900 / 2 = 450. A count of one would then divide by
    // zero, and the expected result is a single key at 900.
    const Case cases[] = {
        {"discrete: equal shares", 0, 3, {0, 300, 600}},
        {"discrete: none", 0, 0, {}},
        {"linear: last at the end", 1, 3, {0, 450, 900}},
        {"spline: uneven split truncates", 2, 4, {0, 300, 600, 900}},
        {"linear: one value", 1, 1, {900}},
        {"linear: no value", 1, 0, {900}},
    };
    for (const Case& c : cases) {
        AnimationTaskParam p(nullptr, 0, 0, 900);
        p.functionType = c.type;
        p.values.assign(size_t(c.count), 7);
        p.setUniformTimes();
        EXPECT_EQ(p.times, c.times) << c.name;
    }

    AnimationTaskParam p(nullptr, 3, 10, 1u << 30);
    p.values.assign(5, 0);
    p.setUniformTimes();
    // Five values make four gaps of 2^28. Multiplying before dividing gives 3 * 2^30 for this key,
    // which no longer fits in an int.
    EXPECT_EQ(p.times[3], 3 << 28) << "a long duration times many keys must not wrap";

    // The leading 0 is only a placeholder, since startFromCurrent puts the target's own value in
    // its place.
    p.setTo(40);
    EXPECT_EQ(p.values, (std::vector<int>{0, 40}));
    EXPECT_EQ(p.times, (std::vector<int>{0, 1 << 30}));
    EXPECT_TRUE(p.startFromCurrent);
    p.functionType = AnimationTaskParam::Discrete;
    p.setTo(40);
    // A discrete change has nothing to pass through, so its second key sits at 0 too instead of at
    // the end.
    EXPECT_EQ(p.times, (std::vector<int>{0, 0}));

    p.functionType = AnimationTaskParam::Linear;
    p.setBy(-5);
    EXPECT_EQ(p.values, (std::vector<int>{0, -5}));
    EXPECT_EQ(p.absolute, 0);
    // The same object is reused on purpose of order: setTo above left startFromCurrent set, and
    // setBy has to clear it again.
    EXPECT_FALSE(p.startFromCurrent);
    p.setFromTo(1, 2);
    EXPECT_EQ(p.values, (std::vector<int>{1, 2}));
    EXPECT_EQ(p.times, (std::vector<int>{0, 1 << 30}));
}

} // namespace
