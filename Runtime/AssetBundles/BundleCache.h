#pragma once

#include "Runtime/Core/Identifiers/Hash128.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class FileSystemEntry;

// Held open in the folder of every loaded cached bundle; an entry without it is not in use.
constexpr const char* kBundleLockFileName = "__lock";

// One cache folder below "VeltoCache": a folder per cached bundle version, an index of them in
// memory (read on a thread of its own), a byte budget with least-recently-used eviction, an
// expiration delay, and a held "__lock" in the folder of every bundle that is loaded. Times are
// seconds since 1970, kept in 64 bits.
class Cache
{
public:
    enum
    {
        kMaximumExpirationDelay = 12960000 // 150 days
    };

    struct CachedFile
    {
        std::string path;
        int64_t bytes;
        int64_t time;
    };

    Cache();
    ~Cache();

    const std::string& GetName() const { return m_Name; }
    // The cache's own folder for an empty name, else the folder of that entry.
    std::string GetFolder(const std::string& name, bool create) const;
    std::string URLToPath(const std::string& url, const Hash128& version) const;
    void SetAppendURL(bool append) { m_AppendURL = append; }

    bool ReadCacheIndex(const std::string& name, bool threaded);
    static bool ReadCacheInfoFile(const std::string& folder, int64_t* expiration, int64_t* oldest);
    void WriteCacheInfoFile(bool renewExpiration);

    void AddToCache(const std::string& folder, int64_t bytes);
    void UpdateTimestamp(const std::string& folder, int64_t time);
    void DidLoadAssetBundle(const std::string& folder);
    void DidUnloadAssetBundle(const std::string& folder);

    uint64_t GetCachingDiskSpaceFreeAndUsable();
    bool FreeUsableSpace(uint64_t bytes);
    bool FreeSpace(uint64_t bytes);

    void SetExpirationDelay(int seconds);
    int GetExpirationDelay() const { return m_ExpirationDelay; }
    int64_t GetExpirationTime() const { return m_ExpirationTime; }
    int64_t GetUsedBytes();
    int64_t GetFreeBytes();
    int64_t GetMaximumBytes() const { return m_MaximumBytes; }
    void SetMaximumBytes(int64_t bytes) { m_MaximumBytes = bytes; }
    bool IsReady() const { return m_Ready.load(); }
    void WaitUntilReady();
    size_t GetIndexSize();
    bool CleanCache();

    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

private:
    typedef std::multimap<int64_t, CachedFile> Index; // by last-use time, oldest first
    static void* ReadCacheIndexThreaded(void* cache);
    bool EvictLocked(uint64_t bytes, bool againstBudgetOnly);
    uint64_t FreeAndUsableLocked();

    bool m_AppendURL;
    std::string m_Name;
    int64_t m_ExpirationTime;
    int64_t m_UsedBytes;
    int64_t m_MaximumBytes;
    int m_ExpirationDelay;
    Thread m_IndexThread;
    // Set from the start of an index read until the thread is joined: a thread that already
    // finished must still be joined, or it is never released.
    bool m_IndexThreadStarted = false;
    Mutex m_Mutex;
    std::atomic<bool> m_Ready;
    Index m_Index;
    std::map<std::string, FileSystemEntry*> m_Locks;
};

// The script-facing caching calls and the cache of the running player ("Shared").
class CachingManager
{
public:
    CachingManager();
    ~CachingManager();

    Cache& GetCurrentCache() { return *m_CurrentCache; }
    // False (nothing changes) for a name that could leave the cache root.
    bool SetCurrentCache(const std::string& name, int64_t maximumBytes, bool appendURL);
    void Reset();
    void Dispose();
    void ClearTempFolder();

    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool GetEnabled() const { return m_Enabled; }
    void SetCompressionEnabled(bool enabled) { m_CompressionEnabled = enabled; }
    bool GetCompressionEnabled() const { return m_CompressionEnabled; }
    bool GetIsReady() const { return m_CurrentCache->IsReady(); }

    bool IsCached(const std::string& url, const Hash128& version);
    bool MarkAsUsed(const std::string& url, const Hash128& version);
    void DidLoadAssetBundle(const std::string& folder) { m_CurrentCache->DidLoadAssetBundle(folder); }
    void DidUnloadAssetBundle(const std::string& folder) { m_CurrentCache->DidUnloadAssetBundle(folder); }

    // Deletes the named cache folder unless a file in it is locked, or the name is unsafe.
    static bool CleanCache(const std::string& name);
    static bool IsSafeCacheName(const std::string& name);

    static std::string GetTempFolder();
    static bool MoveTempFolder(const std::string& from, const std::string& to);
    static int64_t GenerateTimeStamp();
    // The bundle info file: bytes written, 0 on failure.
    static int WriteInfoFile(const std::string& folder, const std::vector<std::string>& files, int64_t time);
    static int WriteInfoFile(const std::string& folder, const std::vector<std::string>& files);
    static bool ReadInfoFile(const std::string& folder, int64_t* time, std::vector<std::string>* files);

    CachingManager(const CachingManager&) = delete;
    CachingManager& operator=(const CachingManager&) = delete;

private:
    Cache* m_CurrentCache;
    bool m_Enabled;
    bool m_CompressionEnabled;
};

// Every cache folder below the root (but the temporary one), read when first asked for; an
// expired cache found while reading is deleted with its folder.
class GlobalCachingManager
{
public:
    GlobalCachingManager()
        : m_HasList(false)
    {
    }
    ~GlobalCachingManager() { Dispose(); }

    const std::vector<Cache*>& GetCacheIndices();
    // Empties the list and fills it, in name order, with the caches that have not expired.
    static void ReadCacheIndices(std::vector<Cache*>& list, bool threaded);
    void ClearAllExpiredCaches();
    // Forgets the list; it is read again when next asked for.
    void RebuildAllCaches() { Dispose(); }
    void Dispose();

    GlobalCachingManager(const GlobalCachingManager&) = delete;
    GlobalCachingManager& operator=(const GlobalCachingManager&) = delete;

private:
    static void DestroyAll(std::vector<Cache*>& list);

    std::vector<Cache*> m_Caches;
    bool m_HasList;
};

GlobalCachingManager& GetGlobalCachingManager();

// The root "VeltoCache" in the persistent data folder; empty without one.
std::string GetPlatformCachePath();
// The root (empty name, no creation) or the named folder below it, created with create.
std::string GetCachingManagerPath(const std::string& name, bool create);
// Replaces the clock the cache stamps and expires with (null: the system clock); for tests.
typedef int64_t (*CacheClock)();
void SetCacheClock(CacheClock clock);

CachingManager& GetCachingManager();
CachingManager* GetCachingManagerPtr();
void CleanupCachingManager();
