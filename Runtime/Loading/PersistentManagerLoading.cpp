// The loading half of the persistent manager: objects are produced and read on the reading thread
// into the activation queue, then entered in the object registry and awakened on the main thread.
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Loading/LoadProgress.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/Remapper.h"
#include "Runtime/Loading/TimeSliceAwakeFromLoadQueue.h"
#include "Runtime/Objects/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Serialization/CorruptedFileMessage.h"

#include <algorithm>
#include <climits>

namespace
{
RebuildBehaviourScriptFunction s_RebuildBehaviourScript = nullptr;

// Whether base + 2 x local id can be computed in 64 bits, as a scene's block of ids computes it.
bool CanDoubleOntoBase(long long localID, long long base)
{
    return localID <= (LLONG_MAX - base) / 2 && localID >= LLONG_MIN / 2;
}

// How many objects of a file are read under one hold of the integration lock.
const int kObjectsPerIntegrationLock = 64;

const char* const kRecursiveSerializationMessage
    = "Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of C# "
      "classes may not load objects either eg. EditorGUIUtility.TextContent should be moved to OnEnable. See "
      "stacktrace.)";
} // namespace

void SetRebuildBehaviourScriptFunction(RebuildBehaviourScriptFunction function)
{
    s_RebuildBehaviourScript = function;
}

SerializedFile* PersistentManager::FindFileWithObject(int instanceID, SerializedObjectIdentifier& identifier)
{
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return nullptr;
    return GetSerializedFileInternalIfObjectAvailable(identifier.serializedFileIndex, identifier.localIdentifierInFile);
}

ThreadedAwakeData* PersistentManager::FindEntry(int instanceID)
{
    ThreadedActivationQueue::iterator found = m_ThreadedActivationQueue.find(instanceID);
    return found != m_ThreadedActivationQueue.end() ? &found->second : nullptr;
}

void PersistentManager::EraseEntry(ThreadedActivationQueue::iterator entry)
{
    m_ThreadedActivationQueue.erase(entry);
    // The table never shrinks, and its deleted slots count towards its growth: left alone it
    // would grow with every object ever loaded, and each walk of it and each rebuild with it.
    // Emptied, it starts small again.
    if (m_ThreadedActivationQueue.empty())
        m_ThreadedActivationQueue.clear();
}

Object* PersistentManager::ProduceObjectInternal(
    SerializedFile& file, const SerializedObjectIdentifier& identifier, int instanceID, ObjectCreationMode mode)
{
    int classID = 0;
    LocalSerializedObjectIdentifier script;
    MemLabelIdentifier label = kMemBaseObject;
    if (!file.GetProduceData(identifier.localIdentifierInFile, classID, script, label))
        return nullptr;
    Object* object = Object::Produce(classID, instanceID, label, mode);
    if (object == nullptr)
    {
        ErrorStringMsg("Could not produce class with ID %d.", classID);
        return nullptr;
    }
    if (script.localIdentifierInFile != 0 && Object::IsDerivedFromClassID(classID, kClassIDMonoBehaviour))
    {
        // The behaviour learns its managed class before its data is read.
        const int previous = m_ActiveNameSpace[kReadingNameSpace];
        m_ActiveNameSpace[kReadingNameSpace] = identifier.serializedFileIndex;
        int scriptID = 0;
        LocalSerializedObjectIdentifierToInstanceIDInternal(script, scriptID);
        m_ActiveNameSpace[kReadingNameSpace] = previous;
        Object* scriptObject = nullptr;
        if (ThreadedAwakeData* entry = FindEntry(scriptID))
            scriptObject = entry->object;
        else
            scriptObject = Object::IDToPointerThreadSafe(scriptID);
        if (scriptObject != nullptr && scriptObject->GetClassID() != kClassIDMonoScript)
            scriptObject = nullptr;
        if (s_RebuildBehaviourScript != nullptr)
            s_RebuildBehaviourScript(*object, scriptObject);
    }
    return object;
}

