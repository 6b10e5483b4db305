#include "Runtime/AssetBundles/BundleCache.h"

#include "Runtime/Core/Hash/GenerateHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/NumberConversion.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/SystemInfo.h"

#include <cinttypes>
#include <climits>
#include <ctime>

namespace
{
const char* const kInfoFileName = "__info";
const char* const kTempFolderName = "Temp";
const char* const kSharedCacheName = "Shared";
// Info files are a few short lines; anything much longer is not one.
const uint64_t kMaximumInfoFileSize = 64 * 1024;

CacheClock s_Clock = nullptr;
CachingManager* s_CachingManager = nullptr;
GlobalCachingManager* s_GlobalCachingManager = nullptr;
Mutex s_CreateFolderMutex;

int64_t Now()
{
    return s_Clock != nullptr ? s_Clock() : static_cast<int64_t>(time(nullptr));
}

// The lines of a small text file, empty lines skipped; false when it is missing or too long.
bool ReadLines(const std::string& path, std::vector<std::string>& lines)
{
    const uint64_t length = GetFileLength(path);
    if (!IsFileCreated(path) || length > kMaximumInfoFileSize)
        return false;
    std::string text(static_cast<size_t>(length), '\0');
    if (length > 0 && !ReadFromFile(path, &text[0], 0, length))
        return false;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

// A whole decimal line (an optional sign, then digits); false for anything else.
bool ParseInteger(const std::string& line, int64_t& value)
{
    size_t at = (line[0] == '-' || line[0] == '+') ? 1 : 0;
    if (at >= line.size() || line.size() > 20)
        return false;
    for (size_t i = at; i < line.size(); ++i)
    {
        if (line[i] < '0' || line[i] > '9')
            return false;
    }
    char* end = nullptr;
    value = strtoll(line.c_str(), &end, 10);
    return true;
}

// Written through File with the waiting open, then marked; bytes written or 0. The file is
// rewritten in place rather than truncated to nothing: a file system that flushes a file emptied
// and written again when it is closed (ext4 does) makes the next truncation wait for that flush,
// milliseconds on every cache hit that renews its entry's info file.
int WriteTextFile(const std::string& path, const std::string& text)
{
    File file;
    if (!file.Open(path, kReadWritePermission, File::kWaitForFile))
        return 0;
    const bool shortened = file.GetFileLength() <= text.size() || file.SetFileLength(text.size());
    const bool written = shortened && file.Write(0, text.data(), text.size());
    file.Close();
    if (!written)
        return 0;
    SetFileFlags(path, 10, 10);
    return static_cast<int>(text.size());
}

int64_t FolderSizeRecursive(const std::string& folder)
{
    std::set<std::string> contents;
    GetDeepFolderContentsAtPath(folder, contents);
    int64_t total = 0;
    for (const std::string& path : contents)
    {
        if (!IsDirectoryCreated(path))
            total += static_cast<int64_t>(GetFileLength(path));
    }
    return total;
}
} // namespace

void SetCacheClock(CacheClock clock)
{
    s_Clock = clock;
}

std::string GetPlatformCachePath()
{
    const std::string persistent = systeminfo::GetPersistentDataPath();
    return persistent.empty() ? std::string() : AppendPathName(persistent, "VeltoCache");
}

std::string GetCachingManagerPath(const std::string& name, bool create)
{
    const std::string root = GetPlatformCachePath();
    // Without a persistent folder there is no cache: nothing may land beside the player.
    if (root.empty() || (name.empty() && !create))
        return root;
    const std::string path = name.empty() ? root : AppendPathName(root, name);
    if (create && !IsDirectoryCreated(path))
    {
        Mutex::AutoLock lock(s_CreateFolderMutex);
        if (!CreateDirectoryRecursive(path))
            return std::string();
    }
    return path;
}

// ---- Cache ----

Cache::Cache()
    : m_AppendURL(false)
    , m_ExpirationTime(INT32_MAX)
    , m_UsedBytes(0)
    , m_MaximumBytes(INT64_MAX)
    , m_ExpirationDelay(kMaximumExpirationDelay)
    , m_Ready(false)
{
    m_IndexThread.SetName("ReadCacheIndex");
}

Cache::~Cache()
{
    m_Ready.store(true);
    if (m_IndexThreadStarted)
        m_IndexThread.WaitForExit(true);
    Mutex::AutoLock lock(m_Mutex);
    for (auto& held : m_Locks)
    {
        held.second->Lock(kFileLockRelease, nullptr);
        held.second->Delete(false);
        VELTO_DELETE(held.second, kMemFile);
    }
    m_Locks.clear();
}

std::string Cache::GetFolder(const std::string& name, bool create) const
{
    return GetCachingManagerPath(name.empty() ? m_Name : AppendPathName(m_Name, name), create);
}

std::string Cache::URLToPath(const std::string& url, const Hash128& version) const
{
    std::string text = GetLastPathNameComponent(url);
    const size_t query = text.find('?');
    if (query != std::string::npos)
        text.resize(query);
    if (m_AppendURL)
    {
        if (PlayerSettings* settings = GetPlayerSettingsPtr())
            text += settings->GetAbsoluteURL().c_str();
    }
    if (version != Hash128())
        text += Hash128ToString(version).c_str();
    return std::string(GenerateHash(reinterpret_cast<const unsigned char*>(text.data()), text.size()).c_str());
}

bool Cache::ReadCacheInfoFile(const std::string& folder, int64_t* expiration, int64_t* oldest)
{
    std::vector<std::string> lines;
    if (folder.empty() || !ReadLines(AppendPathName(folder, kInfoFileName), lines) || lines.empty())
        return false;
    int64_t value = 0;
    if (!ParseInteger(lines[0], value))
        return false;
    *expiration = value;
    if (lines.size() < 2)
        return true;
    int64_t version = 0;
    if (!ParseInteger(lines[1], version) || version < 1 || lines.size() < 3)
        return false;
    int64_t last = 0;
    if (!ParseInteger(lines[2], last))
        return false;
    if (oldest != nullptr)
        *oldest = last;
    return true;
}

void Cache::WriteCacheInfoFile(bool renewExpiration)
{
    const std::string folder = GetFolder(std::string(), false);
    if (folder.empty() || !IsDirectoryCreated(folder))
        return;
    if (renewExpiration)
        m_ExpirationTime = Now() + m_ExpirationDelay;
    const int64_t oldest = m_Index.empty() ? 0 : m_Index.begin()->first;
    WriteTextFile(AppendPathName(folder, kInfoFileName),
        std::string(Format("%llu\n%d\n%llu\n", static_cast<unsigned long long>(m_ExpirationTime), 1,
            static_cast<unsigned long long>(oldest))
                        .c_str()));
}

bool Cache::ReadCacheIndex(const std::string& name, bool threaded)
{
    // A read still running for the previous name would fill the new index with the old folder.
    if (m_IndexThreadStarted)
    {
        m_IndexThread.WaitForExit(true);
        m_IndexThreadStarted = false;
    }
    m_Name = name;
    m_ExpirationTime = Now() + m_ExpirationDelay;
    int64_t stored = 0;
    int64_t oldest = 0;
    if (ReadCacheInfoFile(GetFolder(std::string(), false), &stored, &oldest))
        m_ExpirationTime = stored;
    if (!threaded)
    {
        m_Ready.store(true);
        return true;
    }
    m_Ready.store(false);
    {
        Mutex::AutoLock lock(m_Mutex);
        m_UsedBytes = 0;
        m_Index.clear();
    }
    m_IndexThreadStarted = true;
    m_IndexThread.Run(&ReadCacheIndexThreaded, this);
    return true;
}

void* Cache::ReadCacheIndexThreaded(void* data)
{
    Cache& cache = *static_cast<Cache*>(data);
    std::set<std::string> entries;
    const std::string folder = cache.GetFolder(std::string(), false);
    if (!folder.empty())
        GetFolderContentsAtPath(folder, kEnumerateAll, entries);
    for (const std::string& entry : entries)
    {
        if (cache.m_Ready.load() || cache.m_IndexThread.IsQuitSignaled())
            break;
        if (IsDirectoryCreated(entry))
            cache.AddToCache(entry, FolderSizeRecursive(entry));
    }
    Mutex::AutoLock lock(cache.m_Mutex);
    cache.WriteCacheInfoFile(false);
    cache.m_Ready.store(true);
    return nullptr;
}

void Cache::WaitUntilReady()
{
    if (!m_IndexThreadStarted)
        return;
    m_IndexThread.WaitForExit(false);
    m_IndexThreadStarted = false;
}

void Cache::AddToCache(const std::string& folder, int64_t bytes)
{
    int64_t time = 0;
    if (!CachingManager::ReadInfoFile(folder, &time, nullptr))
        time = 0;
    if (time > 0 && time < Now() - m_ExpirationDelay)
    {
        DeleteFileOrDirectory(folder);
        return;
    }
    Mutex::AutoLock lock(m_Mutex);
    m_UsedBytes += bytes;
    m_Index.insert(std::make_pair(time, CachedFile { folder, bytes, time }));
}

void Cache::UpdateTimestamp(const std::string& folder, int64_t time)
{
    Mutex::AutoLock lock(m_Mutex);
    for (auto it = m_Index.begin(); it != m_Index.end(); ++it)
    {
        if (it->second.path != folder)
            continue;
        CachedFile record = it->second;
        record.time = time;
        m_Index.erase(it);
        m_Index.insert(std::make_pair(time, record));
        return;
    }
}

void Cache::DidLoadAssetBundle(const std::string& folder)
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Locks.count(folder) != 0)
        return;
    const std::string path = AppendPathName(folder, kBundleLockFileName);
    CreateFile(path);
    FileSystemEntry* entry = VELTO_NEW(FileSystemEntry, kMemFile)(path.c_str());
    entry->Lock(kFileLockExclusive, nullptr);
    m_Locks[folder] = entry;
}

