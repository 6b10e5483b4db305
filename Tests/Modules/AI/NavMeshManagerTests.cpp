#include "Modules/AI/NavMesh/HeightMeshQuery.h"
#include "Modules/AI/NavMesh/NavMeshAlloc.h"
#include "Modules/AI/NavMesh/NavMeshPath.h"
#include "Modules/AI/NavMesh/NavMeshQuery.h"
#include "Modules/AI/NavMeshManager.h"
#include "Modules/AI/NavMeshSettings.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Interfaces/ITerrainManager.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/AI/NavMeshManagerTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
using NavMeshFixtures::GridTile;
using NavMeshFixtures::Tile;

const dtQueryFilter kAnyArea;

bool IsInvalidHit(const NavMeshHit& hit)
{
    return std::isinf(hit.position.x) && std::isinf(hit.position.y) && std::isinf(hit.position.z)
        && std::isinf(hit.distance) && hit.normal == Vector3f(0, 0, 0) && hit.mask == 0 && !hit.hit;
}

// Lets the first allowedBlocks navigation blocks through, from the C heap, and refuses the rest.
int s_AllowedNavMeshBlocks = 0;
void* CountedNavMeshAlloc(int size)
{
    return s_AllowedNavMeshBlocks-- > 0 ? malloc(size_t(size)) : nullptr;
}
void CountedNavMeshFree(void* pointer)
{
    free(pointer);
}
void* CountedNavMeshRealloc(void* pointer, int size)
{
    return s_AllowedNavMeshBlocks-- > 0 ? realloc(pointer, size_t(size)) : nullptr;
}

// A terrain of one code-built height map: 2 x 2 samples over a 10 x 10 square from its origin,
// interpolated in both directions; only the object it was made for is its terrain data.
class TestTerrainManager : public ITerrainManager
{
public:
    explicit TestTerrainManager(const Object* terrainData)
        : m_TerrainData(terrainData)
    {
    }

    bool GetInterpolatedHeight(
        const Object* terrain, const Vector3f& position, const Vector3f& origin, float& height) override
    {
        if (terrain != m_TerrainData)
            return false;
        const float u = (position.x - origin.x) / 10.0f, v = (position.z - origin.z) / 10.0f;
        if (u < 0 || u > 1 || v < 0 || v > 1)
            return false;
        const float heights[2][2] = { { 0.1f, 0.3f }, { 0.5f, 0.7f } }; // [v][u]
        const float near = heights[0][0] + (heights[0][1] - heights[0][0]) * u;
        const float far = heights[1][0] + (heights[1][1] - heights[1][0]) * u;
        height = origin.y + near + (far - near) * v;
        return true;
    }

    void* Heightmap_GetPxHeightField(Heightmap&) override { return nullptr; }
    Vector3f Heightmap_GetSize(Heightmap&) override { return Vector3f(0, 0, 0); }
    void CullAllTerrains(Camera*, const CullingParameters&) override { }
    void ClearLightmapsOnAllTerrains() override { }
    void AddTerrain(Terrain*) override { }
    void RemoveTerrain(Terrain*) override { }
    Terrain* GetActiveTerrain() override { return nullptr; }
    const dynamic_array<Terrain*, 8>& GetActiveTerrains() override { return m_Terrains; }
    void UnloadTerrainsFromGfxDevice() override { }
    void ReloadTerrainsToGfxDevice() override { }
    Velto::Material* TryGetSplatBaseMaterial(Terrain*) override { return nullptr; }
    const char* GetSplatBaseMaterialTextureName() override { return ""; }
    AABB GetWorldAABB(Terrain*) override { return AABB(); }
    AABB GetWorldAABB(Velto::Component*) override { return AABB(); }
    Mesh* GetEnlightenProxyMesh(Terrain*) override { return nullptr; }
    void CollectTreeRenderers(const Camera*, dynamic_array<SceneNode, 4>&, dynamic_array<AABB, 4>&) override { }
    unsigned CollectLODGroupManagers(const Camera*, LODGroupManager**, unsigned) override { return 0; }
    void OffsetLightmapIndices(AwakeFromLoadQueue&, int, int) override { }
    void OffsetLightmapIndices(RemapLightmapIndex, RemapLightmapIndex) override { }
    Velto::GameObject* CreateTerrainGameObject(TerrainData*) override { return nullptr; }
    void ReconnectTerrainData() override { }

private:
    const Object* m_TerrainData;
    dynamic_array<Terrain*, 8> m_Terrains;
};
} // namespace

