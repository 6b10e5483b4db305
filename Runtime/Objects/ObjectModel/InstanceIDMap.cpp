// Instance ids, the process-wide map from id to object, object production and the queries that
// walk every loaded object.
#include "Runtime/Objects/ObjectModel/InstanceIDMap.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdarg>

Mutex gCreateObjectMutex;
std::atomic<uint32_t> g_InstanceIDMapEraseCount { 0 };

namespace
{
InstanceIdToObjectPtrHashMap* s_IDToPointer = nullptr;

// Runtime ids count down in steps of 2 from here; the first one handed out is -12.
const int kInstanceIDCounterStart = -10;
int s_LowestInstanceID = kInstanceIDCounterStart;
// Set once the negative range ran out and the counter started over: from then on ids still in
// use are skipped.
bool s_InstanceIDsWrapped = false;
bool s_ReportedWrap = false;

Object::DestroyedObjectCallback s_DestroyedCallback = nullptr;

// How many objects of each class the map holds. The map has far more buckets than objects while
// few are loaded, so the queries below first count the matches here: none means no walk at all,
// and a walk stops once it met them all. The cached class id is an 11-bit field.
const int kCountedClassIDs = 1 << 11;
uint32_t s_LoadedCountByClass[kCountedClassIDs] = {};

InstanceIdToObjectPtrHashMap& IDMap()
{
    if (s_IDToPointer == nullptr)
        BaseObjectManager::StaticInitialize(nullptr);
    return *s_IDToPointer;
}

int StepCounter()
{
    if (s_LowestInstanceID < INT_MIN + 2)
    {
        s_LowestInstanceID = kInstanceIDCounterStart;
        s_InstanceIDsWrapped = true;
        if (!s_ReportedWrap)
        {
            s_ReportedWrap = true;
            ErrorString("The runtime instance ids are exhausted; ids are now reused, skipping those still in use.");
        }
    }
    s_LowestInstanceID -= 2;
    return s_LowestInstanceID;
}
} // namespace

size_t InstanceIDHashFunctor::operator()(int instanceID) const
{
    // Robert Jenkins' 32-bit integer hash.
    uint32_t a = static_cast<uint32_t>(instanceID);
    a = (a + 0x7ed55d16u) + (a << 12);
    a = (a ^ 0xc761c23cu) ^ (a >> 19);
    a = (a + 0x165667b1u) + (a << 5);
    a = (a + 0xd3a2646cu) ^ (a << 9);
    a = (a + 0xfd7046c5u) + (a << 3);
    a = (a ^ 0xb55a4f09u) ^ (a >> 16);
    return a;
}

void Object::StaticInitialize()
{
    if (s_IDToPointer != nullptr)
        return;
    s_IDToPointer = VELTO_NEW(InstanceIdToObjectPtrHashMap, kMemSTL)(kInstanceIDMapInitialCapacity);
    s_IDToPointer->set_empty_key(-1);
    s_IDToPointer->set_deleted_key(-2);
}

void Object::StaticDestroy()
{
    if (s_IDToPointer != nullptr)
        VELTO_DELETE(s_IDToPointer, kMemSTL);
    std::fill(s_LoadedCountByClass, s_LoadedCountByClass + kCountedClassIDs, 0u);
    // Every object the map held has left it.
    g_InstanceIDMapEraseCount.fetch_add(1, std::memory_order_relaxed);
}

InstanceIdToObjectPtrHashMap& GetInstanceIDToObjectMap()
{
    return IDMap();
}

int Object::AllocateNextLowestInstanceID()
{
    // Before the first lap ends every id is fresh. After it, skip ids still in use; if every id
    // of the range is taken there is nothing left to hand out.
    for (unsigned attempt = 0; attempt < (1u << 30); ++attempt)
    {
        const int candidate = StepCounter();
        if (!s_InstanceIDsWrapped || IDMap().find(candidate) == IDMap().end())
            return candidate;
    }
    return 0;
}

void Object::AllocateAndAssignInstanceID(Object* object)
{
    Mutex::AutoLock lock(gCreateObjectMutex);
    AllocateAndAssignInstanceIDNoLock(object);
}

