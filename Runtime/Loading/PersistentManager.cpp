#include "Runtime/Loading/PersistentManager.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Loading/Remapper.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Serialization/CorruptedFileMessage.h"
#include "Runtime/Serialization/ResourceImage.h"
#include "Runtime/Serialization/SafeBinaryRead.h"

#include <algorithm>

namespace
{
const char* const kResourceImageExtensions[3] = { "resG", "res", "resS" };

bool IsBuiltinResourcesPath(const VeltoStr& path)
{
    return StrICmp(path.c_str(), "library/velto default resources") == 0
        || StrICmp(path.c_str(), "library/velto editor resources") == 0;
}

bool PathRemapLess(const std::pair<VeltoStr, VeltoStr>& entry, const VeltoStr& path)
{
    return StrICmp(entry.first.c_str(), path.c_str()) < 0;
}
} // namespace

PersistentManager::PersistentManager(int cacheBlockCount)
    : m_Streams(kMemDynamicArray)
    , m_Remapper(VELTO_NEW(Remapper, kMemSerialization)())
    , m_CacheBlockCount(cacheBlockCount)
    , m_AbortLoading(false)
{
    m_ActiveNameSpace[kReadingNameSpace] = -1;
    m_ActiveNameSpace[kWritingNameSpace] = -1;
    m_ThreadedActivationQueue.set_empty_key(-1);
    m_ThreadedActivationQueue.set_deleted_key(-2);
    // Never shrunk while entries come and go during a load: a table that shrinks as objects are
    // integrated and grows again as more are read is rebuilt over and over, and a large scene
    // then loads in time that grows faster than its object count.
    m_ThreadedActivationQueue.min_load_factor(0.0f);
}

PersistentManager::~PersistentManager()
{
    Mutex::AutoLock lock(m_Mutex);
    for (int row = 0; row < static_cast<int>(m_Streams.size()); ++row)
        ReleaseRow(row, true);
    velto_delete(m_Remapper, kMemSerialization);
    m_Remapper = nullptr;
}

void PersistentManager::AddStream()
{
    m_Streams.push_back(StreamNameSpace());
    m_GlobalToLocalFileIndex.push_back(IndexMap());
    m_LocalToGlobalFileIndex.push_back(IndexMap());
}

// ---- identity ----

int PersistentManager::GetInstanceIDFromPathAndFileID(const VeltoStr& path, long long localID)
{
    Mutex::AutoLock lock(m_Mutex);
    const int row = InsertPathNameInternal(path, true);
    return m_Remapper->GetOrGenerateMemoryID(SerializedObjectIdentifier(row, localID));
}

int PersistentManager::SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Remapper->GetOrGenerateMemoryID(identifier);
}

bool PersistentManager::InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& result)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, result);
}

VeltoStr PersistentManager::GetPathName(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return VeltoStr();
    return PathIDToPathNameInternal(identifier.serializedFileIndex);
}

long long PersistentManager::GetLocalFileID(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return 0;
    return identifier.localIdentifierInFile;
}

void PersistentManager::LocalSerializedObjectIdentifierToInstanceIDInternal(
    const LocalSerializedObjectIdentifier& local, int& result)
{
    result = 0;
    if (local.localIdentifierInFile == 0)
        return;
    const int row = m_ActiveNameSpace[kReadingNameSpace];
    if (row < 0 || row >= static_cast<int>(m_Streams.size()))
        return;
    int globalRow = row;
    if (local.localSerializedFileIndex != 0)
    {
        const IndexMap& map = m_LocalToGlobalFileIndex[row];
        IndexMap::const_iterator found = map.find(local.localSerializedFileIndex);
        if (found == map.end())
            return;
        globalRow = found->second;
    }
    result = m_Remapper->GetOrGenerateMemoryID(SerializedObjectIdentifier(globalRow, local.localIdentifierInFile));
}

