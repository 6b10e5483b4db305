// Finding, destroying and unloading engine objects as scripts ask for them.
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectRequests.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>
#include <string>

using Velto::GameObject;
using Velto::Transform;

namespace
{

bool Holds(MonoArray* array, Object* object)
{
    MonoObject* wrapper = Scripting::ScriptingWrapperFor(object);
    for (uintptr_t i = 0; array != nullptr && i < mono_array_length(array); ++i)
        if (mono_array_get(array, MonoObject*, i) == wrapper)
            return true;
    return false;
}

class ScriptingObjectRequestsTest : public ScriptComponentTest
{
protected:
    MonoClass* GameObjectClass() { return TestMonoManager().ClassIDToScriptingClass(kClassIDGameObject); }
};
} // namespace

TEST_F(ScriptingObjectRequestsTest, EachFindModeKeepsItsObjects)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* active = MakeGameObject("Active");
    GameObject* inactive = MakeGameObject("Inactive", false);
    GameObject* hidden = MakeGameObject("Hidden");
    hidden->SetHideFlags(hidden->GetHideFlags() | 4);
    MonoBehaviour* onInactive = AddScript(*inactive, TestScriptClassIn("TestScripts", "LifeCycle"));
    Recorded();

    struct Case
    {
        Scripting::FindMode mode;
        bool active, inactive, hidden;
    };
    const Case cases[] = { { Scripting::kFindSceneObjectsInUse, true, false, false },
        { Scripting::kFindObjectsIncludingAssets, true, true, false },
        { Scripting::kFindEverything, true, true, true } };
    for (const Case& row : cases)
    {
        MonoArray* found = Scripting::FindObjectsOfType(scripting_class_get_object(GameObjectClass()), row.mode);
        ASSERT_NE(found, nullptr) << row.mode;
        EXPECT_EQ(
            mono_object_get_class(reinterpret_cast<MonoObject*>(found)), mono_array_class_get(GameObjectClass(), 1))
            << "an array of the asked type";
        EXPECT_EQ(Holds(found, active), row.active) << row.mode;
        EXPECT_EQ(Holds(found, inactive), row.inactive) << row.mode;
        EXPECT_EQ(Holds(found, hidden), row.hidden) << row.mode;
    }
    MonoObject* scriptType = scripting_class_get_object(TestScriptClassIn("TestScripts", "LifeCycle"));
    EXPECT_FALSE(Holds(Scripting::FindObjectsOfType(scriptType, Scripting::kFindSceneObjectsInUse), onInactive))
        << "a component of an inactive game object is not in use";
    EXPECT_TRUE(Holds(Scripting::FindObjectsOfType(scriptType, Scripting::kFindObjectsIncludingAssets), onInactive));
}

TEST_F(ScriptingObjectRequestsTest, ATypeThatIsNoneOrNoEngineObjectFindsNothing)
{
    ASSERT_TRUE(MonoStarted());
    ConsoleCapture console;
    EXPECT_EQ(Scripting::FindObjectsOfType(nullptr, Scripting::kFindEverything), nullptr);
    EXPECT_TRUE(console.Logged("FindAllObjectsOfType: Invalid Type"));
    EXPECT_EQ(
        Scripting::FindObjectsOfType(scripting_class_get_object(mono_get_string_class()), Scripting::kFindEverything),
        nullptr);
    EXPECT_TRUE(
        console.Logged("FindAllObjectsOfType: The type has to be derived from VeltoEngine.Object. Type is String."));
}

TEST_F(ScriptingObjectRequestsTest, DestroyingAGameObjectStopsItsAndItsChildrensBehavioursButNotDeeper)
{
    ASSERT_TRUE(MonoStarted());
    MonoClass* script = TestScriptClassIn("TestScripts", "LifeCycle");
    GameObject* root = MakeGameObject("Root");
    GameObject* child = MakeGameObject("Child");
    GameObject* grandchild = MakeGameObject("Grandchild");
    Transform* rootTransform = AddTransform(*root);
    Transform* childTransform = AddTransform(*child);
    AddTransform(*grandchild)->SetParent(childTransform);
    childTransform->SetParent(rootTransform);
    MonoBehaviour* onRoot = AddScript(*root, script);
    MonoBehaviour* onChild = AddScript(*child, script);
    MonoBehaviour* onGrandchild = AddScript(*grandchild, script);
    Recorded();

    const bool wasPlaying = IsWorldPlaying();
    SetIsWorldPlaying(false);
    {
        ConsoleCapture console;
        Scripting::DestroyObjectFromScripting(root, 0.0f);
        EXPECT_TRUE(console.Contains("Destroy may not be called from edit mode! Use DestroyImmediate instead."));
        EXPECT_TRUE(onRoot->GetEnabled()) << "nothing happens outside play mode";
    }
    SetIsWorldPlaying(true);
    Scripting::DestroyObjectFromScripting(root, 0.0f);
    EXPECT_FALSE(onRoot->GetEnabled());
    EXPECT_FALSE(onChild->GetEnabled());
    EXPECT_TRUE(onGrandchild->GetEnabled()) << "one level down only";
    EXPECT_NE(Object::IDToPointer(root->GetInstanceID()), nullptr) << "the object itself goes later";
    SetIsWorldPlaying(wasPlaying);
}

TEST_F(ScriptingObjectRequestsTest, OnlyStoredIndividualAssetsUnload)
{
    ASSERT_TRUE(MonoStarted());
    ConsoleCapture console;
    GameObject* runtimeObject = MakeGameObject("Made at run time");
    Scripting::UnloadAssetFromScripting(runtimeObject);
    EXPECT_TRUE(console.Logged("UnloadAsset can only be used on assets;"));

    GameObject* storedObject = MakeGameObject("Stored");
    storedObject->SetIsPersistent(true);
    Scripting::UnloadAssetFromScripting(storedObject);
    EXPECT_TRUE(console.Logged("UnloadAsset may only be used on individual assets and can not be used on "
                               "GameObject's / Components or AssetBundles"));
    EXPECT_NE(Object::IDToPointer(storedObject->GetInstanceID()), nullptr);
    storedObject->SetIsPersistent(false);

    Object* texture = Object::Produce(kClassIDTexture2D, 0, kMemBaseObject, kCreateObjectDefault);
    const int textureID = texture->GetInstanceID();
    texture->SetIsPersistent(true);
    Scripting::UnloadAssetFromScripting(texture);
    EXPECT_EQ(Object::IDToPointer(textureID), nullptr) << "a stored texture is unloaded";
}
