#include "Runtime/Core/Math/Random.h"

#include <gtest/gtest.h>

TEST(Rand, SeedZeroStateAndFirstDraw)
{
    Rand r;
    r.SetSeed(0);
    EXPECT_EQ(0u, r.x);
    EXPECT_EQ(1u, r.y);
    EXPECT_EQ(1812433254u, r.z);
    EXPECT_EQ(1900727103u, r.w);
    EXPECT_EQ(1900725526u, r.Get());
    EXPECT_EQ(1u, r.x); // the state shifted by one word
}

TEST(Rand, SameSeedSameSequence)
{
    Rand a(12345), b(0);
    b.SetSeed(12345);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.Get(), b.Get());
    EXPECT_EQ(12345u, Rand(12345).GetSeed());
}

TEST(Rand, RangedIntegers)
{
    Rand r(7);
    Rand before = r;
    EXPECT_EQ(5, RangedRandom(r, 5, 5));
    EXPECT_EQ(before.x, r.x);
    EXPECT_EQ(before.w, r.w);

    for (int i = 0; i < 200; ++i)
    {
        EXPECT_EQ(0, RangedRandom(r, 0, 1));
        int descending = RangedRandom(r, 10, 0);
        EXPECT_GT(descending, 0);
        EXPECT_LE(descending, 10);
        int ascending = RangedRandom(r, -3, 3);
        EXPECT_GE(ascending, -3);
        EXPECT_LT(ascending, 3);
    }
    EXPECT_NE(before.w, r.w);

    // The modulo is taken on unsigned values, so the full int range works.
    Rand wide(3);
    Rand copy = wide;
    int v = RangedRandom(wide, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_EQ(static_cast<int>(0x80000000u + copy.Get() % 0xFFFFFFFFu), v);
}

TEST(Rand, FloatsReachBothEnds)
{
    // With x = 0 the step is w ^ (w >> 19); this w makes the next draw 0x7FFFFF, all low 23 bits set.
    Rand r;
    r.x = 0;
    r.w = 0x7FFFF0u;
    Rand same = r;
    EXPECT_EQ(0x7FFFFFu, Rand(same).Get());
    EXPECT_EQ(1.0f, r.GetFloat());
    EXPECT_EQ(-2.0f, RangedRandom(same, -2.0f, 5.0f)); // t = 1 gives min

    r.x = 0;
    r.w = 0;
    EXPECT_EQ(0.0f, r.GetFloat());
}

TEST(Rand, GeometricGenerators)
{
    Rand r(99);
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_NEAR(1.0f, Magnitude(RandomUnitVector(r)), 1e-5f);
        EXPECT_NEAR(1.0f, Magnitude(RandomUnitVector2(r)), 1e-5f);
        EXPECT_LE(Magnitude(RandomPointInsideUnitSphere(r)), 1.0f + 1e-5f);
        EXPECT_LE(Magnitude(RandomPointInsideUnitCircle(r)), 1.0f + 1e-5f);
        Quaternionf q = RandomQuaternion(r);
        EXPECT_NEAR(1.0f, Dot(q, q), 1e-5f);
        EXPECT_GE(q.w, 0.0f);
        Quaternionf u = RandomQuaternionUniformDistribution(r);
        EXPECT_NEAR(1.0f, Dot(u, u), 1e-5f);
        EXPECT_GE(u.w, 0.0f);
    }

    // Each generator draws a fixed number of times.
    Rand a(5), b(5);
    RandomUnitVector(a);
    b.Get();
    b.Get();
    EXPECT_EQ(a.w, b.w);
    RandomQuaternionUniformDistribution(a);
    b.Get();
    b.Get();
    b.Get();
    EXPECT_EQ(a.w, b.w);
}

TEST(Rand, ScriptingGeneratorIsTheGlobal)
{
    EXPECT_EQ(&gScriptingRand, &GetScriptingRand());
}
