// The wind of a terrain's LOD-group trees on the recording device: one record per tree whose
// shared sheets its level meshes and billboard take after culling, ticked once a frame.
#include "Modules/Terrain/SpeedTreeWindAsset.h"
#include "Modules/Terrain/SpeedTreeWindManager.h"
#include "Modules/Terrain/TerrainData.h"
#include "Modules/Terrain/TerrainManager.h"
#include "Modules/Terrain/Tree.h"
#include "Modules/Terrain/TreeDatabase.h"
#include "Modules/Terrain/TreeInstanceRenderers.h"
#include "Modules/Terrain/TreeRenderer.h"
#include "Modules/Terrain/WindZone.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Scene/IndexList.h"
#include "Runtime/Camera/Scene/LODGroup.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/Records/SharedLightData.h"
#include "Runtime/Meshes/Billboards/BillboardAsset.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/BillboardRenderer.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Terrain/TreeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
float SheetValue(const ShaderPropertySheet& sheet, const char* name, int component)
{
    const RavidoDev::FastPropertyName property(name);
    int offset = sheet.FindPropertyOffset(property, ShaderPropertySheet::kPropVector);
    if (offset < 0)
        offset = sheet.FindPropertyOffset(property, ShaderPropertySheet::kPropFloat);
    EXPECT_GE(offset, 0) << name;
    if (offset < 0)
        return -1.0f;
    float value;
    std::memcpy(&value, sheet.GetValueBytes() + offset + component * 4, sizeof(value));
    return value;
}

class TreeWindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetGraphicsCaps().hasRenderToTexture = false;
        m_WindManager = std::make_unique<FreshWindManagerScope>();

        m_Asset = VELTO_NEW(SpeedTreeWindAsset, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Asset);
        // The wind follows its zones at once, so one frame shows a change.
        SpeedTreeWind::SParams params;
        params.m_fStrengthResponse = 0.0f;
        params.m_fDirectionResponse = 0.0f;
        m_Asset->m_Wind.SetParams(params);
        Manager().RegisterGlobalWind(m_Asset->m_Wind);

        m_WindMaterial = VELTO_NEW(Velto::Material, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_WindMaterial);
        m_WindMaterial->SetFloat(RavidoDev::FastPropertyName("_WindQuality"), 3.0f);
        m_Billboard = VELTO_NEW(BillboardAsset, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Billboard);
        m_Billboard->Reset();
        m_Billboard->SetWidth(4.0f);
        m_Billboard->SetHeight(6.0f);
        m_Billboard->SetMaterial(PPtr<Velto::Material>(m_WindMaterial));

        m_Data = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Data);
        m_Data->GetHeightmap().SetResolution(33);
        m_Data->GetHeightmap().SetSize(Vector3f(1000.0f, 100.0f, 1000.0f));
    }
    void TearDown() override
    {
        m_Renderer.reset();
        for (WindZone* zone : m_Zones)
            WindManager::GetInstance().Remove(*zone);
        m_Data->GetTreeDatabase().MainThreadCleanup();
        DestroySingleObject(m_Data);
        Manager().UnregisterGlobalWind(m_Asset->m_Wind);
        DestroySingleObject(m_Asset);
        DestroySingleObject(m_Billboard);
        DestroySingleObject(m_WindMaterial);
        m_WindManager.reset();
    }
    SpeedTreeWindManager& Manager() { return SpeedTreeWindManager::GetInstance(); }

    // A prefab of two mesh levels, with the wind asset on their trees when asked, and a billboard
    // as the last level when asked.
    void AddOakPrototype(bool wind, bool billboard)
    {
        Velto::GameObject& prefab = m_Scene.MakeGameObject("Oak");
        LODGroup& group = m_Scene.Attach<LODGroup>(prefab);
        std::vector<LODGroup::LOD> levels(billboard ? 3 : 2);
        for (size_t level = 0; level < levels.size(); ++level)
        {
            Velto::GameObject& part = m_Scene.MakeGameObject("Oak level");
            Renderer* renderer;
            if (level == 2)
            {
                BillboardRenderer& far = m_Scene.Attach<BillboardRenderer>(part);
                far.SetBillboard(PPtr<BillboardAsset>(m_Billboard));
                far.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
                renderer = &far;
            }
            else
            {
                Mesh& mesh = m_Scene.MakeMesh();
                mesh.SetBounds(AABB(Vector3f(0.0f, 2.0f, 0.0f), Vector3f(1.0f, 2.0f, 1.0f)));
                m_Scene.Attach<MeshFilter>(part).SetSharedMesh(PPtr<Mesh>(&mesh));
                MeshRenderer& near = m_Scene.Attach<MeshRenderer>(part);
                near.SetSharedMesh(PPtr<Mesh>(&mesh));
                near.SetMaterialCount(1);
                near.SetMaterial(PPtr<Velto::Material>(m_WindMaterial), 0);
                renderer = &near;
            }
            if (wind)
            {
                m_Trees.push_back(&m_Scene.Attach<Tree>(part));
                m_Trees.back()->SetSpeedTreeWindAsset(m_Asset->GetInstanceID());
            }
            levels[level].renderers.resize(1);
            levels[level].renderers[0].renderer = RendererPPtr(renderer->GetInstanceID());
        }
        group.SetLODArray(levels);
        m_Data->GetTreeDatabase().GetTreePrototypes().push_back(
            TreePrototype { PPtr<Velto::GameObject>(&prefab), 1.0f });
    }
    void Plant(int prototype, float x)
    {
        TreeInstance tree;
        tree.position = Vector3f(x, 0.0f, 0.5f);
        tree.prototypeIndex = prototype;
        m_Data->GetTreeDatabase().GetInstances().push_back(tree);
    }
    TreeRenderer& MakeRenderer()
    {
        ConsoleCapture quiet;
        m_Data->GetTreeDatabase().RefreshPrototypes();
        m_Renderer.reset(new TreeRenderer(m_Data->GetTreeDatabase(), Vector3f::zero));
        return *m_Renderer;
    }
    WindZone& MakeZone(int mode, const Vector3f& position, float windMain, float radius = 20.0f)
    {
        WindZone& zone = MakeTestWindZone(m_Scene, mode, position, windMain, radius);
        m_Zones.push_back(&zone);
        return zone;
    }
    // A new frame's collection for the culling.
    void Collect()
    {
        m_Nodes.clear();
        m_Bounds.clear();
        m_Renderer->CollectTreeRenderers(m_Nodes, m_Bounds);
    }
    // One camera's cull that saw the collected nodes of these trees.
    void Cull(const std::vector<int>& trees)
    {
        std::vector<int32_t> indices;
        for (uint32_t node = 0; node < m_Nodes.size(); ++node)
            for (int tree : trees)
                if (static_cast<TreeIntermediateRenderer*>(m_Nodes[node].renderer)->GetTreeIndex() == tree)
                    indices.push_back(static_cast<int32_t>(node));
        const IndexList visible(
            indices.data(), static_cast<int32_t>(indices.size()), static_cast<int32_t>(indices.size()));
        dynamic_array<uint8_t> processed(kMemTempAlloc);
        processed.resize_initialized(m_Nodes.size(), 0);
        TreeRenderer::WillRenderTrees(visible, m_Nodes.data(), processed);
    }
    std::vector<TreeIntermediateRenderer*> RenderersOf(int tree) const
    {
        std::vector<TreeIntermediateRenderer*> found;
        for (const SceneNode& node : m_Renderer->GetLODNodes())
            if (static_cast<TreeIntermediateRenderer*>(node.renderer)->GetTreeIndex() == tree)
                found.push_back(static_cast<TreeIntermediateRenderer*>(node.renderer));
        return found;
    }
    float TickTo(float time)
    {
        Manager().Update(time);
        return time;
    }

    RendererTestScene m_Scene { true };
    ImposterCameraScope m_Imposters { m_Scene };
    TerrainData* m_Data = nullptr;
    SpeedTreeWindAsset* m_Asset = nullptr;
    Velto::Material* m_WindMaterial = nullptr;
    BillboardAsset* m_Billboard = nullptr;
    std::vector<WindZone*> m_Zones;
    std::vector<Tree*> m_Trees;
    std::unique_ptr<TreeRenderer> m_Renderer;
    dynamic_array<SceneNode, 4> m_Nodes { kMemTempAlloc };
    dynamic_array<AABB, 4> m_Bounds { kMemTempAlloc };
    std::unique_ptr<FreshWindManagerScope> m_WindManager;
};
} // namespace

