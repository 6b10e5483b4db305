#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/vector_map.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Loading/SerializedObjectIdentifier.h"
#include "Runtime/Objects/ObjectModel/PersistentObjectProvider.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/TransferFlags.h"

#include <atomic>
#include <map>
#include <set>
#include <sparsehash/dense_hash_map>
#include <unordered_map>
#include <vector>

class AwakeFromLoadQueue;
class Object;
class Remapper;
class TimeSliceAwakeFromLoadQueue;
struct LoadProgress;

// One path row's file state. Rows are never removed; their files open on first need and may be
// released and reopened any number of times.
struct StreamNameSpace
{
    SerializedFile* stream = nullptr;
    long long highestID = 0; // the highest local id seen in the file, over every opening
    dynamic_array<long long>* destroyedObjects = nullptr; // made on the first destruction
    int loadError = 0; // of the last opening: 0 opened, 1 newer format, -1 any other failure
    bool openedByStream = false; // opened through LoadFileStream (asset bundle contents)
};

// An object produced on the reading thread, waiting to be entered in the object registry.
struct ThreadedAwakeData
{
    int instanceID;
    Object* object;
    // Taken when the object is made, while it is still in the cache: the awake queue sorts by it,
    // and reading it from each object again at extraction costs a cache miss per object.
    int classID;
    bool threadAwakeDone; // read, and its threaded awake has run
    bool readStarted; // false for a preallocated object that still has to be read
};

// The size of the blocks in which the manager's files are read through the read cache.
const unsigned kSerializedFileCacheBlockSize = 7168;

enum ActiveNameSpaceType
{
    kReadingNameSpace = 0,
    kWritingNameSpace = 1,
    kNameSpaceCount = 2
};

// The one owner of every serialized file the player reads: stable instance ids for stored
// objects, lazy opening by path, file-local references, destroyed objects, path remaps and
// unloading; and the loading half: reading objects on the loading thread into the activation
// queue and integrating them on the main thread.
//
// Lock order everywhere: m_Mutex, then m_IntegrationMutex, then the object-creation lock.
// m_MemoryOrCachedPathsMutex is taken last and alone. All three are recursive.
class PersistentManager
{
public:
    typedef google::dense_hash_map<int, ThreadedAwakeData> ThreadedActivationQueue;
    typedef vector_map<int, int> IndexMap;

    explicit PersistentManager(int cacheBlockCount);
    virtual ~PersistentManager();

    // ---- path table (the concrete manager keys files by path name) ----
    virtual int InsertFileIdentifierInternal(const FileIdentifier& identifier, bool create) = 0;
    virtual int InsertPathNameInternal(const VeltoStr& path, bool create) = 0;
    virtual VeltoStr PathIDToPathNameInternal(int row) = 0;
    virtual FileIdentifier PathIDToFileIdentifierInternal(int row) = 0;

