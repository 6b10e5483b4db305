// A terrain's trees drawn for one camera on the recording device: near legacy trees squash
// towards their billboards across the cross-fade, far ones become billboard batches.
#include "Modules/Terrain/TreeRenderer.h"

#include "Modules/Terrain/ImposterRenderTexture.h"
#include "Modules/Terrain/TerrainData.h"
#include "Modules/Terrain/TreeBinaryTree.h"
#include "Modules/Terrain/TreeDatabase.h"
#include "Modules/Terrain/TreeInstanceRenderers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Scene/LODGroup.h"
#include "Runtime/Camera/Scene/LODGroupManager.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/Records/SharedLightData.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Terrain/TreeTestSupport.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
float SheetFloat(const ShaderPropertySheet& sheet, const char* name)
{
    return RavidoDev::shaderprops::GetFloat(&sheet, nullptr, RavidoDev::FastPropertyName(name));
}

class TreeRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Data = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Data);
        Heightmap& heightmap = m_Data->GetHeightmap();
        heightmap.SetResolution(33);
        heightmap.SetSize(Vector3f(1000.0f, 100.0f, 1000.0f));
        // A tree 4 high and 2 wide.
        Velto::GameObject& prefab = m_Scene.MakeGameObject("Fir");
        Mesh& mesh = m_Scene.MakeMesh();
        mesh.SetBounds(AABB(Vector3f(0.0f, 2.0f, 0.0f), Vector3f(1.0f, 2.0f, 1.0f)));
        m_Scene.Attach<MeshFilter>(prefab).SetSharedMesh(PPtr<Mesh>(&mesh));
        MeshRenderer& renderer = m_Scene.Attach<MeshRenderer>(prefab);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(m_Scene.TestMaterial(), 0);
        TreeDatabase& trees = m_Data->GetTreeDatabase();
        trees.GetTreePrototypes().push_back(TreePrototype { PPtr<Velto::GameObject>(&prefab), 1.0f });
        ConsoleCapture quiet;
        trees.RefreshPrototypes();
        m_Camera = &m_Scene.MakeCamera("Eye");
        m_Scene.TransformOf(*m_Camera).SetPosition(kCamera);
    }
    void TearDown() override
    {
        m_Renderer.reset();
        m_Data->GetTreeDatabase().MainThreadCleanup();
        DestroySingleObject(m_Data);
    }
    // A tree distance ahead of the camera along +z.
    void PlantAhead(float distance)
    {
        TreeInstance tree;
        tree.position = Vector3f(kCamera.x / 1000.0f, 0.0f, (kCamera.z + distance) / 1000.0f);
        m_Data->GetTreeDatabase().GetInstances().push_back(tree);
    }
    TreeRenderer& MakeRenderer(bool imposters)
    {
        GetGraphicsCaps().hasRenderToTexture = imposters;
        ConsoleCapture quiet;
        m_Renderer.reset(new TreeRenderer(m_Data->GetTreeDatabase(), Vector3f::zero));
        return *m_Renderer;
    }
    // Tree distance 5000, billboards from 50 with a 5 long cross-fade: fadeEnd 55.
    void RenderFrame(int layer = 0)
    {
        ConsoleCapture quiet;
        dynamic_array<const SharedLightData*> lights(kMemTempAlloc);
        m_Renderer->Render(*m_Camera, lights, 5000.0f, 50.0f, 5.0f, 50, layer);
    }

    const Vector3f kCamera = Vector3f(500.0f, 1.0f, 100.0f);
    RendererTestScene m_Scene { true };
    ImposterCameraScope m_Imposters { m_Scene };
    TerrainData* m_Data = nullptr;
    Camera* m_Camera = nullptr;
    std::unique_ptr<TreeRenderer> m_Renderer;
};
} // namespace

