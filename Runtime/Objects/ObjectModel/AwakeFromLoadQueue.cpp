#include "Runtime/Objects/ObjectModel/AwakeFromLoadQueue.h"

#include "Runtime/Core/Utilities/Prefetch.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/InstanceIDMap.h"
#include "Runtime/Objects/ObjectModel/Object.h"

#include <algorithm>

namespace
{
ScriptExecutionOrderFunction s_ScriptExecutionOrder = nullptr;

// How many items ahead the registration fetches the object it will enter.
const AwakeFromLoadQueue::Items::size_type kRegistrationPrefetchDistance = 8;
} // namespace

void SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction function)
{
    s_ScriptExecutionOrder = function;
}

int GetScriptExecutionOrder(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr || object->GetClassID() != kClassIDMonoBehaviour || s_ScriptExecutionOrder == nullptr)
        return 0;
    return s_ScriptExecutionOrder(*object);
}

AwakeFromLoadQueue::AwakeFromLoadQueue(MemLabelIdentifier label)
    : m_QueueOfClass(&QueueIndexOfClass)
    , m_RegisteredEraseCount(0)
{
    for (Items& items : m_ItemArrays)
    {
        Items labelled(label);
        items.swap(labelled);
    }
    for (Items::size_type& count : m_RegisteredCounts)
        count = 0;
}

int AwakeFromLoadQueue::DetermineQueueIndex(int classID, const Object&)
{
    return QueueIndexOfClass(classID);
}

uint8_t AwakeFromLoadQueue::QueueIndexOfClass(int classID)
{
    if (classID == kClassIDMonoBehaviour)
        return kMonoBehaviourQueue;
    if (classID == kClassIDTerrainData)
        return kTerrainDataQueue;
    if (classID == kClassIDAnimator)
        return kAnimatorQueue;
    if (classID == kClassIDRigidbody2D || classID == kClassIDRigidbody)
        return kRigidbodyQueue;
    if (Object::IsDerivedFromClassID(classID, kClassIDCollider2D))
        return kCollider2DQueue;
    if (classID == kClassIDCanvas)
        return kCanvasQueue;
    if (classID == kClassIDRectTransform)
        return kRectTransformQueue;
    if (classID == kClassIDGameObject || Object::IsDerivedFromClassID(classID, kClassIDComponent))
        return kGameObjectAndComponentQueue;
    if (Object::IsDerivedFromClassID(classID, kClassIDGameManager))
        return kManagersQueue;
    return kAssetQueue;
}

void AwakeFromLoadQueue::Reserve(size_t count)
{
    // The managers are few; every other group may take the whole batch.
    for (int queue = 1; queue < kMaxQueues; ++queue)
        m_ItemArrays[queue].reserve(static_cast<Items::size_type>(count));
}

void AwakeFromLoadQueue::Clear()
{
    for (int queue = 0; queue < kMaxQueues; ++queue)
        ClearQueue(queue);
}

bool AwakeFromLoadQueue::IsEmpty() const
{
    for (const Items& items : m_ItemArrays)
    {
        if (!items.empty())
            return false;
    }
    return true;
}

void AwakeFromLoadQueue::Add(Object& object, const TypeTree*, bool, AwakeFromLoadMode)
{
    AddLoaded(object, object.GetInstanceID(), object.GetClassID());
}

void AwakeFromLoadQueue::AddLoaded(Object& object, int instanceID, int classID)
{
    Item item;
    item.object = &object;
    item.instanceId = instanceID;
    item.classId = classID;
    m_ItemArrays[m_QueueOfClass.Answer(classID)].push_back(item);
}

void AwakeFromLoadQueue::RegisterObjectInstanceIDs()
{
    Object::LockObjectCreation();
    size_t count = 0;
    for (const Items& items : m_ItemArrays)
        count += items.size();
    Object::ReserveInstanceIDsNoLock(count);
    for (int queue = 0; queue < kMaxQueues; ++queue)
    {
        bool allEntered = true;
        // A loaded batch was made on the loading thread and is long out of this core's cache, and
        // entering an object reads it (its class, its id): the object a few items on is fetched
        // while this one is entered, rather than each waited for in turn.
        const Items& items = m_ItemArrays[queue];
        for (Items::size_type i = 0; i < items.size(); ++i)
        {
            if (i + kRegistrationPrefetchDistance < items.size())
                PrefetchForRead(reinterpret_cast<uintptr_t>(items[i + kRegistrationPrefetchDistance].object));
            allEntered &= Object::RegisterInstanceIDNoLock(items[i].object);
        }
        m_RegisteredCounts[queue] = allEntered ? m_ItemArrays[queue].size() : 0;
    }
    m_RegisteredEraseCount = GetInstanceIDMapEraseCount();
    Object::UnlockObjectCreation();
}