void PersistentManager::InstanceIDToLocalSerializedObjectIdentifierInternal(
    int instanceID, LocalSerializedObjectIdentifier& result)
{
    result = LocalSerializedObjectIdentifier();
    SerializedObjectIdentifier identifier;
    if (instanceID == 0 || !m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return;
    const int row = m_ActiveNameSpace[kWritingNameSpace];
    if (row < 0 || row >= static_cast<int>(m_Streams.size()))
        return;
    IndexMap& globalToLocal = m_GlobalToLocalFileIndex[row];
    IndexMap::iterator found = globalToLocal.find(identifier.serializedFileIndex);
    int localIndex = 0;
    if (found != globalToLocal.end())
        localIndex = found->second;
    else
    {
        SerializedFile* file = m_Streams[row].stream;
        if (file == nullptr)
            return;
        file->AddExternalRef(PathIDToFileIdentifierInternal(identifier.serializedFileIndex));
        localIndex = static_cast<int>(file->GetExternalRefs().size());
        globalToLocal[identifier.serializedFileIndex] = localIndex;
        m_LocalToGlobalFileIndex[row][localIndex] = identifier.serializedFileIndex;
    }
    result.localSerializedFileIndex = localIndex;
    result.localIdentifierInFile = identifier.localIdentifierInFile;
}

void PersistentManager::DoneLoadingManagers()
{
    {
        Mutex::AutoLock lock(m_Mutex);
        if (m_Remapper->GetHighestInstanceID() <= 9999)
            m_Remapper->SetHighestInstanceID(10000);
    }
    Object::DoneLoadingManagers();
}

// ---- opening files ----

StreamNameSpace* PersistentManager::GetStreamNameSpaceInternal(int row)
{
    if (row < 0 || row >= static_cast<int>(m_Streams.size()))
        return nullptr;
    StreamNameSpace& space = m_Streams[row];
    if (space.stream != nullptr)
        return &space;

    const VeltoStr path = PathIDToPathNameInternal(row);
    if (path.empty())
        return &space;
    const VeltoStr absolute = RemapToAbsolutePath(path);
    if (!IsFileCreated(absolute))
        return &space;
    const TransferInstructionFlags options = IsBuiltinResourcesPath(path) ? kIsBuiltinResourcesFile : 0;

    SerializedFile* file = VELTO_NEW(SerializedFile, kMemSerialization)();
    ResourceImageGroup images;
    for (int slot = 0; slot < 2; ++slot)
    {
        // The streamed companion (slot 2) is read on demand, never here.
        const std::string companion = AppendPathNameExtension(absolute, kResourceImageExtensions[slot]);
        if (IsFileCreated(companion))
            images.resourceImages[slot] = VELTO_NEW(ResourceImage, kMemFile)(VeltoStr(companion.c_str()));
    }
    space.loadError = file->InitializeRead(
        absolute, images, kSerializedFileCacheBlockSize, m_CacheBlockCount, options, 0, SIZE_MAX);
    KeepLoadErrorReason(row, *file);
    if (space.loadError != 0)
    {
        file->Release();
        return &space;
    }
    space.stream = file;
    space.openedByStream = false;
    // The file's external references may add path rows, which moves the rows in memory.
    PostLoadStreamNameSpace(row);
    return &m_Streams[row];
}

StreamNameSpace* PersistentManager::GetStreamNameSpaceInternal(const VeltoStr& path)
{
    return GetStreamNameSpaceInternal(InsertPathNameInternal(path, true));
}

SerializedFile* PersistentManager::GetSerializedFileInternal(int row)
{
    StreamNameSpace* space = GetStreamNameSpaceInternal(row);
    return space != nullptr ? space->stream : nullptr;
}

SerializedFile* PersistentManager::GetSerializedFileInternal(const VeltoStr& path)
{
    return GetSerializedFileInternal(InsertPathNameInternal(path, true));
}

bool PersistentManager::IsDestroyed(int row, long long localID) const
{
    const dynamic_array<long long>* destroyed = m_Streams[row].destroyedObjects;
    return destroyed != nullptr && std::find(destroyed->begin(), destroyed->end(), localID) != destroyed->end();
}

SerializedFile* PersistentManager::GetSerializedFileInternalIfObjectAvailable(int row, long long localID)
{
    SerializedFile* file = GetSerializedFileInternal(row);
    if (file == nullptr || !file->IsAvailable(localID) || IsDestroyed(row, localID))
        return nullptr;
    return file;
}

void PersistentManager::KeepLoadErrorReason(int row, const SerializedFile& file)
{
    if (file.GetOpenError().empty())
        m_LoadErrorReasons.erase(row);
    else
        m_LoadErrorReasons[row] = file.GetOpenError();
}

void PersistentManager::PostLoadStreamNameSpace(int row)
{
    SerializedFile& file = *m_Streams[row].stream;
    m_Streams[row].highestID = std::max(m_Streams[row].highestID, file.GetHighestID());
    // Copy: inserting a new path row may grow the tables this row's maps live in.
    const std::vector<FileIdentifier> externals = file.GetExternalRefs();
    for (size_t j = 0; j < externals.size(); ++j)
    {
        const int global = InsertFileIdentifierInternal(externals[j], true);
        const int local = static_cast<int>(j) + 1;
        m_GlobalToLocalFileIndex[row][global] = local;
        m_LocalToGlobalFileIndex[row][local] = global;
    }
    m_GlobalToLocalFileIndex[row][row] = 0;
    m_LocalToGlobalFileIndex[row][0] = row;
}

// ---- queries ----

bool PersistentManager::IsObjectAvailable(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return false;
    SerializedFile* file
        = GetSerializedFileInternalIfObjectAvailable(identifier.serializedFileIndex, identifier.localIdentifierInFile);
    if (file == nullptr)
        return false;
    const Object::RTTI* rtti = Object::ClassIDToRTTI(file->GetClassID(identifier.localIdentifierInFile));
    return rtti != nullptr && !rtti->isAbstract;
}

int PersistentManager::GetSerializedClassID(int instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return -1;
    SerializedFile* file
        = GetSerializedFileInternalIfObjectAvailable(identifier.serializedFileIndex, identifier.localIdentifierInFile);
    return file != nullptr ? file->GetClassID(identifier.localIdentifierInFile) : -1;
}

int PersistentManager::GetClassIDFromPathAndFileID(const VeltoStr& path, long long localID)
{
    Mutex::AutoLock lock(m_Mutex);
    const int row = InsertPathNameInternal(path, true);
    SerializedFile* file = GetSerializedFileInternalIfObjectAvailable(row, localID);
    return file != nullptr ? file->GetClassID(localID) : -1;
}

void PersistentManager::GetAllFileIDs(const VeltoStr& path, dynamic_array<long long>& result)
{
    Mutex::AutoLock lock(m_Mutex);
    const int row = InsertPathNameInternal(path, true);
    SerializedFile* file = GetSerializedFileInternal(row);
    if (file == nullptr)
        return;
    dynamic_array<long long> all(kMemTempAlloc);
    file->GetAllFileIDs(all);
    for (long long id : all)
        if (!IsDestroyed(row, id))
            result.push_back(id);
}

void PersistentManager::GetAllFileIDsAndClassIDsFromPath(
    const VeltoStr& path, dynamic_array<long long>& fileIDs, dynamic_array<int>& classIDs)
{
    Mutex::AutoLock lock(m_Mutex);
    const size_t first = fileIDs.size();
    GetAllFileIDs(path, fileIDs);
    SerializedFile* file = GetSerializedFileInternal(path);
    for (size_t i = first; i < fileIDs.size(); ++i)
        classIDs.push_back(file->GetClassID(fileIDs[i]));
}

void PersistentManager::GetInstanceIDsAtPath(const VeltoStr& path, std::set<int>* result)
{
    Mutex::AutoLock lock(m_Mutex);
    const int row = InsertPathNameInternal(path, true);
    dynamic_array<long long> ids(kMemTempAlloc);
    GetAllFileIDs(path, ids);
    for (long long id : ids)
        result->insert(m_Remapper->GetOrGenerateMemoryID(SerializedObjectIdentifier(row, id)));
    m_Remapper->ForEachInstanceIDOfFile(row,
        [result](int instanceID)
        {
            if (Object::IDToPointerThreadSafe(instanceID) != nullptr)
                result->insert(instanceID);
        });
}

void PersistentManager::GetInstanceIDsAtPath(const VeltoStr& path, std::vector<int>& result)
{
    std::set<int> ids;
    GetInstanceIDsAtPath(path, &ids);
    result.assign(ids.begin(), ids.end());
}

int PersistentManager::CountInstanceIDsAtPath(const VeltoStr& path)
{
    std::set<int> ids;
    GetInstanceIDsAtPath(path, &ids);
    return static_cast<int>(ids.size());
}

void PersistentManager::GetLoadedInstanceIDsAtPath(const VeltoStr& path, std::set<int>* result)
{
    Mutex::AutoLock lock(m_Mutex);
    const int row = InsertPathNameInternal(path, false);
    if (row == -1)
        return;
    m_Remapper->ForEachInstanceIDOfFile(row,
        [result](int instanceID)
        {
            if (Object::IDToPointerThreadSafe(instanceID) != nullptr)
                result->insert(instanceID);
        });
}

bool PersistentManager::IsStreamLoaded(const VeltoStr& path)
{
    Mutex::AutoLock lock(m_Mutex);
    const int row = InsertPathNameInternal(path, false);
    return row != -1 && m_Streams[row].stream != nullptr;
}

bool PersistentManager::HasMemoryOrCachedSerializedFile(const VeltoStr& path)
{
    Mutex::AutoLock lock(m_MemoryOrCachedPathsMutex);
    return m_MemoryOrCachedPaths.count(path) != 0;
}

VeltoStr PersistentManager::GetLoadErrorMessageFromPath(const VeltoStr& path)
{
    Mutex::AutoLock lock(m_Mutex);
    StreamNameSpace* space = GetStreamNameSpaceInternal(path);
    const int error = space != nullptr ? space->loadError : 0;
    // A refused file says what its reader found, in the words every reader of stored files uses.
    const auto reason = m_LoadErrorReasons.find(InsertPathNameInternal(path, false));
    if (error == -1 && reason != m_LoadErrorReasons.end())
        return FileCorruptedMessage(path, reason->second.c_str());
    if (error == -1)
        return Format("Unknown error occurred while loading '%s'.", path.c_str());
    if (error == 1)
        return Format("Failed to load '%s' because its serialized file version is higher than what this version of "
                      "Velto supports.",
            path.c_str());
    return VeltoStr();
}

void PersistentManager::ResetHighestFileIDAtPath(const VeltoStr& path)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Streams[InsertPathNameInternal(path, true)].highestID = 0;
}

