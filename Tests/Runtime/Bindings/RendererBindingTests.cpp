// The internal calls of Renderer, MeshRenderer, SkinnedMeshRenderer and MaterialPropertyBlock,
// called from C# on a mesh renderer of the test's own.
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/TrailRenderer.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Bindings/RenderingBindingTestSupport.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A game object with a transform and an awoken mesh renderer; the fixture's clean-up frees both.
class RendererBindingTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        Velto::GameObject* gameObject = MakeGameObject("renderer");
        AddTransform(*gameObject);
        m_Renderer = VELTO_NEW(MeshRenderer, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Renderer);
        m_Renderer->Reset();
        gameObject->AddComponentInternal(m_Renderer);
        m_Renderer->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    void TearDown() override
    {
        for (Velto::Material* material : m_Materials)
            DestroySingleObject(material);
        m_Materials.clear();
        ScriptComponentTest::TearDown();
    }
    Velto::Material* MakeMaterial()
    {
        m_Materials.push_back(Velto::Material::CreateMaterial(static_cast<Shader*>(nullptr), 0));
        return m_Materials.back();
    }
    std::string CallRenderer(const char* method, std::vector<void*> arguments = {})
    {
        arguments.insert(arguments.begin(), Scripting::ScriptingWrapperFor(m_Renderer));
        return CallTestScriptForString("RendererBindings", method, arguments.data());
    }

    MeshRenderer* m_Renderer = nullptr;
    std::vector<Velto::Material*> m_Materials;
};
} // namespace

TEST(RendererBinding, EveryRendererCallIsBoundAndEachClassHasItsCount)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[] = { { "VeltoEngine", "Renderer", 48 }, { "VeltoEngine", "MeshRenderer", 2 },
        { "VeltoEngine", "SkinnedMeshRenderer", 15 }, { "VeltoEngine", "MaterialPropertyBlock", 13 } };
    ExpectClassesBound(classes);
}

TEST_F(RendererBindingTest, SortingOrderWrapsAtSixteenBitsAndShadowFlagsFollowTheMode)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("-25536,True,0,True,False,False", CallRenderer("Flags"));
    EXPECT_EQ(-25536, m_Renderer->GetSortingOrder());
    EXPECT_EQ(1, m_Renderer->GetUseLightProbes());
}

TEST_F(RendererBindingTest, ADestroyedMaterialLeavesItsSlotEmptyAndANullArrayRaises)
{
    ASSERT_TRUE(MonoStarted());
    Velto::Material* first = MakeMaterial();
    Velto::Material* second = VELTO_NEW(Velto::Material, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(second);
    second->Reset();
    second->AwakeFromLoad(kDefaultAwakeFromLoad);
    void* arguments[] = { Scripting::ScriptingWrapperFor(first), Scripting::ScriptingWrapperFor(second) };
    EXPECT_EQ("True,0,1,True,2,True,True|NullReferenceException:material array is null",
        CallRenderer("Materials", { arguments[0], arguments[1] }));
    ASSERT_EQ(2, m_Renderer->GetMaterialCount());
    EXPECT_EQ(0, m_Renderer->GetMaterial(1).GetInstanceID());
}

TEST_F(RendererBindingTest, PropertyBlocksCopyInAndOutAndANullBlockClearsTheOverrides)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("True,False,2.5,3,0,1,True|ArgumentException:texture is null|2.5,True", CallRenderer("PropertyBlocks"));
    EXPECT_EQ(nullptr, m_Renderer->GetCustomProperties());
    EXPECT_EQ("NullReferenceException:dest property block is null", CallRenderer("NullDestination"));
}

TEST(RendererBinding, ADestroyedBlockRaisesGetRefAndIsReleasedOnce)
{
    ASSERT_TRUE(MonoStarted());
    // A second release of the sheet would be a double free under the address sanitizer.
    EXPECT_EQ("NullReferenceException:GetRef|NullReferenceException:GetRef",
        CallTestScriptForString("RendererBindings", "DestroyedBlock"));
}

TEST_F(RendererBindingTest, ClosestReflectionProbesEmptyTheListAndANullListRaises)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("0|NullReferenceException", CallRenderer("ReflectionProbes"));
}

// A sphere's mesh renderer first and the trail it leaves second: each renderer's bounds are its
// own, so the trail's box holds the path, widened by half its width, not the mesh's box.
TEST_F(RendererBindingTest, ATrailBesideAMeshRendererReportsItsOwnBounds)
{
    ASSERT_TRUE(MonoStarted());
    Velto::GameObject& gameObject = m_Renderer->GetGameObject();
    TrailRenderer* trail = VELTO_NEW(TrailRenderer, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(trail);
    trail->Reset();
    gameObject.AddComponentInternal(trail);
    trail->AwakeFromLoad(kDefaultAwakeFromLoad);
    trail->SetWidths(0.5f, 0.5f);
    Velto::Transform& transform = *gameObject.QueryComponentTransform();
    const Vector3f path[] = { Vector3f(1.0f, 0.0f, 0.0f), Vector3f(3.0f, 0.0f, 0.0f), Vector3f(3.0f, 2.0f, 0.0f) };
    for (const Vector3f& position : path)
    {
        transform.SetPosition(position);
        // This program installs no trail message handler: the move is told by hand.
        trail->TransformChanged(0);
        trail->UpdateRenderer();
    }
    void* arguments[] = { Scripting::ScriptingWrapperFor(trail) };
    EXPECT_EQ("2 1 0 1.25 1.25 0.25", CallTestScriptForString("RendererBindings", "Bounds", arguments));
    // The mesh renderer has no mesh: its box is empty, and says so as the zero box.
    EXPECT_EQ("0 0 0 0 0 0", CallRenderer("Bounds"));
}
