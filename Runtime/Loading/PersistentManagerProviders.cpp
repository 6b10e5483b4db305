// The persistent manager's life, and the hooks through which the object layer below reaches it.
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Loading/LoadProgress.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Objects/Managers/ManagerLoadingProvider.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Serialization/SafeBinaryRead.h"

namespace
{
PersistentManager* s_PersistentManager = nullptr;

class PersistentManagerObjectProvider : public PersistentObjectProvider
{
public:
    Object* ReadObject(int instanceID) override { return s_PersistentManager->ReadObject(instanceID); }
    bool IsObjectAvailable(int instanceID) override { return s_PersistentManager->IsObjectAvailable(instanceID); }
    Object* GetPartiallyLoadedObject(int instanceID) override
    {
        return s_PersistentManager->GetPartiallyLoadedObject(instanceID);
    }
    Object* PreallocateObjectThreaded(int instanceID) override
    {
        return s_PersistentManager->PreallocateObjectThreaded(instanceID);
    }
    void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& result) override
    {
        s_PersistentManager->InstanceIDToLocalSerializedObjectIdentifierInternal(instanceID, result);
    }
    void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& id, int& result) override
    {
        s_PersistentManager->LocalSerializedObjectIdentifierToInstanceIDInternal(id, result);
    }
    void MakeObjectUnpersistent(int instanceID, UnpersistMode mode) override
    {
        s_PersistentManager->MakeObjectUnpersistent(instanceID, mode);
    }
};

class PersistentManagerManagerLoader : public ManagerLoadingProvider
{
public:
    int GetInstanceIDFromPathAndFileID(const char* path, long long localIdentifier) override
    {
        return s_PersistentManager->GetInstanceIDFromPathAndFileID(VeltoStr(path), localIdentifier);
    }
    void LoadObjectsThreaded(const int* instanceIDs, int count) override
    {
        LoadProgress progress;
        s_PersistentManager->LoadObjectsThreaded(instanceIDs, count, progress);
        s_PersistentManager->IntegrateAllThreadedObjects();
    }
    int LoadFileCompletely(const char* path) override
    {
        return s_PersistentManager->LoadFileCompletely(VeltoStr(path));
    }
    void DoneLoadingManagers() override { s_PersistentManager->DoneLoadingManagers(); }
    void GetPreloadDataInstanceIDs(Object& preloadData, dynamic_array<int>& instanceIDs) override
    {
        if (PreloadData* data = dynamic_pptr_cast<PreloadData>(&preloadData))
            data->GetInstanceIDArray(instanceIDs);
    }
};

PersistentManagerObjectProvider s_ObjectProvider;
PersistentManagerManagerLoader s_ManagerLoader;
} // namespace

void InitPathNamePersistentManager(int cacheBlockCount)
{
    s_PersistentManager = VELTO_NEW(PathNamePersistentManager, kMemManager)(cacheBlockCount);
    SetPersistentObjectProvider(&s_ObjectProvider);
    SetManagerLoadingProvider(&s_ManagerLoader);
    InitializeStdConverters();
}

void CleanupPersistentManager()
{
    SetPersistentObjectProvider(nullptr);
    SetManagerLoadingProvider(nullptr);
    velto_delete(s_PersistentManager, kMemManager);
    s_PersistentManager = nullptr;
    CleanupStdConverters();
    CleanupAsyncReadManager();
}

PersistentManager& GetPersistentManager()
{
    return *s_PersistentManager;
}

PersistentManager* GetPersistentManagerPtr()
{
    return s_PersistentManager;
}

int GetClassIDWithoutLoadingObject(int instanceID)
{
    if (instanceID == 0)
        return -1;
    if (Object* object = Object::IDToPointerThreadSafe(instanceID))
        return object->GetClassID();
    if (s_PersistentManager == nullptr)
        return -1;
    const int classID = s_PersistentManager->GetSerializedClassID(instanceID);
    const Object::RTTI* rtti = classID != -1 ? Object::ClassIDToRTTI(classID) : nullptr;
    return rtti != nullptr && rtti->factory != nullptr ? classID : -1;
}
