#include "Modules/AI/NavMeshManager.h"

#include "Modules/AI/NavMesh/Crowd.h"
#include "Modules/AI/NavMesh/HeightMeshQuery.h"
#include "Modules/AI/NavMesh/NavMeshAlloc.h"
#include "Modules/AI/NavMesh/NavMeshPath.h"
#include "Modules/AI/NavMesh/NavMeshQuery.h"
#include "Modules/AI/NavMeshAgent.h"
#include "Modules/AI/NavMeshCarving.h"
#include "Modules/AI/NavMeshObstacle.h"
#include "Modules/AI/OffMeshLink.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
const int kQueryNodeCount = 4096;
const int kSlicedPathIterations = 65535;
const float kDefaultAvoidancePredictionTime = 2.0f;
const int kDefaultPathfindingIterationsPerFrame = 100;
const int kCrowdInitialCapacity = 4;
const int kAgentsPerTransformJob = 10;
// Agents are searched for this many walkable radii around them.
const float kCrowdRangePerAgentRadius = 10.0f;
const float kParamsTolerance = 1e-5f;

NavMeshManager* s_NavMeshManager = nullptr;

void NavMeshUpdateHook()
{
    if (s_NavMeshManager != nullptr)
        s_NavMeshManager->Update();
}

void NavMeshLateUpdateHook()
{
    if (s_NavMeshManager != nullptr)
        s_NavMeshManager->UpdatePostScript();
}

unsigned AreaFlags(int area)
{
    return area >= 0 && area < kNavMeshAreaCount ? 1u << area : 0u;
}

bool NearlyEqual(float a, float b)
{
    return std::fabs(a - b) <= kParamsTolerance;
}
} // namespace

void NavMeshHit::SetInvalid()
{
    const float infinity = std::numeric_limits<float>::infinity();
    position = Vector3f(infinity, infinity, infinity);
    normal = Vector3f(0, 0, 0);
    distance = infinity;
    mask = 0;
    hit = false;
}

void NavMeshSceneDataRegistry::GetScenes(dynamic_array<int>& scenes, const NavMeshData* data) const
{
    for (const SceneData& entry : m_Entries)
        if (entry.data == data)
            scenes.push_back(entry.scene);
}

bool NavMeshSceneDataRegistry::Contains(const NavMeshData* data) const
{
    for (const SceneData& entry : m_Entries)
        if (entry.data == data)
            return true;
    return false;
}

void NavMeshSceneDataRegistry::RemoveScene(int scene)
{
    for (size_t i = 0; i < m_Entries.size();)
    {
        if (m_Entries[i].scene != scene)
        {
            ++i;
            continue;
        }
        m_Entries[i] = m_Entries.back();
        m_Entries.pop_back();
    }
}

NavMeshManager::NavMeshManager()
    : m_Params { 0, 0, 0, 0, 0 }
    , m_QueryExtents(0, 0, 0)
    , m_AvoidancePredictionTime(kDefaultAvoidancePredictionTime)
    , m_PathfindingIterationsPerFrame(kDefaultPathfindingIterationsPerFrame)
    , m_NavMesh(nullptr)
    , m_NavMeshQuery(nullptr)
    , m_HeightMeshQuery(nullptr)
    , m_Crowd(nullptr)
    , m_Agents(kMemDynamicArray)
    , m_OffMeshLinks(kMemDynamicArray)
    , m_Obstacles(kMemDynamicArray)
    , m_Carving(nullptr)
    , m_LastAgentTransformJobCount(0)
    , m_NextLayerID(0)
    , m_SceneDataRegistry(VELTO_NEW(NavMeshSceneDataRegistry, kMemAI)())
{
    dtInstallEngineAllocator();
}

NavMeshManager::~NavMeshManager()
{
    Cleanup();
    VELTO_DELETE(m_Carving, kMemAI);
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
        m_Obstacles[i].carveHandle = -1;
    DestroyCrowd();
    VELTO_DELETE(m_SceneDataRegistry, kMemAI);
    dtAllocSetCustom(nullptr, nullptr, nullptr, nullptr, nullptr);
}

// ---- scenes ----

void NavMeshManager::LoadNavMeshData(int sceneHandle, NavMeshData* data)
{
    if (data == nullptr)
        return;
    if (!m_SceneDataRegistry->Contains(data))
        LoadData(*data);
    // Recorded whether or not it loaded: the scene's unload looks for it either way.
    m_SceneDataRegistry->Add(sceneHandle, data);
}

void NavMeshManager::UnloadNavMeshData(int sceneHandle)
{
    dynamic_array<NavMeshData*> used(kMemTempAlloc);
    for (const NavMeshSceneDataRegistry::SceneData& entry : m_SceneDataRegistry->GetEntries())
        if (entry.scene == sceneHandle)
            used.push_back(entry.data);
    m_SceneDataRegistry->RemoveScene(sceneHandle);
    for (NavMeshData* data : used)
        if (!m_SceneDataRegistry->Contains(data))
            PurgeData(data);
}

