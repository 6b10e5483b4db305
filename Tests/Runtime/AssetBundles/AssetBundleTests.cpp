// The bundle object's lookups, and opening, mounting and unloading bundles from files and memory.
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/AssetBundleFileSystem.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Loading/LoadSceneOperation.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/SceneBuildInfo.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/AssetBundles/AssetBundleTestSupport.h"
#include "Tests/Runtime/Files/Archive/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace BundleFixtures;

namespace
{
AssetBundle::AssetInfo Info(int instanceID)
{
    AssetBundle::AssetInfo info;
    info.asset.SetInstanceID(instanceID);
    return info;
}

std::vector<std::string> PathsOf(AssetBundle::Range range)
{
    std::vector<std::string> paths;
    for (auto it = range.first; it != range.second; ++it)
        paths.push_back(std::to_string(it->second.asset.GetInstanceID()));
    return paths;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    return ArchiveTest::ReadWholeFile(path);
}

class AssetBundleLookupTest : public AssetBundleTest
{
protected:
    AssetBundle& Bundle()
    {
        if (m_Bundle == nullptr)
        {
            m_Bundle = static_cast<AssetBundle*>(
                Object::Produce(kClassIDAssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
            m_Bundle->Reset();
        }
        return *m_Bundle;
    }
    void TearDown() override
    {
        if (m_Bundle != nullptr)
            UnloadObject(m_Bundle);
        AssetBundleTest::TearDown();
    }
    AssetBundle* m_Bundle = nullptr;
};
} // namespace

TEST_F(AssetBundleLookupTest, PathsIgnoreCaseAndSlashesFileNamesAndBareNamesFindTheirEntry)
{
    AssetBundle& bundle = Bundle();
    bundle.m_Container.insert(std::make_pair(VeltoStr("assets/textures/hero.png"), Info(10)));
    bundle.m_Container.insert(std::make_pair(VeltoStr("assets/zz/hero.png"), Info(12)));
    bundle.m_Container.insert(std::make_pair(VeltoStr("assets/meshes/rock.fbx"), Info(14)));
    bundle.BuildLookupAndNameContainerFromPathContainer();
    const struct
    {
        const char* name;
        std::vector<std::string> found;
    } rows[] = {
        { "Assets/Textures/Hero.PNG", { "10" } },
        { "Assets\\Textures\\Hero.PNG", { "10" } },
        // Two folders hold a hero.png: the path first in byte order wins.
        { "hero.png", { "10" } },
        { "hero", { "10", "12" } },
        { "textures/hero", {} },
        { "ROCK", { "14" } },
        { "", {} },
    };
    for (const auto& row : rows)
        EXPECT_EQ(PathsOf(bundle.GetPathRange(row.name)), row.found) << row.name;
}

TEST_F(AssetBundleLookupTest, SharedPathsAreListedOnceAndSceneBundlesListScenesOnly)
{
    AssetBundle& bundle = Bundle();
    bundle.m_Container.insert(std::make_pair(VeltoStr("assets/a.prefab"), Info(10)));
    bundle.m_Container.insert(std::make_pair(VeltoStr("assets/a.prefab"), Info(12)));
    bundle.m_Container.insert(std::make_pair(VeltoStr("assets/levels/menu.velto"), Info(14)));
    bundle.BuildLookupAndNameContainerFromPathContainer();
    EXPECT_EQ(PathsOf(bundle.GetPathRange("assets/a.prefab")), (std::vector<std::string> { "10", "12" }));
    std::vector<VeltoStr> names;
    GetAllAssetNamesFromAssetBundle(bundle, names);
    EXPECT_EQ(names, (std::vector<VeltoStr> { "assets/a.prefab", "assets/levels/menu.velto" }));
    std::vector<VeltoStr> scenes;
    GetAllScenePathsFromAssetBundle(bundle, scenes);
    EXPECT_TRUE(scenes.empty());
    bundle.m_IsStreamedSceneAssetBundle = true;
    names.clear();
    GetAllAssetNamesFromAssetBundle(bundle, names);
    EXPECT_TRUE(names.empty());
    GetAllSceneNamesFromAssetBundle(bundle, scenes);
    EXPECT_EQ(scenes, (std::vector<VeltoStr> { "a", "a", "menu" }));
}

// Runs come from the bundle's data: a downloaded bundle can name any index and any length.
TEST_F(AssetBundleLookupTest, PreloadRunsAreClippedToTheTableHoweverLongTheyClaimToBe)
{
    AssetBundle& bundle = Bundle();
    for (int id : { 100, 101, 102 })
    {
        PPtr<Object> entry;
        entry.SetInstanceID(id);
        bundle.m_PreloadTable.push_back(entry);
    }
    const int kMax = std::numeric_limits<int>::max();
    const int kMin = std::numeric_limits<int>::min();
    const struct
    {
        int index;
        int size;
        std::vector<int> run;
    } rows[] = {
        { 0, 3, { 100, 101, 102 } },
        { 1, 1, { 101 } },
        { 2, 5, { 102 } },
        { -2, 3, { 100 } },
        { 1, kMax, { 101, 102 } },
        { kMin, kMax, {} },
        { kMax, kMax, {} },
        { 0, 0, {} },
        { 1, -4, {} },
    };
    int instanceID = 10;
    for (const auto& row : rows)
    {
        AssetBundle::AssetInfo info = Info(instanceID);
        info.preloadIndex = row.index;
        info.preloadSize = row.size;
        bundle.m_Container.insert(std::make_pair(VeltoStr(("asset" + std::to_string(instanceID)).c_str()), info));
        instanceID += 2;
    }
    bundle.BuildLookupAndNameContainerFromPathContainer();
    instanceID = 10;
    for (const auto& row : rows)
    {
        dynamic_array<int> run;
        ASSERT_TRUE(bundle.GetPreloadData(instanceID, run)) << instanceID;
        EXPECT_EQ(std::vector<int>(run.begin(), run.end()), row.run) << row.index << " " << row.size;
        instanceID += 2;
    }
}

TEST(AssetBundleNaming, PrefixesFollowTheFirstFileName)
{
    const struct
    {
        const char* first;
        const char* mount;
    } rows[] = {
        { "CAB-1", "archive:/CAB-1/" },
        { "CustomAssetBundle-x", "archive:/CustomAssetBundle-x/" },
        { "BuildPlayer-Menu.sharedAssets", "archive:/BuildPlayer-Menu/" },
        { "level0", "archive:/" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(GetAbsoluteAssetBundlePrefix(row.first), row.mount) << row.first;
    EXPECT_TRUE(IsSerializedFileAssetFilePath("CAB-1"));
    EXPECT_TRUE(IsSerializedFileAssetFilePath("x.sharedAssets"));
    EXPECT_FALSE(IsSerializedFileAssetFilePath("CAB-1.resS"));
}

TEST_F(AssetBundleTest, EachArchiveFormLoadsAndItsAssetsResolveByPath)
{
    for (ArchiveForm form : { kLz4Blocks, kUncompressed, kStreamCompressed })
    {
        const std::string path = WriteStandard("form" + std::to_string(form), form);
        const std::vector<uint8_t> before = ReadBytes(path);
        ConsoleCapture console;
        AssetBundle* bundle = LoadAssetBundleFromFile(path);
        ASSERT_NE(bundle, nullptr) << form << console.Get();
        EXPECT_TRUE(console.Logged(kNothingLogged)) << form;
        EXPECT_EQ(bundle->m_AssetBundleName, ConstantString("hero"));
        Object* hero = LoadNamedObjectFromAssetBundle(*bundle, "hero", nullptr);
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->GetClassID(), kClassIDTexture2D);
        EXPECT_EQ(LoadMainObjectFromAssetBundle(*bundle), hero);
        EXPECT_EQ(LoadMainObjectFromAssetBundle(*bundle), hero);
        if (form == kStreamCompressed)
        {
            // Converted into a memory folder; the file itself is untouched.
            EXPECT_EQ(bundle->m_CachePath.rfind("mem:/CAB-1", 0), 0u) << bundle->m_CachePath;
            EXPECT_FALSE(bundle->m_CachePathIsFromCache);
            EXPECT_EQ(ReadBytes(path), before);
        }
        const std::string cachePath = bundle->m_CachePath;
        UnloadAssetBundle(*bundle, true);
        if (!cachePath.empty())
        {
            EXPECT_FALSE(IsDirectoryCreated(cachePath));
        }
    }
}

TEST_F(AssetBundleTest, MemoryBundlesLoadAndTheirCrcIsChecked)
{
    uint32_t crc = 0;
    const std::vector<uint8_t> bytes = ReadBytes(WriteStandard("memory", kLz4Blocks, &crc));
    AssetBundle* bundle = LoadAssetBundleFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), crc);
    ASSERT_NE(bundle, nullptr);
    EXPECT_NE(LoadNamedObjectFromAssetBundle(*bundle, "assets/meshes/rock.fbx", nullptr), nullptr);
}

TEST_F(AssetBundleTest, BadBundlesEndWithTheirResultAndMessage)
{
    uint32_t crc = 0;
    const std::string good = WriteStandard("good", kLz4Blocks, &crc);
    const std::vector<uint8_t> whole = ArchiveTest::ReadWholeFile(good);
    const std::string truncated = Path("truncated");
    ArchiveTest::WriteWholeFile(truncated, std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 3));
    const std::string garbage = Path("garbage");
    WriteText(garbage, "this is not an archive at all, just text");
    ArchiveFiles noBundleObject;
    noBundleObject.push_back(
        std::make_pair(std::string("CAB-2"), LoadingFixtures::BuildEmptyObjectsFile(StandardAssets())));
    const std::string noObject = WriteBundle("noobject", noBundleObject);
    StoredAssetBundle old = StandardBundle("old");
    old.m_RuntimeCompatibility = 0;
    const std::string incompatible = WriteNamed("incompatible", "CAB-3", old);

