// A scene file of arbitrary bytes loaded whole through the persistent manager, the way a built game
// loads one, with the player's own classes:
// - as a scene: the whole-file load with one contiguous block of instance ids (global managers
//   skipped, time-slicable assets integrated in slices, the rest through the awake queue), then
//   the world's destruction of what it made;
// - object by object: every second object dereferenced at once (the synchronous read), the others
//   read as a load operation reads them and integrated in time slices; then unloaded.
// A file that does not open must leave the loader's load error saying what is wrong (never "Unknown
// error"); an object that does not load must come back null. Each input gets a fresh manager, so a
// crash replays alone.
#include "Fuzz/FuzzSupport.h"

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Loading/LoadProgress.h"
#include "Runtime/Loading/LoadSceneOperation.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/TimeSliceAwakeFromLoadQueue.h"
#include "Runtime/Objects/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Player/WorldCleanup.h"

#include <cstdlib>

namespace
{
const char* const kScenePath = "mem:/fuzz/level1";
// Each object costs a production and an awake; thousands of tiny ones would only slow the search.
const size_t kMaxObjectsLoaded = 256;
const int kTimeSliceMilliseconds = 4;

// Every object a file made (stored objects have positive ids).
void CollectFileObjects(dynamic_array<int>& ids)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDObject, objects);
    ids.clear();
    for (Object* object : objects)
        if (object->GetInstanceID() > 0)
            ids.push_back(object->GetInstanceID());
}

// The slices end when the queue is empty; each one integrates at least one object, so more calls
// than objects mean the queue never drains.
void IntegrateInSlices(TimeSliceAwakeFromLoadQueue& queue, size_t objectCount)
{
    for (size_t call = 0; !queue.IntegrateTimeSliced(kTimeSliceMilliseconds); ++call)
        if (call > objectCount + 16)
            std::abort();
}

// The file opened, or it left its load error, saying what is wrong with it.
bool OpenOrExplain(PersistentManager& manager, const VeltoStr& path)
{
    manager.Lock();
    const bool opened = manager.GetSerializedFileInternal(path) != nullptr;
    manager.Unlock();
    const VeltoStr error = opened ? VeltoStr() : manager.GetLoadErrorMessageFromPath(path);
    if (!opened && (error.empty() || error.find("Unknown error") != VeltoStr::npos))
        std::abort();
    return opened;
}

void LoadAsScene(PersistentManager& manager, const VeltoStr& path)
{
    if (!OpenOrExplain(manager, path))
        return;
    dynamic_array<long long> allIDs(kMemTempAlloc);
    dynamic_array<int> classIDs(kMemTempAlloc);
    manager.GetAllFileIDsAndClassIDsFromPath(path, allIDs, classIDs);
    dynamic_array<long long> sceneIDs(kMemTempAlloc);
    dynamic_array<int> notSliced(kMemTempAlloc);
    for (size_t i = 0; i < allIDs.size() && sceneIDs.size() < kMaxObjectsLoaded; ++i)
    {
        if (Object::IsDerivedFromClassID(classIDs[i], kClassIDGlobalGameManager))
            continue;
        if (!LoadSceneOperation::IsTimeslicableAsset(classIDs[i]))
            notSliced.push_back(static_cast<int>(sceneIDs.size()));
        sceneIDs.push_back(allIDs[i]);
    }

    TimeSliceAwakeFromLoadQueue sliced;
    AwakeFromLoadQueue awake(kMemTempAlloc);
    dynamic_array<int> instanceIDs(sceneIDs.size(), kMemTempAlloc);
    {
        LoadProgress progress(nullptr, 0.9f, static_cast<float>(sceneIDs.size()));
        progress.AddCallback(&TimeSliceAwakeFromLoadQueue::AddToTimeSliceAwakeFromLoadQueueProgressCallback, &sliced);
        manager.Lock();
        if (manager.LoadFileCompletelyThreaded(
                path, sceneIDs.data(), instanceIDs.data(), static_cast<int>(sceneIDs.size()), true, progress)
            != 0)
            std::abort(); // it opened above
        dynamic_array<int> awakeIDs(kMemTempAlloc);
        for (int position : notSliced)
            awakeIDs.push_back(instanceIDs[position]);
        manager.ExtractAwakeFromLoadQueue(awakeIDs.data(), static_cast<unsigned>(awakeIDs.size()), awake);
        manager.ExtractTimeSliceAwakeFromLoadQueue(sliced);
        manager.UnloadStream(path, true);
        manager.Unlock();
    }
    IntegrateInSlices(sliced, sceneIDs.size());
    awake.RegisterObjectInstanceIDs();
    awake.PersistentManagerAwakeFromLoad();
    // What the objects reached by reference and was read with them.
    manager.IntegrateAllThreadedObjects();

    dynamic_array<int> made(kMemTempAlloc);
    CollectFileObjects(made);
    DestroyWorldObjects(made);
}