    // ---- identity ----
    int GetInstanceIDFromPathAndFileID(const VeltoStr& path, long long localID);
    int SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier);
    bool InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& result);
    VeltoStr GetPathName(int instanceID);
    long long GetLocalFileID(int instanceID);
    void LocalSerializedObjectIdentifierToInstanceIDInternal(const LocalSerializedObjectIdentifier& local, int& result);
    void InstanceIDToLocalSerializedObjectIdentifierInternal(int instanceID, LocalSerializedObjectIdentifier& result);
    void SetActiveNameSpace(int row, ActiveNameSpaceType slot) { m_ActiveNameSpace[slot] = row; }
    void ClearActiveNameSpace(ActiveNameSpaceType slot) { m_ActiveNameSpace[slot] = -1; }
    int GetActiveNameSpace(ActiveNameSpaceType slot) const { return m_ActiveNameSpace[slot]; }
    void DoneLoadingManagers();

    // ---- queries ----
    bool IsObjectAvailable(int instanceID);
    int GetSerializedClassID(int instanceID);
    int GetClassIDFromPathAndFileID(const VeltoStr& path, long long localID);
    void GetAllFileIDs(const VeltoStr& path, dynamic_array<long long>& result);
    void GetAllFileIDsAndClassIDsFromPath(
        const VeltoStr& path, dynamic_array<long long>& fileIDs, dynamic_array<int>& classIDs);
    void GetInstanceIDsAtPath(const VeltoStr& path, std::set<int>* result);
    void GetInstanceIDsAtPath(const VeltoStr& path, std::vector<int>& result);
    int CountInstanceIDsAtPath(const VeltoStr& path);
    void GetLoadedInstanceIDsAtPath(const VeltoStr& path, std::set<int>* result);
    bool IsStreamLoaded(const VeltoStr& path);
    bool HasMemoryOrCachedSerializedFile(const VeltoStr& path);
    VeltoStr GetLoadErrorMessageFromPath(const VeltoStr& path);
    void ResetHighestFileIDAtPath(const VeltoStr& path);
    SerializedFile* GetSerializedFileInternal(int row);
    SerializedFile* GetSerializedFileInternal(const VeltoStr& path);
    StreamNameSpace* GetStreamNameSpaceInternal(int row);
    StreamNameSpace* GetStreamNameSpaceInternal(const VeltoStr& path);
    SerializedFile* GetSerializedFileInternalIfObjectAvailable(int row, long long localID);
    int GetStreamCount() const { return static_cast<int>(m_Streams.size()); }

    // ---- changes ----
    void MakeObjectUnpersistent(int instanceID, UnpersistMode mode);
    bool RemoveObjectsFromPath(const VeltoStr& path);
    void SetPathRemap(const VeltoStr& path, const VeltoStr& absolutePath);
    VeltoStr RemapToAbsolutePath(const VeltoStr& path);
    bool LoadFileStream(const VeltoStr& pathName, const VeltoStr& filePath, TransferInstructionFlags options,
        size_t readOffset = 0, size_t readEndOffset = SIZE_MAX);
    void UnloadStream(const VeltoStr& path, bool cleanupDestroyedObjects);
    void UnloadStreams();
    void UnloadNonDirtyStreams();
    void UnloadMemoryStreams();
    void Lock() { m_Mutex.Lock(); }
    void Unlock() { m_Mutex.Unlock(); }

    // ---- loading ----
    Object* ReadObject(int instanceID);
    Object* ReadObjectThreaded(int instanceID);
    Object* PreallocateObjectThreaded(int instanceID);
    void LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress& progress);
    // 0 on success, 1 when the file cannot be opened. count -1 reads every object of the file.
    int LoadFileCompletelyThreaded(const VeltoStr& path, const long long* localIDs, int* instanceIDs, int count,
        bool sceneMode, LoadProgress& progress);
    int LoadFileCompletely(const VeltoStr& path);
    void CheckInstanceIDsLoaded(int* instanceIDs, int count);
    Object* IntegrateObjectAndUnlockIntegrationMutexInternal(int instanceID);
    void IntegrateAllThreadedObjects();
    void LoadAndIntegrateAllPreallocatedObjects();
    void LoadRemainingPreallocatedObjectsInternal();
    void ExtractAwakeFromLoadQueue(AwakeFromLoadQueue& queue);
    void ExtractAwakeFromLoadQueue(const int* instanceIDs, unsigned count, AwakeFromLoadQueue& queue);
    void ExtractTimeSliceAwakeFromLoadQueue(TimeSliceAwakeFromLoadQueue& queue);
    Object* GetFromActivationQueue(int instanceID);
    Object* GetPartiallyLoadedObject(int instanceID);
    bool HasThreadedObjectsToIntegrate();
    bool HasPreallocatedObjects();
    bool ReloadFromDisk(Object& object);

    Mutex& GetIntegrationMutex() { return m_IntegrationMutex; }
    void SetAbortLoading(bool abort) { m_AbortLoading.store(abort); }
    bool IsLoadingAborted() const { return m_AbortLoading.load(); }
    Remapper& GetRemapper() { return *m_Remapper; }

    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

protected:
    // A new empty stream row and empty index maps; the concrete manager calls it per new path.
    void AddStream();

