#pragma once

#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/PersistentObjectProvider.h"
#include "Runtime/Objects/ObjectModel/ScriptingObjectBridge.h"

#include <map>
#include <mutex>
#include <set>
#include <vector>

// A stand-in for every class of the class table: one instantiation per class id, with the base,
// name and flags of its row. Counts destructor runs so destruction tests can see them.
class TableObjectBase : public Object
{
public:
    TableObjectBase(MemLabelIdentifier label, ObjectCreationMode mode)
        : Object(label, mode)
    {
    }
    ~TableObjectBase() override;
    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;

    static int s_DestructorRuns;
    // Destructors that found an instance id still set (step 1 clears it first).
    static int s_DestroyedWithInstanceID;
    // Destructors that ran on the batch-delete thread.
    static int s_DestroyedOnBatchThread;
    static int s_MainThreadCleanups;
    // The thread each destructor ran on, in order.
    static std::vector<unsigned long> s_DestructorThreads;
    // Instance ids in the order they were awakened / checked, with the last awake mode.
    static std::vector<int> s_AwakeOrder;
    static std::vector<int> s_ConsistencyChecks;
    static int s_LastAwakeMode;
};

template<int kID>
class TableObject : public TableObjectBase
{
public:
    TableObject(MemLabelIdentifier label, ObjectCreationMode mode)
        : TableObjectBase(label, mode)
    {
    }
    static ClassIDType GetClassIDStatic() { return kID; }
    ClassIDType GetClassIDVirtualInternal() const override { return kID; }
};

// Registers every class of the table (bases first) with per-class callbacks, then runs
// InitializeAllClasses. Safe to call from every test: the work happens once per process.
void RegisterClassTableForTests();

// Produces a run-time object of a table class.
Object* ProduceTableObject(ClassIDType classID);

// A persistent manager that knows a few (file, identifier) records and can "load" objects.
class FakePersistentObjectProvider : public PersistentObjectProvider
{
public:
    FakePersistentObjectProvider() { SetPersistentObjectProvider(this); }
    ~FakePersistentObjectProvider() override { SetPersistentObjectProvider(nullptr); }

    // An asset the fake can load: id -> class.
    void AddLoadableObject(int instanceID, ClassIDType classID) { m_Loadable[instanceID] = classID; }
    void AddFileRecord(int instanceID, LocalSerializedObjectIdentifier local) { m_Records[instanceID] = local; }

    Object* ReadObject(int instanceID) override;
    bool IsObjectAvailable(int instanceID) override { return m_Loadable.count(instanceID) != 0; }
    Object* GetPartiallyLoadedObject(int instanceID) override;
    Object* PreallocateObjectThreaded(int instanceID) override;
    void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& result) override;
    void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& id, int& result) override;
    void MakeObjectUnpersistent(int instanceID, UnpersistMode mode) override;

    std::map<int, ClassIDType> m_Loadable;
    std::map<int, LocalSerializedObjectIdentifier> m_Records;
    std::map<int, Object*> m_PartiallyLoaded;
    std::vector<int> m_ReadRequests;
    std::vector<std::pair<int, UnpersistMode>> m_Unpersisted;
};

// A managed runtime whose wrappers are plain records.
struct FakeWrapper
{
    void* nativeObject = nullptr;
    int instanceID = 0;
    bool alive = true;
};

class FakeScriptingObjectBridge : public ScriptingObjectBridge
{
public:
    FakeScriptingObjectBridge() { SetScriptingObjectBridge(this); }
    ~FakeScriptingObjectBridge() override { SetScriptingObjectBridge(nullptr); }

    static ScriptingObjectPtr AsObject(FakeWrapper& wrapper) { return reinterpret_cast<ScriptingObjectPtr>(&wrapper); }
    static FakeWrapper& AsWrapper(ScriptingObjectPtr object) { return *reinterpret_cast<FakeWrapper*>(object); }

    uint32_t GCHandleNew(ScriptingObjectPtr object) override { return NewHandle(object, false); }
    uint32_t GCHandleWeakNew(ScriptingObjectPtr object) override { return NewHandle(object, true); }
    ScriptingObjectPtr GCHandleGetTarget(uint32_t handle) override;
    void GCHandleFree(uint32_t handle) override { m_Handles.erase(handle); }
    void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, void* nativeObject) override
    {
        AsWrapper(wrapper).nativeObject = nativeObject;
    }
    void SetInstanceIDOnScriptingWrapper(ScriptingObjectPtr wrapper, int instanceID) override
    {
        AsWrapper(wrapper).instanceID = instanceID;
    }

    struct Handle
    {
        ScriptingObjectPtr target;
        bool weak;
    };
    std::map<uint32_t, Handle> m_Handles;

private:
    uint32_t NewHandle(ScriptingObjectPtr object, bool weak)
    {
        m_Handles[m_NextHandle] = Handle { object, weak };
        return m_NextHandle++;
    }
    uint32_t m_NextHandle = 1;
};
