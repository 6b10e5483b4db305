// The value types, Mathf and the ready-made curves of the engine's assembly, by their values, called
// from C#: each call returns the rows of its table that failed, one a line, or "pass".
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
struct ValueTypeGroup
{
    const char* className;
    const char* methodName;
};

class ValueTypeScriptingTest : public ::testing::TestWithParam<ValueTypeGroup>
{
};

TEST_P(ValueTypeScriptingTest, EveryMemberGivesItsValue)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("pass", CallTestScriptForString(GetParam().className, GetParam().methodName));
}

const ValueTypeGroup kValueTypeGroups[] = {
    { "ValueTypeChecks", "Vectors" },
    { "ValueTypeChecks", "Quaternions" },
    { "ValueTypeChecks", "Colors" },
    { "ValueTypeChecks", "Matrices" },
    { "ValueTypeChecks", "Shapes" },
    { "MathfChecks", "Run" },
    { "MathfChecks", "Curves" },
};

std::string GroupName(const ::testing::TestParamInfo<ValueTypeGroup>& group)
{
    return std::string(group.param.className) + "_" + group.param.methodName;
}

INSTANTIATE_TEST_SUITE_P(Groups, ValueTypeScriptingTest, ::testing::ValuesIn(kValueTypeGroups), GroupName);
} // namespace