TEST_F(TreeRendererTest, MeshTreesSquashAcrossTheCrossFadeAndCastShadowsOnlyBeforeIt)
{
    PlantAhead(50.0f);
    PlantAhead(54.9f);
    PlantAhead(55.0f);
    TreeRenderer& renderer = MakeRenderer(true);
    ASSERT_FALSE(renderer.IsInert());
    ASSERT_TRUE(renderer.GetImposter()->IsSupported());
    RenderFrame();

    // The tree exactly at fadeEnd is a billboard.
    EXPECT_EQ(
        (std::vector<int> { 0, 1 }), std::vector<int>(renderer.GetMeshTrees().begin(), renderer.GetMeshTrees().end()));
    const struct
    {
        int tree;
        float squash;
        bool shadows;
    } cases[] = {
        // At billboardStart the fade has not begun: t = 1.
        { 0, 1.0f, true },
        // 0.1 inside fadeEnd: u = 0.02, t = 0.001184, so 0.001184 + 0.998816 × 0.04.
        { 1, 0.0411365f, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tree);
        LegacyTreeInstanceRenderer* tree = renderer.GetLegacyRenderer(c.tree);
        ASSERT_NE(nullptr, tree);
        ASSERT_NE(nullptr, tree->GetCustomProperties());
        EXPECT_NEAR(c.squash, SheetFloat(*tree->GetCustomProperties(), "_SquashAmount"), 1e-5f);
        EXPECT_EQ(c.shadows, tree->GetShadowCastingMode() != kShadowCastingOff);
        EXPECT_EQ(c.shadows, tree->GetReceiveShadows());
    }
    dynamic_array<SceneNode, 4> nodes(kMemTempAlloc);
    dynamic_array<AABB, 4> bounds(kMemTempAlloc);
    renderer.CollectTreeRenderers(nodes, bounds);
    ASSERT_EQ(2u, nodes.size());
    EXPECT_EQ(renderer.GetLegacyRenderer(0), nodes[0].renderer);
    // The box is the prototype's at the tree: 2 wide, 4 high, standing on the ground.
    EXPECT_NEAR(kCamera.z + 50.0f, bounds[0].m_Center.z, 1e-3f);
    EXPECT_NEAR(2.0f, bounds[0].m_Center.y, 1e-5f);
}

TEST_F(TreeRendererTest, WithoutImpostersNothingPastTheBillboardDistanceIsDrawnOrSquashed)
{
    PlantAhead(40.0f);
    PlantAhead(52.0f);
    TreeRenderer& renderer = MakeRenderer(false);
    RenderFrame();
    EXPECT_EQ(1u, renderer.GetMeshTrees().size());
    EXPECT_TRUE(renderer.GetSingleBillboards().empty());
    EXPECT_TRUE(renderer.GetVisibleBatches().empty());
    LegacyTreeInstanceRenderer* tree = renderer.GetLegacyRenderer(0);
    ASSERT_NE(nullptr, tree->GetCustomProperties());
    EXPECT_EQ(1.0f, SheetFloat(*tree->GetCustomProperties(), "_SquashAmount"));
}

TEST_F(TreeRendererTest, FarLeavesBecomeOneBatchMeshThatLivesWhileItIsDrawn)
{
    // A row far ahead and a row beside the camera: the binary tree splits them, and the far leaf
    // lies wholly beyond fadeEnd.
    for (int i = 0; i < 400; ++i)
        PlantAhead(300.0f + i * 0.1f);
    for (int i = 0; i < 400; ++i)
        PlantAhead(10.0f);
    TreeRenderer& renderer = MakeRenderer(true);
    ASSERT_NE(nullptr, renderer.GetRoot());
    ASSERT_FALSE(renderer.GetRoot()->IsLeaf());
    m_Scene.TransformOf(*m_Camera).SetPosition(kCamera);
    RenderFrame();
    ASSERT_EQ(1u, renderer.GetVisibleBatches().size());
    TreeBinaryTree* batch = renderer.GetVisibleBatches()[0];
    ASSERT_NE(nullptr, batch->m_BatchMesh);
    EXPECT_EQ(400u * 4u, batch->m_BatchMesh->GetVertexCount());
    EXPECT_EQ(1, batch->m_BatchState);
    Mesh* mesh = batch->m_BatchMesh;
    RenderFrame();
    EXPECT_EQ(mesh, batch->m_BatchMesh) << "kept while drawn in consecutive frames";

    // Beyond the tree distance the batch is not drawn and its mesh goes.
    m_Scene.TransformOf(*m_Camera).SetPosition(kCamera + Vector3f(0.0f, 0.0f, 6000.0f));
    RenderFrame();
    EXPECT_TRUE(renderer.GetVisibleBatches().empty());
    EXPECT_EQ(nullptr, batch->m_BatchMesh);
    EXPECT_EQ(0, batch->m_BatchState);
}

