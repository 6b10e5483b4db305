#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/BundleCache.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/AssetBundleFileSystem.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Loading/BackgroundJobQueue.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/ObjectModel/Object.h"

#include <vector>

namespace
{
const uint32_t kCrcPieceSize = 32768;
const uint32_t kTargetBlockSize = 131072;
const char* const kDataFileName = "__data";
} // namespace

// ---- common ----

std::string AssetBundleLoadFromAsyncOperation::GetResultStr(int result, const std::string& name)
{
    const char* format = nullptr;
    switch (result)
    {
    case kSuccess:
        return std::string();
    case kCancelled:
        format = "Cancelled loading AssetBundle '%s'.";
        break;
    case kCRCMismatch:
        format = "AssetBundle '%s' has invalid crc!";
        break;
    case kCachePreparationFailed:
        format = "Failed to initialize cache for the AssetBundle '%s'.";
        break;
    case kNotAssetBundle:
        format = "The '%s' file is not a valid AssetBundle.";
        break;
    case kNoSerializedData:
        format = "The AssetBundle '%s' can't be loaded because it doesn't have serialized data.";
        break;
    case kIncompatible:
        format = "The AssetBundle '%s' can't be loaded because it was not built with the right version or build "
                 "target.";
        break;
    case kAlreadyLoaded:
        format = "The AssetBundle '%s' can't be loaded because another AssetBundle with the same files is already "
                 "loaded.";
        break;
    case kReadFailed:
        format = "Failed to read data for the AssetBundle '%s'.";
        break;
    case kDecompressionFailed:
        format = "Failed to decompress data for the AssetBundle '%s'.";
        break;
    default:
        format = "The AssetBundle '%s' can't be loaded because of internal error.";
        break;
    }
    return std::string(Format(format, name.c_str()).c_str());
}

AssetBundleLoadFromAsyncOperation::AssetBundleLoadFromAsyncOperation(const std::string& name)
    : PreloadManagerOperation(kMemFile)
    , m_CachePathIsFromCache(false)
    , m_Storage(nullptr)
    , m_BundleInstanceID(0)
    , m_CRC(0)
    , m_Result(kSuccess)
    , m_Name(name)
    , m_CheckCompatibility(true)
{
    // Held until the operation is integrated, whoever else lets go first.
    Retain();
}

AssetBundleLoadFromAsyncOperation::~AssetBundleLoadFromAsyncOperation()
{
    DeleteStorage();
    if (!m_CachePath.empty())
    {
        if (m_CachePathIsFromCache)
            GetCachingManager().DidUnloadAssetBundle(m_CachePath);
        else
            DeleteFileOrDirectory(m_CachePath);
    }
}

void AssetBundleLoadFromAsyncOperation::DeleteStorage()
{
    if (m_Storage != nullptr)
        m_Storage->Release();
    m_Storage = nullptr;
}

void AssetBundleLoadFromAsyncOperation::SetResult(AssetBundleLoadResult result, const char* message)
{
    int expected = kSuccess;
    if (result == kSuccess || !m_Result.compare_exchange_strong(expected, result, std::memory_order_seq_cst))
        return;
    Mutex::AutoLock lock(m_Mutex);
    m_ResultMessage = message != nullptr ? std::string(message) : GetResultStr(result, m_Name);
}

std::string AssetBundleLoadFromAsyncOperation::GetResultStr()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_ResultMessage;
}

AssetBundle* AssetBundleLoadFromAsyncOperation::GetAssetBundle() const
{
    return InstanceIDToAssetBundle(m_BundleInstanceID.load());
}

void AssetBundleLoadFromAsyncOperation::PrintError()
{
    const int result = m_Result.load();
    if (result != kSuccess && result != kCancelled)
        ErrorString(GetResultStr().c_str());
}

void AssetBundleLoadFromAsyncOperation::IntegrateWithPreloadManager()
{
    GetPreloadManager().AddToQueue(this);
    Release();
}