void Cache::DidUnloadAssetBundle(const std::string& folder)
{
    FileSystemEntry* entry = nullptr;
    {
        Mutex::AutoLock lock(m_Mutex);
        const auto found = m_Locks.find(folder);
        if (found == m_Locks.end())
            return;
        entry = found->second;
        m_Locks.erase(found);
    }
    entry->Lock(kFileLockRelease, nullptr);
    entry->Delete(false);
    VELTO_DELETE(entry, kMemFile);
}

uint64_t Cache::FreeAndUsableLocked()
{
    const uint64_t budget = m_UsedBytes < m_MaximumBytes ? static_cast<uint64_t>(m_MaximumBytes - m_UsedBytes) : 0;
    uint64_t disk = 0;
    FileSystem* fileSystem = GetFileSystem();
    const std::string root = GetCachingManagerPath(std::string(), true);
    if (fileSystem != nullptr && !root.empty() && fileSystem->GetAvailableDiskSpace(root.c_str(), disk))
        return std::min(budget, disk);
    return budget;
}

uint64_t Cache::GetCachingDiskSpaceFreeAndUsable()
{
    Mutex::AutoLock lock(m_Mutex);
    return FreeAndUsableLocked();
}

bool Cache::EvictLocked(uint64_t bytes, bool againstBudgetOnly)
{
    uint64_t available = againstBudgetOnly
        ? (m_UsedBytes < m_MaximumBytes ? static_cast<uint64_t>(m_MaximumBytes - m_UsedBytes) : 0)
        : FreeAndUsableLocked();
    for (auto it = m_Index.begin(); it != m_Index.end() && available < bytes;)
    {
        const CachedFile& record = it->second;
        const bool removable = IsDirectoryCreated(record.path) && m_Locks.count(record.path) == 0
            && !IsFileOrDirectoryInUse(record.path) && DeleteFileOrDirectory(record.path);
        if (!removable)
        {
            ++it;
            continue;
        }
        m_UsedBytes -= record.bytes;
        available += static_cast<uint64_t>(std::max<int64_t>(record.bytes, 0));
        it = m_Index.erase(it);
    }
    return available >= bytes;
}

