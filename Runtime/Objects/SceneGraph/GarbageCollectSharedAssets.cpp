#include "Runtime/Objects/SceneGraph/GarbageCollectSharedAssets.h"

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/BatchDelete.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Serialization/RemapPPtrTransfer.h"

#include <sparsehash/dense_hash_map>

#include <chrono>

struct GarbageCollectorIDMap
{
    google::dense_hash_map<int, uint32_t> map;
};

class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    explicit GenericSlowGarbageCollector(GarbageCollectorThreadState& state)
        : m_State(state)
    {
    }
    // Marks what the reference names and leaves the reference as it is.
    int GenerateInstanceID(int instanceID, TransferMetaFlags) override
    {
        MarkInstanceIDAsRoot(instanceID, m_State);
        return instanceID;
    }

private:
    GarbageCollectorThreadState& m_State;
};

namespace
{
ManagedLivenessProvider* s_ManagedLiveness = nullptr;

// Flags of the marking walk: a read-only pass over every transferred reference.
const TransferInstructionFlags kGarbageCollectorTransferFlags = 0x2002000;
// Hide flag of objects that must survive every collection, referenced or not.
const int kDontUnloadUnusedAssetHideFlag = 32;

// Marked, but nothing they refer to keeps anything alive (or they refer to nothing worth walking).
bool IsLeafClass(int classID)
{
    switch (classID)
    {
    case kClassIDTexture:
    case kClassIDTexture2D:
    case kClassIDMesh:
    case kClassIDTagManager:
    case kClassIDRenderTexture:
    case kClassIDCubemap:
    case kClassIDMonoScript:
    case kClassIDTexture3D:
    case kClassIDAssetBundle:
    case kClassIDResourceManager:
    case kClassIDNetworkManager:
    case kClassIDPreloadData:
    case 158:
    case kClassIDSparseTexture:
        return true;
    default:
        return false;
    }
}

uint64_t NowNanoseconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

float NanosecondsToMilliseconds(uint64_t nanoseconds)
{
    return static_cast<float>(static_cast<double>(nanoseconds) / 1.0e6);
}

void MarkAsRoot(GarbageCollectorState& state, uint32_t index)
{
    ObjectState& entry = state.objects[index];
    entry.SetMarked();
    if (!IsLeafClass(entry.GetClassID()))
        state.roots.push_back(index);
}

// Phase 1: every loaded object, minus what can never be unloaded by this pass; the rest are
// roots or candidates.
void FindLiveObjects(GarbageCollectorState& state)
{
    dynamic_array<Object*> loaded(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDObject, loaded);
    state.objects.reserve(loaded.size());
    for (Object* object : loaded)
    {
        ObjectState entry;
        entry.object = object;
        entry.bits = static_cast<uint32_t>(object->GetClassID()) & ObjectState::kClassIDMask;
        if (object->IsPersistent())
            entry.bits |= ObjectState::kPersistent;
        if ((object->GetHideFlags() & kDontUnloadUnusedAssetHideFlag) != 0)
            entry.bits |= ObjectState::kDontUnload;
        state.objects.push_back(entry);
    }

    for (uint32_t j = 0; j < state.objects.size();)
    {
        ObjectState& entry = state.objects[j];
        const int classID = entry.GetClassID();
        bool remove = false;
        bool root = false;
        if (classID == kClassIDAssetBundle)
            remove = true;
        else if (entry.IsPersistent())
            root = entry.IsDontUnload();
        else if (classID == kClassIDGameObject || classID == kClassIDTransform)
            remove = true; // scene objects made at run time are reached from their components
        else if (classID == kClassIDMonoBehaviour)
            root = static_cast<Velto::Component*>(entry.object)->GetGameObjectPtr() != nullptr || entry.IsDontUnload();
        else if (Object::IsDerivedFromClassID(classID, kClassIDComponent))
            root = true;
        else
            root = entry.IsDontUnload();

        if (remove)
        {
            state.objects[j] = state.objects.back();
            state.objects.pop_back();
            continue;
        }
        if (root)
            MarkAsRoot(state, j);
        ++j;
    }
}

// Phase 2: only entries still unmarked can be reached for the first time by marking.
void CreateObjectMapping(GarbageCollectorState& state)
{
    state.idToIndex->map.resize(state.objects.size() * 2);
    for (uint32_t i = 0; i < state.objects.size(); ++i)
    {
        if (!state.objects[i].IsMarked())
            state.idToIndex->map[state.objects[i].object->GetInstanceID()] = i;
    }
}

void MarkFromManagedHeap(int instanceID, void* userData)
{
    MarkInstanceIDAsRoot(instanceID, *static_cast<GarbageCollectorThreadState*>(userData));
}

void ProcessPending(GarbageCollectorThreadState& thread)
{
    while (!thread.pending.empty())
    {
        const uint32_t index = thread.pending.back();
        thread.pending.pop_back();
        MarkDependencies(thread, index);
    }
}

// Phase 3: follows references from the roots, the global managers, the subsystems' own roots and
// (with scripts) the managed heap.
void MarkObjects(GarbageCollectorState& state)
{
    for (int slot = 0; slot <= 22; ++slot)
    {
        if (Object* manager = GetManagerPtrFromContext(slot))
            MarkInstanceIDAsRoot(manager->GetInstanceID(), state);
    }

    GarbageCollectorThreadState thread(state);
    GenericSlowGarbageCollector marker(thread);
    RemapPPtrTransfer transfer(kGarbageCollectorTransferFlags, false);
    transfer.SetGenerateIDFunctor(&marker);
    thread.transfer = &transfer;
    ManagedLivenessProvider* managed = state.includeScripts ? s_ManagedLiveness : nullptr;
    if (managed != nullptr)
    {
        managed->BeginLivenessCalculation(&MarkFromManagedHeap, &thread);
        GetMemoryManager().DisallowAllocationsOnThisThread();
    }

    GlobalCallbacks::Get().markGarbageCollectionRoots.Invoke(thread);
    if (managed != nullptr)
        managed->CalculateLivenessFromStatics();

    state.unprocessedRoots.store(static_cast<int>(state.roots.size()));
    for (int root = --state.unprocessedRoots; root >= 0; root = --state.unprocessedRoots)
    {
        MarkDependencies(thread, state.roots[root]);
        ProcessPending(thread);
    }
    ProcessPending(thread);

    if (managed != nullptr)
    {
        GetMemoryManager().ReallowAllocationsOnThisThread();
        managed->EndLivenessCalculation();
    }
}

// Phase 4: everything left unmarked goes, through the batch-delete protocol.
void DeleteObjects(GarbageCollectorState& state)
{
    dynamic_array<int> unused(kMemTempAlloc);
    dynamic_array<int> unusedBehaviours(kMemTempAlloc);
    for (const ObjectState& entry : state.objects)
    {
        if (entry.IsMarked())
            continue;
        unused.push_back(entry.object->GetInstanceID());
        if (entry.GetClassID() == kClassIDMonoBehaviour)
            unusedBehaviours.push_back(entry.object->GetInstanceID());
    }
    if (s_ManagedLiveness != nullptr)
    {
        for (int instanceID : unusedBehaviours)
        {
            if (Object* behaviour = Object::IDToPointer(instanceID))
                s_ManagedLiveness->WillUnloadScriptableObject(*behaviour);
        }
    }
    BatchDeleteObjectInternal(unused.data(), static_cast<int>(unused.size()));
}
} // namespace

