#include "Modules/Terrain/Terrain.h"

#include "Modules/Terrain/TerrainData.h"
#include "Modules/Terrain/TerrainManager.h"
#include "Modules/Terrain/TerrainRenderer.h"
#include "Modules/Terrain/WindZone.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/IntermediateRenderer.h"
#include "Runtime/Camera/Scene/SceneCullingParameters.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/Scene/SceneTestRenderers.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Counts the culls the camera asks of the terrains, and culls them as the module does.
class CountingTerrainManager : public TerrainManager
{
public:
    void CullAllTerrains(Camera* camera, const CullingParameters& parameters) override
    {
        ++m_Culls;
        TerrainManager::CullAllTerrains(camera, parameters);
    }
    int m_Culls = 0;
};

// A terrain of a 33 x 33 ramp, 32 x 10 x 32, on an active game object, with the module's manager
// published and a time manager whose rendered frames the test counts.
class TerrainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedManager = GetITerrainManager();
        SetITerrainManager(&m_Manager);
        m_SavedTime = GetManagerPtrFromContext(kTimeManager);
        m_Time
            = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerPtrInContext(kTimeManager, m_Time);
        m_Data = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Data);
        Heightmap& heightmap = m_Data->GetHeightmap();
        heightmap.SetResolution(0);
        heightmap.SetSize(Vector3f(32.0f, 10.0f, 32.0f));
        std::vector<float> ramp(33 * 33);
        for (int y = 0; y < 33; ++y)
            for (int x = 0; x < 33; ++x)
                ramp[static_cast<size_t>(x + y * 33)] = x / 32.0f;
        heightmap.SetHeights(0, 0, 33, 33, ramp.data(), false);
        m_GameObject = &m_Objects.MakeGameObject("terrain");
        m_Terrain = &m_Objects.Attach<Terrain>(*m_GameObject);
        m_Terrain->SetTerrainData(PPtr<TerrainData>(m_Data));
        m_Camera = &m_Objects.MakeCamera("camera");
    }
    void TearDown() override
    {
        m_Terrain->Flush();
        DestroySingleObject(m_Data);
        SetManagerPtrInContext(kTimeManager, m_SavedTime);
        DestroySingleObject(m_Time);
        SetITerrainManager(m_SavedManager);
    }
    void RenderFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Time->Update();
    }
    void Cull()
    {
        CullingParameters parameters;
        parameters.cullingMask = 0xFFFFFFFFu;
        m_Manager.CullAllTerrains(m_Camera, parameters);
    }
    Velto::Transform& TransformOf() { return *m_GameObject->QueryComponentTransform(); }

    RendererSceneTestScope m_SceneScope;
    CameraTestScene m_Objects;
    CountingTerrainManager m_Manager;
    ITerrainManager* m_SavedManager = nullptr;
    Object* m_SavedTime = nullptr;
    TimeManager* m_Time = nullptr;
    TerrainData* m_Data = nullptr;
    Velto::GameObject* m_GameObject = nullptr;
    Terrain* m_Terrain = nullptr;
    Camera* m_Camera = nullptr;
};
} // namespace

TEST_F(TerrainTest, AnActiveTerrainIsListedAndUsesItsData)
{
    EXPECT_EQ(m_Terrain, m_Manager.GetActiveTerrain());
    EXPECT_TRUE(m_Data->HasUser(m_GameObject));
    m_GameObject->Deactivate(Velto::kNormalDeactivate);
    EXPECT_EQ(nullptr, m_Manager.GetActiveTerrain());
    EXPECT_FALSE(m_Data->HasUser(m_GameObject));
}

TEST_F(TerrainTest, LightmapIndicesOutsideSixteenBitsAreRefused)
{
    ConsoleCapture console;
    m_Terrain->SetLightmapIndex(70000, kStaticLightmap);
    EXPECT_TRUE(console.Contains("Lightmap index must be less than 65535")) << console.Get();
    EXPECT_EQ(0xFFFF, m_Terrain->GetLightmapIndex(kStaticLightmap));
    console.Clear();
    m_Terrain->SetLightmapIndex(7, kDynamicLightmap);
    m_Terrain->SetLightmapIndex(-1, kStaticLightmap);
    EXPECT_EQ("", console.Get());
    EXPECT_EQ(0xFFFF, m_Terrain->GetLightmapIndex(kStaticLightmap));
    EXPECT_EQ(0x0007FFFFu, m_Terrain->GetLightmapIndices());
}