bool Cache::FreeUsableSpace(uint64_t bytes)
{
    Mutex::AutoLock lock(m_Mutex);
    return EvictLocked(bytes, false);
}

bool Cache::FreeSpace(uint64_t bytes)
{
    Mutex::AutoLock lock(m_Mutex);
    return EvictLocked(bytes, true);
}

void Cache::SetExpirationDelay(int seconds)
{
    m_ExpirationDelay = seconds;
    if (seconds > kMaximumExpirationDelay)
    {
        ErrorStringMsg("Cache expiration may not be higher then %d", static_cast<int>(kMaximumExpirationDelay));
        m_ExpirationDelay = kMaximumExpirationDelay;
    }
    WriteCacheInfoFile(true);
}

int64_t Cache::GetUsedBytes()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_UsedBytes;
}

int64_t Cache::GetFreeBytes()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_UsedBytes < m_MaximumBytes ? m_MaximumBytes - m_UsedBytes : 0;
}

size_t Cache::GetIndexSize()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Index.size();
}

bool Cache::CleanCache()
{
    if (!m_Ready.load())
    {
        m_IndexThread.SignalQuit();
        WaitUntilReady();
    }
    Mutex::AutoLock lock(m_Mutex);
    if (!m_Locks.empty() || !CachingManager::CleanCache(m_Name))
        return false;
    m_UsedBytes = 0;
    m_Index.clear();
    return true;
}