GarbageCollectorState::GarbageCollectorState()
    : objects(kMemTempAlloc)
    , roots(kMemDynamicArray)
    , unprocessedRoots(0)
    , idToIndex(VELTO_NEW(GarbageCollectorIDMap, kMemTempAlloc))
    , loadedObjectCountAtStart(0)
    , includeScripts(false)
{
    // Instance id 0 names no object, so it can mark the map's empty buckets.
    idToIndex->map.set_empty_key(0);
}

GarbageCollectorState::~GarbageCollectorState()
{
    VELTO_DELETE(idToIndex, kMemTempAlloc);
}

GarbageCollectorThreadState::GarbageCollectorThreadState(GarbageCollectorState& collectorState)
    : state(&collectorState)
    , pending(kMemDynamicArray)
    , transfer(nullptr)
{
    // Each entry is pushed at most once, so marking never grows the stack while allocations
    // are forbidden.
    pending.reserve(collectorState.objects.size());
}

void SetManagedLivenessProvider(ManagedLivenessProvider* provider)
{
    s_ManagedLiveness = provider;
}

ManagedLivenessProvider* GetManagedLivenessProvider()
{
    return s_ManagedLiveness;
}

void MarkInstanceIDAsRoot(int instanceID, GarbageCollectorState& state)
{
    if (instanceID == 0)
        return;
    google::dense_hash_map<int, uint32_t>::const_iterator found = state.idToIndex->map.find(instanceID);
    if (found == state.idToIndex->map.end() || state.objects[found->second].IsMarked())
        return;
    MarkAsRoot(state, found->second);
}

