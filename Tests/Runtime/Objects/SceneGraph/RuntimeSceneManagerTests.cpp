#include "Runtime/Objects/SceneGraph/RuntimeSceneManager.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GarbageCollectSharedAssets.h"
#include "Runtime/Objects/SceneGraph/VeltoScene.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace Velto;

namespace
{
std::vector<int> s_UnloadedHandles;
std::vector<std::pair<VeltoScene*, VeltoScene*>> s_ActiveChanges;

void RecordUnloaded(int handle)
{
    s_UnloadedHandles.push_back(handle);
}

void RecordActiveChange(VeltoScene* previous, VeltoScene* next)
{
    s_ActiveChanges.push_back(std::make_pair(previous, next));
}

class RuntimeSceneManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Manager = VELTO_NEW(RuntimeSceneManager, kMemSceneManager)();
        s_UnloadedHandles.clear();
        s_ActiveChanges.clear();
        GlobalCallbacks::Get().sceneUnloaded.Register(&RecordUnloaded);
        GlobalCallbacks::Get().activeSceneChanged.Register(&RecordActiveChange);
    }
    void TearDown() override
    {
        GlobalCallbacks::Get().sceneUnloaded.Unregister(&RecordUnloaded);
        GlobalCallbacks::Get().activeSceneChanged.Unregister(&RecordActiveChange);
        for (int i = 0; i < m_Manager->GetSceneCount(); ++i)
            m_Manager->GetSceneAt(i)->UnloadLevelGameManagers();
        VELTO_DELETE(m_Manager, kMemSceneManager);
        SetDisableImmediateDestruction(false);
    }

    // A scene as a finished load leaves it: loaded, with a path and a build index.
    VeltoScene* LoadedScene(const char* path, int buildIndex)
    {
        VeltoScene* scene = m_Manager->LoadScene(VeltoStr(path), VeltoStr("level"), VeltoStr("shared"), VeltoGUID(),
            buildIndex, RuntimeSceneManager::kLoadSceneAdditive);
        scene->CreateLevelGameManagers();
        return scene;
    }

    static std::vector<std::string> RootNames(VeltoScene& scene)
    {
        std::vector<std::string> names;
        for (ListNode<Transform>& node : scene.GetRoots())
            names.push_back(node->GetGameObject().GetName());
        return names;
    }

    SceneNodeFactory m_Factory;
    FakeSceneLoadingServices m_Loader;
    RuntimeSceneManager* m_Manager = nullptr;
};
} // namespace

TEST_F(RuntimeSceneManagerTest, CreatedScenesHaveHandlesAndLevelManagers)
{
    VeltoScene* first = m_Manager->CreateScene();
    VeltoScene* second = m_Manager->CreateScene();
    EXPECT_LT(first->GetHandle(), 0);
    EXPECT_LT(second->GetHandle(), 0);
    EXPECT_NE(first->GetHandle(), second->GetHandle());
    EXPECT_EQ(2, m_Manager->GetLoadedSceneCount());
    const ClassIDType expected[]
        = { kClassIDSceneSettings, kClassIDRenderSettings, kClassIDLightmapSettings, kClassIDNavMeshSettings };
    for (VeltoScene* scene : { first, second })
    {
        EXPECT_TRUE(scene->GetPath().empty());
        EXPECT_EQ(-1, scene->GetBuildIndex());
        EXPECT_EQ(VeltoScene::kLoaded, scene->GetLoadingState());
        EXPECT_EQ(scene, m_Manager->GetScene(scene->GetHandle()));
        for (int i = 0; i < 4; ++i)
        {
            Object* manager = scene->GetLevelGameManager(23 + i);
            ASSERT_NE(nullptr, manager) << i;
            EXPECT_EQ(expected[i], manager->GetClassID());
            EXPECT_TRUE(scene->HasLevelGameManager(manager));
            EXPECT_TRUE(m_Manager->IsLevelManagerOwnedByScene(manager));
        }
    }
    EXPECT_NE(first->GetLevelGameManager(kRenderSettings), second->GetLevelGameManager(kRenderSettings));
    EXPECT_EQ(nullptr, first->GetLevelGameManager(22));
}