void NavMeshManager::PurgeData(const NavMeshData* data)
{
    dynamic_array<int> layers(kMemTempAlloc);
    for (const auto& entry : m_Layers)
        if (entry.second.data == data)
            layers.push_back(entry.first);
    for (int layer : layers)
        UnloadData(layer);
    dynamic_array<int> scenes(kMemTempAlloc);
    m_SceneDataRegistry->GetScenes(scenes, data);
    for (int scene : scenes)
        m_SceneDataRegistry->RemoveScene(scene);
}

int NavMeshManager::GetNavMeshDataInstanceID(int index) const
{
    if (index < 0 || index >= int(m_Layers.size()))
        return 0;
    auto it = m_Layers.begin();
    std::advance(it, index);
    return it->second.data != nullptr ? it->second.data->GetInstanceID() : 0;
}

bool NavMeshManager::TileDataConforms(const dtNavMeshParams& params) const
{
    // Cell size only shapes the bake's voxels: tiles of another cell size still join.
    return NearlyEqual(params.tileSize, m_Params.tileSize)
        && NearlyEqual(params.walkableHeight, m_Params.walkableHeight)
        && NearlyEqual(params.walkableRadius, m_Params.walkableRadius)
        && NearlyEqual(params.walkableClimb, m_Params.walkableClimb);
}

int NavMeshManager::LoadData(NavMeshData& data)
{
    if (m_NavMesh != nullptr)
    {
        if (!TileDataConforms(data.GetNavMeshParams()))
        {
            ErrorString("Loading additional NavMesh failed. NavMeshes must be baked using identical bake settings.");
            return 0;
        }
    }
    else
    {
        InitializeNavMeshSystems(data);
        if (m_NavMesh == nullptr)
            return 0;
    }
    const int layer = LoadDataInternal(data);
    if (layer != 0)
    {
        for (size_t i = 0; i < m_Agents.size(); ++i)
            m_Agents[i]->OnNavMeshAdded();
    }
    else if (m_Layers.empty())
    {
        Cleanup();
    }
    return layer;
}