void AssetBundleLoadFromAsyncOperation::IntegrateImmediately()
{
    if (!TryToLoadAndInitializeAssetBundle())
        PrintError();
    Release();
}

void AssetBundleLoadFromAsyncOperation::IntegrateMainThread()
{
    if (!TryToLoadAndInitializeAssetBundle())
        PrintError();
}

bool AssetBundleLoadFromAsyncOperation::IsDirectoryInfoValid(const ArchiveStorageHeader::DirectoryInfo& directory)
{
    for (const auto& node : directory.nodes)
    {
        if ((node.flags & ArchiveStorageHeader::kNodeSerializedFile) != 0)
            return true;
    }
    return false;
}

AssetBundleLoadFromAsyncOperation::AssetBundleLoadResult
AssetBundleLoadFromAsyncOperation::GetResultForUnreadableArchive(int opened)
{
    // A file that is missing or ends inside its header could not be read; anything else is not a
    // bundle.
    return opened == -1 ? kNotAssetBundle : kReadFailed;
}

int AssetBundleLoadFromAsyncOperation::InitializeAssetBundleStorage(
    const std::string& path, uint64_t offset, bool silent)
{
    DeleteStorage();
    m_Storage = VELTO_NEW(ArchiveStorageReader, kMemFile)();
    const int opened = IsFileCreated(path) ? m_Storage->Initialize(path, offset) : 2;
    if (opened != 0)
    {
        DeleteStorage();
        // A probe of the cache stays silent: its caller reads the failure as a miss.
        if (!silent)
            SetResult(GetResultForUnreadableArchive(opened));
        return -1;
    }
    if (!m_Storage->m_DirectoryKnown || m_Storage->HasStreamBlocks())
    {
        DeleteStorage();
        return 1;
    }
    if (!IsCrc32Valid())
    {
        DeleteStorage();
        return -1;
    }
    m_Storage->MakeStorageUnused();
    return 0;
}

bool AssetBundleLoadFromAsyncOperation::IsCrc32Valid()
{
    if (m_Storage == nullptr)
        return false;
    if (m_CRC == 0)
        return true;
    const uint64_t total = m_Storage->GetDataStreamSize();
    std::vector<uint8_t> buffer(kCrcPieceSize);
    uint32_t crc = CRCBegin();
    for (uint64_t at = 0; at < total;)
    {
        uint64_t got = 0;
        const uint64_t want = std::min<uint64_t>(kCrcPieceSize, total - at);
        if (!m_Storage->Read(at, want, buffer.data(), &got) || got == 0)
            break;
        crc = CRCFeed(crc, buffer.data(), static_cast<size_t>(got));
        at += got;
    }
    crc = CRCDone(crc);
    if (crc == m_CRC)
        return true;
    SetResult(kCRCMismatch,
        Format("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'", m_CRC, crc,
            m_Name.c_str())
            .c_str());
    return false;
}

