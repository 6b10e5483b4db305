#pragma once

#include "Runtime/Core/Identifiers/Hash128.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/Archive/ArchiveStorageConverter.h"
#include "Runtime/Files/File.h"
#include "Runtime/Loading/PreloadManagerOperation.h"

#include <atomic>
#include <cstdint>
#include <string>

class AssetBundle;
class ArchiveStorageReader;

// Opens an asset bundle: makes its archive readable at random (converting it first when it is
// stream-compressed), checks its CRC, mounts it under "archive:/", opens its serialized files and
// registers the bundle object. The heavy steps run as background jobs; the last one runs on the
// main thread when the preload manager integrates the operation. Every failure sets one result
// with its message, logged at integration (cancellation excepted).
class AssetBundleLoadFromAsyncOperation : public PreloadManagerOperation
{
public:
    enum AssetBundleLoadResult
    {
        kSuccess = 0,
        kCancelled = 1,
        kCRCMismatch = 2,
        kCachePreparationFailed = 3,
        kNotAssetBundle = 4,
        kNoSerializedData = 5,
        kIncompatible = 6,
        kAlreadyLoaded = 7,
        kReadFailed = 8,
        kDecompressionFailed = 9
    };
    static std::string GetResultStr(int result, const std::string& name);

    explicit AssetBundleLoadFromAsyncOperation(const std::string& name);
    ~AssetBundleLoadFromAsyncOperation() override;

    void Perform() override { }
    void IntegrateMainThread() override;

    void SetResult(AssetBundleLoadResult result, const char* message = nullptr);
    int GetResult() const { return m_Result.load(); }
    void Cancel() { SetResult(kCancelled); }
    std::string GetResultStr();
    bool DidSucceed() const { return m_Result.load() == kSuccess && m_BundleInstanceID.load() != 0; }
    int GetBundleInstanceID() const { return m_BundleInstanceID.load(); }
    AssetBundle* GetAssetBundle() const;
    void PrintError();
    const std::string& GetName() const { return m_Name; }
    void SetCRC(uint32_t crc) { m_CRC = crc; }
    // Loads the bundle even when its build does not match this player's.
    void DisableCompatibilityChecks() { m_CheckCompatibility = false; }

    // Hands the operation to the preload manager, or finishes it on this thread; both drop the
    // reference the constructor added.
    void IntegrateWithPreloadManager();
    void IntegrateImmediately();
    bool TryToLoadAndInitializeAssetBundle();

protected:
    static bool IsDirectoryInfoValid(const ArchiveStorageHeader::DirectoryInfo& directory);
    // The result of an archive its reader could not open (1 data missing, -1 unreadable).
    static AssetBundleLoadResult GetResultForUnreadableArchive(int opened);
    // 0 ready, 1 must be converted, -1 failed with a result (or silently, for a cache probe).
    int InitializeAssetBundleStorage(const std::string& path, uint64_t offset, bool silent = false);
    bool IsCrc32Valid();
    bool InitializeAssetBundle(const std::string& firstSerializedFilePath);
    void DeleteStorage();

    std::string m_CachePath;
    bool m_CachePathIsFromCache;
    ArchiveStorageReader* m_Storage;
    std::atomic<int> m_BundleInstanceID;
    uint32_t m_CRC;
    std::atomic<int> m_Result;
    std::string m_ResultMessage;
    Mutex m_Mutex;
    std::string m_Name;
    bool m_CheckCompatibility;
};

// Fed the archive's bytes (by a download, or by the memory and file loads), converts them into
// a cache folder or a "mem:/" folder and opens the result.
class AssetBundleLoadFromStreamAsyncOperation : public AssetBundleLoadFromAsyncOperation,
                                                public IArchiveStorageConverterListener
{
public:
    enum
    {
        kCachedArchiveChunkSize = 131072
    };

    AssetBundleLoadFromStreamAsyncOperation(const std::string& name, bool threadedConversion);
    ~AssetBundleLoadFromStreamAsyncOperation() override;

    float GetProgress() override;
    void SetPriority(int priority) override;

    bool FeedStream(const void* data, uint32_t size);
    bool FinalizeStream();
    uint64_t GetDownloadedBytes() const;
    uint64_t GetExpectedStreamSize() const;
    // Non-empty: the converted archive goes into the bundle cache under this entry name.
    void SetCacheName(const std::string& name) { m_CacheName = name; }
    // Empty when the bytes went into a "mem:/" folder instead, or were never meant for the cache.
    const std::string& GetCacheName() const { return m_CacheName; }

    bool OnArchiveStorageBlocksInfoProcessed(ArchiveStorageConverter* converter, ArchiveStorageReader* reader) override;
    bool OnArchiveStorageDirectoryInfoProcessed(
        ArchiveStorageConverter* converter, ArchiveStorageReader* reader) override;

protected:
    bool TryInitializeDiskCache();
    bool TryInitializeMemoryCache();
    bool FinalizeArchiveCreator();
    bool MoveFilesToCachePath();

    // Only the feeding thread creates and deletes the converter; other threads (progress,
    // priority) use it under this lock so it cannot go while they do.
    ArchiveStorageConverter* m_Converter;
    mutable Mutex m_ConverterMutex;
    File m_LockFile;
    std::string m_CacheName;
    bool m_ThreadedConversion;
    bool m_MemoryFileSystemMounted;
};

class AssetBundleLoadFromMemoryAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    AssetBundleLoadFromMemoryAsyncOperation();
    // The bytes are read before Execute returns: the caller keeps them only until then.
    void Execute(const void* bytes, uint32_t size);
    void ExecuteSynchronously(const void* bytes, uint32_t size);

private:
    static void FinalizeJob(void* operation);
};

class AssetBundleLoadFromFileAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    AssetBundleLoadFromFileAsyncOperation(const std::string& path, uint64_t offset);
    void Execute();
    void ExecuteSynchronously();

private:
    int LoadArchive() { return InitializeAssetBundleStorage(m_Path, m_Offset); }
    bool ConvertArchive();
    static void LoadArchiveJob(void* operation);
    static void ConvertJob(void* operation);

    std::string m_Path;
    uint64_t m_Offset;
};

class AssetBundleLoadFromCacheAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    AssetBundleLoadFromCacheAsyncOperation(const std::string& url, const Hash128& version, uint32_t crc);
    void Execute();
    void ExecuteSynchronously();

private:
    bool LoadCachedArchive();
    static void CachedArchiveJob(void* operation);

    Hash128 m_Version;
    std::string m_URL;
};

// The script entry points' synchronous forms: the bundle, or null.
AssetBundle* LoadAssetBundleFromFile(const std::string& path, uint32_t crc = 0, uint64_t offset = 0);
AssetBundle* LoadAssetBundleFromMemory(const void* bytes, uint32_t size, uint32_t crc = 0);
