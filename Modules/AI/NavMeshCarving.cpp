#include "Modules/AI/NavMeshCarving.h"

#include "Modules/AI/NavMesh/NavMeshAlloc.h"
#include "Modules/AI/NavMesh/NavMeshTileCarving.h"
#include "Modules/AI/NavMeshManager.h"
#include "Modules/AI/NavMeshObstacle.h"
#include "Runtime/Core/Jobs/JobSystem.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

namespace
{
// A tile is within reach of an obstacle a little over a walkable radius away, diagonally too.
const float kCarveTileMargin = 1.415f;

bool CarveBoundsOverlap(const MinMaxAABB& a, const MinMaxAABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(a.m_Min[i] <= b.m_Max[i] && b.m_Min[i] <= a.m_Max[i]))
            return false;
    return true;
}

bool AnyCarveBoundsOverlap(const dynamic_array<MinMaxAABB>& boxes, const MinMaxAABB& box)
{
    for (size_t i = 0; i < boxes.size(); ++i)
        if (CarveBoundsOverlap(boxes[i], box))
            return true;
    return false;
}

// Not-a-number keys sort last instead of breaking the order.
inline float CarveSortKey(float v)
{
    return v == v ? v : FLT_MAX;
}
} // namespace

NavMeshCarving::NavMeshCarving(NavMeshManager& manager)
    : m_Manager(manager)
    , m_BatchInFlight(false)
    , m_Obstacles(kMemAI)
    , m_FreeSlots(kMemAI)
    , m_DirtyBounds(kMemAI)
    , m_CarveResults(kMemAI)
{
}

NavMeshCarving::~NavMeshCarving()
{
    if (m_BatchInFlight)
        SyncFence(m_Fence);
    FreeResults();
}

void NavMeshCarving::AddObstacle(NavMeshObstacle& obstacle, int& handle)
{
    if (!m_FreeSlots.empty())
    {
        handle = m_FreeSlots.back();
        m_FreeSlots.pop_back();
    }
    else
    {
        handle = static_cast<int>(m_Obstacles.size());
        m_Obstacles.push_back();
    }
    ObstacleCarveInfo& slot = m_Obstacles[handle];
    slot.carveData = NavMeshCarveData();
    slot.carveBounds = MinMaxAABB();
    slot.obstacle = &obstacle;
    slot.carveVersion = -1;
}

void NavMeshCarving::RemoveObstacle(int& handle)
{
    if (handle < 0 || size_t(handle) >= m_Obstacles.size() || m_Obstacles[handle].obstacle == nullptr)
    {
        handle = -1;
        return;
    }
    ObstacleCarveInfo& slot = m_Obstacles[handle];
    slot.obstacle = nullptr;
    if (slot.carveBounds.IsValid())
        m_DirtyBounds.push_back(slot.carveBounds);
    slot.carveBounds = MinMaxAABB();
    m_FreeSlots.push_back(handle);
    handle = -1;
}

bool NavMeshCarving::CarveDataLess(const NavMeshCarveData& a, const NavMeshCarveData& b)
{
    const float keysA[4] = { CarveSortKey(a.center.x), CarveSortKey(a.center.z), CarveSortKey(a.center.y),
        -CarveSortKey(SqrMagnitude(a.extents)) };
    const float keysB[4] = { CarveSortKey(b.center.x), CarveSortKey(b.center.z), CarveSortKey(b.center.y),
        -CarveSortKey(SqrMagnitude(b.extents)) };
    for (int k = 0; k < 4; ++k)
    {
        if (keysA[k] < keysB[k])
            return true;
        if (keysB[k] < keysA[k])
            return false;
    }
    return memcmp(&a, &b, sizeof(NavMeshCarveData)) < 0;
}

void NavMeshCarving::AppendTouchingCarveData(CarveDataArrays& entry, const MinMaxAABB& box) const
{
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
    {
        const ObstacleCarveInfo& slot = m_Obstacles[i];
        if (slot.obstacle != nullptr && slot.carveBounds.IsValid() && CarveBoundsOverlap(slot.carveBounds, box))
            entry.carveData.push_back(slot.carveData);
    }
}

int NavMeshCarving::CollectCarveDataAndOperation(
    CarveDataArrays& entry, const MinMaxAABB& box, const dynamic_array<MinMaxAABB>& changed)
{
    const bool dirty = AnyCarveBoundsOverlap(m_DirtyBounds, box);
    if (!dirty && !AnyCarveBoundsOverlap(changed, box))
        return 0;
    AppendTouchingCarveData(entry, box);
    if (!entry.carveData.empty())
        return 2;
    return dirty ? 1 : 0;
}

