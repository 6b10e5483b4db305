// The internal calls of Canvas, CanvasGroup and RectTransformUtility, called from C# on canvases
// of the test's own.
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/RectTransform.h"
#include "Runtime/Player/ScreenManager.h"
#include "Tests/Runtime/Bindings/RenderingBindingTestSupport.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class UIBindingTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        if (GetScreenManagerPtr() == nullptr)
        {
            InitScreenManager();
            m_OwnsScreen = true;
        }
        GetScreenManager().SetResolutionImmediate(1280, 720, false, 0);
        if (UI::GetCanvasManagerPtr() == nullptr)
        {
            UI::RectTransform::InitializeClass();
            UI::CanvasGroup::InitializeClass();
            UI::Canvas::InitializeClass();
            // Building the message table forgets what it was built from: the scripts' handler goes
            // in again beside the canvas classes'.
            RegisterScriptMessages();
            m_OwnsCanvasClasses = true;
        }
    }
    void TearDown() override
    {
        ScriptComponentTest::TearDown();
        if (m_OwnsCanvasClasses)
        {
            UI::Canvas::CleanupClass();
            // Back to the scripts-only table the managed test runtime starts with, which later
            // tests' script messages go through.
            Velto::GameObject::InitializeMessageIdentifiers();
            RegisterScriptMessages();
        }
        if (m_OwnsScreen)
            ReleaseScreenManager();
    }

    static void RegisterScriptMessages()
    {
        Velto::GameObject::RegisterAllMessagesHandler(
            kClassIDMonoBehaviour, &MonoBehaviour::HandleNotifications, &MonoBehaviour::CanHandleNotifications);
        Velto::GameObject::InitializeMessageHandlers();
    }

    UI::RectTransform& MakeNode(const char* name, UI::RectTransform* parent = nullptr)
    {
        Velto::GameObject* gameObject = MakeGameObject(name);
        UI::RectTransform* rect = VELTO_NEW(UI::RectTransform, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(rect);
        rect->Reset();
        gameObject->AddComponentInternal(rect);
        if (parent != nullptr)
            rect->SetParent(parent, Velto::Transform::kLocalPositionStays);
        return *rect;
    }

    template<class T>
    T& Attach(UI::RectTransform& node)
    {
        T* component = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(component);
        node.GetGameObject().AddComponentInternal(component);
        component->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return *component;
    }

    static std::string Call(const char* method, Object* first = nullptr, Object* second = nullptr)
    {
        void* arguments[] = { Scripting::ScriptingWrapperFor(first), Scripting::ScriptingWrapperFor(second) };
        return CallTestScriptForString("UIBindings", method, arguments);
    }

    bool m_OwnsScreen = false;
    bool m_OwnsCanvasClasses = false;
};
} // namespace

TEST(UIBinding, EveryCanvasCallIsBound)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[] = { { "VeltoEngine", "Canvas", 32 }, { "VeltoEngine", "CanvasGroup", 8 },
        { "VeltoEngine", "RectTransformUtility", 3 } };
    ExpectClassesBound(classes);
}

TEST_F(UIBindingTest, CanvasPropertiesKeepTheirRules)
{
    UI::Canvas& canvas = Attach<UI::Canvas>(MakeNode("canvas"));
    EXPECT_EQ("0,1", Call("GridSize", &canvas));
    EXPECT_EQ(1.0f, canvas.GetSortingBucketNormalizedSize());
    EXPECT_EQ("-25536,0.0001,20,0,True,0", Call("CanvasValues", &canvas));
}

TEST_F(UIBindingTest, GroupSettersClampAndStore)
{
    UI::CanvasGroup& group = Attach<UI::CanvasGroup>(MakeNode("group"));
    EXPECT_EQ("1,False,True,True", Call("GroupValues", &group));
    EXPECT_EQ(1.0f, group.GetAlpha());
}

TEST_F(UIBindingTest, PixelAdjustmentAndHitTestsTakeNullAsNothing)
{
    UI::RectTransform& root = MakeNode("overlay");
    UI::Canvas& canvas = Attach<UI::Canvas>(root);
    canvas.SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
    canvas.SetScaleFactor(2.0f);
    UI::RectTransform& element = MakeNode("element", &root);
    element.SetAnchorMin(Vector2f(0.5f, 0.5f));
    element.SetAnchorMax(Vector2f(0.5f, 0.5f));
    element.SetLocalPosition(Vector3f(10.3f, 0.0f, 0.0f));
    EXPECT_EQ("0.2,0", Call("PixelAdjust", &element, &canvas));
    EXPECT_EQ("False,0,0,0,0", Call("NullRect"));
}

TEST_F(UIBindingTest, ADestroyedCanvasRaisesANullReference)
{
    UI::Canvas& canvas = Attach<UI::Canvas>(MakeNode("canvas"));
    MonoObject* wrapper = Scripting::ScriptingWrapperFor(&canvas);
    Velto::GameObject& gameObject = canvas.GetGameObject();
    gameObject.RemoveComponentAtIndex(gameObject.GetComponentIndex(&canvas));
    DestroySingleObject(&canvas);
    void* arguments[] = { wrapper };
    EXPECT_EQ("null reference", CallTestScriptForString("UIBindings", "DestroyedCanvas", arguments));
}

TEST_F(UIBindingTest, TheFramesCanvasBuildFirstRaisesTheScriptsWillRenderEvent)
{
    Attach<UI::Canvas>(MakeNode("canvas"));
    EXPECT_EQ("subscribed", Call("SubscribeWillRender"));
    UI::GetCanvasManager().WillRenderCanvases();
    UI::GetCanvasManager().WillRenderCanvases();
    EXPECT_EQ("2", Call("WillRenderCount"));
}