void MarkInstanceIDAsRoot(int instanceID, GarbageCollectorThreadState& thread)
{
    if (instanceID == 0)
        return;
    GarbageCollectorState& state = *thread.state;
    google::dense_hash_map<int, uint32_t>::const_iterator found = state.idToIndex->map.find(instanceID);
    if (found == state.idToIndex->map.end())
        return;
    ObjectState& entry = state.objects[found->second];
    if (entry.IsMarked())
        return;
    entry.SetMarked();
    if (!IsLeafClass(entry.GetClassID()))
        thread.pending.push_back(found->second);
}

void MarkObjectAsRoot(const Object* object, GarbageCollectorThreadState& state)
{
    if (object != nullptr)
        MarkInstanceIDAsRoot(object->GetInstanceID(), state);
}

void MarkObjectAsRoot(const Object& object, GarbageCollectorThreadState& state)
{
    MarkInstanceIDAsRoot(object.GetInstanceID(), state);
}

void MarkDependencies(GarbageCollectorThreadState& thread, unsigned index)
{
    const ObjectState& entry = thread.state->objects[index];
    Object& object = *entry.object;
    switch (entry.GetClassID())
    {
    case kClassIDGameObject:
        if (entry.IsPersistent())
        {
            Velto::GameObject& gameObject = static_cast<Velto::GameObject&>(object);
            for (int i = 0; i < gameObject.GetComponentCount(); ++i)
                MarkObjectAsRoot(gameObject.GetComponentPtrAtIndex(i), thread);
        }
        return;
    case kClassIDTransform:
    {
        Velto::Transform& transform = static_cast<Velto::Transform&>(object);
        if (entry.IsPersistent())
            MarkObjectAsRoot(transform.GetGameObjectPtr(), thread);
        for (int i = 0; i < transform.GetChildrenCount(); ++i)
            MarkObjectAsRoot(&transform.GetChild(i), thread);
        MarkObjectAsRoot(transform.GetParent(), thread);
        return;
    }
    case kClassIDMonoBehaviour:
        if (entry.IsPersistent())
            MarkObjectAsRoot(static_cast<Velto::Component&>(object).GetGameObjectPtr(), thread);
        if (thread.state->includeScripts && s_ManagedLiveness != nullptr)
        {
            MarkInstanceIDAsRoot(s_ManagedLiveness->GetScriptInstanceID(object), thread);
            s_ManagedLiveness->CalculateLivenessFromBehaviour(object);
            return;
        }
        break;
    default:
        break;
    }
    // Every reference the object transfers reaches the functor and is marked. Renderers, filters,
    // colliders and materials are walked this way too: their transfers name exactly the meshes,
    // materials, shaders and textures they hold.
    object.VirtualRedirectTransfer(*thread.transfer);
}

void GarbageCollectSharedAssets(bool includeScripts)
{
    const uint64_t start = NowNanoseconds();
    GarbageCollectorState state;
    state.includeScripts = includeScripts;
    state.loadedObjectCountAtStart = Object::GetLoadedObjectCount();

    FindLiveObjects(state);
    const uint64_t afterFind = NowNanoseconds();
    CreateObjectMapping(state);
    const uint64_t afterMapping = NowNanoseconds();
    MarkObjects(state);
    const uint64_t afterMark = NowNanoseconds();

    // Objects loaded while marking were never considered: anything they refer to may look unused,
    // so this pass must not destroy anything.
    const bool loadedWhileMarking = Object::GetLoadedObjectCount() != state.loadedObjectCountAtStart;
    if (loadedWhileMarking)
        ErrorString(
            "UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.");
    else
        DeleteObjects(state);
    const uint64_t end = NowNanoseconds();

    const int loadedNow = static_cast<int>(Object::GetLoadedObjectCount());
    const int unloaded = loadedWhileMarking ? 0 : static_cast<int>(state.loadedObjectCountAtStart) - loadedNow;
    printf_console(
        "\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n", unloaded, loadedNow);
    printf_console("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: "
                   "%f ms)\n\n",
        NanosecondsToMilliseconds(end - start), NanosecondsToMilliseconds(afterFind - start),
        NanosecondsToMilliseconds(afterMapping - afterFind), NanosecondsToMilliseconds(afterMark - afterMapping),
        NanosecondsToMilliseconds(end - afterMark));
}

void CalculateAllObjectReferences(dynamic_array<int>&, dynamic_array<VeltoStr>&)
{
    ErrorString("Internal: CalculateAllObjectReferences is not implemented when memory profiler is disabled. Enable "
                "memory profiler for the build");
}