TEST_F(TreeWindTest, ATreeOfAPrototypeWithAWindAssetGetsOneRecordWithTheSheetsOfItsLevels)
{
    ASSERT_TRUE(m_WindMaterial->HasProperty(RavidoDev::FastPropertyName("_WindQuality")));
    AddOakPrototype(true, true);
    AddOakPrototype(false, true);
    AddOakPrototype(true, false);
    Plant(0, 0.2f);
    Plant(1, 0.4f);
    Plant(2, 0.6f);
    TreeRenderer& renderer = MakeRenderer();
    ASSERT_EQ(TreeDatabase::Prototype::kLODGroupTree, m_Data->GetTreeDatabase().GetPrototypes()[0].m_Type);

    // Only the trees whose prototype has wind get a record, in instance order.
    const std::vector<TreeRenderer::LODTreeInstanceData>& records = renderer.GetLODTreeData();
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(0, records[0].prototypeIndex);
    EXPECT_EQ(2, records[1].prototypeIndex);
    EXPECT_EQ(m_Asset->GetInstanceID(), records[0].windAsset);
    EXPECT_NEAR(200.0f, records[0].bounds.GetCenter().x, 1e-3f) << "the record's bounds stand at the tree";
    // Laid out and still without wind: 1 + 15 values for the meshes, the billboard's global ones.
    ASSERT_NE(nullptr, records[0].fullSheet);
    ASSERT_NE(nullptr, records[0].globalOnlySheet);
    EXPECT_EQ(16, records[0].fullSheet->GetPropertyCount());
    EXPECT_LT(records[0].globalOnlySheet->GetPropertyCount(), 16);
    EXPECT_GT(records[0].globalOnlySheet->GetPropertyCount(), 1);
    EXPECT_EQ(0.0f, SheetValue(*records[0].fullSheet, "_WindEnabled", 0));
    EXPECT_NE(nullptr, records[1].fullSheet);
    EXPECT_EQ(nullptr, records[1].globalOnlySheet) << "no billboard level, no global-only sheet";

    const struct
    {
        int tree;
        int record;
        size_t renderers;
    } cases[] = { { 0, 0, 3 }, { 1, -1, 3 }, { 2, 1, 2 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tree);
        const std::vector<TreeIntermediateRenderer*> renderers = RenderersOf(c.tree);
        ASSERT_EQ(c.renderers, renderers.size());
        for (TreeIntermediateRenderer* level : renderers)
        {
            if (level->GetKind() == TreeIntermediateRenderer::kBillboard)
            {
                BillboardTreeInstanceRenderer* far = static_cast<BillboardTreeInstanceRenderer*>(level);
                EXPECT_EQ(c.record, far->GetLODDataIndex());
                EXPECT_EQ(m_Billboard, far->GetBillboardAsset());
                EXPECT_EQ(m_WindMaterial->GetInstanceID(), far->GetMaterial(0).GetInstanceID());
            }
            else
            {
                EXPECT_EQ(c.record, static_cast<LODTreeInstanceRenderer*>(level)->GetLODDataIndex());
            }
        }
    }
    // The billboard is the last level.
    for (const SceneNode& node : renderer.GetLODNodes())
    {
        if (static_cast<TreeIntermediateRenderer*>(node.renderer)->GetKind() == TreeIntermediateRenderer::kBillboard)
        {
            EXPECT_EQ(1u << 2, node.lodLevelMask);
        }
    }
}

