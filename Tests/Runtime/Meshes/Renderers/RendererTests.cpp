#include "Runtime/Meshes/Renderers/Renderer.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Renderers/RendererAnimationBinding.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class RendererTest : public ::testing::Test
{
protected:
    static std::vector<uint32_t> Subsets(const Renderer& renderer)
    {
        const dynamic_array<uint32_t>& subsets = renderer.GetSubsetIndices();
        return std::vector<uint32_t>(subsets.begin(), subsets.end());
    }

    // Counts the object events a renderer raises, by type.
    struct EventCounter
    {
        int counts[4] = {};
        static void Count(void* userData, Object*, int type)
        {
            if (type >= 0 && type < 4)
                ++static_cast<EventCounter*>(userData)->counts[type];
        }
    };

    RendererTestScene m_Scene;
};

// A renderer that counts its updates and can queue itself again while updating.
class RequeueingRenderer : public MeshRenderer
{
public:
    RequeueingRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
        : MeshRenderer(label, mode)
    {
    }
    void UpdateRenderer() override
    {
        ++updates;
        MeshRenderer::UpdateRenderer();
        if (requeue)
            UpdateManagerState(true);
    }
    int updates = 0;
    bool requeue = false;
};
} // namespace

TEST_F(RendererTest, ARendererJoinsTheSceneOnlyAtTheNextUpdatePass)
{
    MeshRenderer& renderer = m_Scene.MakeMeshRenderer("Rock");
    EXPECT_EQ(-1, renderer.GetSceneHandle());
    EXPECT_TRUE(renderer.IsInUpdateList());
    // Leaving a scene it never joined changes nothing.
    renderer.RemoveFromScene();
    EXPECT_EQ(-1, renderer.GetSceneHandle());

    Renderer::UpdateAllRenderersInternal(true);
    ASSERT_NE(-1, renderer.GetSceneHandle());
    EXPECT_EQ(&renderer, m_Scene.Scene().GetRenderer(renderer.GetSceneHandle()));
    EXPECT_FALSE(renderer.IsInUpdateList());
}

TEST_F(RendererTest, TheRenderManagersFramePassBringsQueuedRenderersIntoTheScene)
{
    const bool managerWasThere = GetRenderManagerPtr() != nullptr;
    RenderManager::InitializeClass();
    MeshRenderer& renderer = m_Scene.MakeMeshRenderer("Crate");
    GetRenderManager().UpdateAllRenderers();
    EXPECT_NE(-1, renderer.GetSceneHandle());
    EXPECT_FALSE(renderer.IsInUpdateList());
    if (!managerWasThere)
        RenderManager::CleanupClass();
}

TEST_F(RendererTest, ARendererStaysOutOfTheSceneUnlessEnabledVisibleAndActive)
{
    MeshRenderer& disabled = m_Scene.MakeMeshRenderer("Disabled");
    disabled.SetEnabled(false);
    MeshRenderer& hidden = m_Scene.MakeMeshRenderer("Hidden");
    hidden.SetVisible(false);
    MeshRenderer& inactive = m_Scene.MakeMeshRenderer("Inactive");
    inactive.GetGameObject().Deactivate(Velto::kNormalDeactivate);
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_EQ(-1, disabled.GetSceneHandle());
    EXPECT_EQ(-1, hidden.GetSceneHandle());
    EXPECT_EQ(-1, inactive.GetSceneHandle());

    // Enabling again queues the renderer; the next pass adds it.
    disabled.SetEnabled(true);
    EXPECT_EQ(-1, disabled.GetSceneHandle());
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_NE(-1, disabled.GetSceneHandle());
}