TEST_F(RuntimeSceneManagerTest, ActiveSceneOwnsTheContextSlotsAndNewRoots)
{
    VeltoScene* first = m_Manager->CreateScene();
    VeltoScene* second = m_Manager->CreateScene();
    EXPECT_EQ(nullptr, m_Manager->GetActiveScene());
    EXPECT_TRUE(m_Manager->SetActiveScene(*first));
    EXPECT_FALSE(m_Manager->SetActiveScene(*first));
    EXPECT_EQ(first->GetLevelGameManager(kSceneSettings), GetManagerFromContext(kSceneSettings));

    TestSceneNode root = m_Factory.Make("root");
    EXPECT_EQ(first, root.transform->GetScene());
    EXPECT_EQ(1, first->GetRootCount());

    EXPECT_TRUE(m_Manager->SetActiveScene(*second));
    EXPECT_EQ(second->GetLevelGameManager(kNavMeshSettings), GetManagerFromContext(kNavMeshSettings));
    ASSERT_EQ(2u, s_ActiveChanges.size());
    EXPECT_EQ(std::make_pair(static_cast<VeltoScene*>(nullptr), first), s_ActiveChanges[0]);
    EXPECT_EQ(std::make_pair(first, second), s_ActiveChanges[1]);

    // A root that gets a father leaves its scene; a child that becomes a root joins the active one.
    TestSceneNode father = m_Factory.Make("father");
    EXPECT_EQ(second, father.transform->GetScene());
    root.transform->SetParent(father.transform);
    EXPECT_EQ(0, first->GetRootCount());
    EXPECT_EQ(second, root.transform->GetScene());
    root.transform->SetParent(nullptr);
    EXPECT_EQ(0, first->GetRootCount());
    EXPECT_EQ((std::vector<std::string> { "father", "root" }), RootNames(*second));

    // A scene still loading is refused.
    VeltoScene* loading = nullptr;
    m_Manager->LoadSceneAsync(VeltoStr("a"), VeltoStr("b"), VeltoStr("c"), VeltoGUID(), 4,
        RuntimeSceneManager::kLoadSceneAdditive, false, loading);
    EXPECT_FALSE(m_Manager->SetActiveScene(*loading));
}

TEST_F(RuntimeSceneManagerTest, LoadingQueuesOperationsAndIntegrates)
{
    struct Case
    {
        int mode;
        int unloadsUnusedAssets;
    };
    const Case cases[] = { { 0, 1 }, { 1, 0 }, { 2, 0 }, { 3, 1 } };
    for (const Case& c : cases)
    {
        const int before = m_Loader.m_UnloadUnusedAssets;
        VeltoScene* scene = nullptr;
        EXPECT_NE(nullptr,
            m_Manager->LoadSceneAsync(VeltoStr("Assets/Level.velto"), VeltoStr("level2"),
                VeltoStr("sharedassets2.assets"), VeltoGUID(), 2, c.mode, false, scene));
        ASSERT_NE(nullptr, scene);
        EXPECT_EQ(VeltoScene::kLoading, scene->GetLoadingState());
        EXPECT_EQ(c.mode, m_Loader.m_Loads.back().mode);
        EXPECT_EQ("level2", m_Loader.m_Loads.back().file);
        EXPECT_EQ(c.unloadsUnusedAssets, m_Loader.m_UnloadUnusedAssets - before) << c.mode;
    }

    // A synchronous load waits: the scene is loaded and, with none active before, active.
    m_Manager->UnloadAllScenesWithoutDestroyingGameObjects();
    m_Loader.m_Integrated = m_Loader.m_Loads.size();
    VeltoScene* scene = m_Manager->LoadScene(VeltoStr("Assets/Second.velto"), VeltoStr("level2"),
        VeltoStr("sharedassets2.assets"), VeltoGUID(), 2, RuntimeSceneManager::kLoadSceneFirst);
    EXPECT_TRUE(m_Loader.m_Loads.back().mustCompleteNextFrame);
    EXPECT_EQ(VeltoScene::kLoaded, scene->GetLoadingState());
    EXPECT_EQ(scene, m_Manager->GetActiveScene());
    EXPECT_EQ(1, m_Loader.m_Releases);
    EXPECT_STREQ("Second", scene->GetName().c_str());
    EXPECT_STREQ("sharedassets2.assets", scene->GetSharedAssetsPath().c_str());
}