void Object::AllocateAndAssignInstanceIDNoLock(Object* object)
{
    object->m_InstanceID = AllocateNextLowestInstanceID();
    CalculateCachedClassID(object);
    InsertObjectInMap(object);
}

void Object::RegisterInstanceID(Object* object)
{
    Mutex::AutoLock lock(gCreateObjectMutex);
    InsertObjectInMap(object);
}

bool Object::RegisterInstanceIDNoLock(Object* object)
{
    CalculateCachedClassID(object);
    return InsertObjectInMap(object);
}

bool Object::InsertObjectInMap(Object* object)
{
    const int instanceID = object->GetInstanceID();
    if (instanceID == -1 || instanceID == -2)
    {
        ErrorString("Instance ids -1 and -2 cannot be registered.");
        return false;
    }
    const std::pair<InstanceIdToObjectPtrHashMap::iterator, bool> inserted
        = IDMap().insert(std::make_pair(instanceID, object));
    if (inserted.second)
        ++s_LoadedCountByClass[object->GetClassID()];
    return inserted.first->second == object;
}

void Object::ReserveInstanceIDsNoLock(size_t count)
{
    InstanceIdToObjectPtrHashMap& map = IDMap();
    map.resize(map.size() + count);
}

void Object::EraseObjectFromMap(int instanceID)
{
    InstanceIdToObjectPtrHashMap& map = IDMap();
    InstanceIdToObjectPtrHashMap::iterator found = map.find(instanceID);
    if (found != map.end())
    {
        --s_LoadedCountByClass[found->second->GetClassID()];
        map.erase(found);
    }
    g_InstanceIDMapEraseCount.fetch_add(1, std::memory_order_relaxed);
}

void Object::DoneLoadingManagers()
{
    if (s_LowestInstanceID >= -9999)
        s_LowestInstanceID = -10000;
}

void Object::LockObjectCreation()
{
    gCreateObjectMutex.Lock();
}

void Object::UnlockObjectCreation()
{
    gCreateObjectMutex.Unlock();
}

Object* Object::IDToPointer(int instanceID)
{
    InstanceIdToObjectPtrHashMap& map = IDMap();
    InstanceIdToObjectPtrHashMap::const_iterator found = map.find(instanceID);
    return found != map.end() ? found->second : nullptr;
}

Object* Object::IDToPointerThreadSafe(int instanceID)
{
    Mutex::AutoLock lock(gCreateObjectMutex);
    return IDToPointer(instanceID);
}

size_t Object::GetLoadedObjectCount()
{
    return IDMap().size();
}

void Object::CheckInstanceIDsLoaded(int* instanceIDs, int count)
{
    InstanceIdToObjectPtrHashMap& map = IDMap();
    for (int i = 0; i < count; ++i)
    {
        if (map.find(instanceIDs[i]) != map.end())
            instanceIDs[i] = 0;
    }
}

void Object::RegisterDestroyedCallback(DestroyedObjectCallback callback)
{
    s_DestroyedCallback = callback;
}

Object::DestroyedObjectCallback Object::GetDestroyedCallback()
{
    return s_DestroyedCallback;
}

int Object::GetInstanceIDCounterForTests()
{
    return s_LowestInstanceID;
}

void Object::SetInstanceIDCounterForTests(int counter)
{
    s_LowestInstanceID = counter;
    s_InstanceIDsWrapped = false;
    s_ReportedWrap = false;
}

Object* Object::Produce(int classID, int instanceID, MemLabelIdentifier label, ObjectCreationMode mode)
{
    const RTTI* record = ClassIDToRTTI(classID);
    if (record == nullptr || record->factory == nullptr)
        return nullptr;
    Object* object = record->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    if (instanceID != 0)
    {
        object->m_InstanceID = instanceID;
        CalculateCachedClassID(object);
        if (mode == kCreateObjectDefault)
            RegisterInstanceID(object);
        else if (mode == kCreateObjectDefaultNoLock)
            RegisterInstanceIDNoLock(object);
        return object;
    }
    if (mode == kCreateObjectDefaultNoLock)
        AllocateAndAssignInstanceIDNoLock(object);
    else
        AllocateAndAssignInstanceID(object);
    return object;
}