ThreadedAwakeData* PersistentManager::CreateThreadActivationQueueEntry(
    SerializedFile& file, const SerializedObjectIdentifier& identifier, int instanceID, bool readStarted)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    if (ThreadedAwakeData* entry = FindEntry(instanceID))
    {
        if (readStarted)
            entry->readStarted = true;
        return entry;
    }
    Object* object = ProduceObjectInternal(file, identifier, instanceID, kCreateObjectFromNonMainThread);
    if (object == nullptr)
        return nullptr;
    ThreadedAwakeData data { instanceID, object, object->GetClassID(), false, readStarted };
    return &m_ThreadedActivationQueue.insert(std::make_pair(instanceID, data)).first->second;
}

void PersistentManager::ReadIntoEntry(SerializedFile& file, int row, long long localID, Object& object, bool persistent)
{
    const int previous = m_ActiveNameSpace[kReadingNameSpace];
    m_ActiveNameSpace[kReadingNameSpace] = row;
    file.ReadObject(localID, kCreateObjectFromNonMainThread, persistent, nullptr, nullptr, object);
    m_ActiveNameSpace[kReadingNameSpace] = previous;
}

void PersistentManager::PostReadActivationQueue(int instanceID)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    ThreadedAwakeData* entry = FindEntry(instanceID);
    if (entry == nullptr)
        return;
    entry->object->AwakeFromLoadThreaded();
    entry->threadAwakeDone = true;
}

Object* PersistentManager::ReadObjectThreaded(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    {
        Mutex::AutoLock integrationLock(m_IntegrationMutex);
        ThreadedAwakeData* entry = FindEntry(instanceID);
        if (entry != nullptr && entry->readStarted)
            return entry->object;
    }
    SerializedObjectIdentifier identifier;
    SerializedFile* file = FindFileWithObject(instanceID, identifier);
    if (file == nullptr)
        return nullptr;
    ThreadedAwakeData* entry = CreateThreadActivationQueueEntry(*file, identifier, instanceID, true);
    if (entry == nullptr)
        return nullptr;
    Object* object = entry->object;
    ReadIntoEntry(*file, identifier.serializedFileIndex, identifier.localIdentifierInFile, *object, true);
    PostReadActivationQueue(instanceID);
    return object;
}

Object* PersistentManager::PreallocateObjectThreaded(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    Mutex::AutoLock integrationLock(m_IntegrationMutex);
    // Under the integration lock an id is in the activation queue or in the object map, never in
    // both (an entry leaves the queue before its object is entered in the map): the queue, which
    // needs no further lock, is asked first, as what a file's objects point to is mostly there.
    if (ThreadedAwakeData* entry = FindEntry(instanceID))
        return entry->object;
    if (Object* object = Object::IDToPointerThreadSafe(instanceID))
        return object;
    SerializedObjectIdentifier identifier;
    SerializedFile* file = FindFileWithObject(instanceID, identifier);
    if (file == nullptr)
        return nullptr;
    ThreadedAwakeData* entry = CreateThreadActivationQueueEntry(*file, identifier, instanceID, false);
    return entry != nullptr ? entry->object : nullptr;
}

void PersistentManager::LoadRemainingPreallocatedObjectsInternal()
{
    dynamic_array<int> pending(kMemTempAlloc);
    pending.reserve(100);
    for (;;)
    {
        pending.clear();
        {
            Mutex::AutoLock integrationLock(m_IntegrationMutex);
            for (const auto& entry : m_ThreadedActivationQueue)
                if (!entry.second.readStarted)
                    pending.push_back(entry.first);
        }
        if (pending.empty())
            return;
        bool progressed = false;
        for (int instanceID : pending)
            progressed |= ReadObjectThreaded(instanceID) != nullptr;
        // An entry that cannot be read any more (its file went away) would loop for ever.
        if (!progressed)
        {
            Mutex::AutoLock integrationLock(m_IntegrationMutex);
            for (int instanceID : pending)
                if (ThreadedAwakeData* entry = FindEntry(instanceID))
                    if (!entry->readStarted)
                        entry->readStarted = true;
            return;
        }
    }
}

