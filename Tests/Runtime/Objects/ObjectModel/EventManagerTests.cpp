#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/EventManager.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Recorder
{
    std::vector<std::string> calls;
    Object* removeSelfFrom = nullptr;
};

void RecordA(void* userData, Object*, int eventType)
{
    static_cast<Recorder*>(userData)->calls.push_back("A" + std::to_string(eventType));
}
void RecordB(void* userData, Object*, int eventType)
{
    static_cast<Recorder*>(userData)->calls.push_back("B" + std::to_string(eventType));
}
void RecordAndUnsubscribe(void* userData, Object* sender, int eventType)
{
    Recorder* recorder = static_cast<Recorder*>(userData);
    recorder->calls.push_back("self" + std::to_string(eventType));
    sender->RemoveEvent(&RecordAndUnsubscribe, userData);
}

class EventManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterClassTableForTests();
        m_Object = ProduceTableObject(kClassIDMeshRenderer);
    }
    void TearDown() override
    {
        // The recorders are gone by now: the destruction must not call them.
        m_Object->RemoveAllEvents();
        DestroySingleObject(m_Object);
    }
    Object* m_Object = nullptr;
};

TEST_F(EventManagerTest, NewestSubscriberRunsFirstAndRemovalMatchesCallbackAndUserData)
{
    Recorder first, second;
    m_Object->AddEvent(&RecordA, &first);
    m_Object->AddEvent(&RecordA, &second);
    m_Object->AddEvent(&RecordB, &first);
    m_Object->InvokeEvent(kRendererBecameVisible);
    EXPECT_EQ(std::vector<std::string>({ "B0", "A0" }), first.calls);
    EXPECT_EQ(std::vector<std::string>({ "A0" }), second.calls);

    m_Object->RemoveEvent(&RecordA, &second);
    m_Object->RemoveEvent(&RecordB, &second); // no such entry: nothing changes
    EXPECT_FALSE(m_Object->HasEvent(&RecordA, &second));
    EXPECT_TRUE(m_Object->HasEvent(&RecordA, &first));
    EXPECT_TRUE(m_Object->HasEvent(&RecordB, &first));
    m_Object->InvokeEvent(kRendererBecameInvisible);
    EXPECT_EQ(std::vector<std::string>({ "B0", "A0", "B1", "A1" }), first.calls);
    EXPECT_EQ(1u, second.calls.size());
}

TEST_F(EventManagerTest, CallbackMayRemoveItsOwnEntryDuringInvoke)
{
    Recorder before, self, after;
    m_Object->AddEvent(&RecordA, &after);
    m_Object->AddEvent(&RecordAndUnsubscribe, &self);
    m_Object->AddEvent(&RecordB, &before);
    m_Object->InvokeEvent(kRendererBecameVisible);
    m_Object->InvokeEvent(kRendererBecameInvisible);
    EXPECT_EQ(std::vector<std::string>({ "B0", "B1" }), before.calls);
    EXPECT_EQ(std::vector<std::string>({ "self0" }), self.calls);
    EXPECT_EQ(std::vector<std::string>({ "A0", "A1" }), after.calls);
}

TEST_F(EventManagerTest, ManyEntriesComeFromThePoolAndAreFreedWithTheList)
{
    // More entries than one 4 KiB bubble holds, to cross bubble boundaries.
    std::vector<Recorder> recorders(600);
    for (Recorder& recorder : recorders)
        m_Object->AddEvent(&RecordA, &recorder);
    m_Object->InvokeEvent(kAnimatorClearEvent);
    for (Recorder& recorder : recorders)
        ASSERT_EQ(std::vector<std::string>({ "A3" }), recorder.calls);
    m_Object->RemoveAllEvents();
    EXPECT_FALSE(m_Object->HasEventList());
}

TEST(ManagerContext, SlotsTakeTheirClassIdsByNameAndSlot18StaysEmpty)
{
    RegisterClassTableForTests();
    ManagerContextInitializeClasses();
    const ManagerContext& context = GetManagerContext();
    EXPECT_EQ(kClassIDPlayerSettings, context.m_ManagerClassIDs[kPlayerSettings]);
    EXPECT_EQ(kClassIDTagManager, context.m_ManagerClassIDs[kTagManager]);
    EXPECT_EQ(kClassIDVeltoConnectSettings, context.m_ManagerClassIDs[kVeltoConnectSettings]);
    EXPECT_EQ(kClassIDNavMeshSettings, context.m_ManagerClassIDs[kNavMeshSettings]);
    EXPECT_EQ(-1, context.m_ManagerClassIDs[kClusterInputManager]);
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        if (slot != kClusterInputManager)
        {
            EXPECT_NE(-1, context.m_ManagerClassIDs[slot]) << kManagerContextSlotClassNames[slot];
        }
    }
    EXPECT_EQ(nullptr, GetManagerFromContext(kClusterInputManager));
    EXPECT_EQ(nullptr, GetManagerFromContext(-1));
    EXPECT_EQ(nullptr, GetManagerFromContext(kManagerCount));

    Object* tags = ProduceTableObject(kClassIDTagManager);
    SetManagerPtrInContext(kTagManager, tags);
    EXPECT_TRUE(IsManagerContextAvailable(kTagManager));
    EXPECT_EQ(tags, GetGameManagerIfExists(kTagManager));
    SetManagerPtrInContext(kTagManager, nullptr);
    EXPECT_FALSE(IsManagerContextAvailable(kTagManager));
    DestroySingleObject(tags);
}
} // namespace
