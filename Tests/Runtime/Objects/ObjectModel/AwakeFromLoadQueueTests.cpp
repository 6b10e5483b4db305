#include "Runtime/Objects/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace
{
std::map<int, int> s_ExecutionOrders;
int ExecutionOrderOf(Object& behaviour)
{
    return s_ExecutionOrders[behaviour.GetInstanceID()];
}

class AwakeFromLoadQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterClassTableForTests();
        TableObjectBase::s_AwakeOrder.clear();
        TableObjectBase::s_ConsistencyChecks.clear();
        s_ExecutionOrders.clear();
        SetScriptExecutionOrderFunction(&ExecutionOrderOf);
    }
    void TearDown() override
    {
        SetScriptExecutionOrderFunction(nullptr);
        for (int instanceID : m_InstanceIDs)
        {
            if (Object* object = Object::IDToPointer(instanceID))
                DestroySingleObject(object);
        }
    }
    Object* Make(ClassIDType classID)
    {
        Object* object = ProduceTableObject(classID);
        m_InstanceIDs.push_back(object->GetInstanceID());
        return object;
    }
    std::vector<int> m_InstanceIDs;
};

TEST_F(AwakeFromLoadQueueTest, ClassGroupsAwakenManagersThenAssetsThenComponentsThenBehaviours)
{
    Object* behaviour = Make(kClassIDMonoBehaviour);
    Object* component = Make(kClassIDMeshFilter);
    Object* texture = Make(kClassIDTexture2D);
    // A manager the class table stands in for, so that its awakening is recorded.
    Object* manager = Make(kClassIDAudioManager);

    AwakeFromLoadQueue queue(kMemTempAlloc);
    for (Object* object : { behaviour, component, texture, manager })
        queue.Add(*object);
    queue.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad, false);

    const std::vector<int> expected = { manager->GetInstanceID(), texture->GetInstanceID(), component->GetInstanceID(),
        behaviour->GetInstanceID() };
    EXPECT_EQ(expected, TableObjectBase::s_AwakeOrder);
    EXPECT_EQ(kInstantiateOrCreateFromCodeAwakeFromLoad, TableObjectBase::s_LastAwakeMode);
    EXPECT_TRUE(TableObjectBase::s_ConsistencyChecks.empty());
}

TEST_F(AwakeFromLoadQueueTest, GroupOfEachKindOfClass)
{
    struct Case
    {
        ClassIDType classID;
        int queue;
    };
    const Case cases[] = {
        { kClassIDMonoBehaviour, AwakeFromLoadQueue::kMonoBehaviourQueue },
        { kClassIDTerrainData, AwakeFromLoadQueue::kTerrainDataQueue },
        { kClassIDAnimator, AwakeFromLoadQueue::kAnimatorQueue },
        { kClassIDRigidbody, AwakeFromLoadQueue::kRigidbodyQueue },
        { kClassIDRigidbody2D, AwakeFromLoadQueue::kRigidbodyQueue },
        { kClassIDBoxCollider2D, AwakeFromLoadQueue::kCollider2DQueue },
        { kClassIDCanvas, AwakeFromLoadQueue::kCanvasQueue },
        { kClassIDRectTransform, AwakeFromLoadQueue::kRectTransformQueue },
        { kClassIDGameObject, AwakeFromLoadQueue::kGameObjectAndComponentQueue },
        { kClassIDLight, AwakeFromLoadQueue::kGameObjectAndComponentQueue },
        { kClassIDTagManager, AwakeFromLoadQueue::kManagersQueue },
        { kClassIDMaterial, AwakeFromLoadQueue::kAssetQueue },
    };
    Object* any = Make(kClassIDMaterial);
    for (const Case& c : cases)
        EXPECT_EQ(c.queue, AwakeFromLoadQueue::DetermineQueueIndex(c.classID, *any)) << c.classID;
}