// ---- CachingManager ----

CachingManager::CachingManager()
    : m_CurrentCache(nullptr)
    , m_Enabled(true)
    , m_CompressionEnabled(true)
{
    Reset();
}

CachingManager::~CachingManager()
{
    Dispose();
}

void CachingManager::Dispose()
{
    if (s_GlobalCachingManager != nullptr)
        s_GlobalCachingManager->Dispose();
    VELTO_DELETE(m_CurrentCache, kMemFile);
    m_CurrentCache = nullptr;
}

void CachingManager::Reset()
{
    Dispose();
    SetCurrentCache(kSharedCacheName, INT64_MAX, false);
    ClearTempFolder();
    m_Enabled = true;
    m_CompressionEnabled = true;
}

bool CachingManager::IsSafeCacheName(const std::string& name)
{
    // Names come from scripts and are joined to the root, and CleanCache deletes what they name.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos
        && name.find("..") == std::string::npos && !::IsAbsoluteFilePath(name) && name.find(':') == std::string::npos;
}

bool CachingManager::SetCurrentCache(const std::string& name, int64_t maximumBytes, bool appendURL)
{
    if (!IsSafeCacheName(name))
        return false;
    VELTO_DELETE(m_CurrentCache, kMemFile);
    m_CurrentCache = VELTO_NEW(Cache, kMemFile)();
    const std::string folder = GetCachingManagerPath(name, false);
    if (IsDirectoryCreated(folder))
    {
        // Selecting a cache renews its life.
        int64_t expiration = 0;
        int64_t oldest = 0;
        Cache::ReadCacheInfoFile(folder, &expiration, &oldest);
        const std::string text
            = Format("%llu\n%d\n%llu\n", static_cast<unsigned long long>(Now() + m_CurrentCache->GetExpirationDelay()),
                1, static_cast<unsigned long long>(oldest))
                  .c_str();
        WriteTextFile(AppendPathName(folder, kInfoFileName), text);
    }
    m_CurrentCache->SetMaximumBytes(maximumBytes);
    m_CurrentCache->SetAppendURL(appendURL);
    m_CurrentCache->ReadCacheIndex(name, true);
    return true;
}

void CachingManager::ClearTempFolder()
{
    const std::string root = GetPlatformCachePath();
    if (root.empty())
        return;
    std::set<std::string> entries;
    GetFolderContentsAtPath(AppendPathName(root, kTempFolderName), kEnumerateAll, entries);
    for (const std::string& entry : entries)
    {
        // A folder still written by a running download keeps its lock.
        if (!IsFileCreated(AppendPathName(entry, kBundleLockFileName)) || !IsFileOrDirectoryInUse(entry))
            DeleteFileOrDirectory(entry);
    }
}

bool CachingManager::IsCached(const std::string& url, const Hash128& version)
{
    const std::string folder = m_CurrentCache->GetFolder(m_CurrentCache->URLToPath(url, version), false);
    std::vector<std::string> files;
    int64_t time = 0;
    return IsDirectoryCreated(folder) && ReadInfoFile(folder, &time, &files);
}

bool CachingManager::MarkAsUsed(const std::string& url, const Hash128& version)
{
    const std::string folder = m_CurrentCache->GetFolder(m_CurrentCache->URLToPath(url, version), false);
    std::vector<std::string> files;
    int64_t time = 0;
    if (!IsDirectoryCreated(folder) || !ReadInfoFile(folder, &time, &files))
        return false;
    const int64_t now = GenerateTimeStamp();
    WriteInfoFile(folder, files, now);
    m_CurrentCache->UpdateTimestamp(folder, now);
    return true;
}

bool CachingManager::CleanCache(const std::string& name)
{
    if (!IsSafeCacheName(name))
        return false;
    const std::string folder = GetCachingManagerPath(name, false);
    if (!IsDirectoryCreated(folder))
        return true;
    if (IsFileOrDirectoryInUse(folder))
        return false;
    if (!DeleteFileOrDirectory(folder) && IsDirectoryCreated(folder))
        return false;
    if (s_GlobalCachingManager != nullptr)
        s_GlobalCachingManager->RebuildAllCaches();
    return true;
}

std::string CachingManager::GetTempFolder()
{
    const std::string temp = GetCachingManagerPath(kTempFolderName, true);
    if (temp.empty())
    {
        ErrorString("Failed to get Caching Temp directory!");
        return std::string();
    }
    return CreateUniqueTempDirectory(temp + "/", 100);
}

