#include "Runtime/Objects/ObjectModel/BatchDelete.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace
{
std::vector<int> g_DestroyedIDs;
std::vector<int> g_EventTypes;
std::mutex g_BatchLock;
std::vector<uint32_t> g_BatchCounts;

void RecordDestroyed(int instanceID)
{
    g_DestroyedIDs.push_back(instanceID);
}
void RecordEvent(void*, Object* sender, int eventType)
{
    // Subscribers hear of the destruction while the object is still whole.
    EXPECT_NE(0, sender->GetInstanceID());
    g_EventTypes.push_back(eventType);
}
void RecordBatch(uint32_t count)
{
    std::lock_guard<std::mutex> lock(g_BatchLock);
    g_BatchCounts.push_back(count);
}

class ObjectDestructionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterClassTableForTests();
        g_DestroyedIDs.clear();
        g_EventTypes.clear();
        g_BatchCounts.clear();
        TableObjectBase::s_DestructorRuns = 0;
        TableObjectBase::s_MainThreadCleanups = 0;
        TableObjectBase::s_DestroyedWithInstanceID = 0;
        TableObjectBase::s_DestroyedOnBatchThread = 0;
        Object::RegisterDestroyedCallback(&RecordDestroyed);
        SetBatchDeleteObserver(&RecordBatch);
    }
    void TearDown() override
    {
        Object::RegisterDestroyedCallback(nullptr);
        SetBatchDeleteObserver(nullptr);
        CleanupBatchDelete();
    }
    FakePersistentObjectProvider m_Files;
    FakeScriptingObjectBridge m_Scripting;
};

TEST_F(ObjectDestructionTest, StepOneTellsSubscribersUnregistersAndDetachesTheWrapper)
{
    Object* object = ProduceTableObject(kClassIDLight);
    const int instanceID = object->GetInstanceID();
    object->AddEvent(&RecordEvent, nullptr);
    FakeWrapper wrapper;
    wrapper.instanceID = instanceID;
    wrapper.nativeObject = object;
    object->SetCachedScriptingObject(FakeScriptingObjectBridge::AsObject(wrapper));
    ASSERT_EQ(1u, m_Scripting.m_Handles.size());

    delete_object_internal_step1(object);
    EXPECT_EQ(std::vector<int>({ kWillDestroyEvent }), g_EventTypes);
    EXPECT_FALSE(object->HasEventList());
    EXPECT_EQ(nullptr, Object::IDToPointer(instanceID));
    EXPECT_EQ(std::vector<int>({ instanceID }), g_DestroyedIDs);
    EXPECT_EQ(1, TableObjectBase::s_MainThreadCleanups);
    EXPECT_EQ(0, object->GetInstanceID());
    EXPECT_EQ(0, wrapper.instanceID);
    EXPECT_EQ(nullptr, wrapper.nativeObject);
    EXPECT_EQ(nullptr, object->GetCachedScriptingObject());
    EXPECT_TRUE(m_Scripting.m_Handles.empty());
    EXPECT_EQ(0, TableObjectBase::s_DestructorRuns);

    delete_object_internal_step2(object);
    EXPECT_EQ(1, TableObjectBase::s_DestructorRuns);
    EXPECT_EQ(0, TableObjectBase::s_DestroyedWithInstanceID);
    delete_object_internal(nullptr);
}

TEST_F(ObjectDestructionTest, OnlyPersistentObjectsAreRemovedFromTheirFiles)
{
    Object* runtime = ProduceTableObject(kClassIDMesh);
    DestroySingleObject(runtime);
    EXPECT_TRUE(m_Files.m_Unpersisted.empty());

    Object* asset = Object::Produce(kClassIDMesh, 8000, kMemBaseObject, kCreateObjectDefault);
    asset->SetIsPersistent(true);
    DestroySingleObject(asset);
    ASSERT_EQ(1u, m_Files.m_Unpersisted.size());
    EXPECT_EQ(8000, m_Files.m_Unpersisted[0].first);
    EXPECT_EQ(kDestroyFromFile, m_Files.m_Unpersisted[0].second);
    EXPECT_EQ(nullptr, Object::IDToPointer(8000));

    // Unloading keeps the file's copy.
    Object* unloaded = Object::Produce(kClassIDMesh, 8002, kMemBaseObject, kCreateObjectDefault);
    unloaded->SetIsPersistent(true);
    UnloadObject(unloaded);
    EXPECT_EQ(1u, m_Files.m_Unpersisted.size());
    EXPECT_EQ(nullptr, Object::IDToPointer(8002));
    EXPECT_EQ(3, TableObjectBase::s_DestructorRuns);
}

