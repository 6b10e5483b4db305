#include "Runtime/Core/Math/PerlinNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(PerlinNoise, TheFieldIsMirroredAtBothAxesAndZeroOnTheLattice)
{
    for (float x = -4.0f; x <= 4.0f; x += 0.37f)
        for (float y = -4.0f; y <= 4.0f; y += 0.41f)
        {
            const float value = PerlinNoise::Noise(x, y);
            EXPECT_EQ(value, PerlinNoise::Noise(-x, y)) << x << ", " << y;
            EXPECT_EQ(value, PerlinNoise::Noise(x, -y)) << x << ", " << y;
            EXPECT_LE(std::fabs(value), 1.0f) << x << ", " << y;
        }
    for (int x = 0; x < 300; x += 7)
        EXPECT_EQ(0.0f, PerlinNoise::Noise(static_cast<float>(x), 7.0f)) << x;
}

TEST(PerlinNoise, TheFieldVariesSmoothlyBetweenLatticePointsAndRepeatsEvery256Cells)
{
    const float a = PerlinNoise::Noise(2.3f, 1.7f);
    EXPECT_NE(0.0f, a);
    EXPECT_NEAR(a, PerlinNoise::Noise(2.3001f, 1.7f), 1e-3f);
    EXPECT_NEAR(a, PerlinNoise::Noise(2.3f + 256.0f, 1.7f + 256.0f), 1e-4f);
}

TEST(PerlinNoise, HugeAndNonFiniteInputsGiveAValueWithoutOverflow)
{
    EXPECT_TRUE(std::isfinite(PerlinNoise::Noise(3.0e9f, -7.5e12f)));
    EXPECT_EQ(0.0f, PerlinNoise::Noise(std::numeric_limits<float>::infinity(), 1.0f));
    EXPECT_EQ(0.0f, PerlinNoise::Noise(1.5f, std::numeric_limits<float>::quiet_NaN()));
}