private:
    void PostLoadStreamNameSpace(int row);
    void KeepLoadErrorReason(int row, const SerializedFile& file);
    void ReleaseRow(int row, bool cleanupDestroyedObjects);
    bool IsDestroyed(int row, long long localID) const;
    void DestroyFromFileInternal(int instanceID);
    Object* ProduceObjectInternal(
        SerializedFile& file, const SerializedObjectIdentifier& identifier, int instanceID, ObjectCreationMode mode);
    ThreadedAwakeData* CreateThreadActivationQueueEntry(
        SerializedFile& file, const SerializedObjectIdentifier& identifier, int instanceID, bool readStarted);
    // Reads the entry's object from its file with the row as reading name space; false when the
    // file no longer has it.
    void ReadIntoEntry(SerializedFile& file, int row, long long localID, Object& object, bool persistent);
    void PostReadActivationQueue(int instanceID);
    ThreadedAwakeData* FindEntry(int instanceID);
    void EraseEntry(ThreadedActivationQueue::iterator entry);
    // The open file holding the id's object (not destroyed), with the id's identity; else null.
    SerializedFile* FindFileWithObject(int instanceID, SerializedObjectIdentifier& identifier);

    dynamic_array<StreamNameSpace> m_Streams;
    // What the reader found wrong with each row whose last opening failed with -1 (the rows are
    // plain records, moved as bytes when the table grows).
    std::map<int, VeltoStr> m_LoadErrorReasons;
    std::vector<IndexMap> m_GlobalToLocalFileIndex;
    std::vector<IndexMap> m_LocalToGlobalFileIndex;
    Remapper* m_Remapper;
    std::vector<std::pair<VeltoStr, VeltoStr>> m_PathRemaps;
    int m_CacheBlockCount;
    int m_ActiveNameSpace[kNameSpaceCount];
    std::set<VeltoStr> m_MemoryOrCachedPaths;
    Mutex m_Mutex;
    Mutex m_IntegrationMutex;
    Mutex m_MemoryOrCachedPathsMutex;
    ThreadedActivationQueue m_ThreadedActivationQueue;
    std::atomic<bool> m_AbortLoading;
};

// Files identified by their path name alone; ASCII letters compare without case.
class PathNamePersistentManager : public PersistentManager
{
public:
    explicit PathNamePersistentManager(int cacheBlockCount);

    int InsertFileIdentifierInternal(const FileIdentifier& identifier, bool create) override;
    int InsertPathNameInternal(const VeltoStr& path, bool create) override;
    VeltoStr PathIDToPathNameInternal(int row) override;
    FileIdentifier PathIDToFileIdentifierInternal(int row) override;

private:
    // Paths compare without case, so a look-up needs no lower-cased copy.
    struct PathLess
    {
        bool operator()(const VeltoStr& a, const VeltoStr& b) const;
    };
    std::map<VeltoStr, int, PathLess> m_PathToIndex; // path as first given -> row
    std::vector<VeltoStr> m_IndexToPath; // the path as first given
    // Every spelling already resolved -> its row, found by one hash and one byte comparison
    // before the case-insensitive ordered map is asked. Rows are never removed, so an entry
    // never goes stale.
    std::unordered_map<VeltoStr, int, std::hash<VeltoStr>, std::equal_to<VeltoStr>,
        stl_allocator<std::pair<const VeltoStr, int>, kMemSerialization>>
        m_ResolvedPaths;
};

// Made at player start-up (cache of 2 blocks) and destroyed at shut-down; installs itself as the
// object layer's persistent-object and manager-loading provider.
void InitPathNamePersistentManager(int cacheBlockCount = 2);
void CleanupPersistentManager();
PersistentManager& GetPersistentManager();
PersistentManager* GetPersistentManagerPtr();

// The class id stored for an object without loading it: the loaded object's, else its file's when
// the class registry can produce it; -1 otherwise (and for 0).
int GetClassIDWithoutLoadingObject(int instanceID);

// The managed runtime knows which managed class a script behaviour runs: it installs this to
// rebuild a freshly produced behaviour's managed instance for its script (null for none). The
// script may still wait in the activation queue, out of the id map, so it is handed over as found.
// With none installed nothing is done.
typedef void (*RebuildBehaviourScriptFunction)(Object& behaviour, Object* script);
void SetRebuildBehaviourScriptFunction(RebuildBehaviourScriptFunction function);