// ---- changes ----

void PersistentManager::DestroyFromFileInternal(int instanceID)
{
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return;
    StreamNameSpace* space = GetStreamNameSpaceInternal(identifier.serializedFileIndex);
    if (space == nullptr)
        return;
    if (space->destroyedObjects == nullptr)
        space->destroyedObjects = VELTO_NEW(dynamic_array<long long>, kMemSerialization)(kMemSerialization);
    space->destroyedObjects->push_back(identifier.localIdentifierInFile);
}

void PersistentManager::MakeObjectUnpersistent(int instanceID, UnpersistMode mode)
{
    Object* object = Object::IDToPointerThreadSafe(instanceID);
    if (object != nullptr && !object->IsPersistent())
        return;
    {
        Mutex::AutoLock lock(m_Mutex);
        if (mode == kDestroyFromFile)
            DestroyFromFileInternal(instanceID);
        m_Remapper->Remove(instanceID);
    }
    if (object != nullptr)
        object->SetIsPersistent(false);
}

bool PersistentManager::RemoveObjectsFromPath(const VeltoStr& path)
{
    Mutex::AutoLock lock(m_Mutex);
    const int row = InsertPathNameInternal(path, false);
    if (row == -1)
        return false;
    m_Remapper->RemoveFile(row);
    return true;
}