Object* AwakeFromLoadQueue::LiveObject(int queue, const Item& item) const
{
    if (m_ItemArrays[queue].size() == m_RegisteredCounts[queue]
        && GetInstanceIDMapEraseCount() == m_RegisteredEraseCount)
        return item.object;
    return Object::IDToPointer(item.instanceId);
}

void AwakeFromLoadQueue::AwakeQueue(int queue, AwakeFromLoadMode mode)
{
    // Awakening may destroy later items (a behaviour destroying another): each is looked up again
    // once anything has left the id map.
    Items& items = m_ItemArrays[queue];
    for (Items::size_type i = 0; i < items.size(); ++i)
    {
        if (Object* object = LiveObject(queue, items[i]))
            object->AwakeFromLoad(mode);
    }
}

void AwakeFromLoadQueue::PersistentManagerAwakeFromLoad()
{
    // Stored data can contradict itself (a component its game object does not list, a child whose
    // father is another transform): a corrupt or hand-edited file must not leave links that the
    // hierarchy walks or the destruction follow into freed objects. Every object is repaired
    // before any awakes. Components first, since they add themselves to the lists of their game
    // objects; the game objects then settle each whole list (duplicates, back links, one transform).
    for (int queue = 0; queue < kMaxQueues; ++queue)
        CheckConsistencyOfQueue(queue, kComponentsAndAssets);
    for (int queue = 0; queue < kMaxQueues; ++queue)
        CheckConsistencyOfQueue(queue, kGameObjects);
    for (int queue = 0; queue < kMaxQueues; ++queue)
        PersistentManagerAwakeFromLoad(queue, static_cast<AwakeFromLoadMode>(kDidLoadFromDisk | kDidLoadThreaded));
}

void AwakeFromLoadQueue::CheckConsistencyOfQueue(int queue, ConsistencyGroup group)
{
    Items& items = m_ItemArrays[queue];
    for (Items::size_type i = 0; i < items.size(); ++i)
    {
        if (group != kAllObjects && (items[i].classId == kClassIDGameObject) != (group == kGameObjects))
            continue;
        if (Object* object = LiveObject(queue, items[i]))
            object->CheckConsistency();
    }
}

void AwakeFromLoadQueue::PersistentManagerAwakeFromLoad(int queue, AwakeFromLoadMode mode)
{
    // A scene's objects usually arrive in id order already (its ids follow the file's order): the
    // check is one pass where the sort would be many.
    Items& items = m_ItemArrays[queue];
    const auto byInstanceID = [](const Item& left, const Item& right) { return SortItemByInstanceID(left, right); };
    if (!std::is_sorted(items.begin(), items.end(), byInstanceID))
        std::sort(items.begin(), items.end(), byInstanceID);
    AwakeQueue(queue, mode);
}

void AwakeFromLoadQueue::PersistentManagerAwakeSingleObject(Object& object, AwakeFromLoadMode mode)
{
    object.AwakeFromLoad(mode);
}

void AwakeFromLoadQueue::AwakeFromLoad(AwakeFromLoadMode mode, bool checkConsistency)
{
    for (int queue = 0; queue < kMaxQueues; ++queue)
    {
        Items& items = m_ItemArrays[queue];
        if (queue == kMonoBehaviourQueue)
            std::stable_sort(items.begin(), items.end(), &SortBehaviourByExecutionOrderAndReverseInstanceID);
        if (checkConsistency)
            CheckConsistencyOfQueue(queue, kAllObjects);
        AwakeQueue(queue, mode);
    }
}

bool AwakeFromLoadQueue::IsInQueue(Object& object) const
{
    const Items& items = m_ItemArrays[DetermineQueueIndex(object.GetClassID(), object)];
    const int instanceID = object.GetInstanceID();
    for (const Item& item : items)
    {
        if (item.instanceId == instanceID)
            return true;
    }
    return false;
}

void AwakeFromLoadQueue::ExtractAllObjects(dynamic_array<PPtr<Object>>& result) const
{
    for (const Items& items : m_ItemArrays)
    {
        for (const Item& item : items)
            result.push_back(PPtr<Object>(item.instanceId));
    }
}

bool AwakeFromLoadQueue::SortItemByInstanceID(const Item& left, const Item& right)
{
    return left.instanceId < right.instanceId;
}

bool AwakeFromLoadQueue::SortBehaviourByExecutionOrderAndReverseInstanceID(const Item& left, const Item& right)
{
    const int leftOrder = GetScriptExecutionOrder(left.instanceId);
    const int rightOrder = GetScriptExecutionOrder(right.instanceId);
    if (leftOrder != rightOrder)
        return leftOrder < rightOrder;
    return left.instanceId > right.instanceId;
}

bool AwakeFromLoadQueue::SortBehaviourByExecutionOrder(const Item& left, const Item& right)
{
    return GetScriptExecutionOrder(left.instanceId) < GetScriptExecutionOrder(right.instanceId);
}
