#pragma once

#include "Modules/AI/NavMesh/ObstacleShapes.h"
#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"

#include <set>
#include <vector>

class NavMeshManager;
class NavMeshObstacle;

// Cuts the resting carving obstacles into the tiles they touch. Each frame it finds the tiles
// near obstacles that appeared, changed or went (PrepareCarving), carves each from its source
// tile with every obstacle touching it (Carve, one job per tile on one fence), and swaps the
// results into the live mesh, or restores the source tile where nothing is left
// (ApplyCarveResults). Carving always starts from the source tile.
class NavMeshCarving
{
public:
    enum CarveResultStatus
    {
        kCarveResultCarved = 0,
        kCarveResultUnchanged = 1,
        kCarveResultFailed = 2
    };

    struct ObstacleCarveInfo
    {
        NavMeshCarveData carveData;
        MinMaxAABB carveBounds; // of the slot's last carve; invalid before the first
        NavMeshObstacle* obstacle; // null: a free slot
        int carveVersion;
    };
    struct CarveDataArrays
    {
        CarveDataArrays()
            : layer(0)
            , tileX(0)
            , tileY(0)
            , carveData(kMemAI)
        {
        }
        int layer;
        int tileX;
        int tileY;
        dynamic_array<NavMeshCarveData> carveData; // empty: restore the source tile
    };
    struct CarveResult
    {
        unsigned char* data;
        int dataSize;
        int status;
    };

    explicit NavMeshCarving(NavMeshManager& manager);
    ~NavMeshCarving();
    NavMeshCarving(const NavMeshCarving&) = delete;
    NavMeshCarving& operator=(const NavMeshCarving&) = delete;

    void AddObstacle(NavMeshObstacle& obstacle, int& handle);
    void RemoveObstacle(int& handle);
    void SetDirtyLayer(int layer) { m_DirtyLayers.insert(layer); }

    void PrepareCarving();
    void Carve();
    void ApplyCarveResults();

    // The tiles of the batch being prepared or carved.
    size_t GetPendingTileCount() const { return m_TileCarveData.size(); }
    const CarveDataArrays& GetPendingTile(size_t i) const { return m_TileCarveData[i]; }

    // Ascending centre x, z, y, then the larger extents first; ties by the rest of the record so
    // the order of obstacles never changes a carved tile.
    static bool CarveDataLess(const NavMeshCarveData& a, const NavMeshCarveData& b);

private:
    int CollectCarveDataAndOperation(
        CarveDataArrays& entry, const MinMaxAABB& box, const dynamic_array<MinMaxAABB>& changed);
    void AppendTouchingCarveData(CarveDataArrays& entry, const MinMaxAABB& box) const;
    void CarveTile(size_t index);
    static void CarveTileJob(void* userData, unsigned index);
    void FreeResults();

    NavMeshManager& m_Manager;
    JobFence m_Fence;
    bool m_BatchInFlight;
    dynamic_array<ObstacleCarveInfo> m_Obstacles;
    dynamic_array<int> m_FreeSlots;
    dynamic_array<MinMaxAABB> m_DirtyBounds;
    std::set<int> m_DirtyLayers;
    std::vector<CarveDataArrays, stl_allocator<CarveDataArrays, kMemAI>> m_TileCarveData;
    dynamic_array<CarveResult> m_CarveResults;
};