TEST_F(RuntimeSceneManagerTest, IntegrationStackReceivesLoadedRoots)
{
    VeltoScene* active = m_Manager->CreateScene();
    m_Manager->SetActiveScene(*active);
    VeltoScene* loading = nullptr;
    m_Manager->LoadSceneAsync(VeltoStr("Assets/Loaded.velto"), VeltoStr("level1"), VeltoStr("shared"), VeltoGUID(), 1,
        RuntimeSceneManager::kLoadSceneAdditive, false, loading);
    m_Manager->BeginIntegrateMainThread(loading);
    EXPECT_EQ(active, m_Manager->GetActiveScene());
    TestSceneNode loadedRoot = m_Factory.Make("loadedRoot");
    m_Manager->EndIntegrateMainThread();
    EXPECT_EQ(loading, loadedRoot.transform->GetScene());
    EXPECT_EQ(VeltoScene::kLoaded, loading->GetLoadingState());
    EXPECT_EQ(active, m_Manager->GetActiveScene());
}

TEST_F(RuntimeSceneManagerTest, UnloadingTheLastSceneIsRefused)
{
    VeltoScene* scene = LoadedScene("Assets/Scenes/Menu.velto", 3);
    ConsoleCapture console;
    EXPECT_FALSE(m_Manager->UnloadScene(scene));
    EXPECT_NE(std::string::npos,
        console.Get().find("Unloading the last scene Assets/Scenes/Menu.velto(build index: 3), is not supported. "
                           "Please use SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another "
                           "scene."));
    EXPECT_EQ(VeltoScene::kLoaded, scene->GetLoadingState());
}

TEST_F(RuntimeSceneManagerTest, UnloadingTheActiveSceneActivatesAnotherAndDestroysItsObjects)
{
    VeltoScene* first = LoadedScene("Assets/First.velto", 1);
    VeltoScene* second = LoadedScene("Assets/Second.velto", 2);
    EXPECT_EQ(first, m_Manager->GetActiveScene());
    TestSceneNode root = m_Factory.Make("root");
    TestSceneNode child = m_Factory.Make("child", root.transform, true);
    TestSceneNode other = m_Factory.Make("other");
    const int rootID = root.gameObject->GetInstanceID();
    const int childID = child.recorder->GetInstanceID();
    const int managerID = first->GetLevelGameManager(kRenderSettings)->GetInstanceID();

    EXPECT_TRUE(m_Manager->UnloadScene(first));
    EXPECT_EQ(second, m_Manager->GetActiveScene());
    EXPECT_EQ(std::vector<int> { first->GetHandle() }, s_UnloadedHandles);
    EXPECT_EQ(VeltoScene::kNotLoaded, first->GetLoadingState());
    EXPECT_EQ(0, first->GetRootCount());
    EXPECT_EQ(nullptr, Object::IDToPointer(rootID));
    EXPECT_EQ(nullptr, Object::IDToPointer(childID));
    EXPECT_EQ(nullptr, Object::IDToPointer(managerID));
    EXPECT_EQ(nullptr, first->GetLevelGameManager(kRenderSettings));
    EXPECT_EQ(second->GetLevelGameManager(kRenderSettings), GetManagerFromContext(kRenderSettings));

    // Unloading again changes nothing; a removed scene is unknown.
    EXPECT_TRUE(m_Manager->UnloadScene(first));
    EXPECT_EQ(1u, s_UnloadedHandles.size());
    EXPECT_TRUE(m_Manager->RemoveScene(first));
    EXPECT_FALSE(m_Manager->UnloadScene(first));
    EXPECT_FALSE(m_Manager->RemoveScene(first));
    EXPECT_EQ(1, m_Manager->GetSceneCount());
    (void)other;
}

