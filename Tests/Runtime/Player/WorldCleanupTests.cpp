// Destroying a scene's objects root by root, and every object and manager at shut-down.
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/RuntimeSceneManager.h"
#include "Runtime/Player/WorldCleanup.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/DeathTestStyle.h"
#include "Tests/Runtime/Loading/LoadingTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <cstdlib>
#include <memory>

namespace
{
int s_HighLevelDestroys = 0;
void CountingDestroy(Object* object, bool skipDependencyCheck)
{
    ++s_HighLevelDestroys;
    Velto::DestroyObjectHighLevel(object, skipDependencyCheck);
}

class WorldCleanupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeSceneTestEnvironment();
        m_Scenes.reset(new RuntimeSceneManager());
        s_HighLevelDestroys = 0;
        SetWorldDestroyObjectFunction(&CountingDestroy);
    }
    void TearDown() override
    {
        SetWorldDestroyObjectFunction(nullptr);
        m_Nodes.reset();
        m_Scenes.reset();
    }
    std::unique_ptr<RuntimeSceneManager> m_Scenes;
    std::unique_ptr<SceneNodeFactory> m_Nodes { new SceneNodeFactory() };
};
} // namespace

TEST_F(WorldCleanupTest, ASceneUnloadsWithOneDestructionPerRoot)
{
    TestSceneNode root = m_Nodes->Make("root");
    std::vector<int> children;
    for (int i = 0; i < 100; ++i)
        children.push_back(m_Nodes->Make("child", root.transform).gameObject->GetInstanceID());
    const int rootID = root.gameObject->GetInstanceID();
    ConsoleCapture console;
    UnloadGameScene();
    EXPECT_EQ(s_HighLevelDestroys, 1) << "the second pass finds nothing left";
    EXPECT_EQ(Object::IDToPointer(rootID), nullptr);
    for (int child : children)
        EXPECT_EQ(Object::IDToPointer(child), nullptr);
    const std::string text = console.Get();
    EXPECT_EQ(text.rfind("UnloadTime: ", 0), 0u) << text;
    EXPECT_NE(text.find(" ms\n"), std::string::npos) << text;
}

TEST_F(WorldCleanupTest, ObjectsMarkedToSurviveOrPersistentAreNotCollected)
{
    TestSceneNode marked = m_Nodes->Make("marked");
    TestSceneNode persistent = m_Nodes->Make("persistent");
    TestSceneNode plain = m_Nodes->Make("plain");
    marked.gameObject->SetHideFlags(4);
    persistent.gameObject->SetIsPersistent(true);
    const int plainID = plain.gameObject->GetInstanceID();
    dynamic_array<int> collected;
    CollectSceneGameObjects(collected);
    EXPECT_EQ(std::vector<int>(collected.begin(), collected.end()), std::vector<int>({ plainID }));
    DestroyWorld(false);
    EXPECT_NE(Object::IDToPointer(marked.gameObject->GetInstanceID()), nullptr);
    EXPECT_NE(Object::IDToPointer(persistent.gameObject->GetInstanceID()), nullptr);
    EXPECT_EQ(Object::IDToPointer(plainID), nullptr);
    persistent.gameObject->SetIsPersistent(false);
}

namespace
{
// In a process of its own: the clean-up deletes every object there is.
void CleanUpEverythingAndCheck()
{
    InitializeSceneTestEnvironment();
    int failures = 0;
    {
        LoadTestClass objects(kClassIDMaterial);
        LoadTestClass managers(kClassIDAudioManager);
        auto make = [](ClassIDType classID, int number)
        {
            LoadTestObject* object
                = static_cast<LoadTestObject*>(Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault));
            object->m_Number = number;
            return object;
        };
        // Managers in slots 26, 3 and 1 (and one in slot 0), an ordinary object, one marked to
        // survive the scene clean-up.
        SetManagerPtrInContext(26, make(kClassIDAudioManager, 26));
        SetManagerPtrInContext(3, make(kClassIDAudioManager, 3));
        SetManagerPtrInContext(1, make(kClassIDAudioManager, 1));
        SetManagerPtrInContext(0, make(kClassIDAudioManager, 0));
        make(kClassIDMaterial, 100);
        make(kClassIDMaterial, 200)->SetHideFlags(4);
        SceneNodeFactory nodes;
        nodes.Make("scene");
        LoadTestObject::s_DestroyedNumbers.clear();
        CleanupAllObjects();
        const std::vector<int> expected = { 100, 200, 26, 3, 1, 0 };
        if (LoadTestObject::s_DestroyedNumbers != expected)
        {
            fprintf(stderr, "destruction order:");
            for (int number : LoadTestObject::s_DestroyedNumbers)
                fprintf(stderr, " %d", number);
            fprintf(stderr, "\n");
            ++failures;
        }
        if (Object::GetLoadedObjectCount() != 0)
        {
            fprintf(stderr, "%d objects left\n", static_cast<int>(Object::GetLoadedObjectCount()));
            ++failures;
        }
        for (int slot = 1; slot < kManagerCount; ++slot)
            failures += GetManagerFromContext(slot) != nullptr ? 1 : 0;
        // The factory keeps its nodes' records; the nodes are gone already.
        std::_Exit(failures == 0 ? 0 : 1);
    }
}
} // namespace

TEST(WorldCleanup, EverythingIsDeletedAndTheManagersGoFromTheLastSlotDownBeforeTheRest)
{
    // A fresh process: what earlier tests left in this one must not be part of the clean-up.
    VELTO_SKIP_WITHOUT_FRESH_CHILDREN();
    EXPECT_EXIT(CleanUpEverythingAndCheck(), ::testing::ExitedWithCode(0), "");
}

namespace
{
std::vector<std::string> s_RenderingHookCalls;

void RecordTempRenderTexturesCleared()
{
    s_RenderingHookCalls.push_back(
        Object::GetLoadedObjectCount() > 0 ? "temporary textures, objects left" : "temporary textures, no objects");
}

void RecordMaterialPropertiesCleared()
{
    s_RenderingHookCalls.push_back(
        Object::GetLoadedObjectCount() > 0 ? "materials, objects left" : "materials, no objects");
}

// In a process of its own, as above.
void CleanUpWithRenderingHooksAndCheck()
{
    InitializeSceneTestEnvironment();
    LoadTestClass objects(kClassIDMaterial);
    Object::Produce(kClassIDMaterial, 0, kMemBaseObject, kCreateObjectDefault);
    const WorldCleanupRenderingHooks hooks = { &RecordTempRenderTexturesCleared, &RecordMaterialPropertiesCleared };
    SetWorldCleanupRenderingHooks(&hooks);
    CleanupAllObjects();
    SetWorldCleanupRenderingHooks(nullptr);
    const std::vector<std::string> expected = { "temporary textures, objects left", "materials, no objects" };
    if (s_RenderingHookCalls != expected)
    {
        for (const std::string& call : s_RenderingHookCalls)
            fprintf(stderr, "%s\n", call.c_str());
        std::_Exit(1);
    }
    std::_Exit(0);
}
} // namespace

TEST(WorldCleanup, TheGrabTexturesGoBeforeTheObjectsAndTheMaterialPropertiesAfterThem)
{
    VELTO_SKIP_WITHOUT_FRESH_CHILDREN();
    EXPECT_EXIT(CleanUpWithRenderingHooksAndCheck(), ::testing::ExitedWithCode(0), "");
}