void PersistentManager::SetPathRemap(const VeltoStr& path, const VeltoStr& absolutePath)
{
    Mutex::AutoLock lock(m_Mutex);
    auto position = std::lower_bound(m_PathRemaps.begin(), m_PathRemaps.end(), path, PathRemapLess);
    const bool exists = position != m_PathRemaps.end() && StrICmp(position->first.c_str(), path.c_str()) == 0;
    if (absolutePath.empty())
    {
        if (exists)
            m_PathRemaps.erase(position);
        return;
    }
    if (!exists)
        m_PathRemaps.insert(position, std::make_pair(path, absolutePath));
}

VeltoStr PersistentManager::RemapToAbsolutePath(const VeltoStr& path)
{
    Mutex::AutoLock lock(m_Mutex);
    auto position = std::lower_bound(m_PathRemaps.begin(), m_PathRemaps.end(), path, PathRemapLess);
    if (position != m_PathRemaps.end() && StrICmp(position->first.c_str(), path.c_str()) == 0)
        return position->second;
    return VeltoStr(PathToAbsolutePath(std::string(path.c_str())).c_str());
}

bool PersistentManager::LoadFileStream(const VeltoStr& pathName, const VeltoStr& filePath,
    TransferInstructionFlags options, size_t readOffset, size_t readEndOffset)
{
    Mutex::AutoLock lock(m_Mutex);
    const int row = InsertPathNameInternal(pathName, true);
    StreamNameSpace& space = m_Streams[row];
    if (space.stream != nullptr)
    {
        ErrorString("Tryng to load a stream which is already loaded.");
        return false;
    }
    if (!IsFileCreated(std::string(filePath.c_str())))
        return false;
    SerializedFile* file = VELTO_NEW(SerializedFile, kMemSerialization)();
    ResourceImageGroup images;
    space.loadError = file->InitializeRead(
        filePath, images, kSerializedFileCacheBlockSize, m_CacheBlockCount, options, readOffset, readEndOffset);
    KeepLoadErrorReason(row, *file);
    if (space.loadError != 0)
    {
        file->Release();
        return false;
    }
    m_Streams[row].stream = file;
    m_Streams[row].openedByStream = true;
    PostLoadStreamNameSpace(row);
    Mutex::AutoLock pathsLock(m_MemoryOrCachedPathsMutex);
    m_MemoryOrCachedPaths.insert(pathName);
    return true;
}