void LoadObjectByObject(PersistentManager& manager, const VeltoStr& path)
{
    if (!OpenOrExplain(manager, path))
        return;
    dynamic_array<long long> localIDs(kMemTempAlloc);
    manager.GetAllFileIDs(path, localIDs);
    if (localIDs.size() > kMaxObjectsLoaded)
        localIDs.resize_uninitialized(kMaxObjectsLoaded);
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    for (long long localID : localIDs)
        instanceIDs.push_back(manager.GetInstanceIDFromPathAndFileID(path, localID));

    // Odd positions now, synchronously; even ones as a load operation reads them.
    for (size_t i = 1; i < instanceIDs.size(); i += 2)
    {
        Object* object = InstanceIDToObject(instanceIDs[i]);
        if (object != nullptr && object->GetInstanceID() != instanceIDs[i])
            std::abort();
    }
    dynamic_array<int> threaded(kMemTempAlloc);
    for (size_t i = 0; i < instanceIDs.size(); i += 2)
        threaded.push_back(instanceIDs[i]);
    TimeSliceAwakeFromLoadQueue sliced;
    {
        LoadProgress progress(nullptr, 0.9f, static_cast<float>(threaded.size()));
        progress.AddCallback(&TimeSliceAwakeFromLoadQueue::AddToTimeSliceAwakeFromLoadQueueProgressCallback, &sliced);
        manager.LoadObjectsThreaded(threaded.data(), static_cast<int>(threaded.size()), progress);
        manager.ExtractTimeSliceAwakeFromLoadQueue(sliced);
    }
    IntegrateInSlices(sliced, instanceIDs.size() * 2);
    manager.IntegrateAllThreadedObjects();
    for (int instanceID : instanceIDs)
    {
        Object* object = InstanceIDToObject(instanceID);
        if (object != nullptr && object->GetInstanceID() != instanceID)
            std::abort();
    }

    dynamic_array<int> made(kMemTempAlloc);
    CollectFileObjects(made);
    for (int instanceID : made)
        if (Object* object = Object::IDToPointer(instanceID))
            UnloadObject(object);
    manager.UnloadStreams();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeLoading();
    InitializeAsyncReadManager();
    InitPathNamePersistentManager(2);
    // The file is the fuzzer's own buffer, not a copy, so a read past its end is caught.
    MemoryFileSystem& memory = GetFileSystem()->GetMemoryFileSystem();
    memory.CreateFileFromData(kScenePath, const_cast<uint8_t*>(data), size, false);

    PersistentManager& manager = GetPersistentManager();
    const VeltoStr path(kScenePath);
    LoadAsScene(manager, path);
    LoadObjectByObject(manager, path);

    manager.IntegrateAllThreadedObjects();
    CleanupPersistentManager();
    FileSystemEntry(kScenePath).Delete(false);
    return 0;
}