TEST_F(ObjectDestructionTest, DestroyWithoutLoadingForgetsTheRecordAndLoadsNothing)
{
    m_Files.AddLoadableObject(8100, kClassIDMesh);
    m_Files.AddFileRecord(8100, LocalSerializedObjectIdentifier { 0, 3 });
    DestroyWithoutLoadingButDontDestroyFromFile(8100);
    EXPECT_TRUE(m_Files.m_ReadRequests.empty());
    EXPECT_EQ(0u, m_Files.m_Records.count(8100));
    ASSERT_EQ(1u, m_Files.m_Unpersisted.size());
    EXPECT_EQ(kDontDestroyFromFile, m_Files.m_Unpersisted[0].second);
    EXPECT_EQ(0, TableObjectBase::s_DestructorRuns);

    Object* loaded = Object::Produce(kClassIDMesh, 8102, kMemBaseObject, kCreateObjectDefault);
    DestroyWithoutLoadingButDontDestroyFromFile(loaded->GetInstanceID());
    EXPECT_EQ(nullptr, Object::IDToPointer(8102));
    EXPECT_EQ(1, TableObjectBase::s_DestructorRuns);
}

TEST_F(ObjectDestructionTest, SixHundredObjectsGoInThreeBatchesFreedOnTheBatchThread)
{
    InitializeBatchDelete();
    const int count = 600;
    std::vector<int> ids;
    std::vector<FakeWrapper> wrappers(count);
    for (int i = 0; i < count; ++i)
    {
        Object* object = ProduceTableObject(kClassIDGameObject);
        wrappers[i].instanceID = object->GetInstanceID();
        wrappers[i].nativeObject = object;
        object->SetCachedScriptingObject(FakeScriptingObjectBridge::AsObject(wrappers[i]));
        ids.push_back(object->GetInstanceID());
    }
    ids.push_back(-2147480000); // no such object: skipped

    BatchDeleteObjectInternal(ids.data(), static_cast<int>(ids.size()));
    for (int id : ids)
        EXPECT_EQ(nullptr, Object::IDToPointer(id));
    for (const FakeWrapper& wrapper : wrappers)
    {
        ASSERT_EQ(0, wrapper.instanceID);
        ASSERT_EQ(nullptr, wrapper.nativeObject);
    }

    CleanupBatchDelete();
    EXPECT_EQ(count, TableObjectBase::s_DestructorRuns) << "clean-up waits for every committed batch";
    EXPECT_EQ(count, TableObjectBase::s_DestroyedOnBatchThread);
    EXPECT_EQ(0, TableObjectBase::s_DestroyedWithInstanceID);
    EXPECT_EQ(std::vector<uint32_t>({ 256, 256, 89 }), g_BatchCounts);
    EXPECT_FALSE(HasBatchDeleteObjects());
}

TEST_F(ObjectDestructionTest, BatchCountsFollowTheIdCount)
{
    InitializeBatchDelete();
    std::vector<int> ids;
    for (int i = 0; i < 600; ++i)
        ids.push_back(ProduceTableObject(kClassIDTransform)->GetInstanceID());
    BatchDeleteObjectInternal(ids.data(), 600);
    CleanupBatchDelete();
    EXPECT_EQ(std::vector<uint32_t>({ 256, 256, 88 }), g_BatchCounts);
    EXPECT_EQ(600, TableObjectBase::s_DestroyedOnBatchThread);
}

TEST_F(ObjectDestructionTest, UnfilledSlotsOfABatchAreSkipped)
{
    InitializeBatchDelete();
    BatchDelete batch;
    CreateBatchDelete(batch, 1000);
    ASSERT_EQ(256u, batch.reservedCount);
    for (int i = 0; i < 10; ++i)
        batch.objects[i] = ProduceTableObject(kClassIDMesh);
    batch.objectCount = 10;
    CommitBatchDelete(batch);
    CleanupBatchDelete();
    EXPECT_EQ(std::vector<uint32_t>({ 256 }), g_BatchCounts);
    EXPECT_EQ(10, TableObjectBase::s_DestructorRuns);
}

TEST_F(ObjectDestructionTest, WithoutTheThreadBatchesAreFreedAtOnce)
{
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(ProduceTableObject(kClassIDMesh)->GetInstanceID());
    BatchDeleteObjectInternal(ids.data(), 3);
    EXPECT_EQ(3, TableObjectBase::s_DestructorRuns);
    EXPECT_EQ(0, TableObjectBase::s_DestroyedOnBatchThread);
    EXPECT_TRUE(g_BatchCounts.empty());
}

TEST(ImmediateDestruction, FlagIsProcessWideAndRestorable)
{
    EXPECT_FALSE(GetDisableImmediateDestruction());
    const bool previous = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    EXPECT_TRUE(GetDisableImmediateDestruction());
    SetDisableImmediateDestruction(previous);
    EXPECT_FALSE(GetDisableImmediateDestruction());
}
} // namespace