TEST_F(RuntimeSceneManagerTest, RefusedDestructionDoesNotStallTheUnload)
{
    VeltoScene* keep = LoadedScene("Assets/Keep.velto", 1);
    VeltoScene* leaving = LoadedScene("Assets/Leaving.velto", 2);
    m_Manager->SetActiveScene(*leaving);
    TestSceneNode a = m_Factory.Make("a");
    TestSceneNode b = m_Factory.Make("b");
    m_Manager->SetActiveScene(*keep);

    SetDisableImmediateDestruction(true);
    ConsoleCapture console;
    EXPECT_TRUE(m_Manager->UnloadScene(leaving));
    SetDisableImmediateDestruction(false);
    const std::string log = console.Get();

    EXPECT_EQ(0, leaving->GetRootCount());
    // Both refused roots live on, in no scene, and each refusal was reported.
    EXPECT_EQ(a.gameObject, Object::IDToPointer(a.gameObject->GetInstanceID()));
    EXPECT_EQ(b.gameObject, Object::IDToPointer(b.gameObject->GetInstanceID()));
    EXPECT_EQ(nullptr, a.transform->GetScene());
    EXPECT_NE(std::string::npos, log.find("the root GameObject 'a' could not be destroyed"));
    EXPECT_NE(std::string::npos, log.find("the root GameObject 'b' could not be destroyed"));
    EXPECT_TRUE(m_Manager->RemoveScene(leaving));
}

TEST_F(RuntimeSceneManagerTest, MergeMovesRootsBehindTheDestinations)
{
    VeltoScene* a = LoadedScene("Assets/A.velto", 1);
    VeltoScene* b = LoadedScene("Assets/B.velto", 2);
    m_Manager->SetActiveScene(*a);
    TestSceneNode a1 = m_Factory.Make("a1");
    TestSceneNode a2 = m_Factory.Make("a2");
    TestSceneNode a2Child = m_Factory.Make("a2Child", a2.transform);
    m_Manager->SetActiveScene(*b);
    m_Factory.Make("b1");
    const int aHandle = a->GetHandle();

    EXPECT_TRUE(m_Manager->MergeScenes(*a, *b));
    EXPECT_EQ((std::vector<std::string> { "b1", "a1", "a2" }), RootNames(*b));
    EXPECT_EQ(nullptr, m_Manager->GetScene(aHandle));
    EXPECT_EQ(b, a1.transform->GetScene());
    EXPECT_EQ(b, a2Child.transform->GetScene());
    EXPECT_EQ(a1.gameObject, Object::IDToPointer(a1.gameObject->GetInstanceID()));
}