TEST_F(AwakeFromLoadQueueTest, AddingWithKnownIdAndClassFilesItemsAsAddingTheObject)
{
    // One of each group kind: a behaviour, a component, an asset and a manager.
    std::vector<Object*> objects;
    for (ClassIDType classID : { kClassIDMonoBehaviour, kClassIDMeshFilter, kClassIDTexture2D, kClassIDAudioManager })
        objects.push_back(Make(classID));
    Object* texture = objects[2];

    AwakeFromLoadQueue byObject(kMemTempAlloc);
    AwakeFromLoadQueue byKnown(kMemTempAlloc);
    for (Object* object : objects)
    {
        byObject.Add(*object);
        byKnown.AddLoaded(*object, object->GetInstanceID(), object->GetClassID());
    }
    for (int group = 0; group < AwakeFromLoadQueue::kMaxQueues; ++group)
    {
        const AwakeFromLoadQueue::Items& expected = byObject.GetItems(group);
        const AwakeFromLoadQueue::Items& actual = byKnown.GetItems(group);
        ASSERT_EQ(expected.size(), actual.size()) << group;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(expected[i].object, actual[i].object);
            EXPECT_EQ(expected[i].instanceId, actual[i].instanceId);
            EXPECT_EQ(expected[i].classId, actual[i].classId);
        }
    }
    EXPECT_EQ(1u, byKnown.GetItems(AwakeFromLoadQueue::kMonoBehaviourQueue).size());
    EXPECT_EQ(1u, byKnown.GetItems(AwakeFromLoadQueue::kManagersQueue).size());

    // The group and the id stored are the ones given, not read back from the object.
    AwakeFromLoadQueue given(kMemTempAlloc);
    given.AddLoaded(*texture, 12345, kClassIDMonoBehaviour);
    ASSERT_EQ(1u, given.GetItems(AwakeFromLoadQueue::kMonoBehaviourQueue).size());
    EXPECT_EQ(12345, given.GetItems(AwakeFromLoadQueue::kMonoBehaviourQueue)[0].instanceId);
    EXPECT_TRUE(given.GetItems(AwakeFromLoadQueue::kAssetQueue).empty());
}

// Loaded items are filed by a group remembered per class: every class id, asked first and again
// from memory, and ids outside the registry, land where the class's own group says.
TEST_F(AwakeFromLoadQueueTest, LoadedItemsOfEveryClassLandInTheirClassGroup)
{
    Object* any = Make(kClassIDMaterial);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    std::vector<size_t> expected(AwakeFromLoadQueue::kMaxQueues, 0);
    for (int round = 0; round < 2; ++round)
    {
        for (int classID = -2; classID <= kMaxClassID + 1; ++classID)
        {
            queue.AddLoaded(*any, classID + 1000, classID);
            ++expected[AwakeFromLoadQueue::DetermineQueueIndex(classID, *any)];
        }
    }
    for (int group = 0; group < AwakeFromLoadQueue::kMaxQueues; ++group)
    {
        const AwakeFromLoadQueue::Items& items = queue.GetItems(group);
        EXPECT_EQ(expected[group], items.size()) << group;
        for (const AwakeFromLoadQueue::Item& item : items)
            EXPECT_EQ(group, AwakeFromLoadQueue::DetermineQueueIndex(item.classId, *any)) << item.classId;
    }
}

// Bulk integration wakes each group in id order whatever order the items came in, the already
// ordered case included.
TEST_F(AwakeFromLoadQueueTest, BulkIntegrationWakesInIdOrderFromAnyOrderOfAdding)
{
    std::vector<Object*> objects;
    for (int i = 0; i < 4; ++i)
        objects.push_back(Make(kClassIDMaterial));
    std::sort(objects.begin(), objects.end(), CompareInstanceID);
    std::vector<int> byID;
    for (Object* object : objects)
        byID.push_back(object->GetInstanceID());
    const std::vector<std::vector<int>> orders = { { 0, 1, 2, 3 }, { 3, 2, 1, 0 }, { 2, 0, 3, 1 }, { 0, 1, 3, 2 } };
    for (const std::vector<int>& order : orders)
    {
        TableObjectBase::s_AwakeOrder.clear();
        AwakeFromLoadQueue queue(kMemTempAlloc);
        for (int index : order)
            queue.Add(*objects[index]);
        queue.PersistentManagerAwakeFromLoad();
        EXPECT_EQ(byID, TableObjectBase::s_AwakeOrder) << order[0] << order[1] << order[2] << order[3];
    }
}

