// The internal calls of CanvasRenderer, called from C# on renderers of the test's own.
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Bindings/RenderingBindingTestSupport.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class CanvasRendererBindingTest : public ScriptComponentTest
{
protected:
    void TearDown() override
    {
        for (Object* object : m_Assets)
            DestroySingleObject(object);
        ScriptComponentTest::TearDown();
    }

    UI::CanvasRenderer& MakeRenderer()
    {
        Velto::GameObject* gameObject = MakeGameObject("element");
        UI::CanvasRenderer* renderer
            = VELTO_NEW(UI::CanvasRenderer, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(renderer);
        gameObject->AddComponentInternal(renderer);
        return *renderer;
    }
    template<class T>
    T& MakeAsset()
    {
        T* asset = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(asset);
        m_Assets.push_back(asset);
        return *asset;
    }

    static std::string Call(
        const char* method, Object* first = nullptr, Object* second = nullptr, Object* third = nullptr)
    {
        void* arguments[] = { Scripting::ScriptingWrapperFor(first), Scripting::ScriptingWrapperFor(second),
            Scripting::ScriptingWrapperFor(third) };
        return CallTestScriptForString("CanvasRendererBindings", method, arguments);
    }

    std::vector<Object*> m_Assets;
};
} // namespace

TEST(CanvasRendererBinding, EveryCanvasRendererCallIsBound)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[] = { { "VeltoEngine", "CanvasRenderer", 30 } };
    ExpectClassesBound(classes);
}

TEST_F(CanvasRendererBindingTest, ScriptsSetMeshMaterialAndColourAndANegativeCountIsRefused)
{
    UI::CanvasRenderer& renderer = MakeRenderer();
    Mesh& mesh = MakeAsset<Mesh>();
    Velto::Material& material = MakeAsset<Velto::Material>();
    EXPECT_EQ("1,True,0.5,0.5,True", Call("Fill", &renderer, &mesh, &material));
    EXPECT_EQ(1, renderer.GetMaterialCount());
    EXPECT_EQ(&material, renderer.GetMaterial(0));
    EXPECT_NE(nullptr, renderer.GetMeshData());
    EXPECT_EQ(ColorRGBAf(1.0f, 0.5f, 0.25f, 0.5f), renderer.GetColor());
    EXPECT_EQ("True,False,True,-1,-1", Call("Clipping", &renderer));
}

TEST_F(CanvasRendererBindingTest, IsMaskIsFalseEvenForADestroyedRenderer)
{
    UI::CanvasRenderer& renderer = MakeRenderer();
    EXPECT_EQ("False", Call("IsMask", &renderer));
    MonoObject* wrapper = Scripting::ScriptingWrapperFor(&renderer);
    Velto::GameObject& gameObject = renderer.GetGameObject();
    gameObject.RemoveComponentAtIndex(gameObject.GetComponentIndex(&renderer));
    DestroySingleObject(&renderer);
    void* arguments[] = { wrapper };
    EXPECT_EQ("False", CallTestScriptForString("CanvasRendererBindings", "IsMask", arguments));
}

TEST_F(CanvasRendererBindingTest, VertexStreamsSplitAndRebuildAndRefuseAnIndexPastTheLists)
{
    EXPECT_EQ("6,6,0 1 2 3 4 5,True", Call("SplitAndRebuild"));
    EXPECT_EQ("argument,1", Call("IndexPastTheLists")) << "the vertex list is left as it was";
}
