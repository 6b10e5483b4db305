// Following preload runs into dependency bundles, the manifest's lookups, and asset loads from a
// bundle on the preload thread.
#include "Runtime/AssetBundles/AssetBundleLoadAssetOperation.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/AssetBundles/AssetBundleTestSupport.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace BundleFixtures;

namespace
{
StoredAssetInfo RunOf(long long asset, int index, int size)
{
    StoredAssetInfo info;
    info.asset = StoredReference(0, asset);
    info.preloadIndex = index;
    info.preloadSize = size;
    return info;
}

// Bundle "a" -> "b" -> "c": a's asset x runs into b's y, whose run reaches c's z.
class AssetBundleDependencyTest : public AssetBundleTest
{
protected:
    void SetUp() override
    {
        AssetBundleTest::SetUp();
        StoredAssetBundle c = StandardBundle("c");
        c.m_Container.clear();
        c.m_PreloadTable = { StoredReference(0, 2), StoredReference(0, 3) };
        c.m_Container.insert(std::make_pair(VeltoStr("z"), RunOf(2, 0, 2)));
        StoredAssetBundle b = StandardBundle("b", { "c" });
        b.m_Container.clear();
        b.m_PreloadTable = { StoredReference(0, 2), StoredReference(1, 2) };
        b.m_Container.insert(std::make_pair(VeltoStr("y"), RunOf(2, 0, 2)));
        StoredAssetBundle a = StandardBundle("a", { "b" });
        a.m_Container.clear();
        a.m_PreloadTable = { StoredReference(0, 2), StoredReference(1, 2) };
        a.m_Container.insert(std::make_pair(VeltoStr("x"), RunOf(2, 0, 2)));
        m_C = Load("c", c, {});
        m_B = Load("b", b, { "archive:/CAB-c/CAB-c" });
        m_A = Load("a", a, { "archive:/CAB-b/CAB-b" });
    }
    AssetBundle* Load(
        const std::string& name, const StoredAssetBundle& stored, const std::vector<std::string>& externals)
    {
        ArchiveFiles files;
        files.push_back(std::make_pair("CAB-" + name, BuildBundleFile(stored, StandardAssets(), externals)));
        AssetBundle* bundle = LoadAssetBundleFromFile(WriteBundle(name, files));
        EXPECT_NE(bundle, nullptr) << name;
        return bundle;
    }
    int ID(const std::string& bundle, long long localID)
    {
        return Manager().GetInstanceIDFromPathAndFileID(
            VeltoStr(("archive:/CAB-" + bundle + "/CAB-" + bundle).c_str()), localID);
    }
    std::vector<int> Collect(bool scriptsOnly = false)
    {
        dynamic_array<int> ids;
        ids.push_back(ID("a", 2));
        GetAssetBundleManager().CollectPreloadDataDependencies(m_A, m_A->m_Dependencies, scriptsOnly, ids);
        return std::vector<int>(ids.begin(), ids.end());
    }
    AssetBundle* m_A = nullptr;
    AssetBundle* m_B = nullptr;
    AssetBundle* m_C = nullptr;
};
} // namespace

TEST_F(AssetBundleDependencyTest, ARunReachingADependencyAddsThatBundlesRunAndItsDependencies)
{
    ASSERT_TRUE(m_A && m_B && m_C);
    std::vector<int> expected = { ID("a", 2), ID("b", 2), ID("c", 2), ID("c", 3) };
    std::vector<int> found = Collect();
    // Sorted by file, then by local id: files were opened c, b, a.
    EXPECT_EQ(found, (std::vector<int> { ID("c", 2), ID("c", 3), ID("b", 2), ID("a", 2) }));
    EXPECT_TRUE(Collect(true).empty());
    // A loaded object is listed but its run is not followed.
    ASSERT_NE(InstanceIDToObject(ID("b", 2)), nullptr);
    found = Collect();
    std::sort(found.begin(), found.end());
    expected = { ID("a", 2), ID("b", 2) };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

TEST_F(AssetBundleDependencyTest, AnUnloadedDependencyIsSkippedAndTheTablesStayWholeUnderConcurrentUse)
{
    ASSERT_TRUE(m_A && m_B && m_C);
    // B's run still names C's object; once C's file is gone its path gets new ids, so the id the
    // run holds is taken while C is loaded.
    std::vector<int> expected = { ID("a", 2), ID("b", 2), ID("c", 2) };
    UnloadAssetBundle(*m_C, true);
    m_C = nullptr;
    std::vector<int> found = Collect();
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);

    // The preload thread walks while the main thread registers and unloads.
    std::atomic<bool> stop(false);
    std::thread walker(
        [&]()
        {
            while (!stop.load())
                Collect();
        });
    for (int i = 0; i < 20; ++i)
    {
        AssetBundleManager& manager = GetAssetBundleManager();
        manager.UnloadAssetBundle(m_B);
        manager.RegisterAssetBundle(m_B);
    }
    stop.store(true);
    walker.join();
    EXPECT_EQ(GetAssetBundleManager().FindAssetBundleByName("b"), m_B);
}

