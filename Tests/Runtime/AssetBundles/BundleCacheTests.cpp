// The bundle disk cache: entry names, the folders and info files it keeps, its locks, expiry and
// the names scripts may give it.
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/BundleCache.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Player/SystemInfo.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/WorkingFolder.h"
#include "Tests/Runtime/AssetBundles/AssetBundleTestSupport.h"
#include "Tests/Runtime/Files/Archive/ArchiveTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const char* const kURL = "http://h/x/game.bundle?v=1";

class BundleCacheTest : public CachedBundleTest
{
protected:
    Cache& Current() { return GetCachingManager().GetCurrentCache(); }
    std::string EntryFolder(const Hash128& version = Hash128())
    {
        return Current().GetFolder(Current().URLToPath(kURL, version), false);
    }
    // Feeds a bundle into the cache as a download does, and answers the loaded bundle.
    AssetBundle* Download(BundleFixtures::ArchiveForm form = BundleFixtures::kLz4Blocks)
    {
        const std::vector<uint8_t> bytes = ArchiveTest::ReadWholeFile(WriteStandard("download", form));
        auto* operation = VELTO_NEW(AssetBundleLoadFromStreamAsyncOperation, kMemFile)(kURL, true);
        operation->SetCacheName(Current().URLToPath(kURL, Hash128()));
        for (size_t at = 0; at < bytes.size(); at += 1000)
            operation->FeedStream(bytes.data() + at, static_cast<uint32_t>(std::min<size_t>(1000, bytes.size() - at)));
        operation->FinalizeStream();
        operation->IntegrateImmediately();
        AssetBundle* bundle = operation->GetAssetBundle();
        operation->Release();
        return bundle;
    }
    AssetBundle* LoadFromCache()
    {
        auto* operation = VELTO_NEW(AssetBundleLoadFromCacheAsyncOperation, kMemFile)(kURL, Hash128(), 0);
        operation->ExecuteSynchronously();
        AssetBundle* bundle = operation->GetAssetBundle();
        operation->Release();
        return bundle;
    }
};

int64_t s_Now = 0;
int64_t TestClock()
{
    return s_Now;
}
} // namespace

TEST_F(BundleCacheTest, EntryNamesHashTheFileNameAndVersionOnly)
{
    uint8_t bytes[16];
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    const Hash128 version(bytes, sizeof(bytes));
    EXPECT_EQ(Current().URLToPath(kURL, Hash128()), "e4d03478528431834ded621c48d80cf9d1102fd9");
    EXPECT_EQ(Current().URLToPath(kURL, version), "69eb75f42c12e9614d2a5b2b9b10760dba8c2ea6");
    EXPECT_EQ(Current().URLToPath("https://other/y/game.bundle", Hash128()), Current().URLToPath(kURL, Hash128()));
    EXPECT_EQ(EntryFolder(), GetPlatformCachePath() + "/Shared/e4d03478528431834ded621c48d80cf9d1102fd9");
    EXPECT_EQ(GetPlatformCachePath(), AppendPathName(systeminfo::GetPersistentDataPath(), "VeltoCache"));
}

// With an empty storage path the player has no persistent folder and so no cache: a download goes
// to memory, and nothing is made relative to wherever the player was started.
TEST_F(BundleCacheTest, WithoutAStorageFolderNoCacheFolderIsMadeBesideThePlayer)
{
    ScopedWorkingFolder working(Folder());
    ASSERT_TRUE(working.IsEntered());
    CleanupCachingManager();
    ZRKSystemInfo::SetPersistentDataPath("");
    EXPECT_EQ("", GetCachingManagerPath("entry", true));
    AssetBundle* bundle = Download(BundleFixtures::kStreamCompressed);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->m_CachePath.rfind("mem:/", 0), 0u) << bundle->m_CachePath;
    UnloadAssetBundle(*bundle, true);
    EXPECT_FALSE(IsPathCreated(Path("_persist")));
    EXPECT_FALSE(IsPathCreated(Path("temp")));
}

