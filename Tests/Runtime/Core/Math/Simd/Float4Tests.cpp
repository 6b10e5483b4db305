#include "Runtime/Core/Math/Simd/Float4.h"

#include <gtest/gtest.h>

#include <cmath>

using math::_float1;
using math::_float4;

namespace
{
void ExpectFloat4Near(const _float4& expected, const _float4& actual, float tolerance)
{
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_NEAR(expected[lane], actual[lane], tolerance) << "lane " << lane;
}
} // namespace

TEST(Float4Test, ArithmeticRunsLaneByLane)
{
    const _float4 a(1.0f, -2.0f, 3.0f, 4.0f);
    const _float4 b(0.5f, 4.0f, -1.0f, 2.0f);
    ExpectFloat4Near(_float4(1.5f, 2.0f, 2.0f, 6.0f), a + b, 0.0f);
    ExpectFloat4Near(_float4(0.5f, -6.0f, 4.0f, 2.0f), a - b, 0.0f);
    ExpectFloat4Near(_float4(0.5f, -8.0f, -3.0f, 8.0f), a * b, 0.0f);
    ExpectFloat4Near(_float4(2.0f, -0.5f, -3.0f, 2.0f), a / b, 0.0f);
    ExpectFloat4Near(_float4(2.0f, -4.0f, 6.0f, 8.0f), a * _float1(2.0f), 0.0f);
    ExpectFloat4Near(_float4(-1.0f, 2.0f, -3.0f, -4.0f), -a, 0.0f);
    ExpectFloat4Near(_float4(0.5f, -2.0f, -1.0f, 2.0f), math::min(a, b), 0.0f);
    ExpectFloat4Near(_float4(1.0f, 4.0f, 3.0f, 4.0f), math::max(a, b), 0.0f);
    ExpectFloat4Near(_float4(1.0f, 2.0f, 3.0f, 4.0f), math::abs(a), 0.0f);
    ExpectFloat4Near(_float4(1.0f, -2.0f, -3.0f, 4.0f), math::chgsign(a, b), 0.0f);
    ExpectFloat4Near(_float4(1.0f, -1.0f, 1.0f, 1.0f), math::sgn(a), 0.0f);
}

TEST(Float4Test, DotAndLengthTakeAllFourLanesWhileDot3AndCrossTakeThree)
{
    const _float4 a(1.0f, 2.0f, 3.0f, 4.0f);
    const _float4 b(-2.0f, 1.0f, 0.5f, 2.0f);
    EXPECT_FLOAT_EQ(9.5f, float(math::dot(a, b)));
    EXPECT_FLOAT_EQ(1.5f, float(math::dot3(a, b)));
    EXPECT_FLOAT_EQ(std::sqrt(30.0f), float(math::length(a)));
    ExpectFloat4Near(_float4(2.0f * 0.5f - 3.0f * 1.0f, 3.0f * -2.0f - 1.0f * 0.5f, 1.0f * 1.0f - 2.0f * -2.0f, 0.0f),
        math::cross(a, b), 0.0f);
}

TEST(Float4Test, NormalizeAndReciprocalSquareRootReachFullPrecision)
{
    const _float4 cases[] = { _float4(1.0f, 2.0f, 3.0f, 4.0f), _float4(1e-3f, 0.0f, 0.0f, 0.0f),
        _float4(-3000.0f, 4000.0f, 0.0f, 0.0f), _float4(0.1f, 0.2f, -0.3f, 0.9f) };
    for (const _float4& value : cases)
    {
        const double length = std::sqrt(double(value.x) * value.x + double(value.y) * value.y
            + double(value.z) * value.z + double(value.w) * value.w);
        const _float4 unit = math::normalize(value);
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_NEAR(value[lane] / length, unit[lane], 1e-6);
        EXPECT_NEAR(1.0 / length, double(float(math::rsqrt(_float1(float(length * length))))), 1e-6 / length);
    }
}

TEST(Float4Test, ValuesKeepTheirBlobLayoutAndLoadUnaligned)
{
    // A vector value 8 bytes past a 16-byte boundary, where a blob record of alignment 8 puts it.
    alignas(16) float storage[8] = { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f };
    const _float4* shifted = reinterpret_cast<const _float4*>(storage + 2);
    ExpectFloat4Near(_float4(4.0f, 6.0f, 8.0f, 10.0f), *shifted + *shifted, 0.0f);
    EXPECT_TRUE(_float4(2.0f, 3.0f, 4.0f, 5.0f) == *shifted);
    EXPECT_TRUE(_float4(2.0f, 3.0f, 4.0f, 6.0f) != *shifted);
}

TEST(Float4Test, SelectAndLerpPickLanes)
{
    const _float4 a(1.0f, 2.0f, 3.0f, 4.0f);
    const _float4 b(5.0f, 6.0f, 7.0f, 8.0f);
    const math::lanes::Register mask = math::lanes::fromBits(~0u, 0u, ~0u, 0u); // lanes x and z
    ExpectFloat4Near(_float4(5.0f, 2.0f, 7.0f, 4.0f), math::select(a, b, mask), 0.0f);
    ExpectFloat4Near(_float4(2.0f, 3.0f, 4.0f, 5.0f), math::lerp(a, b, 0.25f), 0.0f);
}

// Results every processor must give bit for bit: the correctly rounded quotient and square root.
TEST(Float4Test, ReciprocalsAndNormalisationAreCorrectlyRounded)
{
    EXPECT_EQ(1.0f, float(math::rsqrt(_float1(1.0f))));
    EXPECT_EQ(0.5f, float(math::rsqrt(_float1(4.0f))));
    EXPECT_EQ(0.25f, float(math::rcp(_float1(4.0f))));
    EXPECT_EQ(1.0f / 3.0f, float(math::rcp(_float1(3.0f))));

    const _float4 identity(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(identity == math::normalize(identity));
    const _float4 cases[] = { _float4(0.0f, 3.0f, 0.0f, 4.0f), _float4(1.0f, 2.0f, 3.0f, 4.0f),
        _float4(-0.1f, 0.7f, 0.2f, 0.68f), _float4(1e-18f, 0.0f, -1e-18f, 0.0f), _float4(1e18f, 2e18f, 0.0f, 0.0f) };
    for (const _float4& value : cases)
    {
        const float squared = (value.x * value.x + value.y * value.y) + (value.z * value.z + value.w * value.w);
        const float length = std::sqrt(squared);
        const _float4 unit = math::normalize(value);
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_EQ(value[lane] / length, unit[lane]) << "lane " << lane;
    }
}
