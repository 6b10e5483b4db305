// The internal calls of TextMesh, GUIText and Font, called from C# on components of the test's own.
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/GUIText.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Tests/Runtime/Bindings/RenderingBindingTestSupport.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class TextRenderingBindingTest : public ScriptComponentTest
{
protected:
    void TearDown() override
    {
        TextRenderingPrivate::TextMeshGenerator::Flush();
        ScriptComponentTest::TearDown();
    }

    template<class T>
    T& MakeText(const char* name)
    {
        Velto::GameObject* gameObject = MakeGameObject(name);
        AddTransform(*gameObject);
        T* component = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(component);
        component->Reset();
        gameObject->AddComponentInternal(component);
        return *component;
    }

    static std::string CallText(const char* method, Object& component)
    {
        void* arguments[] = { Scripting::ScriptingWrapperFor(&component) };
        return CallTestScriptForString("TextRenderingBindings", method, arguments);
    }
};
} // namespace

TEST(TextRenderingBinding, EveryTextCallIsBound)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[]
        = { { "VeltoEngine", "TextMesh", 24 }, { "VeltoEngine", "GUIText", 24 }, { "VeltoEngine", "Font", 13 } };
    ExpectClassesBound(classes);
}

TEST_F(TextRenderingBindingTest, TextMeshSettersRegenerateOnlyOnAChange)
{
    TextRenderingPrivate::TextMesh& text = MakeText<TextRenderingPrivate::TextMesh>("Label");
    EXPECT_EQ("Hello,20,2,1,0.5", CallText("TextMeshValues", text));
    EXPECT_EQ("Hello", text.GetText());
    EXPECT_EQ(20, text.GetFontSize());
    const int applied = text.GetApplyCount();
    EXPECT_EQ("same", CallText("TextMeshSameValues", text));
    EXPECT_EQ(applied, text.GetApplyCount());
}

TEST_F(TextRenderingBindingTest, GUITextAccessorsStoreTheFields)
{
    TextRenderingPrivate::GUIText& text = MakeText<TextRenderingPrivate::GUIText>("Screen");
    EXPECT_EQ("Hi,30,4,(3.0, -2.0),1", CallText("GUITextValues", text));
    EXPECT_EQ(30, text.m_FontSize);
    EXPECT_EQ(4, text.m_Anchor);
    EXPECT_FLOAT_EQ(3.0f, text.m_PixelOffset.x);
    EXPECT_EQ(255, text.m_Color.r);
    EXPECT_EQ(0, text.m_Color.g);
}
