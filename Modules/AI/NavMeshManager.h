#pragma once

#include "Modules/AI/NavMesh/NavMesh.h"
#include "Modules/AI/NavMeshData.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"

#include <map>

class dtCrowd;
class NavMeshAgent;
class OffMeshLink;
class NavMeshObstacle;
class NavMeshCarving;
class dtNavMeshQuery;
class dtQueryFilter;
class HeightMeshQuery;
class NavMeshPath;

// A query's answer about one point of the mesh; invalid: infinite position and distance, zero
// normal, mask 0, not hit.
struct NavMeshHit
{
    Vector3f position;
    Vector3f normal;
    float distance;
    int mask;
    bool hit;

    NavMeshHit() { SetInvalid(); }
    void SetInvalid();
};

// Where a source tile of a loaded data lies, for the carving of the tiles obstacles touch.
struct TileLocation
{
    Vector3f bmin;
    Vector3f bmax;
    int x;
    int y;
    int layer;
};

// Which scene uses which navigation data; one data may serve several scenes.
class NavMeshSceneDataRegistry
{
public:
    struct SceneData
    {
        int scene;
        NavMeshData* data;
    };

    void Add(int scene, NavMeshData* data) { m_Entries.push_back(SceneData { scene, data }); }
    // Appends the handle of every scene whose entry names the data.
    void GetScenes(dynamic_array<int>& scenes, const NavMeshData* data) const;
    bool Contains(const NavMeshData* data) const;
    // Removes every entry of the scene, moving the last entry into each freed place.
    void RemoveScene(int scene);
    const dynamic_array<SceneData>& GetEntries() const { return m_Entries; }

private:
    dynamic_array<SceneData> m_Entries;
};

// Owns the one navigation mesh that the loaded scenes' data share, each data a layer of its own
// whose tiles never link to another's, with the query scripts use and the height query. Every
// operation that needs the mesh or the query answers 0, false or an invalid hit without one.
class NavMeshManager
{
public:
    struct TilePosition
    {
        int x;
        int y;
    };
    struct LayerData
    {
        NavMeshData* data = nullptr;
        dynamic_array<TilePosition> tiles; // in load order
        dynamic_array<dtRef> offMeshConnections; // of the data's generated links
    };
    // A registered obstacle and its places in the carving and the crowd; -1 when not in them.
    struct NavMeshObstacleInfo
    {
        NavMeshObstacle* obstacle;
        int carveHandle;
        int crowdHandle;
    };
    struct Triangulation
    {
        dynamic_array<int> areas; // one per triangle
        dynamic_array<int> indices; // three per triangle
        dynamic_array<Vector3f> vertices;
    };

    NavMeshManager();
    ~NavMeshManager();
    NavMeshManager(const NavMeshManager&) = delete;
    NavMeshManager& operator=(const NavMeshManager&) = delete;

    // Scenes.
    void LoadNavMeshData(int sceneHandle, NavMeshData* data);
    void UnloadNavMeshData(int sceneHandle);
    void PurgeData(const NavMeshData* data);
    int GetNavMeshDataCount() const { return int(m_Layers.size()); }
    int GetNavMeshDataInstanceID(int index) const;
    // The layer id of the loaded data, or 0 when it could not be loaded.
    int LoadData(NavMeshData& data);
    void UnloadData(int layer);
    void Cleanup();

    // Components: each stores the index it is listed under; removal moves the last into its place.
    void RegisterAgent(NavMeshAgent& agent, int& handle);
    void UnregisterAgent(int& handle);
    void RegisterObstacle(NavMeshObstacle& obstacle, int& handle);
    // Also withdraws the obstacle from the carving and the crowd.
    void UnregisterObstacle(int& handle);
    void RegisterOffMeshLink(OffMeshLink& link, int& handle);
    void UnregisterOffMeshLink(int& handle);
    const dynamic_array<NavMeshAgent*>& GetAgents() const { return m_Agents; }
    const dynamic_array<OffMeshLink*>& GetOffMeshLinks() const { return m_OffMeshLinks; }
    const dynamic_array<NavMeshObstacleInfo>& GetObstacles() const { return m_Obstacles; }
    // The agents' transforms are written by this many jobs, at most 16.
    static int CalculateAgentTransformJobCount(int agentCount);
    static constexpr int kMaxAgentTransformJobs = 16;
    int GetLastAgentTransformJobCount() const { return m_LastAgentTransformJobCount; }

    // Settings handed to the crowd.
    void SetAvoidancePredictionTime(float seconds);
    float GetAvoidancePredictionTime() const { return m_AvoidancePredictionTime; }
    void SetPathfindingIterationsPerFrame(int iterations);
    int GetPathfindingIterationsPerFrame() const { return m_PathfindingIterationsPerFrame; }
    // The agents' query filters take a new area cost; no agents exist yet without a crowd.
    void UpdateAllNavMeshAgentCosts(int area, float cost);