TEST_F(RendererTest, DisablingAVisibleRendererSendsOnBecameInvisibleOnce)
{
    MeshRenderer& renderer = m_Scene.MakeMeshRenderer("Lamp");
    Renderer::UpdateAllRenderersInternal(true);
    renderer.RendererBecameVisible();
    ASSERT_TRUE(renderer.IsVisibleInScene());
    EventCounter events;
    renderer.AddEvent(&EventCounter::Count, &events);

    renderer.SetEnabled(false);
    EXPECT_EQ(-1, renderer.GetSceneHandle());
    EXPECT_FALSE(renderer.IsVisibleInScene());
    EXPECT_EQ(1, BecameInvisibleMessages()[renderer.GetInstanceID()]);
    // Once from leaving the scene, once from the visibility change itself.
    EXPECT_EQ(2, events.counts[kRendererBecameInvisible]);
    renderer.RemoveEvent(&EventCounter::Count, &events);
}

TEST_F(RendererTest, ARendererQueuedDuringACameraPassWaitsForTheNextFullPass)
{
    RequeueingRenderer& renderer = m_Scene.Attach<RequeueingRenderer>(m_Scene.MakeGameObject("Flag"));
    renderer.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_EQ(1, renderer.updates);

    renderer.requeue = true;
    renderer.UpdateManagerState(true);
    Renderer::UpdateAllRenderersInternal(false);
    EXPECT_EQ(2, renderer.updates);
    renderer.requeue = false;
    // A second camera's pass in the same frame leaves it alone.
    Renderer::UpdateAllRenderersInternal(false);
    EXPECT_EQ(2, renderer.updates);
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_EQ(3, renderer.updates);
}

TEST_F(RendererTest, TransformChangesQueueTheNodeForNewBoundsOnce)
{
    MeshRenderer& renderer = m_Scene.MakeMeshRenderer("Crate");
    Renderer::UpdateAllRenderersInternal(true);
    const int handle = renderer.GetSceneHandle();
    ASSERT_NE(-1, handle);
    EXPECT_FALSE(m_Scene.Scene().GetRendererNode(handle).boundsDirty);
    renderer.TransformChanged(1);
    renderer.TransformChanged(1);
    EXPECT_TRUE(m_Scene.Scene().GetRendererNode(handle).boundsDirty);
    EXPECT_TRUE(renderer.IsTransformDirty());
    m_Scene.Scene().RecalculateDirtyBounds();
    EXPECT_FALSE(m_Scene.Scene().GetRendererNode(handle).boundsDirty);
}

TEST_F(RendererTest, MaterialCountAndSubsetIndicesStayInStep)
{
    MeshRenderer& renderer = m_Scene.MakeMeshRenderer("Wall");
    renderer.SetMaterialCount(2);
    renderer.SetSubsetIndex(0, 5);
    renderer.SetSubsetIndex(1, 7);
    renderer.SetMaterialCount(3);
    EXPECT_EQ(3, renderer.GetMaterialCount());
    EXPECT_EQ((std::vector<uint32_t> { 5, 7, 2 }), Subsets(renderer));
    EXPECT_TRUE(renderer.IsPartOfStaticBatch());

    MeshRenderer& other = m_Scene.MakeMeshRenderer("Floor");
    other.SetMaterialCount(3);
    other.SetSubsetIndex(5, 4);
    EXPECT_EQ((std::vector<uint32_t> { 0, 1, 2 }), Subsets(other));
    other.SetSubsetIndex(1, 4);
    EXPECT_EQ((std::vector<uint32_t> { 0, 4, 2 }), Subsets(other));
    // An index past the list (a file's short list) names its own sub-mesh.
    EXPECT_EQ(7, other.GetSubsetIndex(7));
    other.ClearSubsetIndices();
    EXPECT_FALSE(other.IsPartOfStaticBatch());
    EXPECT_EQ(1, other.GetSubsetIndex(1));
}