bool AssetBundleLoadFromAsyncOperation::TryToLoadAndInitializeAssetBundle()
{
    if (m_Result.load() != kSuccess)
    {
        DeleteStorage();
        return false;
    }
    if (m_Storage == nullptr || m_Storage->m_DirectoryInfo.nodes.empty())
    {
        if (m_Storage != nullptr)
            SetResult(kNoSerializedData);
        DeleteStorage();
        return false;
    }
    const std::string firstPath = m_Storage->m_DirectoryInfo.nodes[0].path;
    m_Storage->m_Prefix = GetAssetBundlePrefix(firstPath);
    const std::string mountFolder = GetAbsoluteAssetBundlePrefix(firstPath);
    std::vector<VeltoStr> paths;
    for (const auto& node : m_Storage->m_DirectoryInfo.nodes)
    {
        if ((node.flags & ArchiveStorageHeader::kNodeSerializedFile) != 0)
            paths.push_back(VeltoStr((mountFolder + node.path).c_str()));
    }
    if (paths.empty())
    {
        SetResult(kNoSerializedData);
        DeleteStorage();
        return false;
    }

    PersistentManager& manager = GetPersistentManager();
    manager.Lock();
    for (const VeltoStr& path : paths)
    {
        if (manager.IsStreamLoaded(path))
        {
            manager.Unlock();
            SetResult(kAlreadyLoaded);
            DeleteStorage();
            return false;
        }
    }
    AssetBundleFileSystem* bundles = GetAssetBundleFileSystem();
    bundles->AddArchive(m_Storage);
    std::string failure;
    bool failed = false;
    for (size_t i = 0; i < paths.size() && !failed; ++i)
    {
        if (!manager.LoadFileStream(paths[i], paths[i], kSerializedFileFlag, 0, SIZE_MAX))
            failed = true;
    }
    if (!failed && m_CheckCompatibility)
    {
        for (size_t i = 0; i < paths.size() && !failed; ++i)
            failed = !TestAssetBundleCompatibility(std::string(paths[i].c_str()), m_Name, failure);
    }
    manager.Unlock();
    if (failed)
    {
        SetResult(kIncompatible, failure.empty() ? nullptr : failure.c_str());
        for (const VeltoStr& path : paths)
            manager.UnloadStream(path, true);
        bundles->RemoveArchive(m_Storage);
        DeleteStorage();
        return false;
    }
    return InitializeAssetBundle(std::string(paths[0].c_str()));
}

bool AssetBundleLoadFromAsyncOperation::InitializeAssetBundle(const std::string& firstSerializedFilePath)
{
    PersistentManager& manager = GetPersistentManager();
    const VeltoStr path(firstSerializedFilePath.c_str());
    AssetBundle* bundle = nullptr;
    for (long long localID = 1; localID <= 2 && bundle == nullptr; ++localID)
    {
        if (manager.GetClassIDFromPathAndFileID(path, localID) != kClassIDAssetBundle)
            continue;
        Object* object = InstanceIDToObject(manager.GetInstanceIDFromPathAndFileID(path, localID));
        if (object != nullptr && object->IsDerivedFrom(kClassIDAssetBundle))
            bundle = static_cast<AssetBundle*>(object);
        break;
    }
    if (bundle == nullptr)
    {
        // Without a table of contents the bundle is made empty, and refused just below.
        bundle = static_cast<AssetBundle*>(Object::Produce(kClassIDAssetBundle, 0, kMemFile, kCreateObjectDefault));
        bundle->Reset();
        bundle->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        bundle->m_RuntimeCompatibility = 0;
    }
    bundle->m_ArchiveStorage = m_Storage;
    m_Storage = nullptr;
    bundle->m_CachePath = m_CachePath;
    bundle->m_CachePathIsFromCache = m_CachePathIsFromCache;
    m_CachePath.clear();

    std::string error;
    if (m_CheckCompatibility && !TestAssetBundleCompatibility(*bundle, m_Name, error))
    {
        // The message of the bundle test names the cause; the result keeps its own.
        SetResult(kIncompatible);
        UnloadAssetBundle(*bundle, true);
        return false;
    }
    GetAssetBundleManager().RegisterAssetBundle(bundle);
    m_BundleInstanceID.store(bundle->GetInstanceID(), std::memory_order_seq_cst);
    return true;
}

// ---- stream ----

AssetBundleLoadFromStreamAsyncOperation::AssetBundleLoadFromStreamAsyncOperation(
    const std::string& name, bool threadedConversion)
    : AssetBundleLoadFromAsyncOperation(name)
    , m_Converter(nullptr)
    , m_ThreadedConversion(threadedConversion)
    , m_MemoryFileSystemMounted(false)
{
}

AssetBundleLoadFromStreamAsyncOperation::~AssetBundleLoadFromStreamAsyncOperation()
{
    VELTO_DELETE(m_Converter, kMemFile);
    m_LockFile.Close();
    // A "mem:/" folder goes with the bundle; the memory file system stays mounted for it.
}

