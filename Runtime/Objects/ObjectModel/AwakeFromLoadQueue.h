#pragma once

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/ObjectModel/ClassAnswerCache.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/ObjectCreationMode.h"

#include <cstdint>

class Object;
class TypeTree;

// Awakens a batch of loaded or created objects in an order that lets each rely on the others:
// managers, then assets, then components, script behaviours last by execution order.
class AwakeFromLoadQueue
{
public:
    enum
    {
        kManagersQueue = 0,
        kTerrainDataQueue = 1,
        kAssetQueue = 2,
        kCanvasQueue = 3,
        kRectTransformQueue = 4,
        kRigidbodyQueue = 5,
        kCollider2DQueue = 6,
        kGameObjectAndComponentQueue = 7,
        kAnimatorQueue = 8,
        kMonoBehaviourQueue = 9,
        kMaxQueues = 10
    };

    struct Item
    {
        Object* object;
        int instanceId;
        int classId;
    };
    typedef dynamic_array<Item> Items;

    explicit AwakeFromLoadQueue(MemLabelIdentifier label);

    static int DetermineQueueIndex(int classID, const Object& object);

    void Reserve(size_t count);
    void Clear();
    void ClearQueue(int queue)
    {
        m_ItemArrays[queue].clear();
        m_RegisteredCounts[queue] = 0;
    }
    const Items& GetItems(int queue) const { return m_ItemArrays[queue]; }
    bool IsEmpty() const;

    // The last three arguments are accepted for the loaders' call shape and not stored.
    void Add(Object& object, const TypeTree* typeTree = nullptr, bool threaded = false,
        AwakeFromLoadMode mode = kDefaultAwakeFromLoad);
    // The same with the object's id and class given, as the loader already has them: the object
    // itself is not read, so a large batch does not take a cache miss per object here.
    void AddLoaded(Object& object, int instanceID, int classID);

    void RegisterObjectInstanceIDs();
    // Bulk integration: every group sorted by instance id, awakened with the persistent mode.
    void PersistentManagerAwakeFromLoad();
    void PersistentManagerAwakeFromLoad(int queue, AwakeFromLoadMode mode);
    static void PersistentManagerAwakeSingleObject(Object& object, AwakeFromLoadMode mode);
    // Activation and instantiation: groups in order, items in the order added, behaviours by
    // execution order; checkConsistency repairs each group before it is awakened.
    void AwakeFromLoad(AwakeFromLoadMode mode, bool checkConsistency);

    bool IsInQueue(Object& object) const;
    void ExtractAllObjects(dynamic_array<PPtr<Object>>& result) const;

    static bool SortItemByInstanceID(const Item& left, const Item& right);
    static bool SortBehaviourByExecutionOrderAndReverseInstanceID(const Item& left, const Item& right);
    static bool SortBehaviourByExecutionOrder(const Item& left, const Item& right);

private:
    void AwakeQueue(int queue, AwakeFromLoadMode mode);
    enum ConsistencyGroup
    {
        kAllObjects,
        kComponentsAndAssets,
        kGameObjects
    };
    void CheckConsistencyOfQueue(int queue, ConsistencyGroup group);
    // The item's object while it is certainly still the object at its id, else the id map's answer
    // (null once the object is gone or was never entered).
    Object* LiveObject(int queue, const Item& item) const;

    static uint8_t QueueIndexOfClass(int classID);

    Items m_ItemArrays[kMaxQueues];
    // Each class's group, found once per class for a batch of loaded objects.
    ClassAnswerCache m_QueueOfClass;
    // What RegisterObjectInstanceIDs entered: the length of each group then (0 where an id was
    // another object's), and the id map's erase count at that moment. While a group still has that
    // length and nothing has left the map since, its items' pointers are what the map would give,
    // so the passes over a large scene skip a look-up per object and pass.
    Items::size_type m_RegisteredCounts[kMaxQueues];
    uint32_t m_RegisteredEraseCount;
};

// A script behaviour's execution order comes from its script, which the scripting runtime knows:
// it installs this function. Without it (or for anything not a script behaviour) the order is 0.
typedef int (*ScriptExecutionOrderFunction)(Object& behaviour);
void SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction function);
int GetScriptExecutionOrder(int instanceID);
