// Internal calls bound without the runtime's state switch: the list names calls the engine binds,
// and such a call still raises into its caller.
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/RawInternalCalls.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
int s_RawNamesBound = 0;

void CountRawName(const char* name)
{
    if (IsRawInternalCall(name))
        ++s_RawNamesBound;
}
} // namespace

TEST(RawInternalCall, OnlyTheCurvesEvaluateIsBoundRawAndTheCoreGroupsBindIt)
{
    EXPECT_TRUE(IsRawInternalCall("VeltoEngine.AnimationCurve::Evaluate"));
    EXPECT_FALSE(IsRawInternalCall("VeltoEngine.AnimationCurve::AddKey"));
    EXPECT_FALSE(IsRawInternalCall("VeltoEngine.AnimationCurve::Evaluat"));
    ASSERT_TRUE(MonoStarted());
    s_RawNamesBound = 0;
    SetBoundNameObserver(&CountRawName);
    RegisterCoreInternalCalls();
    SetBoundNameObserver(nullptr);
    EXPECT_EQ(1, s_RawNamesBound);
}

TEST(RawInternalCall, ARawCallStillRaisesIntoItsCallerWhichGoesOn)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ(
        "2;System.NullReferenceException|GetRef;4", CallTestScriptForString("MathCalls", "EvaluatedAfterCleanup"));
}