namespace
{
bool DerivesFromAny(ClassIDType classID, const dynamic_array<ClassIDType>& bases)
{
    for (size_t i = 0; i < bases.size(); ++i)
    {
        if (Object::IsDerivedFromClassID(classID, bases[i]))
            return true;
    }
    return false;
}

void CollectClassIDs(dynamic_array<ClassIDType>& ids, ClassIDType first, va_list rest)
{
    for (ClassIDType id = first; id != -1; id = va_arg(rest, ClassIDType))
        ids.push_back(id);
}

// Hands every loaded object whose class matches to take, in the map's order; stops after the last
// match the class counts promise, and walks nothing when they promise none.
template<class Matches, class Take>
void ForEachLoadedObjectOfClass(Matches matches, Take take)
{
    size_t remaining = 0;
    for (int classID = 0; classID < kCountedClassIDs; ++classID)
    {
        if (s_LoadedCountByClass[classID] != 0 && matches(classID))
            remaining += s_LoadedCountByClass[classID];
    }
    InstanceIdToObjectPtrHashMap& map = IDMap();
    for (InstanceIdToObjectPtrHashMap::const_iterator it = map.begin(); remaining != 0 && it != map.end(); ++it)
    {
        if (matches(it->second->GetClassID()))
        {
            take(*it);
            --remaining;
        }
    }
}

template<class Take>
void ForEachLoadedObjectDerivedFrom(ClassIDType baseClassID, Take take)
{
    ForEachLoadedObjectOfClass(
        [baseClassID](ClassIDType classID) { return Object::IsDerivedFromClassID(classID, baseClassID); }, take);
}

template<class Take>
void ForEachLoadedObjectDerivedFromAny(const dynamic_array<ClassIDType>& bases, Take take)
{
    ForEachLoadedObjectOfClass([&bases](ClassIDType classID) { return DerivesFromAny(classID, bases); }, take);
}
} // namespace

void Object::FindObjectsOfType(ClassIDType classID, dynamic_array<Object*>& result, bool sorted)
{
    ForEachLoadedObjectDerivedFrom(
        classID, [&result](const InstanceIdToObjectPtrHashMap::value_type& entry) { result.push_back(entry.second); });
    if (sorted)
        std::sort(result.begin(), result.end(), CompareInstanceID);
}

void Object::FindInstanceIDsOfType(ClassIDType classID, dynamic_array<int>& result, bool sorted)
{
    ForEachLoadedObjectDerivedFrom(
        classID, [&result](const InstanceIdToObjectPtrHashMap::value_type& entry) { result.push_back(entry.first); });
    if (sorted)
        std::sort(result.begin(), result.end());
}

void Object::FindObjectsOfTypes(dynamic_array<Object*>& result, ClassIDType first, ...)
{
    dynamic_array<ClassIDType> classIDs(kMemTempAlloc);
    va_list rest;
    va_start(rest, first);
    CollectClassIDs(classIDs, first, rest);
    va_end(rest);
    ForEachLoadedObjectDerivedFromAny(
        classIDs, [&result](const InstanceIdToObjectPtrHashMap::value_type& entry) { result.push_back(entry.second); });
}

void Object::FindInstanceIDsOfTypes(dynamic_array<int>& result, ClassIDType first, ...)
{
    dynamic_array<ClassIDType> classIDs(kMemTempAlloc);
    va_list rest;
    va_start(rest, first);
    CollectClassIDs(classIDs, first, rest);
    va_end(rest);
    ForEachLoadedObjectDerivedFromAny(
        classIDs, [&result](const InstanceIdToObjectPtrHashMap::value_type& entry) { result.push_back(entry.first); });
}

bool Object::FindAnyObjectOfType(ClassIDType classID)
{
    // The counts answer alone.
    for (int loaded = 0; loaded < kCountedClassIDs; ++loaded)
    {
        if (s_LoadedCountByClass[loaded] != 0 && IsDerivedFromClassID(loaded, classID))
            return true;
    }
    return false;
}