TEST_F(AssetBundleTest, AssetLoadsOnThePreloadThreadAndAtOnceWhenNothingIsLeftToLoad)
{
    AssetBundle* bundle = LoadAssetBundleFromFile(WriteStandard("async"));
    ASSERT_NE(bundle, nullptr);
    AssetBundleLoadAssetOperation* unknown
        = AssetBundleLoadAssetOperation::LoadAsset(*bundle, "nothing", nullptr, false);
    EXPECT_TRUE(unknown->IsDone());
    EXPECT_EQ(unknown->GetLoadedAsset(), nullptr);
    unknown->Release();

    AssetBundleLoadAssetOperation* hero = AssetBundleLoadAssetOperation::LoadAsset(*bundle, "hero", nullptr, false);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    ASSERT_TRUE(hero->IsDone());
    Object* asset = hero->GetLoadedAsset();
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->GetClassID(), kClassIDTexture2D);
    hero->Release();

    AssetBundleLoadAssetOperation* again = AssetBundleLoadAssetOperation::LoadAsset(*bundle, "hero", nullptr, false);
    EXPECT_TRUE(again->IsDone());
    EXPECT_EQ(again->GetLoadedAsset(), asset);
    again->Release();

    AssetBundleLoadAssetOperation* all = AssetBundleLoadAssetOperation::LoadAsset(*bundle, "", nullptr, true);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    dynamic_array<Object*> assets;
    all->GetAllLoadedAssets(assets);
    EXPECT_EQ(assets.size(), 2u);
    all->Release();
    ReleasePreloadManager();
}

TEST_F(AssetBundleTest, AsynchronousBundleLoadsFinishWhenThePreloadManagerIntegratesThem)
{
    const std::string path = WriteStandard("asyncbundle", kStreamCompressed);
    auto* operation = VELTO_NEW(AssetBundleLoadFromFileAsyncOperation, kMemFile)(path, 0);
    operation->Execute();
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_TRUE(operation->DidSucceed());
    EXPECT_NE(operation->GetAssetBundle(), nullptr);
    operation->Release();
    ReleasePreloadManager();
}

TEST(AssetBundleManifestLookup, NamesAreFoldedAndUnknownNamesWarn)
{
    PrepareSerialTestObjects();
    auto* manifest = static_cast<AssetBundleManifest*>(
        Object::Produce(kClassIDAssetBundleManifest, 0, kMemBaseObject, kCreateObjectDefault));
    manifest->m_Names[0] = "levels/forest";
    manifest->m_Names[1] = "shared";
    manifest->m_Names[2] = "audio";
    AssetBundleManifest::AssetBundleInfo forest;
    uint8_t bytes[16] = { 7 };
    forest.hash = Hash128(bytes, 16);
    forest.dependencies = { 1 };
    AssetBundleManifest::AssetBundleInfo shared;
    shared.dependencies = { 2 };
    manifest->m_Infos[0] = forest;
    manifest->m_Infos[1] = shared;
    EXPECT_EQ(manifest->GetAssetBundleHash("Levels\\Forest"), forest.hash);
    std::vector<VeltoStr> names;
    manifest->CollectAllDependencies("LEVELS/forest", names);
    EXPECT_EQ(names, (std::vector<VeltoStr> { "audio", "shared" }));
    manifest->CollectDirectDependencies("levels/forest", names);
    EXPECT_EQ(names, (std::vector<VeltoStr> { "shared" }));
    {
        ConsoleCapture console;
        EXPECT_EQ(manifest->GetAssetBundleHash("Nope"), Hash128());
        EXPECT_TRUE(console.Logged("AssetBundle with name \"Nope\" doesn't exist in the AssetBundleManifest."));
    }
    UnloadObject(manifest);
}
