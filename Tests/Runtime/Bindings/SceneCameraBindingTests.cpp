// The internal calls of SceneManager, Scene, Behaviour and the camera settings, called from C#.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/RuntimeSceneManager.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Objects/SceneGraph/VeltoScene.h"
#include "Runtime/Player/BuildSettings.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::string CallScenes(const char* method, void** arguments = nullptr)
{
    return CallTestScriptForString("PlatformBindings", method, arguments);
}

// A scene manager of the test's own (the newest one answers), with named scenes made at once.
class SceneBindingTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (int id : m_GameObjects)
            if (Object* object = Object::IDToPointer(id))
                Velto::DestroyObjectHighLevel(object);
        // An activated scene put its level managers into the context: they go with the scene.
        for (int index = 0; index < m_Scenes.GetSceneCount(); ++index)
            m_Scenes.GetSceneAt(index)->UnloadLevelGameManagers();
    }
    VeltoScene& MakeScene(const char* name, VeltoScene::LoadingState state = VeltoScene::kLoaded)
    {
        VeltoScene* scene = m_Scenes.CreateScene();
        scene->SetName(VeltoStr(name));
        scene->SetLoadingState(state);
        return *scene;
    }
    Velto::GameObject& MakeRoot(VeltoScene& scene, const char* name)
    {
        Velto::GameObject& gameObject = Velto::CreateGameObject(name, "Transform", nullptr);
        m_GameObjects.push_back(gameObject.GetInstanceID());
        VeltoScene::RemoveRootFromScene(*gameObject.QueryComponentTransform(), false);
        VeltoScene::AddRootToScene(scene, *gameObject.QueryComponentTransform());
        return gameObject;
    }

    RuntimeSceneManager m_Scenes;
    std::vector<int> m_GameObjects;
};

TEST_F(SceneBindingTest, AnIndexPastTheSceneListRaisesAndTheFirstSceneIsFound)
{
    ASSERT_TRUE(MonoStarted());
    MakeScene("First");
    MakeScene("Second");
    int first = 0;
    void* atFirst[] = { &first };
    EXPECT_EQ("First", CallScenes("SceneAt", atFirst));
    EXPECT_EQ("System.IndexOutOfRangeException|Scene index \"2\" is out of range.", CallScenes("SceneAtCount"));
    int negative = -1;
    void* atNegative[] = { &negative };
    EXPECT_EQ("System.IndexOutOfRangeException|Scene index \"-1\" is out of range.", CallScenes("SceneAt", atNegative));
}

TEST_F(SceneBindingTest, CreatedScenesAreLoadedAtOnceAndNamesMustBeGivenAndNew)
{
    ASSERT_TRUE(MonoStarted());
    void* made[] = { MonoStringNew("Made") };
    EXPECT_EQ("Made,True,-1,True", CallScenes("CreateScene", made));
    EXPECT_EQ("System.ArgumentException|Scene with name \"Made\" already exists", CallScenes("CreateScene", made));
    void* empty[] = { MonoStringNew("") };
    EXPECT_EQ("System.ArgumentException|The input scene name cannot be empty", CallScenes("CreateScene", empty));
    void* none[] = { nullptr };
    EXPECT_EQ(0u, CallScenes("CreateScene", none).find("System.ArgumentNullException|"));
}

TEST_F(SceneBindingTest, MergingNeedsTwoLoadedScenesWhileMovingAcceptsALoadingOne)
{
    ASSERT_TRUE(MonoStarted());
    VeltoScene& loaded = MakeScene("Loaded");
    MakeScene("Loading", VeltoScene::kLoading);
    Velto::GameObject& root = MakeRoot(loaded, "Root");
    const struct
    {
        const char* source;
        const char* destination;
        const char* result;
    } merges[] = { { "Loaded", "Loading", "System.ArgumentException|Destination scene is not loaded" },
        { "Loaded", "Nowhere", "System.ArgumentException|DestinationScene is invalid" },
        { "Loading", "Loaded", "System.ArgumentException|Source scene is not loaded" },
        { "Nowhere", "Loaded", "System.ArgumentException|Source scene is invalid" }, { "Loaded", "Loaded", "merged" } };
    for (const auto& m : merges)
    {
        void* arguments[] = { MonoStringNew(m.source), MonoStringNew(m.destination) };
        EXPECT_EQ(m.result, CallScenes("Merge", arguments)) << m.source << " into " << m.destination;
    }
    EXPECT_EQ(1, loaded.GetRootCount()) << "a scene merged into itself keeps its roots";

    void* move[] = { Scripting::ScriptingWrapperFor(&root), MonoStringNew("Loading") };
    EXPECT_EQ("moved", CallScenes("Move", move));
    void* listLoading[] = { MonoStringNew("Loading") };
    EXPECT_EQ("1:Root;", CallScenes("Roots", listLoading));
    void* listLoaded[] = { MonoStringNew("Loaded") };
    EXPECT_EQ("0:", CallScenes("Roots", listLoaded));
}

TEST_F(SceneBindingTest, ABuildIndexPastTheBuildLoadsNothingAndSaysNothing)
{
    ASSERT_TRUE(MonoStarted());
    ContextManagerForTest<BuildSettings> settings(kBuildSettings, kClassIDBuildSettings);
    settings->scenes.push_back(VeltoStr("Assets/Only.velto"));
    const int scenesBefore = m_Scenes.GetSceneCount();
    {
        ConsoleCapture console;
        int index = 99;
        void* arguments[] = { &index };
        EXPECT_EQ("null", CallScenes("LoadByIndex", arguments));
        EXPECT_EQ("", console.Get());
    }
    EXPECT_EQ(scenesBefore, m_Scenes.GetSceneCount());
}