bool CachingManager::MoveTempFolder(const std::string& from, const std::string& to)
{
    FileSystemEntry target(to.c_str());
    if (target.Exists())
    {
        ErrorStringMsg("Unable to move cache folder '%s' to '%s': destination exists", from.c_str(), to.c_str());
        return false;
    }
    FileSystemEntry source(from.c_str());
    if (!source.Move(target, kCopyMoveNone))
    {
        ErrorStringMsg(
            "Unable to move cache folder '%s' to '%s': error code - %d", from.c_str(), to.c_str(), source.lastError);
        return false;
    }
    SetFileFlags(to, 1, 0);
    return true;
}

int64_t CachingManager::GenerateTimeStamp()
{
    return Now();
}

int CachingManager::WriteInfoFile(const std::string& folder, const std::vector<std::string>& files, int64_t time)
{
    std::string text = "-1\n" + std::to_string(time) + "\n" + std::to_string(files.size()) + "\n";
    for (const std::string& file : files)
        text += file + "\n";
    return WriteTextFile(AppendPathName(folder, kInfoFileName), text);
}

int CachingManager::WriteInfoFile(const std::string& folder, const std::vector<std::string>& files)
{
    return WriteInfoFile(folder, files, GenerateTimeStamp());
}

bool CachingManager::ReadInfoFile(const std::string& folder, int64_t* time, std::vector<std::string>* files)
{
    std::vector<std::string> lines;
    if (folder.empty() || !ReadLines(AppendPathName(folder, kInfoFileName), lines) || lines.size() < 2)
        return false;
    int64_t marker = 0;
    int64_t stamp = 0;
    if (!ParseInteger(lines[0], marker) || marker >= 0 || !ParseInteger(lines[1], stamp))
        return false;
    if (time != nullptr)
        *time = stamp;
    if (files == nullptr)
        return lines.size() >= 3;
    int64_t count = 0;
    if (lines.size() < 3 || !ParseInteger(lines[2], count) || count < 1
        || count > static_cast<int64_t>(lines.size() - 3))
        return false;
    files->assign(lines.begin() + 3, lines.begin() + 3 + count);
    return true;
}

// ---- every cache ----

const std::vector<Cache*>& GlobalCachingManager::GetCacheIndices()
{
    if (!m_HasList)
    {
        ReadCacheIndices(m_Caches, true);
        m_HasList = true;
    }
    return m_Caches;
}

void GlobalCachingManager::ReadCacheIndices(std::vector<Cache*>& list, bool threaded)
{
    DestroyAll(list);
    const std::string root = GetPlatformCachePath();
    if (root.empty())
        return;
    std::set<std::string> folders;
    GetFolderContentsAtPath(root, kSkipFiles, folders);
    for (const std::string& folder : folders)
    {
        const std::string name = GetLastPathNameComponent(folder);
        if (name == kTempFolderName)
            continue;
        Cache* cache = VELTO_NEW(Cache, kMemFile)();
        cache->ReadCacheIndex(name, threaded);
        if (cache->GetExpirationTime() >= Now())
        {
            list.push_back(cache);
            continue;
        }
        VELTO_DELETE(cache, kMemFile);
        DeleteFileOrDirectory(folder);
    }
}

void GlobalCachingManager::ClearAllExpiredCaches()
{
    std::vector<Cache*> caches;
    ReadCacheIndices(caches, false);
    DestroyAll(caches);
}

void GlobalCachingManager::Dispose()
{
    DestroyAll(m_Caches);
    m_HasList = false;
}

void GlobalCachingManager::DestroyAll(std::vector<Cache*>& list)
{
    for (Cache* cache : list)
        VELTO_DELETE(cache, kMemFile);
    list.clear();
}

GlobalCachingManager& GetGlobalCachingManager()
{
    if (s_GlobalCachingManager == nullptr)
        s_GlobalCachingManager = VELTO_NEW(GlobalCachingManager, kMemFile)();
    return *s_GlobalCachingManager;
}

CachingManager& GetCachingManager()
{
    if (s_CachingManager == nullptr)
        s_CachingManager = VELTO_NEW(CachingManager, kMemFile)();
    return *s_CachingManager;
}

CachingManager* GetCachingManagerPtr()
{
    return s_CachingManager;
}

void CleanupCachingManager()
{
    VELTO_DELETE(s_CachingManager, kMemFile);
    s_CachingManager = nullptr;
    VELTO_DELETE(s_GlobalCachingManager, kMemFile);
    s_GlobalCachingManager = nullptr;
}