TEST_F(TerrainTest, SampleHeightIsRelativeToTheTerrainAndNeedsData)
{
    TransformOf().SetPosition(Vector3f(100.0f, 50.0f, 0.0f));
    EXPECT_NEAR(5.0f, m_Terrain->SampleHeight(Vector3f(116.0f, 0.0f, 3.0f)), 1e-3f);
    EXPECT_NEAR(10.0f, m_Terrain->SampleHeight(Vector3f(132.0f, 0.0f, 32.0f)), 1e-3f) << "the far corner";
    EXPECT_NEAR(10.0f, m_Terrain->SampleHeight(Vector3f(500.0f, 0.0f, 32.0f)), 1e-3f) << "clamped past +x";

    m_Terrain->SetTerrainData(PPtr<TerrainData>());
    ConsoleCapture console;
    EXPECT_EQ(0.0f, m_Terrain->SampleHeight(Vector3f(116.0f, 0.0f, 3.0f)));
    EXPECT_TRUE(console.Contains("Terrain has no valid TerrainData!"));
}

TEST_F(TerrainTest, TheManagerAnswersHeightsOnlyOverTheTerrain)
{
    const Vector3f terrainPosition(100.0f, 50.0f, 0.0f);
    float height = -1.0f;
    ASSERT_TRUE(m_Manager.GetInterpolatedHeight(m_Data, Vector3f(116.0f, 0.0f, 3.0f), terrainPosition, height));
    EXPECT_NEAR(55.0f, height, 1e-3f);
    height = -1.0f;
    EXPECT_FALSE(m_Manager.GetInterpolatedHeight(m_Data, Vector3f(133.0f, 0.0f, 3.0f), terrainPosition, height));
    EXPECT_FALSE(m_Manager.GetInterpolatedHeight(m_Data, Vector3f(116.0f, 0.0f, -0.5f), terrainPosition, height));
    EXPECT_EQ(-1.0f, height);
    EXPECT_FALSE(m_Manager.GetInterpolatedHeight(m_Terrain, Vector3f(116.0f, 0.0f, 3.0f), terrainPosition, height));
}

TEST_F(TerrainTest, ACameraKeepsItsRenderersForAHundredRenderedFrames)
{
    Cull();
    ASSERT_EQ(1u, m_Terrain->GetRenderers().size());
    TerrainRenderer* renderer = m_Terrain->GetRenderers()[0].terrain;
    RenderFrames(100);
    m_Terrain->GarbageCollectRenderers();
    ASSERT_EQ(1u, m_Terrain->GetRenderers().size());
    EXPECT_EQ(renderer, m_Terrain->GetRenderers()[0].terrain);
    RenderFrames(1);
    m_Terrain->GarbageCollectRenderers();
    EXPECT_TRUE(m_Terrain->GetRenderers().empty());
}

TEST_F(TerrainTest, MovingATerrainDropsItsRenderersAtTheNextCull)
{
    Cull();
    ASSERT_EQ(1u, m_Terrain->GetRenderers().size());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), m_Terrain->GetRenderers()[0].terrain->GetTerrainPosition());
    TransformOf().SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(1u, m_Terrain->GetRenderers().size()) << "kept until the cull";
    Cull();
    ASSERT_EQ(1u, m_Terrain->GetRenderers().size());
    EXPECT_EQ(Vector3f(5.0f, 0.0f, 0.0f), m_Terrain->GetRenderers()[0].terrain->GetTerrainPosition());
}

TEST_F(TerrainTest, ChangesAreCollectedUntilTheCullAndAFlushDropsEverything)
{
    Cull();
    m_Data->NotifyUsers(TerrainData::kChangedHeights);
    m_Data->NotifyUsers(TerrainData::kChangedHeightsDelayed);
    EXPECT_EQ(TerrainData::kChangedHeights | TerrainData::kChangedHeightsDelayed, m_Terrain->GetDirtyFlags());
    Cull();
    EXPECT_EQ(0, m_Terrain->GetDirtyFlags());
    EXPECT_EQ(1u, m_Terrain->GetRenderers().size());
    m_Data->NotifyUsers(TerrainData::kChangedFlushAll);
    EXPECT_TRUE(m_Terrain->GetRenderers().empty());
}

TEST_F(TerrainTest, LightmapOffsetsLeaveTheReservedIndicesAlone)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*m_Terrain);
    struct Case
    {
        int index;
        int offset;
        int expected;
    };
    const Case cases[] = { { 3, 2, 5 }, { 0xFFFD, 1, 0xFFFE }, { 0xFFFE, 1, 0xFFFE }, { -1, 4, 0xFFFF } };
    for (const Case& c : cases)
    {
        m_Terrain->SetLightmapIndex(c.index, kStaticLightmap);
        m_Terrain->SetLightmapIndex(c.index, kDynamicLightmap);
        m_Manager.OffsetLightmapIndices(queue, c.offset, c.offset + 1);
        EXPECT_EQ(c.expected, m_Terrain->GetLightmapIndex(kStaticLightmap)) << c.index;
        EXPECT_EQ(c.index > 0xFFFD || c.index < 0 ? c.expected : c.expected + 1,
            m_Terrain->GetLightmapIndex(kDynamicLightmap))
            << c.index;
    }
}