TEST_F(NavMeshManagerTest, DataOfAnotherTileSizeIsRefusedWhileAnotherCellSizeJoins)
{
    EXPECT_EQ(1, Manager().LoadData(MakeData({ GridTile(0, 0, 10.0f, 2) })));
    ConsoleCapture console;
    EXPECT_EQ(0, Manager().LoadData(MakeData({ GridTile(1, 0, 20.0f, 2) })));
    EXPECT_TRUE(
        console.Logged("Loading additional NavMesh failed. NavMeshes must be baked using identical bake settings."));
    NavMeshFixtures::AgentParams taller;
    taller.walkableHeight = 2.5f;
    EXPECT_EQ(0, Manager().LoadData(MakeData({ GridTile(1, 0, 10.0f, 2) }, taller)));
    console.Clear();
    Tile finer = GridTile(1, 0, 10.0f, 2);
    finer.cellSize = 0.1f;
    EXPECT_EQ(2, Manager().LoadData(MakeData({ finer })));
    EXPECT_TRUE(console.Logged(kNothingLogged));
    EXPECT_EQ(2u, Manager().GetLayers().size());
    EXPECT_EQ(Vector3f(0.5f, 2.0f, 0.5f), Manager().GetQueryExtents());
}

TEST_F(NavMeshManagerTest, ScenesSharingOneDataLoadItOnceAndItLeavesWithTheLastOfThem)
{
    NavMeshData& shared = MakeData({ GridTile(0, 0, 10.0f, 2) });
    Manager().LoadNavMeshData(1, &shared);
    Manager().LoadNavMeshData(2, &shared);
    Manager().LoadNavMeshData(3, nullptr);
    EXPECT_EQ(1, Manager().GetNavMeshDataCount());
    EXPECT_EQ(shared.GetInstanceID(), Manager().GetNavMeshDataInstanceID(0));
    EXPECT_EQ(2u, Manager().GetSceneDataRegistry().GetEntries().size());
    Manager().UnloadNavMeshData(1);
    EXPECT_EQ(1, Manager().GetNavMeshDataCount());
    EXPECT_NE(nullptr, Manager().GetInternalNavMesh());
    Manager().UnloadNavMeshData(2);
    EXPECT_EQ(0, Manager().GetNavMeshDataCount());
    EXPECT_EQ(nullptr, Manager().GetInternalNavMesh());
    EXPECT_EQ(0u, Manager().GetSceneDataRegistry().GetEntries().size());
}

TEST_F(NavMeshManagerTest, DestroyingLoadedDataPurgesItFromTheMeshAndTheRegistry)
{
    NavMeshData* data = &MakeData({ GridTile(0, 0, 10.0f, 2) });
    Manager().LoadNavMeshData(4, data);
    ASSERT_EQ(1, Manager().GetNavMeshDataCount());
    m_Data.pop_back();
    DestroySingleObject(data);
    EXPECT_EQ(nullptr, Manager().GetInternalNavMesh());
    EXPECT_EQ(0u, Manager().GetSceneDataRegistry().GetEntries().size());
}

TEST_F(NavMeshManagerTest, UnloadingTheLastLayerEmptiesTheManagerAndRestoresItsSettings)
{
    EXPECT_EQ(1, Manager().LoadData(MakeData({ GridTile(0, 0, 10.0f, 2) })));
    Manager().SetAvoidancePredictionTime(-3.0f);
    EXPECT_EQ(0.0f, Manager().GetAvoidancePredictionTime());
    Manager().SetAvoidancePredictionTime(5.0f);
    Manager().SetPathfindingIterationsPerFrame(-1);
    EXPECT_EQ(0, Manager().GetPathfindingIterationsPerFrame());
    Manager().UnloadData(1);
    EXPECT_EQ(nullptr, Manager().GetInternalNavMesh());
    EXPECT_EQ(nullptr, Manager().GetInternalNavMeshQuery());
    EXPECT_EQ(2.0f, Manager().GetAvoidancePredictionTime());
    EXPECT_EQ(100, Manager().GetPathfindingIterationsPerFrame());
    // Layer ids start again.
    EXPECT_EQ(1, Manager().LoadData(MakeData({ GridTile(0, 0, 10.0f, 2) })));
}