    // Queries.
    bool MapPosition(dtRef* ref, Vector3f* mapped, const Vector3f& position, const Vector3f& halfExtents,
        const dtQueryFilter& filter) const;
    bool SamplePosition(
        NavMeshHit* hit, const Vector3f& position, const dtQueryFilter& filter, float maxDistance) const;
    bool Raycast(NavMeshHit* hit, const Vector3f& start, const Vector3f& end, const dtQueryFilter& filter) const;
    bool DistanceToEdge(NavMeshHit* hit, const Vector3f& position, const dtQueryFilter& filter) const;
    int CalculatePolygonPath(
        NavMeshPath* path, const Vector3f& start, const Vector3f& end, const dtQueryFilter& filter);
    int CalculatePathCorners(Vector3f* corners, int maxCorners, const NavMeshPath& path) const;
    void Triangulate(Triangulation* triangulation) const;

    // Off-mesh connections.
    dtRef AddOffMeshConnection(
        const Vector3f& start, const Vector3f& end, unsigned userId, bool bidirectional, int area);
    void RemoveOffMeshConnection(dtRef ref);
    bool GetOffMeshConnection(dtRef ref, Vector3f* start, Vector3f* end, float* width) const;
    void SetOffMeshConnectionActive(dtRef ref, bool active);
    void SetOffMeshConnectionCostOverride(dtRef ref, float cost);
    // The crowd's occupancy; false without a crowd.
    bool IsOffMeshConnectionOccupied(dtRef ref) const;

    // Tiles, for carving.
    void GetSourceTileDataBounds(dynamic_array<TileLocation>& locations) const;
    const NavMeshTileBytes* GetSourceTileDataAt(int layer, int x, int y) const;
    // The mesh owns the blob (allocated with dtAlloc); it is freed when it cannot be added.
    dtStatus AddTile(unsigned char* data, int size, int layer);
    void RemoveTileAt(int layer, int x, int y);
    void RestoreTileAt(int layer, int x, int y);
    bool TileDataConforms(const dtNavMeshParams& params) const;

    // Frame: slot 0 before scripts' Update, slot 1 after it and the delayed calls.
    void Update();
    void UpdatePostScript();
    // Each obstacle's state, then its place in the carving (resting carvers) or the crowd.
    void UpdateNavMeshObstacles();

    const dtNavMesh* GetInternalNavMesh() const { return m_NavMesh; }
    const dtNavMeshQuery* GetInternalNavMeshQuery() const { return m_NavMeshQuery; }
    const HeightMeshQuery* GetHeightMeshQuery() const { return m_HeightMeshQuery; }
    // Made with the first mesh and kept for the next one.
    dtCrowd* GetCrowd() const { return m_Crowd; }
    // Made with the first mesh and kept for the next one.
    NavMeshCarving* GetCarving() const { return m_Carving; }
    const dtNavMeshParams& GetParams() const { return m_Params; }
    const Vector3f& GetQueryExtents() const { return m_QueryExtents; }
    const std::map<int, LayerData>& GetLayers() const { return m_Layers; }
    const NavMeshSceneDataRegistry& GetSceneDataRegistry() const { return *m_SceneDataRegistry; }

private:
    void InitializeNavMeshSystems(const NavMeshData& data);
    void CleanupWithError(const char* reason);
    bool InitializeCrowdSystem(float maxAgentRadius);
    void DestroyCrowd();
    void UpdateCrowdSystem();
    void WarnAgentWithObstacle(const void* gameObject, bool agentRegistering) const;
    template<class Component>
    static void RemoveFromList(dynamic_array<Component*>& list, int& handle);
    int LoadDataInternal(NavMeshData& data);
    void RemoveLayerTiles(int layer, const dynamic_array<TilePosition>& tiles);

    dtNavMeshParams m_Params;
    Vector3f m_QueryExtents;
    float m_AvoidancePredictionTime;
    int m_PathfindingIterationsPerFrame;
    dtNavMesh* m_NavMesh;
    dtNavMeshQuery* m_NavMeshQuery;
    HeightMeshQuery* m_HeightMeshQuery;
    dtCrowd* m_Crowd;
    dynamic_array<NavMeshAgent*> m_Agents;
    dynamic_array<OffMeshLink*> m_OffMeshLinks;
    dynamic_array<NavMeshObstacleInfo> m_Obstacles;
    NavMeshCarving* m_Carving;
    int m_LastAgentTransformJobCount;
    int m_NextLayerID;
    std::map<int, LayerData> m_Layers;
    NavMeshSceneDataRegistry* m_SceneDataRegistry;
};

// Made by the class initialisation of the navigation settings, which also installs the two
// player-loop slots; null outside it.
void InitializeNavMeshManager();
void CleanupNavMeshManager();
NavMeshManager* GetNavMeshManagerPtr();
NavMeshManager& GetNavMeshManager();