    const struct
    {
        std::string path;
        uint32_t crc;
        int result;
        const char* message;
    } rows[] = {
        { Path("missing"), 0, 8, "Failed to read data for the AssetBundle" },
        { truncated, 0, 8, "Failed to read data for the AssetBundle" },
        { garbage, 0, 4, "file is not a valid AssetBundle." },
        { good, crc + 1, 2, "CRC Mismatch. Provided " },
        { noObject, 0, 6, "can't be loaded because it was not built with the right version or build target." },
        { incompatible, 0, 6, "can't be loaded because it was not built with the right version or build target." },
    };
    for (const auto& row : rows)
    {
        ConsoleCapture console;
        auto* operation = VELTO_NEW(AssetBundleLoadFromFileAsyncOperation, kMemFile)(row.path, 0);
        operation->SetCRC(row.crc);
        operation->ExecuteSynchronously();
        EXPECT_EQ(operation->GetResult(), row.result) << row.path;
        EXPECT_EQ(operation->GetAssetBundle(), nullptr) << row.path;
        EXPECT_TRUE(console.Logged(row.message)) << row.path;
        operation->Release();
        // Nothing of a refused bundle stays behind.
        EXPECT_TRUE(LoadedBundles().empty()) << row.path;
    }
    ConsoleCapture console;
    auto* wrongCrc = VELTO_NEW(AssetBundleLoadFromFileAsyncOperation, kMemFile)(good, 0);
    wrongCrc->SetCRC(0x1234);
    wrongCrc->ExecuteSynchronously();
    EXPECT_NE(wrongCrc->GetResultStr().find(Format("Provided 1234, calculated %x from data. Will not load "
                                                   "AssetBundle '%s'",
                  crc, good.c_str())
                                                .c_str()),
        std::string::npos)
        << wrongCrc->GetResultStr();
    wrongCrc->Release();
}