TEST_F(NavMeshManagerTest, QueriesWithoutAMeshAnswerNothing)
{
    NavMeshHit hit;
    EXPECT_FALSE(Manager().SamplePosition(&hit, Vector3f(1, 0, 1), kAnyArea, 10.0f));
    EXPECT_TRUE(IsInvalidHit(hit));
    EXPECT_FALSE(Manager().Raycast(&hit, Vector3f(1, 0, 1), Vector3f(2, 0, 2), kAnyArea));
    EXPECT_FALSE(Manager().DistanceToEdge(&hit, Vector3f(1, 0, 1), kAnyArea));
    NavMeshPath path;
    EXPECT_EQ(0, Manager().CalculatePolygonPath(&path, Vector3f(1, 0, 1), Vector3f(2, 0, 2), kAnyArea));
    EXPECT_EQ(0u, Manager().AddOffMeshConnection(Vector3f(1, 0, 1), Vector3f(2, 0, 2), 0, true, 0));
    NavMeshManager::Triangulation triangulation;
    Manager().Triangulate(&triangulation);
    EXPECT_EQ(0u, triangulation.vertices.size());
}

TEST_F(NavMeshManagerTest, SamplePositionReachesExactlyMaxDistanceAndNoFarther)
{
    ASSERT_EQ(1, Manager().LoadData(MakeData({ GridTile(0, 0, 10.0f, 2) })));
    NavMeshHit hit;
    ASSERT_TRUE(Manager().SamplePosition(&hit, Vector3f(5, 2, 5), kAnyArea, 2.0f));
    EXPECT_EQ(Vector3f(5, 0, 5), hit.position);
    EXPECT_EQ(2.0f, hit.distance);
    EXPECT_EQ(1, hit.mask);
    EXPECT_TRUE(hit.hit);
    EXPECT_FALSE(Manager().SamplePosition(&hit, Vector3f(5, 2, 5), kAnyArea, 1.99f));
    EXPECT_TRUE(IsInvalidHit(hit));
}

TEST_F(NavMeshManagerTest, RaysStopAtWallsAndRaysThatStayOnTheMeshEndAtTheirEnd)
{
    ASSERT_EQ(1, Manager().LoadData(MakeData({ GridTile(0, 0, 10.0f, 2) })));
    NavMeshHit hit;
    EXPECT_FALSE(Manager().Raycast(&hit, Vector3f(2, 0, 2), Vector3f(8, 0, 2), kAnyArea));
    EXPECT_NEAR(8.0f, hit.position.x, 1e-4f);
    EXPECT_NEAR(6.0f, hit.distance, 1e-4f);
    // The tile has no neighbour to the east: its border is a wall.
    EXPECT_TRUE(Manager().Raycast(&hit, Vector3f(2, 0, 2), Vector3f(14, 0, 2), kAnyArea));
    EXPECT_NEAR(10.0f, hit.position.x, 1e-3f);
    EXPECT_NEAR(-1.0f, hit.normal.x, 1e-4f);
    EXPECT_EQ(0.0f, hit.normal.y);
    EXPECT_EQ(0, hit.mask);
}

TEST_F(NavMeshManagerTest, DistanceToEdgeFindsTheNearestWall)
{
    ASSERT_EQ(1, Manager().LoadData(MakeData({ GridTile(0, 0, 10.0f, 2) })));
    NavMeshHit hit;
    ASSERT_TRUE(Manager().DistanceToEdge(&hit, Vector3f(3, 0, 5), kAnyArea));
    EXPECT_NEAR(3.0f, hit.distance, 1e-4f);
    EXPECT_NEAR(0.0f, hit.position.x, 1e-4f);
    EXPECT_NEAR(1.0f, hit.normal.x, 1e-4f);
    EXPECT_TRUE(hit.hit);
}