TEST_F(RuntimeSceneManagerTest, DontDestroyOnLoadTakesRootsOnly)
{
    VeltoScene* scene = m_Manager->CreateScene();
    m_Manager->SetActiveScene(*scene);
    TestSceneNode root = m_Factory.Make("root", nullptr, true);
    TestSceneNode child = m_Factory.Make("child", root.transform, true);
    TestSceneNode other = m_Factory.Make("other");

    ConsoleCapture console;
    EXPECT_FALSE(m_Manager->DontDestroyOnLoad(*child.recorder));
    EXPECT_FALSE(m_Manager->DontDestroyOnLoad(*child.gameObject));
    const std::string log = console.Get();
    const char* warning = "DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.";
    const size_t first = log.find(warning);
    ASSERT_NE(std::string::npos, first);
    EXPECT_NE(std::string::npos, log.find(warning, first + 1));
    EXPECT_EQ(0, m_Manager->GetDontDestroyOnLoadCount());

    EXPECT_EQ(2, scene->GetRootCount());
    EXPECT_TRUE(m_Manager->DontDestroyOnLoad(*root.recorder));
    EXPECT_EQ(1, scene->GetRootCount());
    EXPECT_EQ(nullptr, root.transform->GetScene());

    std::set<int> kept;
    m_Manager->CollectDontDestroyOnLoadObjects(kept);
    const std::set<int> expected
        = { root.gameObject->GetInstanceID(), root.transform->GetInstanceID(), root.recorder->GetInstanceID(),
              child.gameObject->GetInstanceID(), child.transform->GetInstanceID(), child.recorder->GetInstanceID() };
    EXPECT_EQ(expected, kept);
    (void)other;
}

TEST_F(RuntimeSceneManagerTest, DontDestroyOnLoadForgetsDestroyedObjects)
{
    TestSceneNode first = m_Factory.Make("first");
    TestSceneNode second = m_Factory.Make("second");
    EXPECT_TRUE(m_Manager->DontDestroyOnLoad(*first.gameObject));
    EXPECT_TRUE(m_Manager->DontDestroyOnLoad(*second.gameObject));
    EXPECT_EQ(2, m_Manager->GetDontDestroyOnLoadCount());
    const int secondID = second.gameObject->GetInstanceID();
    // Destroyed the way scripts would: the scene code's destruction of a game object.
    VeltoScene* scene = m_Manager->CreateScene();
    VeltoScene::AddRootToScene(*scene, *first.transform);
    scene->UnloadSceneObjects();

    std::set<int> kept;
    m_Manager->CollectDontDestroyOnLoadObjects(kept);
    EXPECT_EQ(1, m_Manager->GetDontDestroyOnLoadCount());
    EXPECT_EQ(1u, kept.count(secondID));
    EXPECT_EQ(2u, kept.size());
}

TEST_F(RuntimeSceneManagerTest, UnloadAllKeepsLoadingScenesAndObjects)
{
    VeltoScene* loaded = m_Manager->CreateScene();
    m_Manager->SetActiveScene(*loaded);
    TestSceneNode root = m_Factory.Make("root");
    VeltoScene* loading = nullptr;
    m_Manager->LoadSceneAsync(VeltoStr("Assets/Next.velto"), VeltoStr("level1"), VeltoStr("shared"), VeltoGUID(), 1,
        RuntimeSceneManager::kLoadSceneReplace, false, loading);
    const int loadedHandle = loaded->GetHandle();
    const int managerID = loaded->GetLevelGameManager(kSceneSettings)->GetInstanceID();

    m_Manager->UnloadAllScenesWithoutDestroyingGameObjects();
    EXPECT_EQ(std::vector<int> { loadedHandle }, s_UnloadedHandles);
    ASSERT_EQ(1, m_Manager->GetSceneCount());
    EXPECT_EQ(loading, m_Manager->GetSceneAt(0));
    EXPECT_EQ(nullptr, m_Manager->GetActiveScene());
    EXPECT_EQ(nullptr, root.transform->GetScene());
    EXPECT_EQ(root.gameObject, Object::IDToPointer(root.gameObject->GetInstanceID()));
    EXPECT_EQ(nullptr, Object::IDToPointer(managerID));
    EXPECT_EQ(nullptr, GetManagerFromContext(kSceneSettings));
}