// A camera made directly on a game object of its own, with its managed wrapper.
class CameraBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_GameObject = &Velto::CreateGameObject("Camera", "Transform", nullptr);
        m_Camera = VELTO_NEW(Camera, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Camera);
        m_Camera->Reset();
        m_Camera->SetEnabled(false);
        m_GameObject->AddComponentInternal(m_Camera);
        m_Wrapper = Scripting::ScriptingWrapperFor(m_Camera);
    }
    void TearDown() override
    {
        if (m_Camera != nullptr)
            DropCamera();
        Velto::DestroyObjectHighLevel(m_GameObject);
    }
    void DropCamera()
    {
        Velto::RemoveComponentFromGameObjectInternal(*m_Camera);
        Object::EraseObjectFromMap(m_Camera->GetInstanceID());
        VELTO_DELETE(m_Camera, kMemBaseObject);
        m_Camera = nullptr;
    }
    std::string Call(const char* method)
    {
        void* arguments[] = { m_Wrapper };
        return CallTestScriptForString("PlatformBindings", method, arguments);
    }

    Velto::GameObject* m_GameObject = nullptr;
    Camera* m_Camera = nullptr;
    MonoObject* m_Wrapper = nullptr;
};

TEST_F(CameraBindingTest, LayerCullDistancesTakeExactlyThirtyTwoFloatsAndKeepTheOldOnesOtherwise)
{
    ASSERT_TRUE(MonoStarted());
    ASSERT_NE(nullptr, m_Wrapper);
    const struct
    {
        int count;
        const char* result;
    } cases[]
        = { { 31, "VeltoEngine.VeltoException| Array needs to contain exactly 32 floats for layerCullDistances.|0" },
              { 33, "VeltoEngine.VeltoException| Array needs to contain exactly 32 floats for layerCullDistances.|0" },
              { 32, "stored|6" } };
    for (const auto& c : cases)
    {
        int count = c.count;
        void* arguments[] = { m_Wrapper, &count };
        EXPECT_EQ(c.result, CallTestScriptForString("PlatformBindings", "LayerCullDistances", arguments)) << c.count;
    }
    EXPECT_EQ("System.NullReferenceException|(null)", Call("NullLayerCullDistances"));
    EXPECT_EQ(6.0f, m_Camera->GetLayerCullDistances()[5]);
}

TEST_F(CameraBindingTest, HDRReadsWhatTheDeviceAllowsAndBooleansAreStoredAsOne)
{
    ASSERT_TRUE(MonoStarted());
    // No device here can render HDR: the flag is kept, the property reads what is in use.
    EXPECT_EQ("False", Call("Hdr"));
    EXPECT_TRUE(m_Camera->GetHDR());

    MonoMethod* setter = mono_class_get_method_from_name(mono_object_get_class(m_Wrapper), "set_orthographic", 1);
    ASSERT_NE(nullptr, setter);
    uint8_t five = 5;
    void* arguments[] = { &five };
    MonoObject* exception = nullptr;
    mono_runtime_invoke(setter, m_Wrapper, arguments, &exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_TRUE(m_Camera->GetOrthographic());
    uint8_t stored;
    const bool orthographic = m_Camera->GetOrthographic();
    memcpy(&stored, &orthographic, 1);
    EXPECT_EQ(1, stored);

    EXPECT_EQ("30,60", Call("FieldOfViewReset"));
}

TEST_F(CameraBindingTest, TheObliqueMatrixReplacesTheNearPlaneRowAndADestroyedCameraRaises)
{
    ASSERT_TRUE(MonoStarted());
    // The plane z = -2 in camera space, (0, 0, -1, -2); x and y of 0 use sign 0. The third row
    // becomes the scaled plane less the fourth row.
    Matrix4x4f projection;
    projection.SetIdentity();
    projection.Get(2, 2) = -2.0f;
    projection.Get(2, 3) = -3.0f;
    projection.Get(3, 2) = -1.0f;
    projection.Get(3, 3) = 0.0f;
    m_Camera->SetProjectionMatrix(projection);
    float x = 0, y = 0, z = -1, w = -2;
    void* arguments[] = { m_Wrapper, &x, &y, &z, &w };
    // q = inverse(P) (0, 0, 1, 1) = (0, 0, -1, 1/3); C.q = 1/3, so s = 6 and c = (0, 0, -6, -12).
    EXPECT_EQ("0.000,0.000,-5.000,-12.000", CallTestScriptForString("PlatformBindings", "Oblique", arguments));
    Velto::DestroyObjectHighLevel(m_Camera);
    m_Camera = nullptr;
    EXPECT_EQ("System.NullReferenceException|", Call("DestroyedCamera"));
}

TEST_F(CameraBindingTest, BehaviourEnabledRunsOnlyOnAnActiveGameObject)
{
    ASSERT_TRUE(MonoStarted());
    bool enable = true;
    void* on[] = { m_Wrapper, &enable };
    EXPECT_EQ("True,True", CallTestScriptForString("PlatformBindings", "Behaviour", on));
    bool disable = false;
    void* off[] = { m_Wrapper, &disable };
    EXPECT_EQ("False,False", CallTestScriptForString("PlatformBindings", "Behaviour", off));
}
} // namespace