TEST_F(AssetBundleTest, TheSameBundleTwiceIsRefusedAndAnUnloadedOneLoadsNewObjects)
{
    const std::string path = WriteStandard("twice");
    AssetBundle* first = LoadAssetBundleFromFile(path);
    ASSERT_NE(first, nullptr);
    Object* hero = LoadNamedObjectFromAssetBundle(*first, "hero", nullptr);
    ASSERT_NE(hero, nullptr);
    const int heroID = hero->GetInstanceID();
    {
        ConsoleCapture console;
        EXPECT_EQ(LoadAssetBundleFromFile(path), nullptr);
        EXPECT_TRUE(console.Logged(("The AssetBundle '" + path
            + "' can't be loaded because another AssetBundle with the same files is already loaded.")
                                       .c_str()));
    }
    EXPECT_TRUE(IsFileCreated("archive:/CAB-1/CAB-1"));
    UnloadAssetBundle(*first, false);
    // The object stays usable, detached from the file that is gone.
    EXPECT_EQ(Object::IDToPointer(heroID), hero);
    EXPECT_FALSE(IsFileCreated("archive:/CAB-1/CAB-1"));
    AssetBundle* second = LoadAssetBundleFromFile(path);
    ASSERT_NE(second, nullptr);
    Object* again = LoadNamedObjectFromAssetBundle(*second, "hero", nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetInstanceID(), heroID);
    UnloadObject(hero);
}