void PersistentManager::CheckInstanceIDsLoaded(int* instanceIDs, int count)
{
    {
        Mutex::AutoLock integrationLock(m_IntegrationMutex);
        dynamic_array<int> queued(kMemTempAlloc);
        queued.reserve(m_ThreadedActivationQueue.size());
        for (const auto& entry : m_ThreadedActivationQueue)
            queued.push_back(entry.first);
        std::sort(queued.begin(), queued.end());
        for (int i = 0; i < count; ++i)
            if (std::binary_search(queued.begin(), queued.end(), instanceIDs[i]))
                instanceIDs[i] = 0;
    }
    Object::LockObjectCreation();
    Object::CheckInstanceIDsLoaded(instanceIDs, count);
    Object::UnlockObjectCreation();
}

void PersistentManager::LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress& progress)
{
    if (count <= 0)
        return;
    Mutex::AutoLock lock(m_Mutex);
    dynamic_array<int> ids(kMemTempAlloc);
    ids.assign(instanceIDs, instanceIDs + count);
    CheckInstanceIDsLoaded(ids.data(), count);
    for (int i = 0; i < count; ++i)
    {
        progress.BeginProcessItem(1);
        const int instanceID = ids[i];
        if (instanceID == 0)
            continue;
        SerializedObjectIdentifier identifier;
        SerializedFile* file = FindFileWithObject(instanceID, identifier);
        if (file == nullptr)
            continue;
        ThreadedAwakeData* entry = CreateThreadActivationQueueEntry(*file, identifier, instanceID, true);
        if (entry == nullptr)
            continue;
        Object* object = entry->object;
        ReadIntoEntry(*file, identifier.serializedFileIndex, identifier.localIdentifierInFile, *object, true);
        PostReadActivationQueue(instanceID);
        progress.DidReadObject(*object);
    }
    LoadRemainingPreallocatedObjectsInternal();
}