TEST_F(TreeRendererTest, TheImposterAtlasGivesEachPrototypeItsShareOfTheWidth)
{
    // Aspects 1, 0.5 and 2 (read as 1) at a height of 256: W = 257 + 129 + 257 = 643, an atlas 512 wide.
    std::vector<TreeDatabase::Prototype>& prototypes = m_Data->GetTreeDatabase().GetPrototypes();
    prototypes.resize(3);
    const float aspects[3] = { 1.0f, 0.5f, 2.0f };
    for (int i = 0; i < 3; ++i)
        prototypes[size_t(i)].m_BillboardAspect = aspects[i];
    GetGraphicsCaps().hasRenderToTexture = true;
    ImposterRenderTexture imposter(m_Data->GetTreeDatabase());
    ASSERT_TRUE(imposter.IsSupported());
    EXPECT_EQ(512, imposter.GetAtlasWidth());
    ASSERT_EQ(3u, imposter.GetAreas().size());
    const float texel = 1.0f / 512.0f;
    const float spans[3] = { 256.0f / 643.0f, 128.0f / 643.0f, 256.0f / 643.0f };
    float x = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const Rectf& area = imposter.GetAreas()[size_t(i)];
        EXPECT_NEAR(x + texel, area.x, 1e-6f);
        EXPECT_NEAR(spans[i] - 2.0f * texel, area.width, 1e-6f);
        EXPECT_EQ(1.0f, area.height);
        x += spans[i];
    }
    ASSERT_NE(nullptr, imposter.GetTexture());
    EXPECT_EQ(512, imposter.GetTexture()->GetDataWidth());
    EXPECT_EQ(256, imposter.GetTexture()->GetDataHeight());
}

TEST_F(TreeRendererTest, LODGroupTreesGetOneTurnedRendererPerLevelMeshUnderAManagerOfTheirOwn)
{
    // A prefab whose two levels each list one mesh renderer.
    Velto::GameObject& prefab = m_Scene.MakeGameObject("Oak");
    LODGroup& group = m_Scene.Attach<LODGroup>(prefab);
    std::vector<LODGroup::LOD> levels(2);
    for (int level = 0; level < 2; ++level)
    {
        Velto::GameObject& part = m_Scene.MakeGameObject(level == 0 ? "Oak LOD0" : "Oak LOD1");
        Mesh& mesh = m_Scene.MakeMesh();
        mesh.SetBounds(AABB(Vector3f(0.0f, 2.0f, 0.0f), Vector3f(1.0f, 2.0f, 1.0f)));
        m_Scene.Attach<MeshFilter>(part).SetSharedMesh(PPtr<Mesh>(&mesh));
        MeshRenderer& renderer = m_Scene.Attach<MeshRenderer>(part);
        renderer.SetSharedMesh(PPtr<Mesh>(&mesh));
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(m_Scene.TestMaterial(), 0);
        levels[size_t(level)].renderers.resize(1);
        levels[size_t(level)].renderers[0].renderer = RendererPPtr(renderer.GetInstanceID());
    }
    group.SetLODArray(levels);
    TreeDatabase& trees = m_Data->GetTreeDatabase();
    trees.GetTreePrototypes().push_back(TreePrototype { PPtr<Velto::GameObject>(&prefab), 1.0f });
    {
        ConsoleCapture quiet;
        trees.RefreshPrototypes();
    }
    ASSERT_EQ(TreeDatabase::Prototype::kLODGroupTree, trees.GetPrototypes()[1].m_Type);
    TreeInstance tree;
    tree.position = Vector3f(0.5f, 0.0f, 0.5f);
    tree.rotation = 1.5f;
    tree.prototypeIndex = 1;
    trees.GetInstances().push_back(tree);
    tree.widthScale = 0.0f;
    trees.GetInstances().push_back(tree);

    TreeRenderer& renderer = MakeRenderer(false);
    ASSERT_NE(nullptr, renderer.GetLODGroupManager());
    EXPECT_GT(renderer.GetLODGroupManager()->GetManagerIndex(), 0);
    // Entry 0 of a manager stands for no group; each tree registers one.
    EXPECT_EQ(3, renderer.GetLODGroupManager()->GetLODGroupCount());
    EXPECT_EQ(nullptr, renderer.GetRoot()) << "LOD-group trees are never in the binary tree";
    RenderFrame();
    dynamic_array<SceneNode, 4> nodes(kMemTempAlloc);
    dynamic_array<AABB, 4> bounds(kMemTempAlloc);
    renderer.CollectTreeRenderers(nodes, bounds);
    // The tree scaled to nothing keeps its renderers but hands none to culling.
    ASSERT_EQ(2u, nodes.size());
    for (uint32_t level = 0; level < 2; ++level)
    {
        SCOPED_TRACE(level);
        EXPECT_EQ(1u << level, nodes[level].lodLevelMask);
        EXPECT_EQ(renderer.GetLODGroupManager()->GetManagerIndex(), nodes[level].lodManagerIndex);
        EXPECT_EQ(1, nodes[level].lodGroupIndex);
        const Matrix4x4f& matrix = nodes[level].renderer->GetTransformInfo().worldMatrix;
        // Turned 1.5 radians about y at the tree's place.
        EXPECT_NEAR(std::cos(1.5f), matrix.MultiplyVector3(Vector3f(1.0f, 0.0f, 0.0f)).x, 1e-5f);
        EXPECT_NEAR(500.0f, matrix.GetPosition().x, 1e-3f);
        EXPECT_NEAR(500.0f, matrix.GetPosition().z, 1e-3f);
    }

    // Moved and turned back, the tree takes its LOD meshes along.
    TreeInstance moved = trees.GetInstances()[0];
    moved.position = Vector3f(0.25f, 0.0f, 0.5f);
    moved.rotation = 0.0f;
    trees.GetInstances()[0] = moved;
    renderer.TreeUpdated(0);
    for (uint32_t level = 0; level < 2; ++level)
    {
        SCOPED_TRACE(level);
        const Matrix4x4f& matrix = nodes[level].renderer->GetTransformInfo().worldMatrix;
        EXPECT_NEAR(250.0f, matrix.GetPosition().x, 1e-3f);
        EXPECT_NEAR(1.0f, matrix.MultiplyVector3(Vector3f(1.0f, 0.0f, 0.0f)).x, 1e-5f);
    }
    EXPECT_NEAR(250.0f, renderer.GetLODGroupManager()->GetSelectionData(1).worldReferencePoint.x, 1.5f);
}