TEST_F(TreeWindTest, VisibleTreesTakeTheirWindOnceAFrameHoweverManyCullsSeeThemAndCulledOnesNone)
{
    WindZone& zone = MakeZone(WindZone::kDirectional, Vector3f::zero, 0.5f);
    AddOakPrototype(true, true);
    Plant(0, 0.2f);
    Plant(0, 0.8f);
    MakeRenderer();
    const std::vector<TreeRenderer::LODTreeInstanceData>& records = m_Renderer->GetLODTreeData();
    ASSERT_EQ(2u, records.size());

    // A first frame asks for the wind; the next wind step blows it.
    float now = TickTo(Manager().GetTime() + 1.0f);
    Collect();
    Cull({ 0 });
    now = TickTo(now + 1.0f);
    Collect();
    Cull({ 0 });
    EXPECT_EQ(TreeRenderer::LODTreeInstanceData::kWindComputed | TreeRenderer::LODTreeInstanceData::kWindPresent,
        records[0].flags);
    EXPECT_EQ(0, records[1].flags) << "a tree no camera saw is not ticked";
    for (TreeIntermediateRenderer* level : RenderersOf(0))
    {
        if (level->GetKind() == TreeIntermediateRenderer::kBillboard)
        {
            EXPECT_EQ(records[0].globalOnlySheet, level->GetCustomProperties());
            EXPECT_EQ(records[0].times.m_Times[0], static_cast<BillboardTreeInstanceRenderer*>(level)->GetWindTime());
        }
        else
        {
            EXPECT_EQ(records[0].fullSheet, level->GetCustomProperties());
            EXPECT_TRUE(static_cast<LODTreeInstanceRenderer*>(level)->GetWindEnabled());
        }
    }
    for (TreeIntermediateRenderer* level : RenderersOf(1))
        EXPECT_EQ(nullptr, level->GetCustomProperties());
    EXPECT_EQ(1.0f, SheetValue(*records[0].fullSheet, "_WindEnabled", 0));
    EXPECT_FLOAT_EQ(0.5f, SheetValue(*records[0].fullSheet, "_ST_WindVector", 3));
    EXPECT_FLOAT_EQ(0.5f, SheetValue(*records[0].globalOnlySheet, "_ST_WindVector", 3));

    // The zone weakens; the wind step after next blows it, the zones being read once a wind time.
    zone.SetWindMain(0.25f);
    now = TickTo(now + 1.0f);
    Collect();
    Cull({ 0 });
    now = TickTo(now + 1.0f);
    // A second camera culling the same collection ticks the tree it already saw no more, but gives
    // the other its wind.
    const uint32_t hash = records[0].fullSheet->GetHash();
    Cull({ 0, 1 });
    EXPECT_EQ(hash, records[0].fullSheet->GetHash());
    EXPECT_FLOAT_EQ(0.5f, SheetValue(*records[0].fullSheet, "_ST_WindVector", 3));
    EXPECT_FLOAT_EQ(0.25f, SheetValue(*records[1].fullSheet, "_ST_WindVector", 3));
    for (TreeIntermediateRenderer* level : RenderersOf(1))
        EXPECT_NE(nullptr, level->GetCustomProperties());

    // The next frame's collection clears the flags: the zone's change reaches the first tree too.
    Collect();
    EXPECT_EQ(0, records[0].flags);
    Cull({ 0 });
    EXPECT_FLOAT_EQ(0.25f, SheetValue(*records[0].fullSheet, "_ST_WindVector", 3));
}

TEST_F(TreeWindTest, AMaterialWithoutWindQualityTakesNoSheetAndClearingHandsLocalWindsBack)
{
    MakeZone(WindZone::kSpherical, Vector3f(200.0f, 0.0f, 500.0f), 1.0f, 50.0f);
    AddOakPrototype(true, true);
    Plant(0, 0.2f);
    Plant(0, 0.8f);
    MakeRenderer();
    Collect();
    Cull({ 0, 1 });
    // Only the tree within the spherical zone's reach has a local wind.
    EXPECT_NE(nullptr, m_Renderer->GetLODTreeData()[0].localWind);
    EXPECT_EQ(nullptr, m_Renderer->GetLODTreeData()[1].localWind);
    EXPECT_EQ(1u, Manager().GetLocalWindCount());

    // A billboard whose material stops asking for wind drops its sheet at the next frame.
    m_WindMaterial->SetFloat(RavidoDev::FastPropertyName("_WindQuality"), 0.0f);
    Collect();
    Cull({ 0 });
    for (TreeIntermediateRenderer* level : RenderersOf(0))
    {
        if (level->GetKind() == TreeIntermediateRenderer::kBillboard)
        {
            EXPECT_TRUE(static_cast<BillboardTreeInstanceRenderer*>(level)->GetNoWind());
            EXPECT_EQ(nullptr, level->GetCustomProperties());
        }
    }

    m_Renderer.reset();
    EXPECT_EQ(0u, Manager().GetLocalWindCount()) << "clearing the renderers gives every local wind back";
}

TEST(TerrainManagerCallbacks, AFullCullingCallbackListRefusesTheManagerAndSaysSo)
{
    auto& callbacks = GlobalCallbacks::Get().sceneCullingOutputReady;
    typedef void (*Callback)(const IndexList*, const RendererCullData*);
    const Callback filler = [](const IndexList*, const RendererCullData*) {};
    int added = 0;
    while (callbacks.GetCount() < CallbackArrayBase<Callback>::kMaxCallback)
    {
        callbacks.Register(filler);
        ++added;
    }
    const uint32_t full = callbacks.GetCount();
    {
        ConsoleCapture capture;
        {
            TerrainManager manager;
        }
        EXPECT_TRUE(capture.Contains("Callback registration failed. Increase kMaxCallback."));
    }
    EXPECT_EQ(full, callbacks.GetCount()) << "a refused manager removes no other entry when it goes";
    for (int i = 0; i < added; ++i)
        callbacks.Unregister(filler);

    // With room, the manager listens while it lives.
    const uint32_t before = callbacks.GetCount();
    {
        TerrainManager manager;
        EXPECT_EQ(before + 1, callbacks.GetCount());
        EXPECT_TRUE(callbacks.IsRegistered(&TerrainManager::AfterCullingOutputReady));
    }
    EXPECT_EQ(before, callbacks.GetCount());
}