TEST_F(NavMeshManagerTest, PathsBetweenUnconnectedLayersArePartialAndEndOnTheLastPolygon)
{
    ASSERT_EQ(1, Manager().LoadData(MakeData({ GridTile(0, 0, 10.0f, 2) })));
    ASSERT_EQ(2, Manager().LoadData(MakeData({ GridTile(1, 0, 10.0f, 2) })));
    NavMeshPath path;
    const int count = Manager().CalculatePolygonPath(&path, Vector3f(2, 0, 2), Vector3f(17, 0, 2), kAnyArea);
    ASSERT_GT(count, 0);
    EXPECT_EQ(kPathPartial, path.m_Status);
    EXPECT_EQ(count, path.GetPolygonCount());
    EXPECT_NEAR(10.0f, path.m_TargetPosition.x, 1e-4f);
    EXPECT_NEAR(2.0f, path.m_TargetPosition.z, 1e-4f);
    EXPECT_EQ(Manager().GetInternalNavMesh()->getTimeStamp(), path.m_TimeStamp);

    EXPECT_EQ(2, Manager().CalculatePolygonPath(&path, Vector3f(2, 0, 2), Vector3f(8, 0, 2), kAnyArea));
    EXPECT_EQ(kPathComplete, path.m_Status);
    EXPECT_EQ(Vector3f(8, 0, 2), path.m_TargetPosition);
    Vector3f corners[4];
    EXPECT_EQ(2, Manager().CalculatePathCorners(corners, 4, path));
    EXPECT_EQ(Vector3f(8, 0, 2), corners[1]);
    EXPECT_EQ(0, Manager().CalculatePathCorners(corners, 1, path));

    const float nan = std::nanf("");
    EXPECT_EQ(0, Manager().CalculatePolygonPath(&path, Vector3f(nan, 0, 2), Vector3f(8, 0, 2), kAnyArea));
    EXPECT_EQ(0, Manager().CalculatePolygonPath(&path, Vector3f(2, 0, 2), Vector3f(50, 0, 50), kAnyArea));
}

TEST_F(NavMeshManagerTest, AFailingStepLogsItsReasonAndLeavesTheManagerEmpty)
{
    struct Case
    {
        const char* reason;
        float tileSize;
        int allowedBlocks; // -1: the engine allocator
    };
    const Case cases[] = {
        { "Creating NavMesh failed: 'Out of memory'", 10.0f, 0 },
        { "Creating NavMesh failed: 'Query allocation'", 10.0f, 1 },
        { "Creating NavMesh failed: 'Initialization'", 0.0f, -1 },
    };
    for (const Case& c : cases)
    {
        Tile tile = GridTile(0, 0, 10.0f, 2);
        NavMeshData& data = MakeData({ tile });
        NavMeshParams params = data.GetNavMeshParams();
        params.tileSize = c.tileSize;
        data.SetNavMeshParams(params);
        if (c.allowedBlocks >= 0)
        {
            s_AllowedNavMeshBlocks = c.allowedBlocks;
            dtAllocSetCustom(&CountedNavMeshAlloc, &CountedNavMeshFree, &CountedNavMeshAlloc, &CountedNavMeshFree,
                &CountedNavMeshRealloc);
        }
        ConsoleCapture console;
        EXPECT_EQ(0, Manager().LoadData(data)) << c.reason;
        dtInstallEngineAllocator();
        EXPECT_TRUE(console.Logged(c.reason));
        EXPECT_EQ(nullptr, Manager().GetInternalNavMesh()) << c.reason;
        EXPECT_EQ(nullptr, Manager().GetInternalNavMeshQuery()) << c.reason;
        EXPECT_EQ(nullptr, Manager().GetHeightMeshQuery()) << c.reason;
        EXPECT_EQ(0, Manager().GetNavMeshDataCount()) << c.reason;
    }
}

