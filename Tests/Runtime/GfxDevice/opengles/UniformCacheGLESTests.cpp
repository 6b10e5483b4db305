#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/UniformCacheGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESTestFixtures.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
class UniformCacheGLESTest : public FakeGLTest
{
protected:
    void SetUp() override
    {
        FakeGLTest::SetUp();
        InitAt(kGfxLevelES2);
        // One plain vector at location 7; a matrix and an array elsewhere do not size the cache.
        params.AddVectorParam(7, kShaderParamFloat, 4, "_Color", -1, nullptr);
        params.AddVectorParam(3, kShaderParamInt, 1, "_Count", -1, nullptr);
        params.AddMatrixParam(40, kShaderParamFloat, "_Matrix", 4, 4, -1, nullptr);
        cache.Create(&params);
    }

    GpuProgramParameters params;
    UniformCacheGLES cache;
};

TEST_F(UniformCacheGLESTest, HasOneSlotPastTheLargestPlainLocation)
{
    EXPECT_EQ(8u, cache.GetSlotCount());
    GpuProgramParameters none;
    UniformCacheGLES empty;
    empty.Create(&none);
    EXPECT_EQ(1u, empty.GetSlotCount());
}

TEST_F(UniformCacheGLESTest, SameFloat4TwiceReachesGLOnce)
{
    const float color[4] = { 1, 0.5f, 0.25f, 1 };
    CachedUniform4(&cache, kShaderParamFloat, 7, color);
    CachedUniform4(&cache, kShaderParamFloat, 7, color);
    EXPECT_EQ(1, fake.Count("glUniform4fv"));
    const float other[4] = { 1, 0.5f, 0.25f, 0 };
    CachedUniform4(&cache, kShaderParamFloat, 7, other);
    EXPECT_EQ(2, fake.Count("glUniform4fv"));
}

TEST_F(UniformCacheGLESTest, ComparesBitsNotValues)
{
    const float negativeZero[4] = { -0.0f, 0, 0, 0 };
    const float positiveZero[4] = { 0.0f, 0, 0, 0 };
    CachedUniform1(&cache, kShaderParamFloat, 5, negativeZero);
    CachedUniform1(&cache, kShaderParamFloat, 5, positiveZero);
    EXPECT_EQ(2, fake.Count("glUniform1fv"));

    // A NaN with every bit set is what a new slot holds: it is taken as already sent.
    float allOnes[4];
    memset(allOnes, 0xFF, sizeof(allOnes));
    CachedUniform4(&cache, kShaderParamFloat, 6, allOnes);
    EXPECT_EQ(0, fake.Count("glUniform4fv"));
}

TEST_F(UniformCacheGLESTest, IntegerTypesAreTruncatedTowardsZero)
{
    struct Case
    {
        float value;
        int expected;
    };
    const Case cases[] = { { 2.9f, 2 }, { -2.9f, -2 }, { 0.5f, 0 }, { 1e20f, std::numeric_limits<int>::max() },
        { -1e20f, std::numeric_limits<int>::min() }, { std::nanf(""), 0 } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.value);
        fake.uniformIntValues.clear();
        const float values[4] = { row.value, 0, 0, 0 };
        CachedUniform1(&cache, kShaderParamInt, 3, values);
        ASSERT_EQ(1u, fake.uniformIntValues.size());
        EXPECT_EQ(row.expected, fake.uniformIntValues[0][0]);
    }
    EXPECT_EQ(0, fake.Count("glUniform1fv"));
}

TEST_F(UniformCacheGLESTest, EachComponentCountHasItsCall)
{
    const float values[4] = { 1, 2, 3, 4 };
    CachedUniform2(&cache, kShaderParamFloat, 1, values);
    CachedUniform3(&cache, kShaderParamFloat, 2, values);
    CachedUniform2(&cache, kShaderParamBool, 4, values);
    CachedUniform3(&cache, kShaderParamInt, 0, values);
    CachedUniform4(&cache, kShaderParamInt, 6, values);
    EXPECT_EQ(1, fake.Count("glUniform2fv"));
    EXPECT_EQ(1, fake.Count("glUniform3fv"));
    EXPECT_EQ(1, fake.Count("glUniform2iv"));
    EXPECT_EQ(1, fake.Count("glUniform3iv"));
    ASSERT_EQ(1, fake.Count("glUniform4iv"));
    EXPECT_EQ((std::vector<int> { 1, 2, 3, 4 }), fake.uniformIntValues.back());
}
} // namespace
