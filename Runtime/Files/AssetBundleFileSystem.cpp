#include "Runtime/Files/AssetBundleFileSystem.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Hash/Djb2Hash.h"
#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"

#include <sparsehash/dense_hash_map>

#include <cstring>
#include <functional>

const char* const kAssetBundleRootPath = "archive:/";

namespace
{
const size_t kRootLength = std::strlen("archive:/");

bool BeginsWithRoot(const char* path)
{
    return path != nullptr && std::strncmp(path, kAssetBundleRootPath, kRootLength) == 0;
}

// The table's empty and deleted keys; neither can be a redirect of its own.
const char* const kEmptyKey = "";
const char* const kDeletedKey = "<>";

std::atomic<AssetBundleFileSystem*> s_AssetBundleFileSystem { nullptr };

void DestroyAssetBundleFileSystem(void*)
{
    AssetBundleFileSystem* instance = s_AssetBundleFileSystem.exchange(nullptr);
    VELTO_DELETE(instance, kMemFile);
}

RegisterRuntimeInitializeAndCleanup s_AssetBundleFileSystemCleanup(nullptr, DestroyAssetBundleFileSystem);
} // namespace

struct AssetBundleFileSystem::RedirectTable
{
    typedef google::dense_hash_map<std::string, std::string, Djb2StringHash, std::equal_to<std::string>,
        stl_allocator<std::pair<const std::string, std::string>, kMemFile>>
        Map;

    RedirectTable()
    {
        map.set_empty_key(kEmptyKey);
        map.set_deleted_key(kDeletedKey);
    }

    Map map;
};

AssetBundleFileSystem* GetAssetBundleFileSystem()
{
    AssetBundleFileSystem* instance = s_AssetBundleFileSystem.load();
    if (instance != nullptr)
        return instance;
    // Two threads asking first both build one; the loser's copy is dropped unused.
    AssetBundleFileSystem* created = VELTO_NEW(AssetBundleFileSystem, kMemFile)();
    if (s_AssetBundleFileSystem.compare_exchange_strong(instance, created))
        return created;
    VELTO_DELETE(created, kMemFile);
    return instance;
}

AssetBundleFileSystem::AssetBundleFileSystem()
    : m_Redirects(VELTO_NEW(RedirectTable, kMemFile)())
    , m_ArchiveFileSystem(nullptr)
    , m_Mounted(false)
{
}

AssetBundleFileSystem::~AssetBundleFileSystem()
{
    // A handler must not stay in the mount table past its life.
    if (m_Mounted.load() && FileSystemIsMounted())
        GetFileSystem()->UnmountHandler(this);
    VELTO_DELETE(m_ArchiveFileSystem, kMemFile);
    VELTO_DELETE(m_Redirects, kMemFile);
}

ArchiveFileSystem& AssetBundleFileSystem::Archives()
{
    Mutex::AutoLock lock(m_TableMutex);
    if (m_ArchiveFileSystem == nullptr)
        m_ArchiveFileSystem = VELTO_NEW(ArchiveFileSystem, kMemFile)(kAssetBundleRootPath);
    return *m_ArchiveFileSystem;
}

bool AssetBundleFileSystem::FinishAdd(bool mounted)
{
    if (!mounted)
        TryUnmountFromGlobalFileSystem();
    return mounted;
}

bool AssetBundleFileSystem::AddArchive(ArchiveStorageReader* archive)
{
    Mutex::AutoLock change(m_ChangeMutex);
    MountToGlobalFileSystem();
    ArchiveFileSystem& archives = Archives();
    return FinishAdd(archive != nullptr && archives.MountArchive(archive));
}

bool AssetBundleFileSystem::AddArchive(const std::string& path)
{
    Mutex::AutoLock change(m_ChangeMutex);
    MountToGlobalFileSystem();
    return FinishAdd(Archives().MountArchive(path.c_str(), nullptr));
}

bool AssetBundleFileSystem::RemoveArchive(ArchiveStorageReader* archive)
{
    Mutex::AutoLock change(m_ChangeMutex);
    ArchiveFileSystem* archives;
    {
        Mutex::AutoLock lock(m_TableMutex);
        archives = m_ArchiveFileSystem;
    }
    if (archives == nullptr || archive == nullptr)
        return false;
    archives->UnmountArchive(archive);
    TryUnmountFromGlobalFileSystem();
    return true;
}