int PersistentManager::LoadFileCompletelyThreaded(const VeltoStr& path, const long long* localIDs, int* instanceIDs,
    int count, bool sceneMode, LoadProgress& progress)
{
    Mutex::AutoLock lock(m_Mutex);
    const int row = InsertPathNameInternal(path, true);
    SerializedFile* file = GetSerializedFileInternal(row);
    if (file == nullptr)
        return 1;

    dynamic_array<long long> allIDs(kMemTempAlloc);
    dynamic_array<int> allInstanceIDs(kMemTempAlloc);
    if (count == -1)
    {
        GetAllFileIDs(path, allIDs);
        count = static_cast<int>(allIDs.size());
        progress.totalItems += static_cast<float>(count);
        allInstanceIDs.resize_initialized(count, 0);
        localIDs = allIDs.data();
        instanceIDs = allInstanceIDs.data();
    }

    // Scene mode gives the file one contiguous block of ids in local-id order: instance id = base +
    // 2 x local id. When the block would leave the id range (large local ids, as scene bundles
    // have) the objects get ids one by one instead, and lose their file identity afterwards as
    // the block's ids do. A local id too large to be doubled at all is no id a writer makes: the
    // file is damaged there, and that object is refused (it reads as missing).
    const long long base = static_cast<long long>(m_Remapper->GetHighestInstanceID()) + 2;
    bool contiguous = false;
    if (sceneMode)
    {
        long long largest = std::max(0LL, file->GetHighestID());
        bool negative = false;
        bool refused = false;
        for (int i = 0; i < count; ++i)
        {
            refused |= !CanDoubleOntoBase(localIDs[i], base);
            negative |= localIDs[i] < 0;
            largest = std::max(largest, localIDs[i]);
        }
        if (refused)
            LogFileCorrupted(path, "Local identifier out of range!");
        if (!refused && !negative && CanDoubleOntoBase(largest, base) && base + 2 * largest <= INT_MAX)
        {
            contiguous = true;
            const int end = static_cast<int>(base + 2 * largest);
            m_Remapper->SetPreallocatedRange(row, static_cast<int>(base), end);
            m_Remapper->SetHighestInstanceID(end);
            for (int i = 0; i < count; ++i)
                instanceIDs[i] = static_cast<int>(base + 2 * localIDs[i]);
        }
    }
    if (!contiguous)
    {
        for (int i = 0; i < count; ++i)
            instanceIDs[i] = sceneMode && !CanDoubleOntoBase(localIDs[i], base)
                ? 0
                : m_Remapper->GetOrGenerateMemoryID(SerializedObjectIdentifier(row, localIDs[i]));
        CheckInstanceIDsLoaded(instanceIDs, count);
    }

    {
        // Room for the whole file at once, rather than rebuilds as it is read.
        Mutex::AutoLock integrationLock(m_IntegrationMutex);
        m_ThreadedActivationQueue.resize(m_ThreadedActivationQueue.size() + static_cast<size_t>(count));
    }
    const int previous = m_ActiveNameSpace[kReadingNameSpace];
    m_ActiveNameSpace[kReadingNameSpace] = row;
    for (int begin = 0; begin < count && !m_AbortLoading.load(); begin += kObjectsPerIntegrationLock)
    {
        // Each object takes the integration lock three times or more (its entry, the entries of
        // what it points to, the end of its read); held over a short run of objects, those become
        // re-entries, which cost no atomic operation. The main thread only tries the lock for its
        // time-sliced integration, and a run is short enough to leave it its turns.
        Mutex::AutoLock integrationLock(m_IntegrationMutex);
        const int end = std::min(count, begin + kObjectsPerIntegrationLock);
        for (int i = begin; i < end && !m_AbortLoading.load(); ++i)
        {
            progress.BeginProcessItem(1);
            if (instanceIDs[i] == 0 || !file->IsAvailable(localIDs[i]) || IsDestroyed(row, localIDs[i]))
                continue;
            ThreadedAwakeData* entry = CreateThreadActivationQueueEntry(
                *file, SerializedObjectIdentifier(row, localIDs[i]), instanceIDs[i], true);
            if (entry == nullptr)
                continue;
            Object* object = entry->object;
            file->ReadObject(localIDs[i], kCreateObjectFromNonMainThread, !sceneMode, nullptr, nullptr, *object);
            PostReadActivationQueue(instanceIDs[i]);
            progress.DidReadObject(*object);
        }
    }
    m_ActiveNameSpace[kReadingNameSpace] = previous;
    LoadRemainingPreallocatedObjectsInternal();
    if (contiguous)
        m_Remapper->ClearPreallocatedRange();
    else if (sceneMode)
        for (int i = 0; i < count; ++i)
            m_Remapper->Remove(instanceIDs[i]);
    return 0;
}

int PersistentManager::LoadFileCompletely(const VeltoStr& path)
{
    Mutex::AutoLock lock(m_Mutex);
    LoadProgress progress;
    const int result = LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, false, progress);
    IntegrateAllThreadedObjects();
    return result;
}

// ---- integration ----

Object* PersistentManager::IntegrateObjectAndUnlockIntegrationMutexInternal(int instanceID)
{
    ThreadedActivationQueue::iterator found = m_ThreadedActivationQueue.find(instanceID);
    if (found == m_ThreadedActivationQueue.end() || !found->second.threadAwakeDone)
    {
        m_IntegrationMutex.Unlock();
        return nullptr;
    }
    Object* object = found->second.object;
    EraseEntry(found);
    Object::RegisterInstanceID(object);
    m_IntegrationMutex.Unlock();
    // Stored data is repaired before it wakes, as the queued integration repairs it: an object
    // integrated on its own gets the same checks.
    object->CheckConsistency();
    object->AwakeFromLoad(static_cast<AwakeFromLoadMode>(kDidLoadFromDisk | kDidLoadThreaded));
    return object;
}

void PersistentManager::ExtractAwakeFromLoadQueue(AwakeFromLoadQueue& queue)
{
    Mutex::AutoLock integrationLock(m_IntegrationMutex);
    queue.Reserve(m_ThreadedActivationQueue.size());
    for (auto& entry : m_ThreadedActivationQueue)
        queue.AddLoaded(*entry.second.object, entry.second.instanceID, entry.second.classID);
    m_ThreadedActivationQueue.clear();
}