// A second data whose second blob is refused: its first tile, already in the mesh and reading the
// asset's bytes, goes again, and the first data's layer stays as it was.
TEST_F(NavMeshManagerTest, ATileThatFailsToLoadTakesTheTilesAddedBeforeItAlong)
{
    struct Case
    {
        const char* what;
        void (*breakIt)(NavMeshTileBytes& blob);
        const char* logged;
    };
    const Case cases[] = {
        { "one byte too long", [](NavMeshTileBytes& blob) { blob.push_back(0); },
            "Loading NavMesh tile #1 failed. Error code: 80000000" },
        { "wrong version", [](NavMeshTileBytes& blob) { blob[4] = 15; },
            "Loading NavMesh failed - wrong format. Please rebake the NavMesh." },
        { "wrong magic", [](NavMeshTileBytes& blob) { blob[0] = 0; },
            "Loading NavMesh failed - wrong format. Please rebake the NavMesh." },
        { "a second tile at one cell", [](NavMeshTileBytes& blob) { blob[8] = 1; },
            "Loading NavMesh tile #1 failed. Error code: 80000000" },
    };
    for (const Case& c : cases)
    {
        Manager().Cleanup();
        ASSERT_EQ(1, Manager().LoadData(MakeData({ GridTile(0, 0, 10.0f, 2) }))) << c.what;
        NavMeshData& broken = MakeData({ GridTile(1, 0, 10.0f, 2), GridTile(2, 0, 10.0f, 2) });
        c.breakIt(broken.GetNavMeshTiles()[1].m_MeshData);
        ConsoleCapture console;
        EXPECT_EQ(0, Manager().LoadData(broken)) << c.what;
        EXPECT_TRUE(console.Logged(c.logged)) << c.what;
        const dtNavMesh* mesh = Manager().GetInternalNavMesh();
        ASSERT_NE(nullptr, mesh) << c.what;
        EXPECT_EQ(1, mesh->getTileCount()) << c.what;
        EXPECT_EQ(nullptr, mesh->getTileAt(2, 1, 0)) << c.what;
        EXPECT_EQ(1u, Manager().GetLayers().size()) << c.what;
    }
    // A first data that fails leaves the manager empty.
    Manager().Cleanup();
    NavMeshData& alone = MakeData({ GridTile(0, 0, 10.0f, 2) });
    alone.GetNavMeshTiles()[0].m_MeshData[4] = 15;
    ConsoleCapture console;
    EXPECT_EQ(0, Manager().LoadData(alone));
    EXPECT_EQ(nullptr, Manager().GetInternalNavMesh());
}

TEST_F(NavMeshManagerTest, GeneratedLinksAndAddedConnectionsAreServedAndLeaveWithTheirLayer)
{
    NavMeshData& data = MakeData({ GridTile(0, 0, 10.0f, 2) });
    AutoOffMeshLinkData link;
    link.m_Start = Vector3f(2, 0, 2);
    link.m_End = Vector3f(8, 0, 8);
    link.m_Radius = 0.25f;
    link.m_Area = 3;
    data.GetOffMeshLinks().push_back(link);
    link.m_Area = 32; // no flag bit: never passable, still made
    data.GetOffMeshLinks().push_back(link);
    ASSERT_EQ(1, Manager().LoadData(data));
    const dynamic_array<dtRef> generated = Manager().GetLayers().at(1).offMeshConnections;
    ASSERT_EQ(2u, generated.size());
    const dtNavMesh& mesh = *Manager().GetInternalNavMesh();
    EXPECT_EQ(8u, mesh.getOffMeshConnection(generated[0])->flags);
    EXPECT_EQ(0u, mesh.getOffMeshConnection(generated[1])->flags);
    EXPECT_EQ(0u, mesh.getOffMeshConnection(generated[0])->direction);

    const dtRef added = Manager().AddOffMeshConnection(Vector3f(1, 0, 1), Vector3f(9, 0, 1), 77, true, 4);
    ASSERT_NE(0u, added);
    Vector3f start, end;
    float width = 0;
    ASSERT_TRUE(Manager().GetOffMeshConnection(added, &start, &end, &width));
    EXPECT_EQ(Vector3f(1, 0, 1), start);
    EXPECT_EQ(Vector3f(9, 0, 1), end);
    EXPECT_EQ(0.5f, width); // the mesh's agent radius
    EXPECT_EQ(77u, mesh.getOffMeshConnection(added)->userId);
    Manager().SetOffMeshConnectionActive(added, false);
    EXPECT_EQ(0u, mesh.getOffMeshConnection(added)->flags);
    Manager().SetOffMeshConnectionActive(added, true);
    EXPECT_EQ(16u, mesh.getOffMeshConnection(added)->flags);
    Manager().SetOffMeshConnectionCostOverride(added, 3.0f);
    EXPECT_EQ(3.0f, mesh.getOffMeshConnection(added)->costModifier);
    EXPECT_FALSE(Manager().IsOffMeshConnectionOccupied(added));
    Manager().RemoveOffMeshConnection(added);
    EXPECT_FALSE(Manager().GetOffMeshConnection(added, &start, &end, &width));

    Manager().UnloadData(1);
    EXPECT_FALSE(Manager().GetOffMeshConnection(generated[0], &start, &end, &width));
}

