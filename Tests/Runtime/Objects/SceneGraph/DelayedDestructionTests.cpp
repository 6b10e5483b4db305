#include "Runtime/Objects/SceneGraph/DelayedDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/DelayedCallTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class DelayedDestructionTest : public DelayedCallFixture
{
protected:
    void TearDown() override
    {
        SetHighLevelDestroyFunction(nullptr);
        DelayedCallFixture::TearDown();
    }
    static bool Alive(int instanceID) { return Object::IDToPointer(instanceID) != nullptr; }
};

TEST_F(DelayedDestructionTest, ZeroDelayDestroysInTheNextDrainOnlyOnceForTwoRequests)
{
    const int id = MakeTarget()->GetInstanceID();
    ConsoleCapture console;
    DestroyObjectDelayed(Object::IDToPointer(id), 0.0f);
    DestroyObjectDelayed(Object::IDToPointer(id), 0.0f);
    EXPECT_TRUE(Alive(id)) << "alive after the request";
    const int destructorsBefore = TableObjectBase::s_DestructorRuns;
    FrameDrain(0.0);
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(destructorsBefore + 1, TableObjectBase::s_DestructorRuns);
    EXPECT_EQ(0u, m_Manager->GetCallCount());
    EXPECT_EQ("", console.Get());
}

TEST_F(DelayedDestructionTest, WhicheverFixedOrFrameDrainFindsItDueDestroys)
{
    const struct
    {
        bool fixedStep;
        int mask;
        bool destroyed;
    } cases[] = {
        { false, DelayedCallManager::kDelayedCallFrame, true },
        { true, DelayedCallManager::kDelayedCallFixedStep, true },
        { false, DelayedCallManager::kDelayedCallEndOfFrame, false },
        { false, DelayedCallManager::kDelayedCallStartup, false },
    };
    for (const auto& c : cases)
    {
        const int id = MakeTarget()->GetInstanceID();
        DestroyObjectDelayed(Object::IDToPointer(id), 2.0f);
        m_Clock.m_InFixedStep = c.fixedStep;
        m_Clock.m_Fixed = m_Clock.m_Frame = 1.0;
        m_Manager->Update(c.mask);
        EXPECT_TRUE(Alive(id)) << "not yet due";
        m_Clock.m_Fixed = m_Clock.m_Frame = 2.0;
        m_Manager->Update(c.mask);
        EXPECT_EQ(!c.destroyed, Alive(id)) << "mask " << c.mask;
        m_Clock.m_InFixedStep = false;
        m_Clock.m_Fixed = m_Clock.m_Frame = 0.0;
        m_Manager->ClearAll();
    }
}

TEST_F(DelayedDestructionTest, PendingDestructionRunsWhenTheCallsAreCleared)
{
    const int id = MakeTarget()->GetInstanceID();
    DestroyObjectDelayed(Object::IDToPointer(id), 100.0f);
    m_Manager->ClearAll();
    EXPECT_FALSE(Alive(id));
}

TEST_F(DelayedDestructionTest, NullObjectIsNeverDestroyedAndLogsNothing)
{
    ConsoleCapture console;
    const size_t objectsBefore = Object::GetLoadedObjectCount();
    DestroyObjectDelayed(nullptr, 0.0f);
    EXPECT_EQ(1u, m_Manager->GetCallCount());
    FrameDrain(1.0);
    EXPECT_EQ(0u, m_Manager->GetCallCount());
    EXPECT_EQ(objectsBefore, Object::GetLoadedObjectCount());
    EXPECT_EQ("", console.Get());
}

std::vector<std::pair<Object*, bool>> g_HighLevelDestroys;

void RecordHighLevelDestroy(Object* object, bool skipDependencyCheck)
{
    g_HighLevelDestroys.push_back(std::make_pair(object, skipDependencyCheck));
}

TEST_F(DelayedDestructionTest, DestroysThroughTheInstalledHighLevelDestroyWithTheDependencyCheck)
{
    g_HighLevelDestroys.clear();
    SetHighLevelDestroyFunction(&RecordHighLevelDestroy);
    Object* target = MakeTarget();
    DestroyObjectDelayed(target, 0.0f);
    FrameDrain(0.0);
    ASSERT_EQ(1u, g_HighLevelDestroys.size());
    EXPECT_EQ(target, g_HighLevelDestroys[0].first);
    EXPECT_FALSE(g_HighLevelDestroys[0].second);
}
} // namespace