void PersistentManager::ExtractAwakeFromLoadQueue(const int* instanceIDs, unsigned count, AwakeFromLoadQueue& queue)
{
    Mutex::AutoLock integrationLock(m_IntegrationMutex);
    queue.Reserve(count);
    for (unsigned i = 0; i < count; ++i)
    {
        ThreadedActivationQueue::iterator found = m_ThreadedActivationQueue.find(instanceIDs[i]);
        if (found == m_ThreadedActivationQueue.end())
            continue;
        if (found->second.object != nullptr)
            queue.AddLoaded(*found->second.object, found->second.instanceID, found->second.classID);
        EraseEntry(found);
    }
}

void PersistentManager::ExtractTimeSliceAwakeFromLoadQueue(TimeSliceAwakeFromLoadQueue& queue)
{
    Mutex::AutoLock integrationLock(m_IntegrationMutex);
    for (const auto& entry : m_ThreadedActivationQueue)
        queue.AddInstanceID(entry.first);
}

void PersistentManager::IntegrateAllThreadedObjects()
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    ExtractAwakeFromLoadQueue(queue);
    queue.RegisterObjectInstanceIDs();
    queue.PersistentManagerAwakeFromLoad();
}

void PersistentManager::LoadAndIntegrateAllPreallocatedObjects()
{
    Mutex::AutoLock integrationLock(m_IntegrationMutex);
    while (!m_ThreadedActivationQueue.empty())
    {
        LoadRemainingPreallocatedObjectsInternal();
        IntegrateAllThreadedObjects();
    }
}

Object* PersistentManager::GetFromActivationQueue(int instanceID)
{
    Mutex::AutoLock integrationLock(m_IntegrationMutex);
    ThreadedAwakeData* entry = FindEntry(instanceID);
    return entry != nullptr ? entry->object : nullptr;
}

Object* PersistentManager::GetPartiallyLoadedObject(int instanceID)
{
    Mutex::AutoLock integrationLock(m_IntegrationMutex);
    ThreadedAwakeData* entry = FindEntry(instanceID);
    return entry != nullptr && entry->threadAwakeDone ? entry->object : nullptr;
}

bool PersistentManager::HasThreadedObjectsToIntegrate()
{
    Mutex::AutoLock integrationLock(m_IntegrationMutex);
    return !m_ThreadedActivationQueue.empty();
}

bool PersistentManager::HasPreallocatedObjects()
{
    Mutex::AutoLock integrationLock(m_IntegrationMutex);
    for (const auto& entry : m_ThreadedActivationQueue)
        if (!entry.second.readStarted)
            return true;
    return false;
}

Object* PersistentManager::ReadObject(int instanceID)
{
    m_IntegrationMutex.Lock();
    if (Object* object = IntegrateObjectAndUnlockIntegrationMutexInternal(instanceID))
        return object;

    Mutex::AutoLock lock(m_Mutex);
    if (m_ActiveNameSpace[kReadingNameSpace] != -1)
    {
        ErrorString(kRecursiveSerializationMessage);
        return nullptr;
    }
    Object* object = ReadObjectThreaded(instanceID);
    if (object != nullptr)
        LoadAndIntegrateAllPreallocatedObjects();
    return object;
}

bool PersistentManager::ReloadFromDisk(Object& object)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(object.GetInstanceID(), identifier))
    {
        ErrorString("Trying to reload asset from disk that is not stored on disk");
        return false;
    }
    SerializedFile* file
        = GetSerializedFileInternalIfObjectAvailable(identifier.serializedFileIndex, identifier.localIdentifierInFile);
    if (file == nullptr)
    {
        ErrorString("Trying to reload asset but can't find object on disk");
        return false;
    }
    ReadIntoEntry(*file, identifier.serializedFileIndex, identifier.localIdentifierInFile, object, true);
    object.AwakeFromLoadThreaded();
    object.AwakeFromLoad(static_cast<AwakeFromLoadMode>(kDidLoadFromDisk | kDidLoadThreaded));
    LoadAndIntegrateAllPreallocatedObjects();
    return true;
}
