// The script API's game-object creation and component adding, and the scene graph's questions
// about scripts that the running runtime answers.
#include "Runtime/Mono/ScriptingGameObjectHelpers.h"

#include "Runtime/Core/Misc/UserAuthorizationManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/ScriptBehaviourBridge.h"
#include "Runtime/Player/WebScripting.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Velto::GameObject;

namespace
{
class ScriptingGameObjectHelpersTest : public ScriptComponentTest
{
protected:
    void TearDown() override
    {
        for (int instanceID : m_Made)
            if (Object* object = Object::IDToPointer(instanceID))
                Velto::DestroyObjectHighLevel(object, true);
        ScriptComponentTest::TearDown();
    }
    GameObject& Create(const char* name)
    {
        GameObject* gameObject = MonoCreateGameObject(name);
        m_Made.push_back(gameObject->GetInstanceID());
        return *gameObject;
    }
    // The script classes of the game object's behaviours, in list order.
    static std::vector<std::string> ScriptNames(GameObject& gameObject)
    {
        std::vector<std::string> names;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            if (MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(gameObject.GetComponentPtrAtIndex(i)))
                names.push_back(
                    behaviour->GetClass() != nullptr ? scripting_class_get_name(behaviour->GetClass()) : "");
        return names;
    }

    std::vector<int> m_Made;
};
} // namespace

TEST_F(ScriptingGameObjectHelpersTest, ANewGameObjectHasATransformAndADefaultName)
{
    ASSERT_TRUE(MonoStarted());
    GameObject& unnamed = Create(nullptr);
    EXPECT_STREQ(unnamed.GetName(), "New Game Object");
    EXPECT_NE(unnamed.QueryComponentTransform(), nullptr);
    EXPECT_STREQ(Create("Player").GetName(), "Player");
}

TEST_F(ScriptingGameObjectHelpersTest, AScriptTypeAddsWhatItRequiresAndItsRuntimeScript)
{
    ASSERT_TRUE(MonoStarted());
    ASSERT_NE(GetScriptBehaviourBridge(), nullptr);
    // A required script is found through its run-time script, as every script of a built game has.
    CreateMonoScriptFromScriptingType(TestScriptClass("Helper"));
    GameObject& gameObject = Create("Scripted");
    MonoObject* added
        = MonoAddComponentWithType(gameObject, scripting_class_get_object(TestScriptClass("NeedsHelper")));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(scripting_object_get_class(added), TestScriptClass("NeedsHelper"));
    EXPECT_EQ(ScriptNames(gameObject), (std::vector<std::string> { "Helper", "NeedsHelper" }));
    RuntimeScriptInfo script;
    EXPECT_TRUE(GetScriptBehaviourBridge()->FindRuntimeScriptForClass(
        reinterpret_cast<ScriptingClassPtr>(TestScriptClass("NeedsHelper")), script));
}

TEST_F(ScriptingGameObjectHelpersTest, AScriptAllowedOncePerGameObjectIsRefusedTheSecondTime)
{
    ASSERT_TRUE(MonoStarted());
    GameObject& gameObject = Create("Once");
    ASSERT_NE(MonoAddComponentWithType(gameObject, scripting_class_get_object(TestScriptClass("OnlyOnce"))), nullptr);
    ConsoleCapture console;
    EXPECT_EQ(
        MonoAddComponentWithType(gameObject, scripting_class_get_object(TestScriptClass("DerivedOnlyOnce"))), nullptr);
    EXPECT_NE(console.Get().find("because a 'OnlyOnce' is already added to the game object!"), std::string::npos)
        << console.Get();
    EXPECT_EQ(ScriptNames(gameObject), (std::vector<std::string> { "OnlyOnce" }));
}

TEST_F(ScriptingGameObjectHelpersTest, TypesAndNamesThatAreNoComponentAreRefusedWithTheirMessages)
{
    ASSERT_TRUE(MonoStarted());
    GameObject& gameObject = Create("Target");
    const int before = gameObject.GetComponentCount();
    struct Case
    {
        MonoObject* type;
        const char* message;
    };
    const Case cases[] = {
        { nullptr, "AddComponent asking for invalid type" },
        { scripting_class_get_object(TestScriptClass("Parent")),
            "AddComponent asking for \"Parent\" which is not a Velto engine type." },
    };
    for (const Case& row : cases)
    {
        ConsoleCapture console;
        EXPECT_EQ(MonoAddComponentWithType(gameObject, row.type), nullptr);
        EXPECT_TRUE(console.Logged(row.message));
    }
    ConsoleCapture console;
    EXPECT_EQ(MonoAddComponent(gameObject, "NoSuchComponentClass"), nullptr);
    EXPECT_NE(console.Get(), "");
    EXPECT_EQ(gameObject.GetComponentCount(), before);
}

TEST_F(ScriptingGameObjectHelpersTest, HostMessagesReachTheScriptsOfTheNamedObjectInOrderAsStrings)
{
    ASSERT_TRUE(MonoStarted());
    // Made as scripts make one, so it is active and found by its path.
    GameObject& listener = Create("Listener");
    ASSERT_NE(
        MonoAddComponentWithType(listener, scripting_class_get_object(TestScriptClassIn("TestScripts", "Receiver"))),
        nullptr);
    Recorded();
    for (const char* text : { "one", "two", "three" })
        VeltoSendMessage("Listener", "Hear", text);
    ConsoleCapture console;
    WebScripting::Get().ProcessSendMessages();
    EXPECT_EQ("Hear:one,Hear:two,Hear:three", Recorded());
    EXPECT_EQ(console.Get(), "");

    VeltoSendMessage("Listener", "Missing", "x");
    WebScripting::Get().ProcessSendMessages();
    EXPECT_TRUE(console.Logged("SendMessage: object Listener does not have receiver for function Missing!\n"));
}

TEST_F(ScriptingGameObjectHelpersTest, ARequestWaitingForTheUserGetsAHiddenDialogThatGoesWithTheAnswer)
{
    ASSERT_TRUE(MonoStarted());
    UserAuthorizationManager& authorization = GetUserAuthorizationManager();
    authorization.Reset();
    // Webcam and microphone are granted on this platform; mode 4 must be asked for.
    AsyncOperation* request = authorization.RequestUserAuthorization(4);
    EXPECT_FALSE(request->IsDone());

    Object* script = authorization.GetAuthorizationDialog();
    ASSERT_NE(script, nullptr);
    MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour>(script);
    ASSERT_NE(behaviour, nullptr);
    ASSERT_NE(behaviour->GetClass(), nullptr);
    EXPECT_STREQ(scripting_class_get_name(behaviour->GetClass()), "UserAuthorizationDialog");
    GameObject& dialog = behaviour->GetGameObject();
    const int dialogID = dialog.GetInstanceID();
    EXPECT_STREQ(dialog.GetName(), "");
    EXPECT_EQ(dialog.GetHideFlags(), 1);
    EXPECT_NE(dialog.QueryComponentTransform(), nullptr);
    EXPECT_EQ(authorization.GetAuthorizationDialog(), script) << "one dialog while the request waits";

    EXPECT_TRUE(authorization.ReplyToUserAuthorizationRequest(true, false, script->GetInstanceID()));
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(authorization.HasUserAuthorization(4));
    EXPECT_EQ(authorization.GetAuthorizationDialog(), nullptr);
    EXPECT_EQ(Object::IDToPointer(dialogID), nullptr) << "the answered dialog is removed";
    request->Release();
    authorization.Reset();
}