TEST_F(BundleCacheTest, ADownloadIsCachedLockedWhileLoadedAndServedFromTheCacheLater)
{
    AssetBundle* bundle = Download(BundleFixtures::kStreamCompressed);
    ASSERT_NE(bundle, nullptr);
    const std::string folder = EntryFolder();
    EXPECT_EQ(bundle->m_CachePath, folder);
    EXPECT_TRUE(bundle->m_CachePathIsFromCache);
    EXPECT_TRUE(IsFileCreated(folder + "/__data"));
    const std::string info = ReadText(folder + "/__info");
    // The stamp is the time of the download, a moment ago.
    ASSERT_EQ(info.rfind("-1\n", 0), 0u) << info;
    const int64_t written = std::stoll(info.substr(3));
    EXPECT_LE(CachingManager::GenerateTimeStamp() - written, 60) << info;
    EXPECT_EQ(info, "-1\n" + std::to_string(written) + "\n1\n__data\n");
    EXPECT_TRUE(IsFileCreated(folder + "/__lock"));
    EXPECT_TRUE(IsFileOrDirectoryInUse(folder));
    EXPECT_FALSE(Current().CleanCache());
    EXPECT_TRUE(IsDirectoryCreated(folder));
    EXPECT_NE(LoadNamedObjectFromAssetBundle(*bundle, "hero", nullptr), nullptr);

    UnloadAssetBundle(*bundle, true);
    EXPECT_FALSE(IsFileCreated(folder + "/__lock"));
    EXPECT_TRUE(GetCachingManager().IsCached(kURL, Hash128()));
    AssetBundle* cached = LoadFromCache();
    ASSERT_NE(cached, nullptr);
    EXPECT_NE(LoadNamedObjectFromAssetBundle(*cached, "assets/meshes/rock.fbx", nullptr), nullptr);
    UnloadAssetBundle(*cached, true);
    EXPECT_TRUE(Current().CleanCache());
    EXPECT_FALSE(IsDirectoryCreated(folder));
}

TEST_F(BundleCacheTest, AMissingOrBrokenEntryIsASilentMissAndABrokenOneIsDeleted)
{
    {
        ConsoleCapture console;
        EXPECT_EQ(LoadFromCache(), nullptr);
        EXPECT_TRUE(console.Logged(kNothingLogged));
    }
    ASSERT_TRUE(CreateDirectoryRecursive(EntryFolder()));
    WriteText(EntryFolder() + "/__info", "-1\n5\n1\n__data\n");
    WriteText(EntryFolder() + "/__data", "not an archive");
    ConsoleCapture console;
    EXPECT_EQ(LoadFromCache(), nullptr);
    // The archive reader names the broken file; the load itself reports nothing, which a cached
    // download reads as a miss.
    EXPECT_EQ(console.Get().find("AssetBundle"), std::string::npos) << console.Get();
    EXPECT_FALSE(IsDirectoryCreated(EntryFolder()));
}

TEST_F(BundleCacheTest, TheExpirationDelayIsCappedAndWrittenToTheCacheInfo)
{
    ASSERT_FALSE(Current().GetFolder(std::string(), true).empty());
    s_Now = 1000000;
    SetCacheClock(&TestClock);
    ConsoleCapture console;
    Current().SetExpirationDelay(20000000);
    EXPECT_TRUE(console.Logged("Cache expiration may not be higher then 12960000"));
    EXPECT_EQ(Current().GetExpirationDelay(), 12960000);
    EXPECT_EQ(ReadText(Current().GetFolder(std::string(), false) + "/__info"), "13960000\n1\n0\n");
}

TEST_F(BundleCacheTest, FoldersPastTheDelayAreDeletedWhenTheIndexIsRead)
{
    s_Now = 100000000;
    SetCacheClock(&TestClock);
    const std::string shared = Current().GetFolder(std::string(), true);
    const std::string old = shared + "/0000000000000000000000000000000000000001";
    const std::string fresh = shared + "/0000000000000000000000000000000000000002";
    ASSERT_TRUE(CreateDirectoryRecursive(old) && CreateDirectoryRecursive(fresh));
    ASSERT_GT(CachingManager::WriteInfoFile(old, { "__data" }, s_Now - 12960001), 0);
    ASSERT_GT(CachingManager::WriteInfoFile(fresh, { "__data" }, s_Now - 10), 0);
    WriteText(fresh + "/__data", "0123456789");
    ASSERT_TRUE(GetCachingManager().SetCurrentCache("Shared", 1 << 20, false));
    Current().WaitUntilReady();
    EXPECT_FALSE(IsDirectoryCreated(old));
    EXPECT_TRUE(IsDirectoryCreated(fresh));
    EXPECT_EQ(Current().GetIndexSize(), 1u);
    EXPECT_EQ(Current().GetUsedBytes(), static_cast<int64_t>(10 + GetFileLength(fresh + "/__info")));
    // The budget never goes below nothing.
    Current().SetMaximumBytes(1);
    EXPECT_EQ(Current().GetFreeBytes(), 0);
}

// The info file is rewritten in place: whatever it held before, it holds exactly the new text.
TEST_F(BundleCacheTest, ARewrittenInfoFileHoldsOnlyTheNewText)
{
    const std::string folder = Path("entry");
    ASSERT_TRUE(CreateDirectoryRecursive(folder));
    struct Case
    {
        const char* what;
        std::vector<std::string> files;
        int64_t time;
        std::string text;
    };
    const Case cases[] = {
        { "a new file", { "__data" }, 1234, "-1\n1234\n1\n__data\n" },
        { "a longer text", { "__data", "CAB-1.resS" }, 123456789, "-1\n123456789\n2\n__data\nCAB-1.resS\n" },
        { "a shorter text", { "__data" }, 7, "-1\n7\n1\n__data\n" },
        { "the same length", { "__data" }, 8, "-1\n8\n1\n__data\n" },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CachingManager::WriteInfoFile(folder, c.files, c.time), static_cast<int>(c.text.size())) << c.what;
        EXPECT_EQ(ReadText(folder + "/__info"), c.text) << c.what;
        int64_t time = 0;
        std::vector<std::string> files;
        EXPECT_TRUE(CachingManager::ReadInfoFile(folder, &time, &files)) << c.what;
        EXPECT_EQ(time, c.time) << c.what;
        EXPECT_EQ(files, c.files) << c.what;
    }
}