TEST_F(RendererTest, SetMaterialGrowsTheListAndRefusesANegativeIndex)
{
    MeshRenderer& renderer = m_Scene.MakeMeshRenderer("Sign");
    ASSERT_EQ(0, renderer.GetMaterialCount());
    renderer.SetMaterial(PPtr<Velto::Material>(42), 0);
    EXPECT_EQ(1, renderer.GetMaterialCount());
    EXPECT_EQ(42, renderer.GetMaterial(0).GetInstanceID());
    renderer.SetMaterial(PPtr<Velto::Material>(43), 3);
    ASSERT_EQ(4, renderer.GetMaterialCount());
    EXPECT_EQ(0, renderer.GetMaterial(2).GetInstanceID());
    EXPECT_EQ(43, renderer.GetMaterial(3).GetInstanceID());

    ConsoleCapture console;
    renderer.SetMaterial(PPtr<Velto::Material>(44), -1);
    EXPECT_EQ(4, renderer.GetMaterialCount());
    EXPECT_TRUE(console.Contains("Material index -1 is negative."));
}

TEST_F(RendererTest, TheSortingKeyPutsLayerValueAboveOrder)
{
    MeshRenderer& renderer = m_Scene.MakeMeshRenderer("Sprite");
    EXPECT_EQ(0x80008000u, renderer.GetSortingKey());
    renderer.SetSortingOrder(-3);
    EXPECT_EQ(0x80007FFDu, renderer.GetSortingKey());
    renderer.SetSortingOrder(32767);
    EXPECT_EQ(0x8000FFFFu, renderer.GetSortingKey());
}

TEST_F(RendererTest, LightmapIndicesOutsideTheRangeStoreNoneWithAnError)
{
    MeshRenderer& renderer = m_Scene.MakeMeshRenderer("Ground");
    struct Case
    {
        int index;
        uint16_t stored;
        bool logged;
    };
    const Case cases[] = { { 3, 3, false }, { -1, 0xFFFF, false }, { 65535, 0xFFFF, false }, { 65536, 0xFFFF, true },
        { -2, 0xFFFF, true } };
    for (const Case& entry : cases)
    {
        renderer.SetLightmapIndexInt(7, kDynamicLightmap);
        ConsoleCapture console;
        renderer.SetLightmapIndexInt(entry.index, kDynamicLightmap);
        EXPECT_EQ(entry.stored, renderer.GetLightmapIndexRaw(kDynamicLightmap)) << entry.index;
        EXPECT_EQ(entry.logged, console.Contains("Lightmap index must be less than 65535")) << entry.index;
    }
    EXPECT_EQ(0xFFFF, renderer.GetLightmapIndexRaw(kStaticLightmap));
}

TEST_F(RendererTest, ScaleOffsetOfAStaticallyBatchedRendererIsStoredWithAWarning)
{
    MeshRenderer& renderer = m_Scene.MakeMeshRenderer("Batched");
    renderer.SetMaterialCount(1);
    renderer.SetSubsetIndex(0, 0);
    ConsoleCapture console;
    renderer.SetLightmapST(Vector4f(2.0f, 2.0f, 0.5f, 0.5f), kStaticLightmap);
    EXPECT_TRUE(console.Contains("is a part of a static batch"));
    EXPECT_EQ(2.0f, renderer.GetLightmapST(kStaticLightmap).x);
    console.Clear();
    renderer.SetLightmapST(Vector4f(2.0f, 2.0f, 0.5f, 0.5f), kStaticLightmap);
    EXPECT_EQ("", console.Get());
}

TEST_F(RendererTest, CustomPropertiesAreCopiedBeforeWritingWhenShared)
{
    MeshRenderer& renderer = m_Scene.MakeMeshRenderer("Tinted");
    ShaderPropertySheet& own = renderer.GetCustomPropertiesRememberToUpdateHash();
    EXPECT_EQ(1, own.GetRefCount());
    // A render node holds the sheet: the next write goes to a copy.
    own.AddRef();
    ShaderPropertySheet& copy = renderer.GetCustomPropertiesRememberToUpdateHash();
    EXPECT_NE(&own, &copy);
    EXPECT_EQ(1, own.GetRefCount());
    own.Release();
    renderer.ClearCustomProperties();
    EXPECT_EQ(nullptr, renderer.GetCustomProperties());
}

