#include "Runtime/Camera/Scene/RenderNodeQueue.h"

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/Scene/SceneTestRenderers.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class RenderNodeQueueTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (Velto::Material* material : m_Materials)
        {
            Object::EraseObjectFromMap(material->GetInstanceID());
            VELTO_DELETE(material, kMemBaseObject);
        }
    }

    TestRenderer& MakeRenderer(const char* name)
    {
        return m_Objects.Attach<TestRenderer>(m_Objects.MakeGameObject(name));
    }

    Velto::Material& MakeMaterial()
    {
        Velto::Material* material = VELTO_NEW(Velto::Material, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(material);
        m_Materials.push_back(material);
        return *material;
    }

    RendererSceneTestScope m_SceneScope;
    CameraTestScene m_Objects { false };
    std::vector<Velto::Material*> m_Materials;
};
} // namespace

TEST_F(RenderNodeQueueTest, FlatteningOneRendererTwiceGivesTwoNodesEachReleasedOnceByCleanup)
{
    TestRenderer& renderer = MakeRenderer("Twice");
    renderer.bounds = AABB(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(1.0f, 1.0f, 1.0f));
    Velto::Material& material = MakeMaterial();
    renderer.materials.push_back(PPtr<Velto::Material>(&material));
    ShaderPropertySheet* sheet = VELTO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    renderer.SetCustomProperties(sheet);
    sheet->Release();
    ASSERT_EQ(1, sheet->GetRefCount());
    SharedMaterialData* shared = material.AcquireSharedMaterialData();
    const int materialReferences = shared->GetRefCount();

    {
        RenderNodeQueue queue;
        EXPECT_EQ(0, renderer.AddAsRenderNode(queue, 1, 7, -1));
        EXPECT_EQ(1, renderer.AddAsRenderNode(queue, -1, -1, -1));
        ASSERT_EQ(2, queue.GetNodeCount());
        EXPECT_EQ(3, sheet->GetRefCount());
        EXPECT_EQ(materialReferences + 2, shared->GetRefCount());
        for (int index = 0; index < 2; ++index)
        {
            const RenderNodeQueue::Node& node = queue.GetNode(index);
            EXPECT_EQ(sheet, node.customProperties);
            EXPECT_EQ(1, node.materialCount);
            EXPECT_EQ(shared, queue.GetMaterials(node)[0].sharedMaterialData);
            EXPECT_EQ(0, queue.GetSubsetIndices(node)[0]);
            EXPECT_EQ(&renderer, node.renderer);
            EXPECT_EQ(kRendererMesh, node.rendererType);
            EXPECT_FLOAT_EQ(2.0f, node.worldAABB.m_Center.y);
            EXPECT_EQ(-1, node.rendererDataOffset);
            EXPECT_EQ(RenderNodeQueue::kNodeReceiveShadows, node.flags);
        }
        EXPECT_EQ(1, queue.GetNode(0).sourceList);
        EXPECT_EQ(7, queue.GetNode(0).sourceIndex);
        EXPECT_EQ(-1, queue.GetNode(1).sourceList);
        EXPECT_NE(queue.GetNode(0).materialsOffset, queue.GetNode(1).materialsOffset);
        queue.Cleanup();
        EXPECT_EQ(0, queue.GetNodeCount());
        EXPECT_EQ(1, sheet->GetRefCount());
        EXPECT_EQ(materialReferences, shared->GetRefCount());
    }
    shared->Release();
}

TEST_F(RenderNodeQueueTest, ARendererWithoutMaterialsGivesEmptyListsAndItsOwnCastingFlags)
{
    TestRenderer& renderer = MakeRenderer("Bare");
    renderer.SetShadowCastingMode(kShadowCastingTwoSided);
    renderer.SetReceiveShadows(false);
    RenderNodeQueue queue;
    renderer.AddAsRenderNode(queue, 0, 0, -1);
    const RenderNodeQueue::Node& node = queue.GetNode(0);
    EXPECT_EQ(0, node.materialCount);
    EXPECT_EQ(RenderNodeQueue::kNodeTwoSidedShadows, node.flags);
    EXPECT_EQ(0u, node.customPropertiesHash);
    EXPECT_EQ(nullptr, node.customProperties);
    EXPECT_EQ(BaseRenderer::kNoLightmap, node.lightmapIndices[0]);
    EXPECT_FLOAT_EQ(1.0f, node.lightmapST[1].x);
}

