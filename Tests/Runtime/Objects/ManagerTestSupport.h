#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Managers/ManagerLoadingProvider.h"
#include "Runtime/Objects/ObjectModel/PersistentObjectProvider.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Tools/DataWriter/StoredObjects.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class SerializedFile;

// Lets the real manager and named-object base classes and the tag manager claim their class ids
// before the table's stand-ins do; called by RegisterClassTableForTests.
void RegisterManagerClassesForTests();

// Registers the classes and gives the manager context its class ids.
void PrepareManagerContextForTests();
// Empties all 27 slots (stand-ins do not clear their own slots when they are destroyed).
void ClearManagerContextForTests();

// An object's payload for the writer: no fields, stored under a class's name. The managers of
// later subsystems are written as these and read into the table's stand-ins.
struct EmptyObjectData
{
    template<class TransferFunction>
    void Transfer(TransferFunction&)
    {
    }
};

// What a preload-data object stores for the fixtures: the assets to load first.
struct PreloadDataRecord
{
    DECLARE_SERIALIZE(PreloadData)
    std::vector<StoredReference> m_Assets;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Assets, "m_Assets");
    }
};

// A persistent manager over serialized files held in memory: ids are handed out per (path,
// local identifier) and objects are read from the files through the serialized-file reader.
class InMemoryPersistentManager : public PersistentObjectProvider, public ManagerLoadingProvider
{
public:
    InMemoryPersistentManager();
    ~InMemoryPersistentManager() override;

    // The file stays readable until the manager is destroyed; false when it does not open.
    bool AddFile(const char* path, const dynamic_array<uint8_t>& bytes);
    // Destroys every object this manager loaded.
    void UnloadAll();

    // ---- PersistentObjectProvider ----
    Object* ReadObject(int instanceID) override;
    bool IsObjectAvailable(int instanceID) override;
    Object* GetPartiallyLoadedObject(int) override { return nullptr; }
    Object* PreallocateObjectThreaded(int instanceID) override { return ReadObject(instanceID); }
    void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& result) override;
    void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& id, int& result) override;
    void MakeObjectUnpersistent(int instanceID, UnpersistMode mode) override;

    // ---- ManagerLoadingProvider ----
    int GetInstanceIDFromPathAndFileID(const char* path, long long localIdentifier) override;
    void LoadObjectsThreaded(const int* instanceIDs, int count) override;
    int LoadFileCompletely(const char* path) override;
    void DoneLoadingManagers() override;
    void GetPreloadDataInstanceIDs(Object& preloadData, dynamic_array<int>& instanceIDs) override;

    // What the loader asked for, for the tests to check.
    std::vector<int> m_ThreadedLoads;
    std::vector<std::string> m_CompletedFiles;
    bool m_DoneLoadingManagers = false;
    // LoadFileCompletely answers this instead of 0 when set.
    int m_LoadFileCompletelyResult = 0;

private:
    typedef std::pair<std::string, long long> FileAndIdentifier;
    SerializedFile* FindFile(const std::string& path) const;

    std::map<std::string, std::pair<dynamic_array<uint8_t>*, SerializedFile*>> m_Files;
    std::map<FileAndIdentifier, int> m_IDs;
    std::map<int, FileAndIdentifier> m_Records;
    std::vector<int> m_LoadedIDs;
    // The file whose object is being read: its references of file index 0 point into it.
    std::string m_ReadingPath;
    // Shared by all instances, so that two of them never hand out the same id.
    static int s_NextInstanceID;
};
