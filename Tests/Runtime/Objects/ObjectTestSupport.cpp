#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include "Runtime/Objects/ObjectModel/BatchDelete.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

#include <pthread.h>

int TableObjectBase::s_DestructorRuns = 0;
int TableObjectBase::s_MainThreadCleanups = 0;
std::vector<int> TableObjectBase::s_AwakeOrder;
std::vector<int> TableObjectBase::s_ConsistencyChecks;
int TableObjectBase::s_LastAwakeMode = -1;
int TableObjectBase::s_DestroyedWithInstanceID = 0;
int TableObjectBase::s_DestroyedOnBatchThread = 0;
std::vector<unsigned long> TableObjectBase::s_DestructorThreads;

namespace
{
std::mutex& DestructorLock()
{
    static std::mutex lock;
    return lock;
}

void RegisterTableClass(ClassIDType classID);

template<int kID>
void RegisterTableClassCallback()
{
    RegisterTableClass(kID);
}

Object::FactoryFunction* FactoryFor(ClassIDType classID)
{
    switch (classID)
    {
#define VELTO_TEST_FACTORY_CASE(classID, name, base, flags)                                                            \
    case classID:                                                                                                      \
        return (flags & kClassAbstract) ? &ProduceAbstractClass : &ProduceObjectOfClass<TableObject<classID>>;
        VELTO_CLASS_TABLE(VELTO_TEST_FACTORY_CASE)
#undef VELTO_TEST_FACTORY_CASE
    }
    return nullptr;
}

void RegisterTableClass(ClassIDType classID)
{
    if (Object::ClassIDToRTTI(classID) != nullptr)
        return;
    const ClassTableEntry* entry = FindClassTableEntry(classID);
    if (entry == nullptr)
        return;
    if (entry->baseClassID >= 0)
        RegisterTableClass(entry->baseClassID);
    Object::RegisterClass(classID, entry->baseClassID, entry->name, static_cast<int>(sizeof(TableObject<0>)),
        FactoryFor(classID), (entry->flags & kClassAbstract) != 0, (entry->flags & kClassSealed) != 0);
}
} // namespace

TableObjectBase::~TableObjectBase()
{
    std::lock_guard<std::mutex> lock(DestructorLock());
    ++s_DestructorRuns;
    if (GetInstanceID() != 0)
        ++s_DestroyedWithInstanceID;
    if (IsBatchDeleteThread())
        ++s_DestroyedOnBatchThread;
    s_DestructorThreads.push_back(static_cast<unsigned long>(pthread_self()));
}

void TableObjectBase::MainThreadCleanup()
{
    ++s_MainThreadCleanups;
}

void TableObjectBase::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Object::AwakeFromLoad(mode);
    s_AwakeOrder.push_back(GetInstanceID());
    s_LastAwakeMode = mode;
}

void TableObjectBase::CheckConsistency()
{
    Object::CheckConsistency();
    s_ConsistencyChecks.push_back(GetInstanceID());
}

void RegisterClassTableForTests()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    // Real classes claim their ids first; the stand-ins fill the rest.
    RegisterManagerClassesForTests();
#define VELTO_TEST_REGISTER_CALLBACKS(classID, name, base, flags)                                                      \
    Object::RegisterInitializeClassCallback(classID, &RegisterTableClassCallback<classID>, nullptr, nullptr, nullptr);
    VELTO_CLASS_TABLE(VELTO_TEST_REGISTER_CALLBACKS)
#undef VELTO_TEST_REGISTER_CALLBACKS
    Object::InitializeAllClasses();
}

Object* ProduceTableObject(ClassIDType classID)
{
    RegisterClassTableForTests();
    return Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
}

Object* FakePersistentObjectProvider::ReadObject(int instanceID)
{
    m_ReadRequests.push_back(instanceID);
    std::map<int, ClassIDType>::iterator found = m_Loadable.find(instanceID);
    if (found == m_Loadable.end())
        return nullptr;
    return Object::Produce(found->second, instanceID, kMemBaseObject, kCreateObjectDefault);
}

Object* FakePersistentObjectProvider::GetPartiallyLoadedObject(int instanceID)
{
    std::map<int, Object*>::iterator found = m_PartiallyLoaded.find(instanceID);
    return found != m_PartiallyLoaded.end() ? found->second : nullptr;
}

Object* FakePersistentObjectProvider::PreallocateObjectThreaded(int instanceID)
{
    if (Object* existing = GetPartiallyLoadedObject(instanceID))
        return existing;
    std::map<int, ClassIDType>::iterator found = m_Loadable.find(instanceID);
    if (found == m_Loadable.end())
        return nullptr;
    Object* object = Object::Produce(found->second, instanceID, kMemBaseObject, kCreateObjectFromNonMainThread);
    m_PartiallyLoaded[instanceID] = object;
    return object;
}

void FakePersistentObjectProvider::InstanceIDToLocalSerializedObjectIdentifier(
    int instanceID, LocalSerializedObjectIdentifier& result)
{
    std::map<int, LocalSerializedObjectIdentifier>::iterator found = m_Records.find(instanceID);
    result = found != m_Records.end() ? found->second : LocalSerializedObjectIdentifier();
}

void FakePersistentObjectProvider::LocalSerializedObjectIdentifierToInstanceID(
    const LocalSerializedObjectIdentifier& id, int& result)
{
    result = 0;
    for (std::map<int, LocalSerializedObjectIdentifier>::iterator it = m_Records.begin(); it != m_Records.end(); ++it)
    {
        if (it->second.localSerializedFileIndex == id.localSerializedFileIndex
            && it->second.localIdentifierInFile == id.localIdentifierInFile)
            result = it->first;
    }
}

void FakePersistentObjectProvider::MakeObjectUnpersistent(int instanceID, UnpersistMode mode)
{
    m_Unpersisted.push_back(std::make_pair(instanceID, mode));
    m_Records.erase(instanceID);
    if (Object* object = Object::IDToPointer(instanceID))
        object->SetIsPersistent(false);
}

ScriptingObjectPtr FakeScriptingObjectBridge::GCHandleGetTarget(uint32_t handle)
{
    std::map<uint32_t, Handle>::iterator found = m_Handles.find(handle);
    if (found == m_Handles.end())
        return nullptr;
    if (found->second.weak && !AsWrapper(found->second.target).alive)
        return nullptr;
    return found->second.target;
}