void PersistentManager::ReleaseRow(int row, bool cleanupDestroyedObjects)
{
    StreamNameSpace& space = m_Streams[row];
    if (space.stream != nullptr)
    {
        space.stream->Release();
        space.stream = nullptr;
    }
    space.openedByStream = false;
    m_GlobalToLocalFileIndex[row].clear();
    m_LocalToGlobalFileIndex[row].clear();
    if (cleanupDestroyedObjects && space.destroyedObjects != nullptr)
    {
        velto_delete(space.destroyedObjects, kMemSerialization);
        space.destroyedObjects = nullptr;
    }
}

void PersistentManager::UnloadStream(const VeltoStr& path, bool cleanupDestroyedObjects)
{
    Mutex::AutoLock lock(m_Mutex);
    const int row = InsertPathNameInternal(path, false);
    if (row == -1 || m_Streams[row].stream == nullptr)
        return;
    ReleaseRow(row, cleanupDestroyedObjects);
    Mutex::AutoLock pathsLock(m_MemoryOrCachedPathsMutex);
    m_MemoryOrCachedPaths.erase(path);
}

void PersistentManager::UnloadStreams()
{
    Mutex::AutoLock lock(m_Mutex);
    for (int row = 0; row < static_cast<int>(m_Streams.size()); ++row)
        if (m_Streams[row].stream != nullptr)
            ReleaseRow(row, false);
}

void PersistentManager::UnloadNonDirtyStreams()
{
    Mutex::AutoLock lock(m_Mutex);
    int released = 0;
    int kept = 0;
    for (int row = 0; row < static_cast<int>(m_Streams.size()); ++row)
    {
        const StreamNameSpace& space = m_Streams[row];
        if (space.stream == nullptr)
            continue;
        if (space.openedByStream || space.destroyedObjects != nullptr)
        {
            ++kept;
            continue;
        }
        ReleaseRow(row, false);
        ++released;
    }
    printf_console("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", released, kept);
}

void PersistentManager::UnloadMemoryStreams()
{
    Mutex::AutoLock lock(m_Mutex);
    for (int row = 0; row < static_cast<int>(m_Streams.size()); ++row)
        if (m_Streams[row].stream != nullptr && m_Streams[row].openedByStream)
            ReleaseRow(row, false);
    Mutex::AutoLock pathsLock(m_MemoryOrCachedPathsMutex);
    m_MemoryOrCachedPaths.clear();
}

// ---- path names ----

PathNamePersistentManager::PathNamePersistentManager(int cacheBlockCount)
    : PersistentManager(cacheBlockCount)
{
}

bool PathNamePersistentManager::PathLess::operator()(const VeltoStr& a, const VeltoStr& b) const
{
    return StrICmp(a.c_str(), b.c_str()) < 0;
}

int PathNamePersistentManager::InsertPathNameInternal(const VeltoStr& path, bool create)
{
    const auto resolved = m_ResolvedPaths.find(path);
    if (resolved != m_ResolvedPaths.end())
        return resolved->second;
    auto found = m_PathToIndex.lower_bound(path);
    if (found != m_PathToIndex.end() && !m_PathToIndex.key_comp()(path, found->first))
    {
        m_ResolvedPaths.emplace(path, found->second);
        return found->second;
    }
    if (!create)
        return -1;
    const int row = static_cast<int>(m_IndexToPath.size());
    m_PathToIndex.emplace_hint(found, path, row);
    m_IndexToPath.push_back(path);
    m_ResolvedPaths.emplace(path, row);
    AddStream();
    return row;
}

int PathNamePersistentManager::InsertFileIdentifierInternal(const FileIdentifier& identifier, bool create)
{
    return InsertPathNameInternal(identifier.pathName, create);
}

VeltoStr PathNamePersistentManager::PathIDToPathNameInternal(int row)
{
    if (row < 0 || row >= static_cast<int>(m_IndexToPath.size()))
        return VeltoStr();
    return m_IndexToPath[row];
}

FileIdentifier PathNamePersistentManager::PathIDToFileIdentifierInternal(int row)
{
    FileIdentifier identifier;
    identifier.pathName = PathIDToPathNameInternal(row);
    return identifier;
}
