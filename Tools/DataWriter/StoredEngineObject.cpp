#include "Tools/DataWriter/StoredEngineObject.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/PersistentObjectProvider.h"

StoredReference StoredReferenceMap::Find(int instanceID) const
{
    const auto found = m_References.find(instanceID);
    return found != m_References.end() ? found->second : StoredReference();
}

// Answers only the conversion of ids to file-side names; while a file is written nothing loads.
class StoredReferenceScope::Provider : public PersistentObjectProvider
{
public:
    explicit Provider(const StoredReferenceMap& references)
        : m_References(references)
    {
    }
    Object* ReadObject(int) override { return nullptr; }
    bool IsObjectAvailable(int) override { return false; }
    Object* GetPartiallyLoadedObject(int) override { return nullptr; }
    Object* PreallocateObjectThreaded(int) override { return nullptr; }
    void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& result) override
    {
        const StoredReference reference = m_References.Find(instanceID);
        result.localSerializedFileIndex = reference.m_FileID;
        result.localIdentifierInFile = reference.m_PathID;
    }
    void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier&, int& result) override
    {
        result = 0;
    }
    void MakeObjectUnpersistent(int, UnpersistMode) override { }

private:
    const StoredReferenceMap& m_References;
};

StoredReferenceScope::StoredReferenceScope(const StoredReferenceMap& references)
    : m_Provider(VELTO_NEW(Provider, kMemTempAlloc)(references))
    , m_Previous(GetPersistentObjectProvider())
{
    SetPersistentObjectProvider(m_Provider);
}

StoredReferenceScope::~StoredReferenceScope()
{
    SetPersistentObjectProvider(m_Previous);
    VELTO_DELETE(m_Provider, kMemTempAlloc);
}