bool AssetBundleFileSystem::RemoveArchive(const std::string& path)
{
    Mutex::AutoLock change(m_ChangeMutex);
    ArchiveFileSystem* archives;
    {
        Mutex::AutoLock lock(m_TableMutex);
        archives = m_ArchiveFileSystem;
    }
    if (archives == nullptr)
        return false;
    const bool removed = archives->UnmountArchive(path.c_str());
    TryUnmountFromGlobalFileSystem();
    return removed;
}

void AssetBundleFileSystem::AddPath(const std::string& path, const std::string& target)
{
    const std::string relative = GetRelativeFileSystemPath(path.c_str());
    if (relative == kEmptyKey || relative == kDeletedKey)
        return; // the table's reserved keys: the root itself cannot be redirected
    Mutex::AutoLock change(m_ChangeMutex);
    MountToGlobalFileSystem();
    Mutex::AutoLock lock(m_TableMutex);
    m_Redirects->map[relative] = target;
}

void AssetBundleFileSystem::RemovePath(const std::string& path)
{
    const std::string relative = GetRelativeFileSystemPath(path.c_str());
    Mutex::AutoLock change(m_ChangeMutex);
    if (relative != kEmptyKey && relative != kDeletedKey)
    {
        Mutex::AutoLock lock(m_TableMutex);
        m_Redirects->map.erase(relative);
    }
    TryUnmountFromGlobalFileSystem();
}

void AssetBundleFileSystem::MountToGlobalFileSystem()
{
    Mutex::AutoLock change(m_ChangeMutex);
    if (m_Mounted.load() || !FileSystemIsMounted())
        return;
    GetFileSystem()->MountHandler(this);
    m_Mounted.store(true);
}

bool AssetBundleFileSystem::TryUnmountFromGlobalFileSystem()
{
    Mutex::AutoLock change(m_ChangeMutex);
    if (!m_Mounted.load())
        return false;
    ArchiveFileSystem* archives;
    {
        Mutex::AutoLock lock(m_TableMutex);
        if (!m_Redirects->map.empty())
            return false;
        archives = m_ArchiveFileSystem;
    }
    if (archives == nullptr || archives->HasMountedArchives())
        return false;
    if (FileSystemIsMounted())
        GetFileSystem()->UnmountHandler(this);
    m_Mounted.store(false);
    return true;
}

const char* AssetBundleFileSystem::GetRelativeFileSystemPath(const char* path) const
{
    if (path == nullptr)
        return "";
    if (BeginsWithRoot(path))
        path += kRootLength;
    while (*path == '/')
        ++path;
    return path;
}

bool AssetBundleFileSystem::CanHandle(const char* path) const
{
    return BeginsWithRoot(path);
}

bool AssetBundleFileSystem::IsAbsoluteFilePath(const char* path)
{
    return BeginsWithRoot(path);
}

std::string AssetBundleFileSystem::ToAbsolute(const char* path)
{
    if (BeginsWithRoot(path))
        return path;
    return AppendPathName(kAssetBundleRootPath, path != nullptr ? path : "");
}

void AssetBundleFileSystem::InitializeFileEntry(FileEntryData& entry)
{
    InitializeEntry(entry, true);
}

void AssetBundleFileSystem::InitializeEntry(FileEntryData& entry, bool followRedirects)
{
    std::string target;
    bool redirected = false;
    ArchiveFileSystem* archives;
    {
        Mutex::AutoLock lock(m_TableMutex);
        if (followRedirects && !m_Redirects->map.empty())
        {
            auto found = m_Redirects->map.find(GetRelativeFileSystemPath(entry.path));
            if (found != m_Redirects->map.end())
            {
                target = found->second;
                redirected = true;
            }
        }
        archives = m_ArchiveFileSystem;
    }
    FileSystem* fileSystem = GetFileSystem();

    if (redirected)
    {
        entry.handler = nullptr;
        entry.accessorHandler = nullptr;
        if (!entry.StorePath(target.c_str()) || fileSystem == nullptr)
            return; // a target too long to store resolves to nothing rather than to a cut path
        FileSystemHandler* handler = fileSystem->GetHandlerForPath(entry.path);
        // A target below the root again is looked up without redirects, so a redirect that
        // points back at itself cannot recurse without end.
        if (handler == this)
            InitializeEntry(entry, false);
        else if (handler != nullptr)
            handler->InitializeFileEntry(entry);
        return;
    }

    if (archives != nullptr)
        archives->InitializeFileEntry(entry);
    else if (fileSystem != nullptr)
        fileSystem->LocalFileSystem().InitializeFileEntry(entry);
}