TEST_F(AssetBundleTest, BuildPlayerFilesMountBelowTheirNameAndASecondUnloadIsAnError)
{
    const std::string path = WriteNamed("menu", "BuildPlayer-Menu.sharedAssets", StandardBundle("menu"));
    AssetBundle* bundle = LoadAssetBundleFromFile(path);
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(IsFileCreated("archive:/BuildPlayer-Menu/BuildPlayer-Menu.sharedAssets"));
    EXPECT_EQ(GetAssetBundleManager().FindAssetBundleByName("menu"), bundle);
    ArchiveStorageReader* storage = bundle->m_ArchiveStorage;
    storage->AddRef();
    bundle->m_ArchiveStorage = nullptr;
    {
        ConsoleCapture console;
        UnloadAssetBundle(*bundle, true);
        EXPECT_TRUE(console.Logged("Resource file has already been unloaded."));
    }
    bundle->m_ArchiveStorage = storage;
    storage->Release();
    UnloadAssetBundle(*bundle, true);
    EXPECT_FALSE(IsFileCreated("archive:/BuildPlayer-Menu/BuildPlayer-Menu.sharedAssets"));
}

TEST_F(AssetBundleTest, AScenesBuildInfoComesFromTheLoadedStreamedSceneBundleThatHoldsIt)
{
    StoredAssetBundle stored;
    stored.m_Name = "levels";
    stored.m_IsStreamedSceneAssetBundle = true;
    stored.m_Container.insert(std::make_pair(VeltoStr("assets/levels/menu.velto"), StoredAssetInfo()));
    BundleFixtures::ArchiveFiles files;
    files.push_back(
        std::make_pair(std::string("BuildPlayer-menu.sharedAssets"), BundleFixtures::BuildBundleFile(stored, {})));
    files.push_back(std::make_pair(std::string("BuildPlayer-menu"), LoadingFixtures::BuildHierarchySceneFile(1, 0)));
    const std::string path = WriteBundle("levels", files);
    InstallSceneLoadingServices();
    InstallAssetBundleScenePaths();

    SceneBuildInfo info;
    {
        ConsoleCapture console;
        EXPECT_FALSE(GetSceneBuildInfo("menu", -1, info));
        EXPECT_TRUE(console.Logged("Scene 'menu' (-1) couldn't be loaded because it has not been added to the build "
                                   "settings or the AssetBundle has not been loaded."));
    }
    AssetBundle* bundle = LoadAssetBundleFromFile(path);
    ASSERT_NE(bundle, nullptr);
    ASSERT_TRUE(GetSceneBuildInfo("menu", -1, info));
    EXPECT_EQ(info.scenePath, "archive:/BuildPlayer-menu/BuildPlayer-menu");
    EXPECT_EQ(info.dataFileToLoad, info.scenePath);
    EXPECT_EQ(info.sharedAssetsFile, "archive:/BuildPlayer-menu/BuildPlayer-menu.sharedAssets");
    UnloadAssetBundle(*bundle, true);
    {
        ConsoleCapture console;
        EXPECT_FALSE(GetSceneBuildInfo("menu", -1, info)) << "the scene left with its bundle";
    }
    UninstallAssetBundleScenePaths();
    UninstallSceneLoadingServices();
}

