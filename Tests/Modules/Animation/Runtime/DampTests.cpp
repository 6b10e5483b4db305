#include "Modules/Animation/Runtime/Damp.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelvora;

TEST(DampTest, ScalarAndVectorFiltersMoveByTheirFraction)
{
    struct Row
    {
        float dampTime, deltaTime, expected;
    };
    // From 0 toward 10.
    const Row rows[] = { { 0.0f, 1.0f, 10.0f }, { -1.0f, 1.0f, 10.0f }, { NAN, 1.0f, 10.0f }, { 1.0f, 1.0f, 5.0f },
        { 1.0f, -1.0f, 5.0f }, { 3.0f, 1.0f, 2.5f } };
    for (const Row& row : rows)
    {
        dynamics::ScalDamp scalar;
        scalar.m_DampTime = row.dampTime;
        scalar.Evaluate(10.0f, row.deltaTime);
        EXPECT_FLOAT_EQ(row.expected, scalar.m_Value) << row.dampTime << " " << row.deltaTime;

        dynamics::VectorDamp vector;
        vector.m_DampTime = row.dampTime;
        vector.Evaluate(math::_float4(10, 10, 10, 10), row.deltaTime);
        EXPECT_NEAR(row.expected, vector.m_Value.z, 1e-5) << row.dampTime << " " << row.deltaTime;
    }
}

TEST(DampTest, AValueAtItsTargetStaysExactlyThere)
{
    const math::_float4 target(0.1f, -3.7f, 1e-3f, 12345.678f);
    dynamics::VectorDamp vector;
    vector.m_DampTime = 0.3f;
    vector.m_Value = target;
    for (const float deltaTime : { 1.0f / 60.0f, 1.0f / 30.0f, 0.25f, 7.0f })
    {
        vector.Evaluate(target, deltaTime);
        EXPECT_TRUE(target == vector.m_Value) << deltaTime;
    }
    dynamics::ScalDamp scalar;
    scalar.m_DampTime = 0.3f;
    scalar.m_Value = 0.1f;
    scalar.Evaluate(0.1f, 1.0f / 60.0f);
    EXPECT_EQ(0.1f, scalar.m_Value);
}