TEST_F(NavMeshManagerTest, TileServicesRemoveRestoreAndTriangulateEveryLiveTile)
{
    ASSERT_EQ(1, Manager().LoadData(MakeData({ GridTile(0, 0, 10.0f, 2), GridTile(1, 0, 10.0f, 2) })));
    dynamic_array<TileLocation> locations;
    Manager().GetSourceTileDataBounds(locations);
    ASSERT_EQ(2u, locations.size());
    EXPECT_EQ(1, locations[1].x);
    EXPECT_EQ(1, locations[1].layer);
    EXPECT_EQ(10.0f, locations[1].bmin.x);
    EXPECT_NE(nullptr, Manager().GetSourceTileDataAt(1, 1, 0));
    EXPECT_EQ(nullptr, Manager().GetSourceTileDataAt(1, 2, 0));
    EXPECT_EQ(nullptr, Manager().GetSourceTileDataAt(2, 1, 0));

    NavMeshManager::Triangulation triangulation;
    Manager().Triangulate(&triangulation);
    EXPECT_EQ(32u, triangulation.vertices.size()); // 8 quads, each with its own 4 corners
    EXPECT_EQ(48u, triangulation.indices.size());
    EXPECT_EQ(16u, triangulation.areas.size());

    Manager().RemoveTileAt(1, 1, 0);
    Manager().Triangulate(&triangulation);
    EXPECT_EQ(16u, triangulation.vertices.size());
    Manager().RestoreTileAt(1, 1, 0);
    Manager().RestoreTileAt(1, 1, 0); // already the source blob: nothing
    Manager().Triangulate(&triangulation);
    EXPECT_EQ(32u, triangulation.vertices.size());
    EXPECT_EQ(2, Manager().GetInternalNavMesh()->getTileCount());

    // A blob the mesh owns: a replacement for tile (1, 0), and a refused one, freed at once.
    const NavMeshTileBytes& source = *Manager().GetSourceTileDataAt(1, 1, 0);
    Manager().RemoveTileAt(1, 1, 0);
    unsigned char* copy = static_cast<unsigned char*>(dtAlloc(int(source.size())));
    memcpy(copy, &source[0], source.size());
    EXPECT_TRUE(dtStatusSucceed(Manager().AddTile(copy, int(source.size()), 1)));
    unsigned char* refused = static_cast<unsigned char*>(dtAlloc(16));
    memset(refused, 0, 16);
    EXPECT_TRUE(dtStatusFailed(Manager().AddTile(refused, 16, 1)));
    Manager().RestoreTileAt(1, 1, 0); // the owned copy is removed and freed
    EXPECT_EQ(&source[0], Manager().GetInternalNavMesh()->getTileAt(1, 1, 0)->data);
}