TEST_F(TreeRendererTest, InstanceRenderersReportTheTreeRenderersLayerAsAByteMask)
{
    PlantAhead(10.0f);
    TreeRenderer& renderer = MakeRenderer(false);
    LegacyTreeInstanceRenderer* tree = renderer.GetLegacyRenderer(0);
    ASSERT_NE(nullptr, tree);
    EXPECT_EQ(0u, tree->GetLayerMask()) << "the initial layer -1 is 255 as a byte";
    const struct
    {
        int layer;
        unsigned mask;
    } cases[] = { { 31, 1u << 31 }, { 32, 0u }, { 5, 1u << 5 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.layer);
        RenderFrame(c.layer);
        EXPECT_EQ(c.layer, tree->GetLayer());
        EXPECT_EQ(c.mask, tree->GetLayerMask());
    }
    // Without its prototype's mesh a renderer neither batches nor becomes a render node.
    EXPECT_TRUE(tree->AllowsBatching());
    tree->SetMesh(nullptr);
    EXPECT_FALSE(tree->AllowsBatching());
    RenderNodeQueue queue;
    EXPECT_EQ(-1, tree->AddAsRenderNode(queue, 0, 0, -1));
}

TEST_F(TreeRendererTest, TreesRemovedBeforeTheNextReloadAreNeitherReadNorHandedToCulling)
{
    PlantAhead(10.0f);
    PlantAhead(20.0f);
    TreeRenderer& renderer = MakeRenderer(false);
    RenderFrame();
    ASSERT_EQ(2u, renderer.GetMeshTrees().size());
    // The database loses its second tree; the renderer hears of it only at its next frame.
    m_Data->GetTreeDatabase().GetInstances().pop_back();
    renderer.TreeUpdated(1);
    EXPECT_EQ(nullptr, renderer.GetLegacyRenderer(1));
    dynamic_array<SceneNode, 4> nodes(kMemTempAlloc);
    dynamic_array<AABB, 4> bounds(kMemTempAlloc);
    renderer.CollectTreeRenderers(nodes, bounds);
    EXPECT_EQ(1u, nodes.size());
    renderer.RemoveTrees();
    RenderFrame();
    EXPECT_EQ(1u, renderer.GetMeshTrees().size());
}