float AssetBundleLoadFromStreamAsyncOperation::GetProgress()
{
    Mutex::AutoLock lock(m_ConverterMutex);
    return m_Converter != nullptr ? m_Converter->GetProgress() : 0.0f;
}

void AssetBundleLoadFromStreamAsyncOperation::SetPriority(int priority)
{
    Mutex::AutoLock lock(m_ConverterMutex);
    AssetBundleLoadFromAsyncOperation::SetPriority(priority);
    if (m_Converter != nullptr)
        m_Converter->SetPriority(static_cast<ThreadPriority>(priority));
}

bool AssetBundleLoadFromStreamAsyncOperation::FeedStream(const void* data, uint32_t size)
{
    if (m_Result.load() != kSuccess || m_Storage != nullptr)
        return false;
    if (m_Converter == nullptr)
    {
        Mutex::AutoLock lock(m_ConverterMutex);
        m_Converter = VELTO_NEW(ArchiveStorageConverter, kMemFile)(this, m_ThreadedConversion);
        m_Converter->SetPriority(static_cast<ThreadPriority>(GetPriority()));
    }
    if (size > 0 && m_Converter->ProcessData(data, size) < 0)
    {
        SetResult(kDecompressionFailed);
        return false;
    }
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::FinalizeStream()
{
    if (m_Result.load() != kSuccess || m_Storage != nullptr)
        return false;
    if (FinalizeArchiveCreator())
        return true;
    SetResult(kDecompressionFailed);
    return false;
}

uint64_t AssetBundleLoadFromStreamAsyncOperation::GetDownloadedBytes() const
{
    Mutex::AutoLock lock(m_ConverterMutex);
    return m_Converter != nullptr ? m_Converter->GetOriginalArchiveSize() : 0;
}

uint64_t AssetBundleLoadFromStreamAsyncOperation::GetExpectedStreamSize() const
{
    Mutex::AutoLock lock(m_ConverterMutex);
    return m_Converter != nullptr ? m_Converter->GetOriginalArchiveSize() : 0;
}

bool AssetBundleLoadFromStreamAsyncOperation::OnArchiveStorageDirectoryInfoProcessed(
    ArchiveStorageConverter* converter, ArchiveStorageReader*)
{
    const ArchiveStorageHeader::DirectoryInfo* directory = converter->GetDirectoryInfo();
    if (directory != nullptr && IsDirectoryInfoValid(*directory))
        return true;
    SetResult(kNotAssetBundle);
    return false;
}

bool AssetBundleLoadFromStreamAsyncOperation::OnArchiveStorageBlocksInfoProcessed(
    ArchiveStorageConverter* converter, ArchiveStorageReader*)
{
    if (!TryInitializeDiskCache() && !TryInitializeMemoryCache())
    {
        SetResult(kCachePreparationFailed);
        return false;
    }
    SetFileFlags(m_CachePath, 3, 3);
    // The lock tells other processes sharing the cache that the folder is being written; a
    // memory folder is private to this process and its file system has no locks.
    if (!m_LockFile.Open(AppendPathName(m_CachePath, kBundleLockFileName), kWritePermission)
        || (m_CachePathIsFromCache && !m_LockFile.Lock(kFileLockExclusive, false)))
    {
        SetResult(kCachePreparationFailed);
        return false;
    }
    const CompressionType compression
        = GetCachingManager().GetCompressionEnabled() ? kCompressionLz4 : kCompressionNone;
    if (!converter->InitializeTargetArchive(AppendPathName(m_CachePath, kDataFileName), compression, kTargetBlockSize))
    {
        SetResult(kDecompressionFailed);
        return false;
    }
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::TryInitializeDiskCache()
{
    if (m_CacheName.empty())
        return false;
    CachingManager& caching = GetCachingManager();
    Cache& cache = caching.GetCurrentCache();
    const std::string target = cache.GetFolder(m_CacheName, false);
    if (IsDirectoryCreated(target) && !DeleteFileOrDirectory(target))
    {
        WarningStringMsg("Couldn't remove existing cached file '%s'.", target.c_str());
        return false;
    }
    const uint64_t needed = m_Converter != nullptr ? m_Converter->GetUncompressedArchiveSize() : 0;
    if (cache.GetCachingDiskSpaceFreeAndUsable() < needed && !cache.FreeUsableSpace(needed))
    {
        WarningString("Not enough space in cache to write file.");
        return false;
    }
    const std::string temporary = CachingManager::GetTempFolder();
    if (temporary.empty())
    {
        WarningStringMsg("Couldn't create temporary cache directory '%s'!", temporary.c_str());
        return false;
    }
    m_CachePath = temporary;
    m_CachePathIsFromCache = true;
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::TryInitializeMemoryCache()
{
    m_CacheName.clear();
    if (!m_MemoryFileSystemMounted)
    {
        GetFileSystem()->MountMemoryFileSystem();
        m_MemoryFileSystemMounted = true;
    }
    const ArchiveStorageHeader::DirectoryInfo* directory
        = m_Converter != nullptr ? m_Converter->GetDirectoryInfo() : nullptr;
    const std::string base = std::string(kMemoryFileSystemMountPoint)
        + (directory != nullptr && !directory->nodes.empty() ? directory->nodes[0].path : "VeltoAssetBundle");
    const std::string folder = CreateUniqueTempDirectory(base, 100);
    if (folder.empty())
        return false;
    m_CachePath = folder;
    m_CachePathIsFromCache = false;
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::FinalizeArchiveCreator()
{
    if (m_Converter == nullptr)
        return false;
    uint32_t computed = 0;
    // Finishing waits for the conversion thread; progress stays readable meanwhile.
    const bool finalized = m_Converter->FinalizeTargetArchive(&computed);
    const int inputEnd = m_Converter->GetInputEndResult();
    {
        Mutex::AutoLock lock(m_ConverterMutex);
        VELTO_DELETE(m_Converter, kMemFile);
        m_Converter = nullptr;
    }
    // Bytes that end before the archive does are refused as a file cut at the same place is, even
    // where the decoder could have done without them.
    if (inputEnd != 0)
        SetResult(GetResultForUnreadableArchive(inputEnd));
    if (!finalized)
        return false;
    if (m_CRC != 0 && computed != 0)
    {
        if (m_CRC != computed)
        {
            SetResult(kCRCMismatch,
                Format("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'", m_CRC,
                    computed, m_Name.c_str())
                    .c_str());
            return false;
        }
        m_CRC = 0;
    }
    if (!MoveFilesToCachePath())
        return false;
    return InitializeAssetBundleStorage(AppendPathName(m_CachePath, kDataFileName), 0) == 0;
}

bool AssetBundleLoadFromStreamAsyncOperation::MoveFilesToCachePath()
{
    if (m_CacheName.empty())
    {
        m_LockFile.Lock(kFileLockRelease, false);
        m_LockFile.Close();
        return true;
    }
    const std::string temporary = m_CachePath;
    const int infoBytes = CachingManager::WriteInfoFile(temporary, std::vector<std::string>(1, kDataFileName));
    if (infoBytes == 0)
    {
        SetResult(kCachePreparationFailed,
            Format("Couldn't write cache header file when caching AssetBundle '%s'.", m_Name.c_str()).c_str());
        return false;
    }
    const uint64_t dataBytes = GetFileLength(AppendPathName(temporary, kDataFileName));
    m_LockFile.Lock(kFileLockRelease, false);
    m_LockFile.Close();
    DeleteFileOrDirectory(AppendPathName(temporary, kBundleLockFileName));
    Cache& cache = GetCachingManager().GetCurrentCache();
    if (cache.GetFolder(std::string(), true).empty())
    {
        SetResult(kCachePreparationFailed,
            Format(
                "Couldn't create cache folder '%s' when caching AssetBundle '%s'.", temporary.c_str(), m_Name.c_str())
                .c_str());
        return false;
    }
    const std::string target = cache.GetFolder(m_CacheName, false);
    if (!CachingManager::MoveTempFolder(temporary, target))
    {
        SetResult(kCachePreparationFailed,
            Format("Couldn't move cache data '%s' into place '%s' when caching AssetBundle '%s'.", temporary.c_str(),
                target.c_str(), m_Name.c_str())
                .c_str());
        return false;
    }
    cache.DidLoadAssetBundle(target);
    cache.AddToCache(target, static_cast<int64_t>(infoBytes) + static_cast<int64_t>(dataBytes));
    m_CachePath = target;
    m_CachePathIsFromCache = true;
    return true;
}

// ---- memory ----

AssetBundleLoadFromMemoryAsyncOperation::AssetBundleLoadFromMemoryAsyncOperation()
    : AssetBundleLoadFromStreamAsyncOperation("Memory", true)
{
}

void AssetBundleLoadFromMemoryAsyncOperation::FinalizeJob(void* data)
{
    auto* operation = static_cast<AssetBundleLoadFromMemoryAsyncOperation*>(data);
    if (operation->GetResult() != kCancelled)
        operation->FinalizeStream();
    operation->IntegrateWithPreloadManager();
}

void AssetBundleLoadFromMemoryAsyncOperation::Execute(const void* bytes, uint32_t size)
{
    if (FeedStream(bytes, size))
        GetBackgroundJobQueue().ScheduleJob(&FinalizeJob, this);
    else
        IntegrateWithPreloadManager();
}

void AssetBundleLoadFromMemoryAsyncOperation::ExecuteSynchronously(const void* bytes, uint32_t size)
{
    if (FeedStream(bytes, size))
        FinalizeStream();
    IntegrateImmediately();
}

// ---- file ----

AssetBundleLoadFromFileAsyncOperation::AssetBundleLoadFromFileAsyncOperation(const std::string& path, uint64_t offset)
    : AssetBundleLoadFromStreamAsyncOperation(path, false)
    , m_Path(path)
    , m_Offset(offset)
{
}

void AssetBundleLoadFromFileAsyncOperation::LoadArchiveJob(void* data)
{
    auto* operation = static_cast<AssetBundleLoadFromFileAsyncOperation*>(data);
    if (operation->GetResult() != kCancelled && operation->LoadArchive() == 1)
    {
        GetBackgroundJobQueue().ScheduleJob(&ConvertJob, operation);
        return;
    }
    operation->IntegrateWithPreloadManager();
}

void AssetBundleLoadFromFileAsyncOperation::ConvertJob(void* data)
{
    auto* operation = static_cast<AssetBundleLoadFromFileAsyncOperation*>(data);
    if (operation->GetResult() != kCancelled)
        operation->ConvertArchive();
    operation->IntegrateWithPreloadManager();
}

void AssetBundleLoadFromFileAsyncOperation::Execute()
{
    GetBackgroundJobQueue().ScheduleJob(&LoadArchiveJob, this);
}

void AssetBundleLoadFromFileAsyncOperation::ExecuteSynchronously()
{
    if (LoadArchive() == 1)
        ConvertArchive();
    IntegrateImmediately();
}

bool AssetBundleLoadFromFileAsyncOperation::ConvertArchive()
{
    File file;
    if (!file.Open(m_Path, kReadPermission))
    {
        SetResult(kReadFailed);
        return false;
    }
    const uint64_t length = file.GetFileLength();
    if (m_Offset > length)
    {
        SetResult(kReadFailed);
        return false;
    }
    const uint64_t chunk = std::min<uint64_t>(kCachedArchiveChunkSize, length - m_Offset);
    std::vector<uint8_t> buffer(static_cast<size_t>(std::max<uint64_t>(chunk, 1)));
    for (uint64_t at = m_Offset;;)
    {
        const uint64_t got = chunk > 0 ? file.Read(at, buffer.data(), chunk) : 0;
        if (got == 0)
            break;
        if (!FeedStream(buffer.data(), static_cast<uint32_t>(got)))
            return false;
        at += got;
    }
    return FinalizeStream();
}

// ---- cache ----

AssetBundleLoadFromCacheAsyncOperation::AssetBundleLoadFromCacheAsyncOperation(
    const std::string& url, const Hash128& version, uint32_t crc)
    : AssetBundleLoadFromStreamAsyncOperation(url, true)
    , m_Version(version)
    , m_URL(url)
{
    SetCRC(crc);
}

void AssetBundleLoadFromCacheAsyncOperation::CachedArchiveJob(void* data)
{
    auto* operation = static_cast<AssetBundleLoadFromCacheAsyncOperation*>(data);
    if (operation->GetResult() != kCancelled)
        operation->LoadCachedArchive();
    operation->IntegrateWithPreloadManager();
}

void AssetBundleLoadFromCacheAsyncOperation::Execute()
{
    SetCacheName(GetCachingManager().GetCurrentCache().URLToPath(m_URL, m_Version));
    GetBackgroundJobQueue().ScheduleJob(&CachedArchiveJob, this);
}

void AssetBundleLoadFromCacheAsyncOperation::ExecuteSynchronously()
{
    SetCacheName(GetCachingManager().GetCurrentCache().URLToPath(m_URL, m_Version));
    LoadCachedArchive();
    IntegrateImmediately();
}

bool AssetBundleLoadFromCacheAsyncOperation::LoadCachedArchive()
{
    if (m_CacheName.empty())
        return false;
    CachingManager& caching = GetCachingManager();
    Cache& cache = caching.GetCurrentCache();
    const std::string folder = cache.GetFolder(m_CacheName, false);
    std::vector<std::string> files;
    int64_t time = 0;
    if (!folder.empty() && CachingManager::ReadInfoFile(folder, &time, &files))
    {
        const int64_t stamp = CachingManager::GenerateTimeStamp();
        CachingManager::WriteInfoFile(folder, files, stamp);
        cache.UpdateTimestamp(folder, stamp);
        if (InitializeAssetBundleStorage(AppendPathName(folder, kDataFileName), 0, true) == 0)
        {
            cache.DidLoadAssetBundle(folder);
            m_CachePath = folder;
            m_CachePathIsFromCache = true;
            return true;
        }
    }
    // Nothing usable: the next download writes the entry again. No result: a miss is silent.
    if (!folder.empty())
        DeleteFileOrDirectory(folder);
    return false;
}

// ---- synchronous entry points ----

namespace
{
AssetBundle* TakeBundle(AssetBundleLoadFromAsyncOperation* operation)
{
    // The synchronous forms hold the creator's reference; integration has dropped the other.
    AssetBundle* bundle = operation->GetAssetBundle();
    operation->Release();
    return bundle;
}
} // namespace

AssetBundle* LoadAssetBundleFromFile(const std::string& path, uint32_t crc, uint64_t offset)
{
    auto* operation = VELTO_NEW(AssetBundleLoadFromFileAsyncOperation, kMemFile)(path, offset);
    operation->SetCRC(crc);
    operation->ExecuteSynchronously();
    return TakeBundle(operation);
}

AssetBundle* LoadAssetBundleFromMemory(const void* bytes, uint32_t size, uint32_t crc)
{
    auto* operation = VELTO_NEW(AssetBundleLoadFromMemoryAsyncOperation, kMemFile)();
    operation->SetCRC(crc);
    operation->ExecuteSynchronously(bytes, size);
    return TakeBundle(operation);
}