void NavMeshManager::InitializeNavMeshSystems(const NavMeshData& data)
{
    Cleanup();
    if (data.GetNavMeshTiles().empty())
        return;
    m_Params = data.GetNavMeshParams();
    m_QueryExtents = Vector3f(m_Params.walkableRadius, m_Params.walkableHeight, m_Params.walkableRadius);

    m_NavMesh = dtAllocNavMesh();
    if (m_NavMesh == nullptr)
        return CleanupWithError("Out of memory");
    if (dtStatusFailed(m_NavMesh->init(m_Params)))
        return CleanupWithError("Initialization");
    m_NavMeshQuery = dtAllocNavMeshQuery(m_NavMesh, kQueryNodeCount);
    if (m_NavMeshQuery == nullptr)
        return CleanupWithError("Query allocation");
    void* memory = malloc_internal(sizeof(HeightMeshQuery), kDefaultMemoryAlignment, kMemAI,
        kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    m_HeightMeshQuery = memory != nullptr ? new (memory) HeightMeshQuery() : nullptr;
    if (m_HeightMeshQuery == nullptr)
        return CleanupWithError("Height query allocation");
    m_HeightMeshQuery->Init(m_Params.walkableClimb * 1.05f, m_Params.cellSize);
    if (!InitializeCrowdSystem(m_Params.walkableRadius * kCrowdRangePerAgentRadius))
        return CleanupWithError("Crowd initialization");
    if (m_Carving == nullptr)
        m_Carving = VELTO_NEW(NavMeshCarving, kMemAI)(*this);
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
        m_Obstacles[i].obstacle->OnNavMeshInitialize();
}

bool NavMeshManager::InitializeCrowdSystem(float maxAgentRadius)
{
    if (m_Crowd == nullptr)
    {
        void* memory = malloc_internal(sizeof(dtCrowd), kDefaultMemoryAlignment, kMemAI,
            kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (memory == nullptr)
            return false;
        m_Crowd = new (memory) dtCrowd();
        if (!m_Crowd->init(kCrowdInitialCapacity))
        {
            DestroyCrowd();
            return false;
        }
        // Quality 0 never samples; the others sample more finely as the quality rises.
        static const unsigned char kSampling[4][3] = { { 5, 2, 1 }, { 5, 2, 2 }, { 7, 2, 3 }, { 7, 3, 3 } };
        for (int quality = 1; quality < kCrowdAvoidanceSetCount; ++quality)
        {
            dtObstacleAvoidanceParams params = *m_Crowd->getObstacleAvoidanceParams(0);
            params.adaptiveDivs = kSampling[quality - 1][0];
            params.adaptiveRings = kSampling[quality - 1][1];
            params.adaptiveDepth = kSampling[quality - 1][2];
            m_Crowd->setObstacleAvoidanceParams(quality, &params);
        }
    }
    m_Crowd->setAvoidancePredictionTime(m_AvoidancePredictionTime);
    m_Crowd->setPathfindingIterationsPerFrame(m_PathfindingIterationsPerFrame);
    return m_Crowd->setNavMesh(m_NavMesh, m_HeightMeshQuery, maxAgentRadius, kQueryNodeCount);
}

void NavMeshManager::DestroyCrowd()
{
    if (m_Crowd == nullptr)
        return;
    m_Crowd->~dtCrowd();
    VELTO_FREE(kMemAI, m_Crowd);
    m_Crowd = nullptr;
}

void NavMeshManager::CleanupWithError(const char* reason)
{
    if (reason != nullptr)
        ErrorStringMsg("Creating NavMesh failed: '%s'", reason);
    else
        ErrorString("Creating NavMesh failed");
    Cleanup();
}

int NavMeshManager::LoadDataInternal(NavMeshData& data)
{
    const int layer = m_NextLayerID == 0 ? 1 : m_NextLayerID;
    m_NextLayerID = layer + 1;

    LayerData record;
    record.data = &data;
    std::vector<NavMeshTileData>& tiles = data.GetNavMeshTiles();
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        NavMeshTileBytes& blob = tiles[i].m_MeshData;
        if (blob.empty())
            continue;
        const dtStatus status = m_NavMesh->addTile(&blob[0], int(blob.size()), 0, layer, nullptr);
        if (dtStatusFailed(status))
        {
            if (dtStatusDetail(status, kStatusWrongMagic) || dtStatusDetail(status, kStatusWrongVersion))
                ErrorString("Loading NavMesh failed - wrong format. Please rebake the NavMesh.");
            else if (dtStatusDetail(status, kStatusOutOfMemory))
                ErrorString("Loading NavMesh failed - out of memory.");
            else
                ErrorStringMsg("Loading NavMesh tile #%i failed. Error code: %x", int(i), status);
            // The tiles added so far point into this asset, which has no layer to unload them.
            RemoveLayerTiles(layer, record.tiles);
            return 0;
        }
        const dtTileHeader* header = reinterpret_cast<const dtTileHeader*>(&blob[0]);
        record.tiles.push_back(TilePosition { header->x, header->y });
    }

    m_HeightMeshQuery->AddHeightData(layer, &data.GetHeightMeshes(), &data.GetHeightmaps());

    for (const AutoOffMeshLinkData& link : data.GetOffMeshLinks())
    {
        dtOffMeshConnectionParams params;
        memcpy(params.startPos, &link.m_Start.x, sizeof(params.startPos));
        memcpy(params.endPos, &link.m_End.x, sizeof(params.endPos));
        params.radius = link.m_Radius;
        params.costModifier = -1.0f;
        params.direction = link.m_LinkDirection;
        params.flags = AreaFlags(link.m_Area);
        params.area = link.m_Area;
        params.linkType = link.m_LinkType;
        params.userId = 0;
        if (const dtRef ref = m_NavMesh->addOffMeshConnection(params))
            record.offMeshConnections.push_back(ref);
    }
    m_Layers[layer] = std::move(record);
    if (m_Carving != nullptr)
        m_Carving->SetDirtyLayer(layer);
    return layer;
}

void NavMeshManager::RemoveLayerTiles(int layer, const dynamic_array<TilePosition>& tiles)
{
    for (const TilePosition& cell : tiles)
        if (const dtRef ref = m_NavMesh->getTileRefAt(layer, cell.x, cell.y))
            m_NavMesh->removeTile(ref, nullptr, nullptr);
}

void NavMeshManager::UnloadData(int layer)
{
    // No pending result may name a tile of the data that goes.
    if (m_Carving != nullptr)
        m_Carving->ApplyCarveResults();
    auto found = m_Layers.find(layer);
    if (found == m_Layers.end())
        return;
    m_HeightMeshQuery->RemoveHeightData(layer);
    RemoveLayerTiles(layer, found->second.tiles);
    for (dtRef ref : found->second.offMeshConnections)
        m_NavMesh->removeOffMeshConnection(ref);
    m_Layers.erase(found);
    if (m_Layers.empty())
        Cleanup();
}

void NavMeshManager::Cleanup()
{
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->RemoveFromCrowdSystem();
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
        m_Obstacles[i].obstacle->OnNavMeshCleanup();
    for (size_t i = 0; i < m_OffMeshLinks.size(); ++i)
        m_OffMeshLinks[i]->OnNavMeshCleanup();
    dtFreeNavMeshQuery(m_NavMeshQuery);
    m_NavMeshQuery = nullptr;
    dtFreeNavMesh(m_NavMesh);
    m_NavMesh = nullptr;
    if (m_HeightMeshQuery != nullptr)
        VELTO_DELETE(m_HeightMeshQuery, kMemAI);
    m_HeightMeshQuery = nullptr;
    m_NextLayerID = 0;
    m_Layers.clear();
    m_PathfindingIterationsPerFrame = kDefaultPathfindingIterationsPerFrame;
    m_AvoidancePredictionTime = kDefaultAvoidancePredictionTime;
}

// ---- settings ----

void NavMeshManager::SetAvoidancePredictionTime(float seconds)
{
    m_AvoidancePredictionTime = seconds < 0 ? 0 : seconds;
    if (m_Crowd)
        m_Crowd->setAvoidancePredictionTime(m_AvoidancePredictionTime);
}

void NavMeshManager::SetPathfindingIterationsPerFrame(int iterations)
{
    m_PathfindingIterationsPerFrame = iterations < 0 ? 0 : iterations;
    if (m_Crowd)
        m_Crowd->setPathfindingIterationsPerFrame(m_PathfindingIterationsPerFrame);
}

void NavMeshManager::UpdateAllNavMeshAgentCosts(int area, float cost)
{
    if (m_Crowd)
        m_Crowd->UpdateFilterCost(area, cost);
}

bool NavMeshManager::IsOffMeshConnectionOccupied(dtRef ref) const
{
    return m_Crowd != nullptr && m_Crowd->IsRefOccupied(ref);
}

// ---- queries ----

bool NavMeshManager::MapPosition(dtRef* ref, Vector3f* mapped, const Vector3f& position, const Vector3f& halfExtents,
    const dtQueryFilter& filter) const
{
    if (m_NavMeshQuery == nullptr)
        return false;
    dtRef found = 0;
    m_NavMeshQuery->findNearestPoly(&position.x, &halfExtents.x, &filter, &found, &mapped->x);
    *ref = found;
    return found != 0;
}

bool NavMeshManager::SamplePosition(
    NavMeshHit* hit, const Vector3f& position, const dtQueryFilter& filter, float maxDistance) const
{
    dtRef ref;
    Vector3f mapped;
    const Vector3f extents(maxDistance, maxDistance, maxDistance);
    if (MapPosition(&ref, &mapped, position, extents, filter))
    {
        const float distance = Magnitude(mapped - position);
        if (distance <= maxDistance)
        {
            m_HeightMeshQuery->SetPositionHeight(&mapped.x);
            hit->position = mapped;
            hit->normal = Vector3f(0, 0, 0);
            hit->distance = distance;
            hit->mask = int(m_NavMesh->getPolyFlags(ref));
            hit->hit = true;
            return true;
        }
    }
    hit->SetInvalid();
    return false;
}

bool NavMeshManager::DistanceToEdge(NavMeshHit* hit, const Vector3f& position, const dtQueryFilter& filter) const
{
    dtRef ref;
    Vector3f mapped;
    if (MapPosition(&ref, &mapped, position, m_QueryExtents, filter))
    {
        float distance = 0;
        Vector3f hitPosition, hitNormal;
        unsigned flags = 0;
        const dtStatus status = m_NavMeshQuery->findDistanceToWall(
            ref, &mapped.x, &filter, &distance, &hitPosition.x, &hitNormal.x, &flags);
        if (dtStatusSucceed(status))
        {
            hit->position = hitPosition;
            hit->normal = hitNormal;
            hit->distance = distance;
            hit->mask = int(flags);
            hit->hit = true;
            return true;
        }
    }
    hit->SetInvalid();
    return false;
}

bool NavMeshManager::Raycast(
    NavMeshHit* hit, const Vector3f& start, const Vector3f& end, const dtQueryFilter& filter) const
{
    dtRef startRef;
    Vector3f mappedStart;
    dtRaycastResult result;
    if (!MapPosition(&startRef, &mappedStart, start, m_QueryExtents, filter)
        || dtStatusFailed(
            m_NavMeshQuery->raycast(startRef, &mappedStart.x, &end.x, &filter, &result, nullptr, nullptr, 0)))
    {
        hit->SetInvalid();
        return false;
    }
    Vector3f position = Lerp(mappedStart, end, result.t);
    float height;
    if (result.lastPoly != 0 && dtStatusSucceed(m_NavMeshQuery->getPolyHeight(result.lastPoly, &position.x, &height)))
        position.y = height;
    m_HeightMeshQuery->SetPositionHeight(&position.x);
    hit->position = position;
    hit->normal = Vector3f(result.normal[0], 0, result.normal[1]);
    hit->distance = Magnitude(position - start);
    hit->mask = result.nextPoly != 0 ? int(m_NavMesh->getPolyFlags(result.nextPoly)) : 0;
    hit->hit = result.t < 1.0f;
    return hit->hit;
}

int NavMeshManager::CalculatePolygonPath(
    NavMeshPath* path, const Vector3f& start, const Vector3f& end, const dtQueryFilter& filter)
{
    if (m_NavMeshQuery == nullptr || !IsFinite(start) || !IsFinite(end))
        return 0;
    dtRef startRef, endRef;
    Vector3f mappedStart, mappedEnd;
    if (!MapPosition(&endRef, &mappedEnd, end, m_QueryExtents, filter)
        || !MapPosition(&startRef, &mappedStart, start, m_QueryExtents, filter))
        return 0;
    int count = 0;
    dtStatus status = m_NavMeshQuery->initSlicedFindPath(startRef, endRef, &mappedStart.x, &mappedEnd.x, &filter);
    if (dtStatusSucceed(status) || dtStatusInProgress(status))
        status = m_NavMeshQuery->updateSlicedFindPath(kSlicedPathIterations, nullptr);
    if (dtStatusSucceed(status))
        status = m_NavMeshQuery->finalizeSlicedFindPath(&count);
    if (dtStatusSucceed(status))
    {
        dtRef* polygons = path->GetPolygonsForWriting(count);
        status = m_NavMeshQuery->getPath(polygons, &count, count);
        path->GetPolygonsForWriting(dtStatusSucceed(status) ? count : 0);
    }
    path->m_TimeStamp = m_NavMesh->getTimeStamp();
    path->m_SourcePosition = mappedStart;
    path->m_TargetPosition = mappedEnd;
    if (!dtStatusSucceed(status) || count == 0)
    {
        path->GetPolygonsForWriting(0);
        path->m_Status = kPathInvalid;
        return 0;
    }
    path->m_Status = kPathComplete;
    if (dtStatusDetail(status, kStatusPartialResult))
    {
        Vector3f closest;
        const dtRef last = path->GetPolygons()[count - 1];
        if (dtStatusSucceed(m_NavMeshQuery->closestPointOnPoly(last, &mappedEnd.x, &closest.x)))
        {
            path->m_TargetPosition = closest;
            path->m_Status = kPathPartial;
        }
        else
            path->m_Status = kPathInvalid;
    }
    return count;
}

int NavMeshManager::CalculatePathCorners(Vector3f* corners, int maxCorners, const NavMeshPath& path) const
{
    if (m_NavMeshQuery == nullptr || corners == nullptr || maxCorners <= 1 || path.GetPolygonCount() == 0)
        return 0;
    int count = 0;
    const dtStatus status = m_NavMeshQuery->findStraightPath(&path.m_SourcePosition.x, &path.m_TargetPosition.x,
        path.GetPolygons(), path.GetPolygonCount(), &corners->x, nullptr, nullptr, &count, maxCorners);
    return dtStatusFailed(status) ? 0 : count;
}

void NavMeshManager::Triangulate(Triangulation* triangulation) const
{
    triangulation->areas.clear();
    triangulation->indices.clear();
    triangulation->vertices.clear();
    if (m_NavMesh == nullptr)
        return;
    for (int t = 0; t < m_NavMesh->getMaxTiles(); ++t)
    {
        const dtMeshTile* tile = m_NavMesh->getTile(t);
        if (tile->header == nullptr)
            continue;
        const dtRef base = m_NavMesh->getPolyRefBase(tile);
        for (int p = 0; p < tile->header->polyCount; ++p)
        {
            const dtPoly& poly = tile->polys[p];
            if (poly.vertCount <= 2)
                continue;
            const int first = int(triangulation->vertices.size());
            for (int k = 0; k < poly.vertCount; ++k)
            {
                const float* v = &tile->verts[poly.verts[k] * 3];
                Vector3f vertex(v[0], v[1], v[2]);
                float height;
                if (m_NavMeshQuery != nullptr
                    && dtStatusSucceed(m_NavMeshQuery->getPolyHeight(base | dtRef(p), &vertex.x, &height)))
                    vertex.y = height;
                triangulation->vertices.push_back(vertex);
            }
            for (int k = 2; k < poly.vertCount; ++k)
            {
                triangulation->indices.push_back(first);
                triangulation->indices.push_back(first + k - 1);
                triangulation->indices.push_back(first + k);
                triangulation->areas.push_back(poly.area);
            }
        }
    }
}

// ---- off-mesh connections ----

dtRef NavMeshManager::AddOffMeshConnection(
    const Vector3f& start, const Vector3f& end, unsigned userId, bool bidirectional, int area)
{
    if (m_NavMesh == nullptr)
        return 0;
    dtOffMeshConnectionParams params;
    memcpy(params.startPos, &start.x, sizeof(params.startPos));
    memcpy(params.endPos, &end.x, sizeof(params.endPos));
    params.radius = m_Params.walkableRadius;
    params.costModifier = -1.0f;
    params.direction = bidirectional ? 1 : 0;
    params.flags = AreaFlags(area);
    params.area = static_cast<unsigned char>(area);
    params.linkType = 0;
    params.userId = userId;
    return m_NavMesh->addOffMeshConnection(params);
}

void NavMeshManager::RemoveOffMeshConnection(dtRef ref)
{
    if (m_NavMesh != nullptr)
        m_NavMesh->removeOffMeshConnection(ref);
}

bool NavMeshManager::GetOffMeshConnection(dtRef ref, Vector3f* start, Vector3f* end, float* width) const
{
    const dtOffMeshConnection* connection = m_NavMesh != nullptr ? m_NavMesh->getOffMeshConnection(ref) : nullptr;
    if (connection == nullptr)
        return false;
    *start = Vector3f(connection->pos[0], connection->pos[1], connection->pos[2]);
    *end = Vector3f(connection->endPos[0], connection->endPos[1], connection->endPos[2]);
    *width = connection->radius;
    return true;
}

void NavMeshManager::SetOffMeshConnectionActive(dtRef ref, bool active)
{
    const dtOffMeshConnection* connection = m_NavMesh != nullptr ? m_NavMesh->getOffMeshConnection(ref) : nullptr;
    if (connection == nullptr)
        return;
    if (connection->flags != 0 && !active)
        m_NavMesh->setOffMeshConnectionFlags(ref, 0);
    else if (connection->flags == 0 && active)
        m_NavMesh->setOffMeshConnectionFlags(ref, AreaFlags(connection->area));
}

void NavMeshManager::SetOffMeshConnectionCostOverride(dtRef ref, float cost)
{
    if (m_NavMesh != nullptr)
        m_NavMesh->setOffMeshConnectionCostModifier(ref, cost);
}

// ---- tiles ----

void NavMeshManager::GetSourceTileDataBounds(dynamic_array<TileLocation>& locations) const
{
    size_t count = locations.size();
    for (const auto& entry : m_Layers)
        count += entry.second.data->GetNavMeshTiles().size();
    locations.reserve(count);
    for (const auto& entry : m_Layers)
        for (const NavMeshTileData& tile : entry.second.data->GetNavMeshTiles())
        {
            if (tile.m_MeshData.size() < sizeof(dtTileHeader))
                continue;
            const dtTileHeader* header = reinterpret_cast<const dtTileHeader*>(&tile.m_MeshData[0]);
            TileLocation location;
            location.bmin = Vector3f(header->bmin[0], header->bmin[1], header->bmin[2]);
            location.bmax = Vector3f(header->bmax[0], header->bmax[1], header->bmax[2]);
            location.x = header->x;
            location.y = header->y;
            location.layer = entry.first;
            locations.push_back(location);
        }
}

const NavMeshTileBytes* NavMeshManager::GetSourceTileDataAt(int layer, int x, int y) const
{
    auto found = m_Layers.find(layer);
    if (found == m_Layers.end())
        return nullptr;
    for (const NavMeshTileData& tile : found->second.data->GetNavMeshTiles())
    {
        if (tile.m_MeshData.size() < sizeof(dtTileHeader))
            continue;
        const dtTileHeader* header = reinterpret_cast<const dtTileHeader*>(&tile.m_MeshData[0]);
        if (header->x == x && header->y == y)
            return &tile.m_MeshData;
    }
    return nullptr;
}

dtStatus NavMeshManager::AddTile(unsigned char* data, int size, int layer)
{
    const dtStatus status = m_NavMesh != nullptr ? m_NavMesh->addTile(data, size, kTileFreeData, layer, nullptr)
                                                 : kStatusFailure | kStatusInvalidParam;
    if (dtStatusFailed(status))
        dtFree(data);
    return status;
}

void NavMeshManager::RemoveTileAt(int layer, int x, int y)
{
    if (m_NavMesh == nullptr)
        return;
    if (const dtRef ref = m_NavMesh->getTileRefAt(layer, x, y))
        m_NavMesh->removeTile(ref, nullptr, nullptr);
}

void NavMeshManager::RestoreTileAt(int layer, int x, int y)
{
    const NavMeshTileBytes* source = GetSourceTileDataAt(layer, x, y);
    if (m_NavMesh == nullptr || source == nullptr || source->empty())
        return;
    unsigned char* bytes = const_cast<unsigned char*>(&(*source)[0]);
    const dtMeshTile* current = m_NavMesh->getTileAt(layer, x, y);
    if (current != nullptr && current->data == bytes)
        return;
    RemoveTileAt(layer, x, y);
    m_NavMesh->addTile(bytes, int(source->size()), 0, layer, nullptr);
}

// ---- frame ----

void NavMeshManager::Update()
{
    // The tiles carved after the previous frame's scripts take their place first.
    if (m_Carving != nullptr)
        m_Carving->ApplyCarveResults();
    if (m_NavMeshQuery == nullptr)
        return;
    // Agents crossing a link component's connection follow it when the component rebuilds it.
    struct AgentOnLink
    {
        size_t agent;
        unsigned owner;
    };
    dynamic_array<AgentOnLink> onLinks(kMemTempAlloc);
    for (size_t i = 0; i < m_Agents.size(); ++i)
    {
        unsigned owner = 0;
        const dtRef ref = m_Agents[i]->GetInternalAnimationPolyRef();
        if (ref != 0 && dtStatusSucceed(m_NavMesh->getOffMeshConnectionUserId(ref, &owner)) && owner != 0)
            onLinks.push_back(AgentOnLink { i, owner });
    }
    for (size_t i = 0; i < m_OffMeshLinks.size(); ++i)
        m_OffMeshLinks[i]->UpdateMovedPositions();
    for (const AgentOnLink& entry : onLinks)
    {
        Object* owner = Object::IDToPointer(int(entry.owner));
        if (owner == nullptr || owner->GetClassID() != kClassIDOffMeshLink)
            continue;
        const dtRef ref = static_cast<OffMeshLink*>(owner)->GetConnectionRef();
        if (ref != 0)
            m_Agents[entry.agent]->SetInternalAnimationPolyRef(ref);
    }
    UpdateCrowdSystem();
}

namespace
{
struct AgentTransformJob
{
    NavMeshAgent* const* agents;
    int count;
    float dt;
    Velto::Transform** transforms;
    int* masks;
};

void UpdateAgentTransforms(void* userData, unsigned index)
{
    const AgentTransformJob& job = static_cast<AgentTransformJob*>(userData)[index];
    for (int i = 0; i < job.count; ++i)
        job.masks[i] = job.agents[i]->UpdateTransformGetMessageMask(job.dt, job.transforms[i]);
}
} // namespace

int NavMeshManager::CalculateAgentTransformJobCount(int agentCount)
{
    return std::min(agentCount / kAgentsPerTransformJob + 1, kMaxAgentTransformJobs);
}

void NavMeshManager::UpdateCrowdSystem()
{
    const TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    if (dt == 0.0f || m_Agents.empty() || m_Crowd == nullptr)
        return;
    m_Crowd->update(dt, nullptr, -1);

    const int agentCount = int(m_Agents.size());
    const int jobCount = CalculateAgentTransformJobCount(agentCount);
    dynamic_array<Velto::Transform*> transforms(size_t(agentCount), nullptr, kMemTempAlloc);
    dynamic_array<int> masks(size_t(agentCount), 0, kMemTempAlloc);
    AgentTransformJob jobs[kMaxAgentTransformJobs];
    int start = 0;
    for (int i = 0; i < jobCount; ++i)
    {
        const int count = (agentCount - start) / (jobCount - i);
        jobs[i]
            = AgentTransformJob { m_Agents.data() + start, count, dt, transforms.data() + start, masks.data() + start };
        start += count;
    }
    JobFence fence;
    ScheduleJobForEachInternal(fence, &UpdateAgentTransforms, jobs, unsigned(jobCount), nullptr);
    SyncFence(fence);
    m_LastAgentTransformJobCount = jobCount;

    // An agent does not answer the move it made itself.
    const bool handlers = Velto::GameObject::HasMessageHandler() && kTransformChanged.messageID >= 0;
    if (handlers)
        Velto::GameObject::GetMessageHandler().SetMessageEnabled(
            kClassIDNavMeshAgent, kTransformChanged.messageID, false);
    for (int i = 0; i < agentCount; ++i)
        if (masks[i] != 0 && transforms[i] != nullptr)
            transforms[i]->SendTransformChanged(masks[i]);
    if (handlers)
        Velto::GameObject::GetMessageHandler().SetMessageEnabled(
            kClassIDNavMeshAgent, kTransformChanged.messageID, true);
}

void NavMeshManager::WarnAgentWithObstacle(const void* gameObject, bool agentRegistering) const
{
    if (gameObject == nullptr)
        return;
    bool shared = false;
    if (agentRegistering)
    {
        for (size_t i = 0; i < m_Obstacles.size() && !shared; ++i)
            shared = m_Obstacles[i].obstacle->GetGameObjectPtr() == gameObject;
    }
    else
    {
        for (size_t i = 0; i < m_Agents.size() && !shared; ++i)
            shared = m_Agents[i]->GetGameObjectPtr() == gameObject;
    }
    if (shared)
        DebugStringToFile("NavMeshAgent and NavMeshObstacle components are active at the same time. This can lead to "
                          "errorneous behavior.",
            0, __FILE__, __LINE__, kLogModeWarning, static_cast<const Velto::GameObject*>(gameObject)->GetInstanceID());
}

void NavMeshManager::RegisterAgent(NavMeshAgent& agent, int& handle)
{
    handle = int(m_Agents.size());
    m_Agents.push_back(&agent);
    WarnAgentWithObstacle(agent.GetGameObjectPtr(), true);
}

void NavMeshManager::RegisterObstacle(NavMeshObstacle& obstacle, int& handle)
{
    if (handle >= 0 && size_t(handle) < m_Obstacles.size() && m_Obstacles[handle].obstacle == &obstacle)
        return;
    handle = int(m_Obstacles.size());
    m_Obstacles.push_back(NavMeshObstacleInfo { &obstacle, -1, -1 });
    WarnAgentWithObstacle(obstacle.GetGameObjectPtr(), false);
}

void NavMeshManager::UnregisterObstacle(int& handle)
{
    if (handle < 0 || size_t(handle) >= m_Obstacles.size())
    {
        handle = -1;
        return;
    }
    NavMeshObstacleInfo& info = m_Obstacles[size_t(handle)];
    if (info.carveHandle >= 0 && m_Carving != nullptr)
        m_Carving->RemoveObstacle(info.carveHandle);
    if (info.crowdHandle >= 0 && m_Crowd != nullptr)
        m_Crowd->RemoveObstacle(info.crowdHandle);
    info = m_Obstacles.back();
    info.obstacle->GetManagerHandle() = handle;
    m_Obstacles.pop_back();
    handle = -1;
}

void NavMeshManager::UpdateNavMeshObstacles()
{
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
    {
        NavMeshObstacleInfo& info = m_Obstacles[i];
        NavMeshObstacle& obstacle = *info.obstacle;
        obstacle.UpdateState();
        const bool carves = obstacle.GetCarving() && !obstacle.IsMoving();
        if (m_Carving != nullptr)
        {
            if (carves && info.carveHandle < 0)
                m_Carving->AddObstacle(obstacle, info.carveHandle);
            else if (!carves && info.carveHandle >= 0)
                m_Carving->RemoveObstacle(info.carveHandle);
        }
        if (m_Crowd == nullptr)
            continue;
        if (carves)
        {
            if (info.crowdHandle >= 0)
                m_Crowd->RemoveObstacle(info.crowdHandle);
            continue;
        }
        if (info.crowdHandle < 0 && !m_Crowd->AddObstacle(info.crowdHandle))
        {
            info.crowdHandle = -1;
            continue;
        }
        Vector3f center, xAxis, yAxis, zAxis;
        obstacle.GetWorldCenterAndAxes(center, xAxis, yAxis, zAxis);
        const Vector3f extents = obstacle.GetWorldExtents();
        m_Crowd->SetObstaclePositionAndVelocity(info.crowdHandle, center.GetPtr(), obstacle.GetVelocity().GetPtr());
        if (obstacle.GetShape() != kObstacleShapeCapsule)
            m_Crowd->SetObstacleBox(info.crowdHandle, extents.GetPtr(), xAxis.GetPtr(), yAxis.GetPtr(), zAxis.GetPtr());
        else
            m_Crowd->SetObstacleCylinder(
                info.crowdHandle, extents.GetPtr(), xAxis.GetPtr(), yAxis.GetPtr(), zAxis.GetPtr());
    }
}

void NavMeshManager::UnregisterAgent(int& handle)
{
    RemoveFromList(m_Agents, handle);
}

void NavMeshManager::RegisterOffMeshLink(OffMeshLink& link, int& handle)
{
    handle = int(m_OffMeshLinks.size());
    m_OffMeshLinks.push_back(&link);
}

void NavMeshManager::UnregisterOffMeshLink(int& handle)
{
    RemoveFromList(m_OffMeshLinks, handle);
}

template<class Component>
void NavMeshManager::RemoveFromList(dynamic_array<Component*>& list, int& handle)
{
    if (handle < 0 || size_t(handle) >= list.size())
    {
        handle = -1;
        return;
    }
    list[size_t(handle)] = list.back();
    list[size_t(handle)]->GetManagerHandle() = handle;
    list.pop_back();
    handle = -1;
}

void NavMeshManager::UpdatePostScript()
{
    UpdateNavMeshObstacles();
    if (m_Carving == nullptr)
        return;
    m_Carving->PrepareCarving();
    m_Carving->Carve();
    // Outside play mode nothing waits for the next frame.
    if (!IsWorldPlaying())
        m_Carving->ApplyCarveResults();
}

// ---- life cycle ----

void InitializeNavMeshManager()
{
    if (s_NavMeshManager != nullptr)
        return;
    s_NavMeshManager = VELTO_NEW(NavMeshManager, kMemAI)();
    gPlayerLoopCallbacks.slots[kPlayerLoopNavMeshUpdate] = &NavMeshUpdateHook;
    gPlayerLoopCallbacks.slots[kPlayerLoopNavMeshLateUpdate] = &NavMeshLateUpdateHook;
}

void CleanupNavMeshManager()
{
    if (s_NavMeshManager == nullptr)
        return;
    gPlayerLoopCallbacks.slots[kPlayerLoopNavMeshUpdate] = nullptr;
    gPlayerLoopCallbacks.slots[kPlayerLoopNavMeshLateUpdate] = nullptr;
    VELTO_DELETE(s_NavMeshManager, kMemAI);
    s_NavMeshManager = nullptr;
}

NavMeshManager* GetNavMeshManagerPtr()
{
    return s_NavMeshManager;
}

NavMeshManager& GetNavMeshManager()
{
    Assert(s_NavMeshManager != nullptr);
    return *s_NavMeshManager;
}