TEST_F(AssetBundleTest, ABundleDestroyedWithoutUnloadLeavesNoRegistrationAndNoMount)
{
    const std::string path = WriteStandard("destroyed", kStreamCompressed);
    AssetBundle* bundle = LoadAssetBundleFromFile(path);
    ASSERT_NE(bundle, nullptr);
    const std::string cachePath = bundle->m_CachePath;
    EXPECT_EQ(GetAssetBundleManager().FindAssetBundleByName("hero"), bundle);
    // As the clean-up of all objects at shut-down does.
    UnloadObject(bundle);
    EXPECT_EQ(GetAssetBundleManager().FindAssetBundleByName("hero"), nullptr);
    EXPECT_FALSE(IsFileCreated("archive:/CAB-1/CAB-1"));
    EXPECT_FALSE(IsDirectoryCreated(cachePath));
    // The files are free again: the bundle loads once more.
    EXPECT_NE(LoadAssetBundleFromFile(path), nullptr);
}

// A bundle cut short is refused with the same result whether it comes from memory or from a file,
// wherever the cut falls: a stream-compressed one missing just its last bytes too, though its
// decoder could do without them.
TEST_F(AssetBundleTest, ABundleCutShortIsRefusedAlikeFromMemoryAndFromAFile)
{
    for (ArchiveForm form : { kStreamCompressed, kLz4Blocks, kUncompressed })
    {
        const std::vector<uint8_t> whole = ReadBytes(WriteStandard("whole" + std::to_string(form), form));
        const size_t size = whole.size();
        for (size_t cut : { size_t(1), size_t(2), size_t(6), size_t(7), size / 2, size - 8, size - 1 })
        {
            const std::vector<uint8_t> bytes(whole.begin(), whole.end() - static_cast<std::ptrdiff_t>(cut));
            const std::string path = Path("cut" + std::to_string(form) + "-" + std::to_string(cut));
            ArchiveTest::WriteWholeFile(path, bytes);

            ConsoleCapture console;
            auto* memory = VELTO_NEW(AssetBundleLoadFromMemoryAsyncOperation, kMemFile)();
            memory->ExecuteSynchronously(bytes.data(), static_cast<uint32_t>(bytes.size()));
            auto* file = VELTO_NEW(AssetBundleLoadFromFileAsyncOperation, kMemFile)(path, 0);
            file->ExecuteSynchronously();
            EXPECT_NE(memory->GetResult(), 0) << form << " cut " << cut;
            EXPECT_EQ(memory->GetResult(), file->GetResult()) << form << " cut " << cut;
            if (form == kStreamCompressed && cut <= 6)
            {
                EXPECT_EQ(memory->GetResult(), AssetBundleLoadFromAsyncOperation::kNotAssetBundle) << cut;
            }
            EXPECT_EQ(memory->GetAssetBundle(), nullptr) << form << " cut " << cut;
            memory->Release();
            file->Release();
            EXPECT_TRUE(LoadedBundles().empty()) << form << " cut " << cut;
        }
    }
}