TEST_F(TerrainTest, ACameraCullsTheTerrainsBeforeItsOwnRenderers)
{
    CullResults results;
    m_Camera->Cull(results);
    EXPECT_EQ(1, m_Manager.m_Culls);
    EXPECT_EQ(1u, m_Terrain->GetRenderers().size());
    m_Camera->SetCullingMask(0);
    CullResults nothing;
    m_Camera->Cull(nothing);
    EXPECT_EQ(1, m_Manager.m_Culls) << "a camera that sees no layer culls no terrain";
}

TEST_F(TerrainTest, DrawnPatchesReachTheCameraOncePerMaterialAndTheirMeshesArePooled)
{
    std::vector<Velto::Material*> made;
    for (int i = 0; i < 3; ++i)
    {
        made.push_back(VELTO_NEW(Velto::Material, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateAndAssignInstanceID(made.back());
        made.back()->Reset();
    }
    dynamic_array<Velto::Material*> splats(kMemTempAlloc);
    splats.push_back(made[0]);
    splats.push_back(made[1]);
    TerrainRenderer& renderer = *m_Terrain->GetRenderer(*m_Camera, true)->terrain;
    IntermediateRenderers& drawn = m_Camera->GetIntermediateRenderers();

    // Close by, every finest patch is drawn with both splat passes.
    renderer.RenderStep1(Vector3f(16.0f, 5.0f, 16.0f), 0.3f, 60.0f, 720.0f, 0, 0.01f, 1000.0f);
    renderer.RenderStep2();
    renderer.RenderStep3(*m_Camera, 0, true, 1, nullptr, splats, made[2]);
    EXPECT_EQ(8u, drawn.GetRendererCount());
    EXPECT_EQ(0u, renderer.GetPooledMeshCount());
    drawn.Clear(0);

    // Far away, the root alone draws with the base map; three of the four meshes wait in the pool.
    renderer.RenderStep1(Vector3f(16.0f, 20.0f, 100000.0f), 0.3f, 60.0f, 720.0f, 0, 5.0f, 10.0f);
    renderer.RenderStep2();
    renderer.RenderStep3(*m_Camera, 0, true, 1, nullptr, splats, made[2]);
    ASSERT_EQ(1u, drawn.GetRendererCount());
    EXPECT_EQ(3u, renderer.GetPooledMeshCount());
    const BaseRenderer* root = drawn.GetSceneNodes()[0].renderer;
    EXPECT_EQ(made[2]->GetInstanceID(), root->GetMaterial(0).GetInstanceID());
    drawn.Clear(0);
    m_Terrain->Flush();
    for (Velto::Material* material : made)
        DestroySingleObject(material);
}

TEST_F(TerrainTest, MeshPatchesHoldTheFinestPatchesAtFullResolution)
{
    m_Data->SetName("Ramp");
    TerrainRenderer& renderer = *m_Terrain->GetRenderer(*m_Camera, true)->terrain;
    dynamic_array<Mesh*> meshes(kMemTempAlloc);
    renderer.GetMeshPatches(meshes);
    ASSERT_EQ(4u, meshes.size());
    EXPECT_STREQ("Ramp[1][0]", meshes[1]->GetName());
    EXPECT_STREQ("Ramp[0][1]", meshes[2]->GetName());
    for (Mesh* mesh : meshes)
    {
        EXPECT_EQ(289u, mesh->GetVertexCount());
        EXPECT_EQ(512 * 3u, mesh->GetTotalIndexCount());
        EXPECT_EQ(61, mesh->GetHideFlags());
    }
    // Vertex (x, y) of patch (1, 0) is sample (16 + x, y): the ramp rises along x.
    std::vector<Vector3f> positions(289);
    meshes[1]->ExtractVertexArray(positions.data());
    EXPECT_NEAR(10.0f * 20.0f / 32.0f, positions[4 * 17 + 3].y, 1e-3f);
    EXPECT_FLOAT_EQ(20.0f, positions[4 * 17 + 3].x);
    EXPECT_FLOAT_EQ(3.0f, positions[4 * 17 + 3].z);
    for (Mesh* mesh : meshes)
        DestroySingleObject(mesh);
}

TEST_F(TerrainTest, StoredModesOutsideTheirEnumerationsLoadAsTheDefaults)
{
    // Each row stores one value out of range in its object and reads the object back; the error
    // names the field.
    struct Case
    {
        const char* field;
        int stored;
        int expected;
    };
    const Case terrainCases[] = {
        { "Terrain material type", 4, Terrain::kMaterialBuiltInStandard },
        { "Terrain material type", -1, Terrain::kMaterialBuiltInStandard },
        { "Terrain reflection probe usage", 4, 1 },
        { "Terrain reflection probe usage", -2147483647 - 1, 1 },
    };
    for (const Case& c : terrainCases)
    {
        const bool material = std::string(c.field) == "Terrain material type";
        const int keptMaterial = m_Terrain->GetMaterialType();
        const int keptUsage = m_Terrain->GetReflectionProbeUsage();
        if (material)
            m_Terrain->SetMaterialType(c.stored);
        else
            m_Terrain->SetReflectionProbeUsage(c.stored);
        const dynamic_array<uint8_t> bytes = WriteObjectStream(*m_Terrain);
        m_Terrain->SetMaterialType(keptMaterial);
        m_Terrain->SetReflectionProbeUsage(keptUsage);
        Terrain& copy = m_Objects.Attach<Terrain>(m_Objects.MakeGameObject("copy"));
        ConsoleCapture capture;
        ASSERT_TRUE(ReadObjectStream(copy, bytes)) << c.field;
        EXPECT_EQ(c.expected, material ? copy.GetMaterialType() : copy.GetReflectionProbeUsage())
            << c.field << " " << c.stored;
        EXPECT_TRUE(capture.Contains(c.field)) << capture.Get();
        copy.Flush();
    }

    const Case zoneCases[]
        = { { "Wind zone mode", 2, WindZone::kDirectional }, { "Wind zone mode", -1, WindZone::kDirectional } };
    for (const Case& c : zoneCases)
    {
        WindZone* stored = VELTO_NEW(WindZone, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        WindZone* loaded = VELTO_NEW(WindZone, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(stored);
        Object::AllocateAndAssignInstanceID(loaded);
        stored->SetMode(c.stored);
        ConsoleCapture capture;
        EXPECT_TRUE(ReadObjectStream(*loaded, WriteObjectStream(*stored)));
        EXPECT_EQ(c.expected, loaded->GetMode()) << c.stored;
        EXPECT_TRUE(capture.Contains(c.field)) << capture.Get();
        DestroySingleObject(stored);
        DestroySingleObject(loaded);
    }

    // Grass of a mode outside the three was kept and never drawn.
    const Case detailCases[] = { { "Detail prototype render mode", 3, 2 }, { "Detail prototype render mode", -1, 2 } };
    for (const Case& c : detailCases)
    {
        DetailPrototype stored;
        stored.renderMode = c.stored;
        DetailPrototype loaded;
        loaded.renderMode = 0;
        ConsoleCapture capture;
        EXPECT_TRUE(ReadStoredStream(loaded, WriteStoredStream(stored)));
        EXPECT_EQ(c.expected, loaded.renderMode) << c.stored;
        EXPECT_TRUE(capture.Contains(c.field)) << capture.Get();
    }
}

TEST_F(TerrainTest, StoredModesInsideTheirEnumerationsLoadUnchanged)
{
    m_Terrain->SetMaterialType(Terrain::kMaterialCustom);
    m_Terrain->SetReflectionProbeUsage(3);
    const dynamic_array<uint8_t> bytes = WriteObjectStream(*m_Terrain);
    m_Terrain->SetMaterialType(Terrain::kMaterialBuiltInStandard);
    m_Terrain->SetReflectionProbeUsage(1);
    Terrain& copy = m_Objects.Attach<Terrain>(m_Objects.MakeGameObject("copy"));
    ConsoleCapture capture;
    ASSERT_TRUE(ReadObjectStream(copy, bytes));
    EXPECT_EQ(Terrain::kMaterialCustom, copy.GetMaterialType());
    EXPECT_EQ(3, copy.GetReflectionProbeUsage());
    copy.Flush();
    for (int mode = 0; mode <= 2; ++mode)
    {
        DetailPrototype stored;
        stored.renderMode = mode;
        DetailPrototype loaded;
        EXPECT_TRUE(ReadStoredStream(loaded, WriteStoredStream(stored)));
        EXPECT_EQ(mode, loaded.renderMode);
    }
    EXPECT_FALSE(capture.Contains("out of range")) << capture.Get();
}