TEST_F(TreeWindTest, APlacedTreeWithAWindAssetFillsItsRendererOnlyWhileItsMaterialWantsWind)
{
    MakeZone(WindZone::kDirectional, Vector3f::zero, 0.5f);
    Velto::GameObject& pine = m_Scene.MakeGameObject("Pine");
    Mesh& mesh = m_Scene.MakeMesh();
    m_Scene.Attach<MeshFilter>(pine).SetSharedMesh(PPtr<Mesh>(&mesh));
    MeshRenderer& renderer = m_Scene.Attach<MeshRenderer>(pine);
    renderer.SetSharedMesh(PPtr<Mesh>(&mesh));
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(PPtr<Velto::Material>(m_WindMaterial), 0);
    Tree& tree = m_Scene.Attach<Tree>(pine);
    tree.SetSpeedTreeWindAsset(m_Asset->GetInstanceID());

    // The first frame asks for the wind and finds it still; the next wind step blows it. At the
    // next time the full sheet is filled, and the renderer no longer batches.
    TimeManager* time
        = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    Object* savedTime = GetManagerPtrFromContext(kTimeManager);
    SetManagerPtrInContext(kTimeManager, time);
    time->SetTime(1.0);
    tree.OnWillRenderObject();
    TickTo(Manager().GetTime() + 1.0f);
    time->SetTime(2.0);
    tree.OnWillRenderObject();
    SetManagerPtrInContext(kTimeManager, savedTime);
    DestroySingleObject(time);
    const ShaderPropertySheet* sheet = renderer.GetCustomProperties();
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ(16, sheet->GetPropertyCount());
    EXPECT_EQ(1.0f, SheetValue(*sheet, "_WindEnabled", 0));
    EXPECT_FALSE(renderer.AllowsBatching());
    EXPECT_EQ(2.0f, tree.GetLastWindUpdateTime());

    // Without "_WindQuality" the wind is off: the sheet goes and batching is back.
    m_WindMaterial->SetFloat(RavidoDev::FastPropertyName("_WindQuality"), 0.0f);
    tree.OnWillRenderObject();
    EXPECT_TRUE(renderer.GetCustomProperties() == nullptr || renderer.GetCustomProperties()->GetPropertyCount() == 0);
    EXPECT_TRUE(renderer.AllowsBatching());
    EXPECT_EQ(-1.0f, tree.GetLastWindUpdateTime());
}

TEST_F(TreeWindTest, TheRenderersFollowTheirPrefabsBillboardAndWindAssetsFromFrameToFrame)
{
    AddOakPrototype(true, true);
    Plant(0, 0.5f);
    TreeRenderer& renderer = MakeRenderer();
    BillboardAsset* other = VELTO_NEW(BillboardAsset, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(other);
    other->Reset();
    other->SetWidth(2.0f);
    other->SetHeight(3.0f);
    BillboardRenderer* source = m_Data->GetTreeDatabase().GetPrototypes()[0].m_BillboardRenderer;
    ASSERT_NE(nullptr, source);
    source->SetBillboard(PPtr<BillboardAsset>(other));
    for (Tree* tree : m_Trees)
        tree->SetSpeedTreeWindAsset(0);

    Camera& camera = m_Scene.MakeCamera("Eye");
    dynamic_array<const SharedLightData*> lights(kMemTempAlloc);
    {
        ConsoleCapture quiet;
        renderer.Render(camera, lights, 5000.0f, 50.0f, 5.0f, 50, 0);
    }
    EXPECT_EQ(0, renderer.GetLODTreeData()[0].windAsset) << "the record blows no wind once its trees have none";
    for (TreeIntermediateRenderer* level : RenderersOf(0))
    {
        if (level->GetKind() == TreeIntermediateRenderer::kBillboard)
        {
            EXPECT_EQ(other, static_cast<BillboardTreeInstanceRenderer*>(level)->GetBillboardAsset());
        }
    }
    source->SetBillboard(PPtr<BillboardAsset>());
    {
        ConsoleCapture quiet;
        renderer.Render(camera, lights, 5000.0f, 50.0f, 5.0f, 50, 0);
    }
    for (TreeIntermediateRenderer* level : RenderersOf(0))
    {
        if (level->GetKind() == TreeIntermediateRenderer::kBillboard)
        {
            EXPECT_EQ(nullptr, static_cast<BillboardTreeInstanceRenderer*>(level)->GetBillboardAsset());
        }
    }
    DestroySingleObject(other);
}