TEST_F(RuntimeSceneManagerTest, FindScenes)
{
    VeltoScene* menu = LoadedScene("Assets/Scenes/Main Menu.velto", 0);
    VeltoScene* level = LoadedScene("Assets/Scenes/Level.velto", 5);
    struct Case
    {
        const char* name;
        VeltoScene* expected;
    };
    const Case cases[] = {
        { "main menu", menu },
        { "LEVEL", level },
        { "Level.velto", nullptr },
        { "Assets/Scenes/Level", level },
        { "assets/scenes/level.velto", level },
        { "Scenes/Level", nullptr },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, m_Manager->FindSceneByName(c.name)) << c.name;
    EXPECT_EQ(level, m_Manager->FindSceneByBuildIndex(5));
    EXPECT_EQ(nullptr, m_Manager->FindSceneByBuildIndex(7));
    EXPECT_EQ(menu, m_Manager->FindSceneByPath("Assets/Scenes/Main Menu.velto"));
    EXPECT_EQ(nullptr, m_Manager->FindSceneByPath("assets/scenes/main menu.velto"));

    dynamic_array<int> handles;
    handles.push_back(level->GetHandle());
    handles.push_back(12345);
    handles.push_back(menu->GetHandle());
    dynamic_array<VeltoScene*> found;
    m_Manager->GetScenes(handles, found);
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ(level, found[0]);
    EXPECT_EQ(menu, found[1]);
}

TEST_F(RuntimeSceneManagerTest, BootstrapSceneIsActiveWithItsManagersInTheContext)
{
    EXPECT_TRUE(m_Manager->PrepareNewBootstrapScene());
    VeltoScene* scene = m_Manager->GetActiveScene();
    ASSERT_NE(nullptr, scene);
    for (int slot = kSceneSettings; slot <= kNavMeshSettings; ++slot)
    {
        ASSERT_NE(nullptr, GetManagerFromContext(slot)) << slot;
        EXPECT_EQ(scene->GetLevelGameManager(slot), GetManagerFromContext(slot));
    }
    EXPECT_EQ(GetManagerFromContext(kLightmapSettings)->GetClassID(), kClassIDLightmapSettings);
}

TEST_F(RuntimeSceneManagerTest, LoadedLevelManagersAreTakenAndMissingOnesMade)
{
    VeltoScene* scene = nullptr;
    m_Manager->LoadSceneAsync(VeltoStr("Assets/Loaded.velto"), VeltoStr("level1"), VeltoStr("shared"), VeltoGUID(), 1,
        RuntimeSceneManager::kLoadSceneAdditive, false, scene);
    Object* loaded = ProduceTableObject(kClassIDSceneSettings);
    Object* duplicate = ProduceTableObject(kClassIDSceneSettings);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*loaded);
    queue.Add(*duplicate);

    ConsoleCapture console;
    scene->ExtractLevelGameManagers(queue);
    EXPECT_NE(std::string::npos, console.Get().find("Multiple managers are loaded of type: SceneSettings"));
    EXPECT_EQ(loaded, scene->GetLevelGameManager(kSceneSettings));
    for (int slot = kRenderSettings; slot <= kNavMeshSettings; ++slot)
        EXPECT_NE(nullptr, scene->GetLevelGameManager(slot)) << slot;
    DestroySingleObject(duplicate);
}

// The collection of unused assets keeps the level managers of every loaded scene, active or not:
// nothing but their scene refers to them.
TEST_F(RuntimeSceneManagerTest, CollectingUnusedAssetsKeepsTheLevelManagersOfEveryLoadedScene)
{
    VeltoScene* active = m_Manager->CreateScene();
    VeltoScene* other = m_Manager->CreateScene();
    ASSERT_TRUE(m_Manager->SetActiveScene(*active));
    std::vector<int> managerIDs;
    for (VeltoScene* scene : { active, other })
        for (int slot = kSceneSettings; slot <= kNavMeshSettings; ++slot)
            managerIDs.push_back(scene->GetLevelGameManager(slot)->GetInstanceID());

    GarbageCollectSharedAssets(false);
    for (int id : managerIDs)
        EXPECT_NE(nullptr, Object::IDToPointer(id)) << id;
    EXPECT_EQ(active->GetLevelGameManager(kRenderSettings), GetManagerFromContext(kRenderSettings));
}