TEST_F(BundleCacheTest, NamesThatCouldLeaveTheRootAreRefused)
{
    const std::string outside = Path("outside");
    ASSERT_TRUE(CreateDirectoryRecursive(outside));
    WriteText(outside + "/keep", "keep");
    const std::string relative = "../../../" + GetLastPathNameComponent(Folder()) + "/outside";
    for (const std::string& name :
        { relative, outside, std::string("a/b"), std::string("a\\b"), std::string(".."), std::string("") })
    {
        EXPECT_FALSE(CachingManager::CleanCache(name)) << name;
        EXPECT_FALSE(GetCachingManager().SetCurrentCache(name, 100, false)) << name;
    }
    EXPECT_EQ(ReadText(outside + "/keep"), "keep");
    EXPECT_EQ(Current().GetName(), "Shared");
}

TEST_F(BundleCacheTest, BundleInfoFilesReadBackOnlyWhenWhole)
{
    const std::string folder = Path("entry");
    ASSERT_TRUE(CreateDirectoryRecursive(folder));
    const struct
    {
        const char* text; // null: no file
        bool withoutList;
        bool withList;
    } rows[] = {
        { nullptr, false, false },
        { "-1\n42\n1\n__data\n", true, true },
        { "-7\n\n42\n\n1\n__data", true, true },
        { "1\n42\n1\n__data\n", false, false },
        { "-1\n", false, false },
        { "-1\n42\n", false, false },
        { "-1\n42\n2\n__data\n", true, false },
        { "-1\n42\n0\n", true, false },
        { "-1\nforty\n1\n__data\n", false, false },
        { "-1\n42\n99999999999999999999999\n__data\n", true, false },
    };
    for (const auto& row : rows)
    {
        DeleteFileOrDirectory(folder + "/__info");
        if (row.text != nullptr)
            WriteText(folder + "/__info", row.text);
        int64_t time = 0;
        std::vector<std::string> files;
        EXPECT_EQ(CachingManager::ReadInfoFile(folder, &time, nullptr), row.withoutList)
            << (row.text ? row.text : "none");
        EXPECT_EQ(CachingManager::ReadInfoFile(folder, &time, &files), row.withList) << (row.text ? row.text : "none");
        if (row.withList)
        {
            EXPECT_EQ(time, 42);
            EXPECT_EQ(files, std::vector<std::string> { "__data" });
        }
    }
}

TEST_F(BundleCacheTest, TheListOfEveryCacheSkipsTheTemporaryFolderAndDeletesExpiredCaches)
{
    s_Now = 200000000;
    SetCacheClock(&TestClock);
    const std::string root = GetPlatformCachePath();
    auto makeCache = [&root](const std::string& name, int64_t expiration)
    {
        ASSERT_TRUE(CreateDirectoryRecursive(root + "/" + name));
        WriteText(root + "/" + name + "/__info", std::to_string(expiration) + "\n1\n0\n");
    };
    makeCache("Other", s_Now + 100);
    makeCache("Old", s_Now - 1);
    makeCache("Temp", s_Now - 1);
    ASSERT_FALSE(Current().GetFolder(std::string(), true).empty());

    GlobalCachingManager& global = GetGlobalCachingManager();
    std::vector<std::string> names;
    for (Cache* cache : global.GetCacheIndices())
    {
        cache->WaitUntilReady();
        names.push_back(cache->GetName());
    }
    EXPECT_EQ(names, (std::vector<std::string> { "Other", "Shared" }));
    EXPECT_FALSE(IsDirectoryCreated(root + "/Old"));
    EXPECT_TRUE(IsDirectoryCreated(root + "/Temp"));

    // Cleaning a cache forgets the list; it is read again when next asked for.
    EXPECT_TRUE(CachingManager::CleanCache("Other"));
    names.clear();
    for (Cache* cache : global.GetCacheIndices())
        names.push_back(cache->GetName());
    EXPECT_EQ(names, (std::vector<std::string> { "Shared" }));

    makeCache("Expired", s_Now - 5);
    global.ClearAllExpiredCaches();
    EXPECT_FALSE(IsDirectoryCreated(root + "/Expired"));
    EXPECT_TRUE(IsDirectoryCreated(root + "/Shared"));
}