TEST_F(AwakeFromLoadQueueTest, BehavioursRunByExecutionOrderThenLargerIdFirstUnlessBulkIntegrated)
{
    Object* first = Make(kClassIDMonoBehaviour);
    Object* second = Make(kClassIDMonoBehaviour);
    Object* third = Make(kClassIDMonoBehaviour);
    s_ExecutionOrders[first->GetInstanceID()] = 0;
    s_ExecutionOrders[second->GetInstanceID()] = -100;
    s_ExecutionOrders[third->GetInstanceID()] = 0;

    {
        AwakeFromLoadQueue queue(kMemTempAlloc);
        for (Object* object : { first, second, third })
            queue.Add(*object);
        queue.AwakeFromLoad(kActivateAwakeFromLoad, true);
        // Runtime ids count down: the first produced has the largest id.
        const std::vector<int> byOrder = { second->GetInstanceID(), first->GetInstanceID(), third->GetInstanceID() };
        EXPECT_EQ(byOrder, TableObjectBase::s_AwakeOrder);
        EXPECT_EQ(3u, TableObjectBase::s_ConsistencyChecks.size());
    }

    TableObjectBase::s_AwakeOrder.clear();
    AwakeFromLoadQueue queue(kMemTempAlloc);
    for (Object* object : { second, first, third })
        queue.Add(*object);
    queue.PersistentManagerAwakeFromLoad();
    const std::vector<int> byId = { third->GetInstanceID(), second->GetInstanceID(), first->GetInstanceID() };
    EXPECT_EQ(byId, TableObjectBase::s_AwakeOrder);
    EXPECT_EQ(kDidLoadFromDisk | kDidLoadThreaded, TableObjectBase::s_LastAwakeMode);
}

TEST_F(AwakeFromLoadQueueTest, ObjectsDestroyedBeforeTheirTurnAreSkipped)
{
    Object* kept = Make(kClassIDMaterial);
    Object* destroyed = ProduceTableObject(kClassIDMaterial);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*kept);
    queue.Add(*destroyed);
    EXPECT_TRUE(queue.IsInQueue(*destroyed));
    DestroySingleObject(destroyed);

    queue.AwakeFromLoad(kDefaultAwakeFromLoad, false);
    EXPECT_EQ(std::vector<int> { kept->GetInstanceID() }, TableObjectBase::s_AwakeOrder);

    dynamic_array<PPtr<Object>> all;
    queue.ExtractAllObjects(all);
    EXPECT_EQ(2u, all.size());
    queue.Clear();
    EXPECT_TRUE(queue.IsEmpty());
}

// Bulk integration trusts the queue's pointers only while nothing has left the id map since the
// queue entered its objects, and only for objects the map took: a destroyed object, or one whose
// id another object already held, is never checked or woken through its stale pointer.
TEST_F(AwakeFromLoadQueueTest, BulkIntegrationSkipsObjectsGoneOrNotEnteredSinceRegistration)
{
    for (const bool destroy : { true, false })
    {
        SCOPED_TRACE(destroy ? "destroyed after registration" : "its id held by another object");
        TableObjectBase::s_AwakeOrder.clear();
        TableObjectBase::s_ConsistencyChecks.clear();
        Object* kept = Make(kClassIDMaterial);
        Object* holder = Make(kClassIDMaterial);
        Object* destroyed = ProduceTableObject(kClassIDMaterial);
        // An object made for an id the map already gives to another cannot be entered.
        Object* clash = destroy
            ? nullptr
            : Object::Produce(kClassIDMaterial, holder->GetInstanceID(), kMemBaseObject, kCreateObjectDefaultNoLock);
        AwakeFromLoadQueue queue(kMemTempAlloc);
        queue.Add(*kept);
        queue.Add(destroy ? *destroyed : *clash);
        queue.RegisterObjectInstanceIDs();
        EXPECT_EQ(holder, Object::IDToPointer(holder->GetInstanceID()));
        const int goneID = destroyed->GetInstanceID();
        DestroySingleObject(destroyed);
        if (!destroy)
        {
            // Back in step with the map: only the clash is left to tell.
            queue.RegisterObjectInstanceIDs();
        }

        queue.PersistentManagerAwakeFromLoad();
        // A clashing item is looked up by its id, which names the holder.
        std::vector<int> expected { kept->GetInstanceID() };
        if (!destroy)
            expected.push_back(holder->GetInstanceID());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, TableObjectBase::s_AwakeOrder);
        EXPECT_EQ(0,
            std::count(
                TableObjectBase::s_ConsistencyChecks.begin(), TableObjectBase::s_ConsistencyChecks.end(), goneID));
        if (clash != nullptr)
        {
            // Never entered: its id is the holder's and must stay so.
            clash->SetInstanceID(0);
            delete_object_internal(clash);
        }
    }
}
} // namespace