TEST_F(TreeRendererTest, OnlyTheFirstFourLightsReachTheTreeShadersAndUnusedSlotsAreDark)
{
    PlantAhead(10.0f);
    TreeRenderer& renderer = MakeRenderer(false);
    const RavidoDev::FastPropertyName directions[4] = { RavidoDev::FastPropertyName("_TerrainTreeLightDirections0"),
        RavidoDev::FastPropertyName("_TerrainTreeLightDirections1"),
        RavidoDev::FastPropertyName("_TerrainTreeLightDirections2"),
        RavidoDev::FastPropertyName("_TerrainTreeLightDirections3") };
    const RavidoDev::FastPropertyName colors[4] = { RavidoDev::FastPropertyName("_TerrainTreeLightColors0"),
        RavidoDev::FastPropertyName("_TerrainTreeLightColors1"),
        RavidoDev::FastPropertyName("_TerrainTreeLightColors2"),
        RavidoDev::FastPropertyName("_TerrainTreeLightColors3") };
    dynamic_array<const SharedLightData*> lights(kMemTempAlloc);
    for (int i = 0; i < 5; ++i)
    {
        Light& light = m_Scene.Attach<Light>(m_Scene.MakeGameObject("Sun"));
        light.SetColor(ColorRGBAf(0.1f * (i + 1), 0.0f, 0.0f, 1.0f));
        lights.push_back(&light.GetLightData());
    }
    ShaderPropertySheet& globals = GetSharedPassContext().properties;
    const struct
    {
        size_t lights;
        float reds[4];
    } cases[] = { { 5, { 0.1f, 0.2f, 0.3f, 0.4f } }, { 2, { 0.1f, 0.2f, 0.0f, 0.0f } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lights);
        dynamic_array<const SharedLightData*> given(kMemTempAlloc);
        given.assign(lights.begin(), lights.begin() + c.lights);
        ConsoleCapture quiet;
        renderer.Render(*m_Camera, given, 5000.0f, 50.0f, 5.0f, 50, 0);
        for (int slot = 0; slot < 4; ++slot)
        {
            RavidoDev::shaderprops::PropertyLocation location;
            EXPECT_NEAR(
                c.reds[slot], RavidoDev::shaderprops::GetVector(&globals, nullptr, colors[slot], location).x, 1e-6f)
                << slot;
        }
        // A light looking along +z shines from -z.
        RavidoDev::shaderprops::PropertyLocation location;
        EXPECT_EQ(Vector4f(0.0f, 0.0f, -1.0f, 0.0f),
            RavidoDev::shaderprops::GetVector(&globals, nullptr, directions[0], location));
    }
}

TEST_F(TreeRendererTest, TheCrossFadeIsHeldBetweenZeroAndWhatTheTreeDistanceLeaves)
{
    PlantAhead(49.9f);
    PlantAhead(59.0f);
    TreeRenderer& renderer = MakeRenderer(true);
    const struct
    {
        const char* what;
        float treeDistance;
        float crossFade;
        std::vector<int> meshTrees;
        float squash;
    } cases[] = {
        // A negative fade is none: meshes switch to billboards at once, unsquashed up to there.
        { "negative fade", 5000.0f, -3.0f, { 0 }, 1.0f },
        // A fade of 100 with only 10 left before the tree distance of 60 is shortened to 10: fadeEnd
        // 60, so the tree at 59 has u = 0.1, t = 0.028 and keeps 0.028 + 0.972 × 0.04.
        { "fade past the tree distance", 60.0f, 100.0f, { 0, 1 }, 0.06688f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ConsoleCapture quiet;
        dynamic_array<const SharedLightData*> lights(kMemTempAlloc);
        renderer.Render(*m_Camera, lights, c.treeDistance, 50.0f, c.crossFade, 50, 0);
        EXPECT_EQ(c.meshTrees, std::vector<int>(renderer.GetMeshTrees().begin(), renderer.GetMeshTrees().end()));
        const int last = c.meshTrees.back();
        EXPECT_NEAR(
            c.squash, SheetFloat(*renderer.GetLegacyRenderer(last)->GetCustomProperties(), "_SquashAmount"), 1e-5f);
    }
}

TEST_F(TreeRendererTest, LegacyTreesDrawTheMeshTheirPrototypeHoldsNowNotTheOneTheyWereMadeWith)
{
    PlantAhead(20.0f);
    TreeRenderer& renderer = MakeRenderer(true);
    RenderFrame();
    LegacyTreeInstanceRenderer* tree = renderer.GetLegacyRenderer(0);
    ASSERT_NE(nullptr, tree);
    TreeDatabase::Prototype& prototype = m_Data->GetTreeDatabase().GetPrototypes()[0];
    Mesh* first = tree->GetMesh();
    ASSERT_EQ(static_cast<Mesh*>(prototype.m_Mesh), first);

    // A prefab given another mesh, or one whose mesh is gone, between frames without a reload.
    Mesh& second = m_Scene.MakeMesh();
    prototype.m_Mesh = PPtr<Mesh>(&second);
    RenderFrame();
    EXPECT_EQ(&second, renderer.GetLegacyRenderer(0)->GetMesh());
    prototype.m_Mesh = PPtr<Mesh>();
    RenderFrame();
    EXPECT_EQ(nullptr, renderer.GetLegacyRenderer(0)->GetMesh());
    EXPECT_FALSE(renderer.GetLegacyRenderer(0)->AllowsBatching());
}
