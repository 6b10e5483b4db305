// The culling group calls, made from scripts: queries, Dispose, and a group finalised undisposed.
#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Camera/Culling/CullingGroupManager.h"
#include "Runtime/Loading/BackgroundJobQueue.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/InternalCallCount.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A culling group manager of the test's own when the process has none.
class CullingGroupBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MonoStarted());
        if (GetCullingGroupManagerPtr() == nullptr)
        {
            CullingGroupManager::InitializeClass();
            m_OwnsManager = true;
        }
    }
    void TearDown() override
    {
        if (m_OwnsManager)
            CullingGroupManager::CleanupClass();
    }

    bool m_OwnsManager = false;
};
} // namespace

TEST_F(CullingGroupBindingTest, EveryCallResolvesAndQueriesCheckTheirIndexes)
{
    const ExpectedClassCalls classes[] = { { "VeltoEngine", "CullingGroup", 16 } };
    EXPECT_EQ(16, ExpectClassCallsBound(TestMonoManager().GetImage(0), classes));

    const int before = GetCullingGroupManagerPtr()->GetCullingGroupCount();
    EXPECT_EQ("enabled True;disabled False;visible False System.IndexOutOfRangeException|Sphere index is out of range.;"
              "distance System.IndexOutOfRangeException|Sphere index is out of range.;"
              "query 2 System.IndexOutOfRangeException|firstIndex must not be negative.;camera True;"
              "disposed System.NullReferenceException|GetRef System.NullReferenceException|GetRef",
        CallTestScriptForString("CullingGroupCalls", "Queries"));
    EXPECT_EQ(before, GetCullingGroupManagerPtr()->GetCullingGroupCount());
}

TEST_F(CullingGroupBindingTest, AGroupFinalisedUndisposedLogsAndIsReleasedByTheMainThreadAtTheNextFrame)
{
    GetBackgroundJobQueue().ExecuteMainThreadJobs();
    const int before = GetCullingGroupManagerPtr()->GetCullingGroupCount();
    MonoObject* managed = CallTestScript("CullingGroupCalls", "Forgotten");
    ASSERT_NE(nullptr, managed);
    CullingGroup* native = ScriptingObjectWithIntPtrField<CullingGroup>(managed).GetPtr();
    ASSERT_NE(nullptr, native);
    ASSERT_EQ(before + 1, GetCullingGroupManagerPtr()->GetCullingGroupCount());

    ConsoleCapture console;
    EXPECT_EQ(
        "System.NullReferenceException|GetRef", CallTestScriptForString("CullingGroupCalls", "FinalizeForgotten"));
    EXPECT_EQ(1,
        console.Count("Culling group was not disposed. You have to call Dispose explicitly from the main thread. This "
                      "will likely result in a crash."));
    // The finaliser's thread only hands the group over: it stays with the manager until the frame.
    EXPECT_EQ(before + 1, GetCullingGroupManagerPtr()->GetCullingGroupCount());
    GetBackgroundJobQueue().ExecuteMainThreadJobs();
    EXPECT_EQ(before, GetCullingGroupManagerPtr()->GetCullingGroupCount());
}