TEST_F(NavMeshManagerTest, HeightsComeFromTheTerrainHeightMap)
{
    NavMeshData& data = MakeData({ GridTile(0, 0, 10.0f, 2) });
    NavMeshData& terrainData = MakeData({}); // stands for the terrain's data object
    HeightmapData heightmap;
    heightmap.position = Vector3f(0, 0, 0);
    heightmap.terrainData = &terrainData;
    data.GetHeightmaps().push_back(heightmap);
    TestTerrainManager terrain(&terrainData);
    ITerrainManager* previous = GetITerrainManager();
    SetITerrainManager(&terrain);
    ASSERT_EQ(1, Manager().LoadData(data));
    NavMeshHit hit;
    EXPECT_TRUE(Manager().SamplePosition(&hit, Vector3f(5, 0, 5), kAnyArea, 1.0f));
    EXPECT_NEAR(0.4f, hit.position.y, 1e-5f);
    EXPECT_TRUE(Manager().SamplePosition(&hit, Vector3f(0, 0, 10), kAnyArea, 1.0f));
    EXPECT_NEAR(0.5f, hit.position.y, 1e-5f);
    SetITerrainManager(previous);
}

TEST_F(NavMeshManagerTest, TheManagerRunsInTheTwoNavigationSlotsOfTheFrame)
{
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopNavMeshUpdate]);
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopNavMeshLateUpdate]);
    ASSERT_EQ(1, Manager().LoadData(MakeData({ GridTile(0, 0, 10.0f, 2) })));
    gPlayerLoopCallbacks.slots[kPlayerLoopNavMeshUpdate]();
    gPlayerLoopCallbacks.slots[kPlayerLoopNavMeshLateUpdate]();
    CleanupNavMeshManager();
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopNavMeshUpdate]);
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopNavMeshLateUpdate]);
    EXPECT_EQ(nullptr, GetNavMeshManagerPtr());
}

// The settings' class initialisation connects the manager to scene loading: replacing loads find
// the installed settings, additive loads the loaded scene's queued ones; the unused-asset
// collection keeps loaded data.
TEST_F(NavMeshManagerTest, ScenesLoadAndUnloadTheirDataThroughTheSettingsCallbacks)
{
    NavMeshSettings::InitializeClass();
    NavMeshSettings* settings = static_cast<NavMeshSettings*>(ProduceTableObject(kClassIDNavMeshSettings));
    NavMeshData& installed = MakeData({ GridTile(0, 0, 10.0f, 2) });
    NavMeshData& additive = MakeData({ GridTile(1, 0, 10.0f, 2) });
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();

    settings->SetNavMeshData(&installed);
    SetManagerPtrInContext(kNavMeshSettings, settings);
    AwakeFromLoadQueue empty(kMemTempAlloc);
    callbacks.beforeLoadedSceneAwake.Invoke(11, empty, 0);
    SetManagerPtrInContext(kNavMeshSettings, nullptr);
    EXPECT_EQ(1, Manager().GetNavMeshDataCount());

    NavMeshSettings* queuedSettings = static_cast<NavMeshSettings*>(ProduceTableObject(kClassIDNavMeshSettings));
    queuedSettings->SetNavMeshData(&additive);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*queuedSettings);
    callbacks.beforeLoadedSceneAwake.Invoke(12, queue, 1);
    EXPECT_EQ(2, Manager().GetNavMeshDataCount());
    EXPECT_EQ(additive.GetInstanceID(), Manager().GetNavMeshDataInstanceID(1));

    callbacks.sceneUnloaded.Invoke(11);
    ASSERT_EQ(1, Manager().GetNavMeshDataCount());
    EXPECT_EQ(additive.GetInstanceID(), Manager().GetNavMeshDataInstanceID(0));
    callbacks.sceneUnloaded.Invoke(12);
    EXPECT_EQ(nullptr, Manager().GetInternalNavMesh());

    NavMeshSettings::CleanupClass();
    EXPECT_EQ(nullptr, GetNavMeshManagerPtr());
    // Once disconnected, loads reach no manager.
    callbacks.beforeLoadedSceneAwake.Invoke(13, queue, 1);
    DestroySingleObject(queuedSettings);
    DestroySingleObject(settings);
}