void NavMeshCarving::PrepareCarving()
{
    bool anyObstacle = false;
    for (size_t i = 0; i < m_Obstacles.size() && !anyObstacle; ++i)
        anyObstacle = m_Obstacles[i].obstacle != nullptr;
    if (!anyObstacle && m_DirtyBounds.empty())
        return;

    dynamic_array<MinMaxAABB> changed(kMemTempAlloc);
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
    {
        ObstacleCarveInfo& slot = m_Obstacles[i];
        if (slot.obstacle == nullptr || slot.obstacle->GetCarveVersion() == slot.carveVersion)
            continue;
        slot.carveVersion = slot.obstacle->GetCarveVersion();
        if (slot.carveBounds.IsValid())
            m_DirtyBounds.push_back(slot.carveBounds);
        slot.obstacle->GetCarveData(slot.carveData);
        slot.carveBounds = slot.carveData.bounds;
        changed.push_back(slot.carveBounds);
    }
    if (changed.empty() && m_DirtyBounds.empty() && m_DirtyLayers.empty())
        return;

    const dtNavMeshParams& params = m_Manager.GetParams();
    const float h = params.walkableHeight;
    const float m = kCarveTileMargin * params.walkableRadius;
    dynamic_array<TileLocation> tiles(kMemTempAlloc);
    m_Manager.GetSourceTileDataBounds(tiles);
    for (size_t t = 0; t < tiles.size(); ++t)
    {
        const TileLocation& tile = tiles[t];
        const MinMaxAABB box(Vector3f(tile.bmin.x - m, tile.bmin.y, tile.bmin.z - m),
            Vector3f(tile.bmax.x + m, tile.bmax.y + h, tile.bmax.z + m));
        CarveDataArrays entry;
        entry.layer = tile.layer;
        entry.tileX = tile.x;
        entry.tileY = tile.y;
        bool keep;
        if (m_DirtyLayers.count(tile.layer) != 0)
        {
            AppendTouchingCarveData(entry, box);
            keep = !entry.carveData.empty();
        }
        else
        {
            keep = CollectCarveDataAndOperation(entry, box, changed) != 0;
        }
        if (keep)
            m_TileCarveData.push_back(std::move(entry));
    }
    const CarveResult none = { nullptr, 0, 0 };
    m_CarveResults.resize_initialized(m_TileCarveData.size(), none);
    m_DirtyLayers.clear();
    m_DirtyBounds.resize_uninitialized(0);
}

void NavMeshCarving::CarveTileJob(void* userData, unsigned index)
{
    static_cast<NavMeshCarving*>(userData)->CarveTile(index);
}

void NavMeshCarving::CarveTile(size_t index)
{
    CarveDataArrays& entry = m_TileCarveData[index];
    CarveResult& result = m_CarveResults[index];
    result.data = nullptr;
    result.dataSize = 0;
    result.status = kCarveResultFailed;
    const NavMeshTileBytes* source = m_Manager.GetSourceTileDataAt(entry.layer, entry.tileX, entry.tileY);
    if (source == nullptr || source->empty())
        return;
    std::sort(entry.carveData.begin(), entry.carveData.end(), &NavMeshCarving::CarveDataLess);
    const dtNavMeshParams& params = m_Manager.GetParams();
    result.status = CarveNavMeshTile(&result.data, &result.dataSize, source->data(), int(source->size()),
        unsigned(entry.carveData.size()), entry.carveData.data(), params.walkableHeight, params.walkableRadius,
        params.tileSize);
}

void NavMeshCarving::Carve()
{
    if (m_TileCarveData.empty() || m_BatchInFlight)
        return;
    ScheduleJobForEachInternal(m_Fence, &NavMeshCarving::CarveTileJob, this, unsigned(m_TileCarveData.size()), nullptr);
    m_BatchInFlight = true;
}

void NavMeshCarving::ApplyCarveResults()
{
    // A batch prepared but not yet carved is carved now, so no restore is lost.
    if (!m_BatchInFlight)
        Carve();
    if (m_BatchInFlight)
    {
        SyncFence(m_Fence);
        m_BatchInFlight = false;
    }
    for (size_t i = 0; i < m_TileCarveData.size(); ++i)
    {
        const CarveDataArrays& entry = m_TileCarveData[i];
        CarveResult& result = m_CarveResults[i];
        if (result.status == kCarveResultUnchanged)
        {
            m_Manager.RestoreTileAt(entry.layer, entry.tileX, entry.tileY);
            continue;
        }
        m_Manager.RemoveTileAt(entry.layer, entry.tileX, entry.tileY);
        if (result.status == kCarveResultCarved && result.data != nullptr && result.dataSize > 0)
        {
            // The mesh owns the blob from here, also when it refuses it.
            m_Manager.AddTile(result.data, result.dataSize, entry.layer);
            result.data = nullptr;
        }
    }
    m_TileCarveData.clear();
    FreeResults();
}

void NavMeshCarving::FreeResults()
{
    for (size_t i = 0; i < m_CarveResults.size(); ++i)
        if (m_CarveResults[i].data != nullptr)
            dtFree(m_CarveResults[i].data);
    m_CarveResults.clear();
}