TEST_F(RenderNodeQueueTest, GrowingTheExtraDataKeepsEarlierOffsetsValid)
{
    RenderNodeQueue queue;
    const int first = queue.ReserveAdditionalData(8);
    *reinterpret_cast<int32_t*>(queue.GetExtraData(first)) = 12345;
    int last = first;
    for (int round = 0; round < 40; ++round)
        last = queue.ReserveAdditionalData(100);
    EXPECT_GT(last, first);
    EXPECT_EQ(12345, *reinterpret_cast<int32_t*>(queue.GetExtraData(first)));
    EXPECT_EQ(0, first % RenderNodeQueue::kExtraDataAlignment);
    EXPECT_EQ(0, last % RenderNodeQueue::kExtraDataAlignment);
}

TEST_F(RenderNodeQueueTest, AProbeAnchorWithoutProbeCentresTheNodeBoundsOnTheAnchor)
{
    TestRenderer& renderer = MakeRenderer("Anchored");
    renderer.bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(2.0f, 3.0f, 4.0f));
    Velto::GameObject& anchorObject = m_Objects.MakeGameObject("Anchor");
    Velto::Transform* anchor = anchorObject.QueryComponentTransform();
    anchor->SetLocalPosition(Vector3f(5.0f, 6.0f, 7.0f));
    renderer.SetProbeAnchor(PPtr<Velto::Transform>(anchor));
    RenderNodeQueue queue;
    renderer.AddAsRenderNode(queue, -1, -1, -1);
    const RenderNodeQueue::Node& node = queue.GetNode(0);
    EXPECT_FLOAT_EQ(5.0f, node.worldAABB.m_Center.x);
    EXPECT_FLOAT_EQ(7.0f, node.worldAABB.m_Center.z);
    EXPECT_FLOAT_EQ(3.0f, node.worldAABB.m_Extent.y);
    EXPECT_EQ(-1, node.anchorProbeIndex);
    EXPECT_EQ(-1, node.anchorProbeImportance);
}

TEST_F(RenderNodeQueueTest, BatchConversionPassesEachRenderersListAndIndexOrMinusOne)
{
    TestRenderer& first = MakeRenderer("First");
    TestRenderer& second = MakeRenderer("Second");
    BaseRenderer* renderers[] = { &first, &second };
    int lists[] = { 2, 3 };
    RenderNodeQueue queue;
    BatchConvertRenderers(queue, kRendererSprite, 0, 2, renderers, lists, nullptr, nullptr);
    ASSERT_EQ(2, queue.GetNodeCount());
    EXPECT_EQ(3, queue.GetNode(1).sourceList);
    EXPECT_EQ(-1, queue.GetNode(1).sourceIndex);
    EXPECT_EQ(&second, queue.GetNode(1).renderer);
}

TEST(BaseRendererTest, LightmapIndicesStoreNoneAsFFFFAndRefuseValuesPastIt)
{
    struct Row
    {
        int given;
        uint16_t stored;
        int readBack;
        bool logs;
    };
    const Row rows[] = {
        { -1, 0xFFFF, -1, false },
        { 0, 0, 0, false },
        { 65535, 0xFFFF, -1, false },
        { 65536, 0xFFFF, -1, true },
        { -2, 0xFFFF, -1, true },
    };
    for (const Row& row : rows)
    {
        CameraTestScene objects(false);
        TestRenderer& renderer = objects.Attach<TestRenderer>(objects.MakeGameObject("Lit"));
        ConsoleCapture console;
        renderer.SetLightmapIndexIntNoDirty(row.given, kDynamicLightmap);
        EXPECT_EQ(row.stored, renderer.GetLightmapIndexRaw(kDynamicLightmap)) << row.given;
        EXPECT_EQ(row.readBack, renderer.GetLightmapIndexInt(kDynamicLightmap)) << row.given;
        EXPECT_EQ(row.logs ? 1 : 0, console.Count("Lightmap index must be less than 65535")) << row.given;
        EXPECT_EQ(-1, renderer.GetLightmapIndexInt(kStaticLightmap));
    }
}

TEST(BaseRendererTest, DefaultsAndTheLazyTransformRefresh)
{
    CameraTestScene objects(false);
    TestRenderer& renderer = objects.Attach<TestRenderer>(objects.MakeGameObject("Fresh"));
    EXPECT_EQ(0x80008000u, renderer.GetSortingKey());
    EXPECT_EQ(kShadowCastingOn, renderer.GetShadowCastingMode());
    EXPECT_TRUE(renderer.GetReceiveShadows());
    EXPECT_FALSE(renderer.IsVisibleInScene());
    AABB box;
    renderer.GetWorldAABB(box);
    renderer.GetLocalAABB(box);
    EXPECT_EQ(1, renderer.transformUpdates);
    renderer.SetTransformDirty();
    renderer.GetTransformInfo();
    EXPECT_EQ(2, renderer.transformUpdates);
}
