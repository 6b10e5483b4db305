#include "Runtime/Core/Math/Simd/LanesLog2Exp2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
float FirstOf(math::lanes::Register value)
{
    return math::lanes::first(value);
}

float Log2Of(float value)
{
    return FirstOf(math::LanesLog2(math::lanes::splat(value)));
}

float Exp2Of(float power)
{
    return FirstOf(math::LanesExp2(math::lanes::splat(power)));
}

// Each lane is worked out on its own: four different inputs give the four one-lane answers.
TEST(LanesLog2Exp2, EachLaneIsItsOwn)
{
    const math::lanes::Register inputs = math::lanes::set(0.3f, 5.0f, 1e-9f, 700.0f);
    float logs[4], powers[4];
    math::lanes::store(logs, math::LanesLog2(inputs));
    math::lanes::store(powers, math::LanesExp2(inputs));
    const float each[4] = { 0.3f, 5.0f, 1e-9f, 700.0f };
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ(Log2Of(each[lane]), logs[lane]) << lane;
        EXPECT_EQ(Exp2Of(each[lane]), powers[lane]) << lane;
    }
}

// Powers of two have an exact logarithm, and whole numbers an exact power: the mantissa's series
// and the fraction's are exactly 0 and 1 there.
TEST(LanesLog2Exp2, PowersOfTwoAreExact)
{
    for (int n = -126; n <= 126; ++n)
    {
        const float power = std::ldexp(1.0f, n);
        EXPECT_EQ(static_cast<float>(n), Log2Of(power)) << n;
        EXPECT_EQ(power, Exp2Of(static_cast<float>(n))) << n;
    }
}

// Against the double-precision library over the normal floats: the logarithm within two units in
// the last place of its result plus the rounding of the mantissa's series (a few parts in 10^8 of
// the mantissa's own logarithm), the power within two.
TEST(LanesLog2Exp2, FollowTheLibraryToAFewUnitsInTheLastPlace)
{
    for (float x = 1.1754944e-38f; x < 3e38f; x *= 1.0137f)
    {
        const double expected = std::log2(static_cast<double>(x));
        const double error = std::fabs(Log2Of(x) - expected);
        const double allowed = 2.0 * std::ldexp(1.0, std::ilogb(std::fabs(expected) + 1.0) - 23) + 1e-8;
        ASSERT_LE(error, allowed) << "log2 of " << x;
    }
    for (float y = -126.0f; y <= 126.0f; y += 0.0371f)
    {
        const double expected = std::exp2(static_cast<double>(y));
        const double error = std::fabs(Exp2Of(y) - expected) / expected;
        ASSERT_LE(error, 2.0 * 1.1920929e-7) << "exp2 of " << y;
    }
}

TEST(LanesLog2Exp2, PowersPastTheNormalRangeAreClamped)
{
    EXPECT_EQ(std::ldexp(1.0f, -126), Exp2Of(-1000.0f));
    EXPECT_EQ(std::ldexp(1.0f, 126), Exp2Of(1000.0f));
    EXPECT_EQ(std::ldexp(1.0f, -126), Exp2Of(-INFINITY));
}

// Every form (SSE2, NEON, plain) gives the same bits: a digest of a sweep of logarithms and of
// powers of them, the same on every processor the player builds for.
TEST(LanesLog2Exp2, TheirBitsAreTheSameOnEveryForm)
{
    uint64_t digest = 1469598103934665603ull;
    for (float x = 1e-37f; x < 3e38f; x *= 1.00731f)
    {
        const float logarithm = Log2Of(x);
        const float power = Exp2Of(logarithm * 0.37f);
        uint32_t bits[2];
        std::memcpy(&bits[0], &logarithm, sizeof(float));
        std::memcpy(&bits[1], &power, sizeof(float));
        digest = (digest ^ bits[0]) * 1099511628211ull;
        digest = (digest ^ bits[1]) * 1099511628211ull;
    }
    EXPECT_EQ(digest, 0xcec6f8c67adad7c5ull) << std::hex << digest;
}
} // namespace