TEST(RendererMaterialAnimationBindingTest, MaterialPropertyPathsBindByTheirComponentLetter)
{
    struct Case
    {
        const char* path;
        bool binds;
        int kind;
        int component;
    };
    const Case cases[] = {
        { "material._Color.a", true, RendererMaterialAnimationBinding::kColorComponent, 3 },
        { "material._Color.r", true, RendererMaterialAnimationBinding::kColorComponent, 0 },
        { "material._MainTex_ST.z", true, RendererMaterialAnimationBinding::kVectorComponent, 2 },
        { "material._Glossiness", true, RendererMaterialAnimationBinding::kFloatProperty, 0 },
        { "material._Color.ab", false, 0, 0 },
        { "material._Color.q", false, 0, 0 },
        { "material._Color.", false, 0, 0 },
        { "m_Color.a", false, 0, 0 },
    };
    RendererMaterialAnimationBinding binding;
    for (const Case& entry : cases)
    {
        VeltoEngine::Animation::GenericBinding generic;
        EXPECT_EQ(entry.binds ? 1 : 0, binding.GenerateBinding(VeltoStr(entry.path), false, generic)) << entry.path;
        if (!entry.binds)
            continue;
        EXPECT_EQ(entry.kind, RendererMaterialAnimationBinding::KindOf(generic.attribute)) << entry.path;
        if (entry.kind != RendererMaterialAnimationBinding::kFloatProperty)
        {
            EXPECT_EQ(entry.component, RendererMaterialAnimationBinding::ComponentOf(generic.attribute)) << entry.path;
        }
    }
    VeltoEngine::Animation::GenericBinding generic;
    EXPECT_EQ(0, binding.GenerateBinding(VeltoStr("material._Color.a"), true, generic));
}

TEST_F(RendererTest, AnimatedMaterialPropertiesWriteTheRenderersOwnSheet)
{
    MeshRenderer& renderer = m_Scene.MakeMeshRenderer("Pulsing");
    RendererMaterialAnimationBinding binding;
    VeltoEngine::Animation::GenericBinding generic;
    ASSERT_EQ(1, binding.GenerateBinding(VeltoStr("material._TintColor.g"), false, generic));
    VeltoEngine::Animation::BoundCurve bound;
    bound.targetObject = &renderer;
    EXPECT_EQ(100002, binding.BindValue(renderer, generic, bound));
    EXPECT_EQ(0.0f, binding.GetFloatValue(bound));
    binding.SetFloatValue(bound, 0.25f);
    ASSERT_NE(nullptr, renderer.GetCustomProperties());
    EXPECT_FLOAT_EQ(0.25f, binding.GetFloatValue(bound));
}

TEST_F(RendererTest, MaterialReferenceCurvesReachOnlyExistingSlots)
{
    MeshRenderer& renderer = m_Scene.MakeMeshRenderer("Swapping");
    renderer.SetMaterialCount(2);
    RendererAnimationBinding binding;
    VeltoEngine::Animation::GenericBinding generic;
    EXPECT_EQ(0, binding.GenerateBinding(VeltoStr("m_Materials.Array.data[1]"), false, generic));
    ASSERT_EQ(1, binding.GenerateBinding(VeltoStr("m_Materials.Array.data[1]"), true, generic));
    EXPECT_EQ(1u, generic.attribute);
    VeltoEngine::Animation::BoundCurve bound;
    bound.targetObject = &renderer;
    EXPECT_EQ(21, binding.BindValue(renderer, generic, bound));
    binding.SetPPtrValue(bound, 77);
    EXPECT_EQ(77, binding.GetPPtrValue(bound));
    ASSERT_EQ(1, binding.GenerateBinding(VeltoStr("m_Materials.Array.data[5]"), true, generic));
    binding.BindValue(renderer, generic, bound);
    binding.SetPPtrValue(bound, 78);
    EXPECT_EQ(0, binding.GetPPtrValue(bound));
    EXPECT_EQ(2, renderer.GetMaterialCount());
}
