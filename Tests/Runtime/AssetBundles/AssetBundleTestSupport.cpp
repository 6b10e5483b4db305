#include "Tests/Runtime/AssetBundles/AssetBundleTestSupport.h"

#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/FileSystem.h"

#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/BundleCache.h"
#include "Runtime/Loading/BackgroundJobQueue.h"
#include "Runtime/Player/SystemInfo.h"

void AssetBundleTest::SetUp()
{
    PersistentManagerTest::SetUp();
    GetBackgroundJobQueue().Initialize();
    m_MemoryMountsBefore = GetFileSystem()->GetMemoryMountCount();
}

void AssetBundleTest::TearDown()
{
    for (AssetBundle* bundle : LoadedBundles())
    {
        if (bundle->m_ArchiveStorage != nullptr)
            UnloadAssetBundle(*bundle, true);
    }
    // The cache's index thread ends with the caching manager.
    CleanupCachingManager();
    while (GetFileSystem()->GetMemoryMountCount() > m_MemoryMountsBefore)
        GetFileSystem()->UnmountMemoryFileSystem();
    PersistentManagerTest::TearDown();
}

void CachedBundleTest::SetUp()
{
    AssetBundleTest::SetUp();
    ZRKSystemInfo::SetPersistentDataPath(Folder().c_str());
    CleanupCachingManager();
    GetCachingManager().GetCurrentCache().WaitUntilReady();
}

void CachedBundleTest::TearDown()
{
    AssetBundleTest::TearDown();
    CleanupCachingManager();
    SetCacheClock(nullptr);
    // Setting the storage path installs the system's folder providers; a fresh process has none.
    ZRKSystemInfo::SetPersistentDataPath("");
    SetPlatformDataFolderProviders(nullptr, nullptr);
}

std::vector<AssetBundle*> AssetBundleTest::LoadedBundles()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDAssetBundle, objects);
    std::vector<AssetBundle*> bundles;
    for (Object* object : objects)
        bundles.push_back(static_cast<AssetBundle*>(object));
    return bundles;
}

std::string AssetBundleTest::WriteBundle(
    const std::string& name, const BundleFixtures::ArchiveFiles& files, BundleFixtures::ArchiveForm form, uint32_t* crc)
{
    const std::string path = Path(name);
    EXPECT_TRUE(BundleFixtures::WriteArchive(path, files, form, crc));
    return path;
}

std::string AssetBundleTest::WriteStandard(const std::string& name, BundleFixtures::ArchiveForm form, uint32_t* crc)
{
    const std::string path = Path(name);
    EXPECT_TRUE(BundleFixtures::WriteStandardBundle(path, form, crc));
    return path;
}

std::string AssetBundleTest::WriteNamed(
    const std::string& name, const std::string& firstFile, const StoredAssetBundle& bundle)
{
    BundleFixtures::ArchiveFiles files;
    files.push_back(
        std::make_pair(firstFile, BundleFixtures::BuildBundleFile(bundle, BundleFixtures::StandardAssets())));
    return WriteBundle(name, files);
}
