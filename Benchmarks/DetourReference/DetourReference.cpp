#include "Benchmarks/DetourReference/DetourReference.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourNode.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

// The module's own allocations stay the C library's: loaded into the benchmark, whose program
// replaces the global operators with the engine's allocator, the library's sized delete would
// otherwise hand this module's blocks to the engine. Hidden, so they bind inside the module only.
void* operator new(std::size_t size)
{
    if (void* block = std::malloc(size != 0 ? size : 1))
        return block;
    std::abort();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete[](void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace
{
struct ReferenceMesh
{
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    std::vector<dtPolyRef> path;
    float heuristics = 0;
};

const unsigned short kNoIndex = 0xFFFF;

// The neighbour code of each polygon edge, as a baker writes it: the polygon across an inner
// edge, a border direction (0 x-, 1 z+, 2 x+, 3 z-) with bit 15 for an edge on the tile's side,
// no neighbour otherwise.
void SetNeighbours(const DetourReferenceTile& tile, const std::vector<unsigned short>& quantized, int width,
    std::vector<unsigned short>& polygons)
{
    const int nvp = kDetourReferenceVerts;
    auto vertexCount = [&](int p)
    {
        int n = 0;
        while (n < nvp && polygons[p * 2 * nvp + n] != kNoIndex)
            ++n;
        return n;
    };
    for (int p = 0; p < tile.polygonCount; ++p)
    {
        unsigned short* poly = &polygons[p * 2 * nvp];
        const int n = vertexCount(p);
        for (int e = 0; e < n; ++e)
        {
            const unsigned short a = poly[e], b = poly[(e + 1) % n];
            unsigned short code = kNoIndex;
            for (int q = 0; q < tile.polygonCount && code == kNoIndex; ++q)
            {
                if (q == p)
                    continue;
                const unsigned short* other = &polygons[q * 2 * nvp];
                const int m = vertexCount(q);
                for (int f = 0; f < m; ++f)
                    if (other[f] == b && other[(f + 1) % m] == a)
                        code = static_cast<unsigned short>(q);
            }
            if (code == kNoIndex)
            {
                const unsigned short* va = &quantized[a * 3];
                const unsigned short* vb = &quantized[b * 3];
                if (va[0] == 0 && vb[0] == 0)
                    code = 0x8000 | 0;
                else if (va[2] == width && vb[2] == width)
                    code = 0x8000 | 1;
                else if (va[0] == width && vb[0] == width)
                    code = 0x8000 | 2;
                else if (va[2] == 0 && vb[2] == 0)
                    code = 0x8000 | 3;
            }
            poly[nvp + e] = code;
        }
    }
}

bool AddTile(dtNavMesh& mesh, const DetourReferenceTile& tile, const DetourReferenceAgent& agent)
{
    const float cellHeight = 0.2f;
    float bmin[3] = { tile.x * tile.tileSize, 0.0f, tile.y * tile.tileSize };
    float bmax[3] = { (tile.x + 1) * tile.tileSize, 0.0f, (tile.y + 1) * tile.tileSize };
    for (int v = 0; v < tile.vertexCount; ++v)
    {
        bmin[1] = v == 0 ? tile.vertices[1] : std::min(bmin[1], tile.vertices[v * 3 + 1]);
        bmax[1] = v == 0 ? tile.vertices[1] : std::max(bmax[1], tile.vertices[v * 3 + 1]);
    }
    const int width = static_cast<int>(std::lround(tile.tileSize / tile.cellSize));
    std::vector<unsigned short> quantized(tile.vertexCount * 3);
    for (int v = 0; v < tile.vertexCount; ++v)
    {
        quantized[v * 3 + 0]
            = static_cast<unsigned short>(std::lround((tile.vertices[v * 3] - bmin[0]) / tile.cellSize));
        quantized[v * 3 + 1]
            = static_cast<unsigned short>(std::lround((tile.vertices[v * 3 + 1] - bmin[1]) / cellHeight));
        quantized[v * 3 + 2]
            = static_cast<unsigned short>(std::lround((tile.vertices[v * 3 + 2] - bmin[2]) / tile.cellSize));
    }
    const int nvp = kDetourReferenceVerts;
    std::vector<unsigned short> polygons(tile.polygonCount * 2 * nvp, kNoIndex);
    for (int p = 0; p < tile.polygonCount; ++p)
        std::copy(tile.polygons + p * nvp, tile.polygons + (p + 1) * nvp, polygons.begin() + p * 2 * nvp);
    SetNeighbours(tile, quantized, width, polygons);
    std::vector<unsigned short> flags(tile.polygonCount, 1);
    std::vector<unsigned char> areas(tile.polygonCount, 0);

    dtNavMeshCreateParams params = {};
    params.verts = quantized.data();
    params.vertCount = tile.vertexCount;
    params.polys = polygons.data();
    params.polyFlags = flags.data();
    params.polyAreas = areas.data();
    params.polyCount = tile.polygonCount;
    params.nvp = nvp;
    params.walkableHeight = agent.height;
    params.walkableRadius = agent.radius;
    params.walkableClimb = agent.climb;
    params.tileX = tile.x;
    params.tileY = tile.y;
    std::copy(bmin, bmin + 3, params.bmin);
    std::copy(bmax, bmax + 3, params.bmax);
    params.cs = tile.cellSize;
    params.ch = cellHeight;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size))
        return false;
    if (dtStatusFailed(mesh.addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr)))
    {
        dtFree(data);
        return false;
    }
    return true;
}

void DestroyReference(void* opaque)
{
    ReferenceMesh* reference = static_cast<ReferenceMesh*>(opaque);
    if (reference == nullptr)
        return;
    dtFreeNavMeshQuery(reference->query);
    dtFreeNavMesh(reference->mesh);
    delete reference;
}
} // namespace

extern "C" __attribute__((visibility("default"))) void* DetourReferenceCreate(
    const DetourReferenceTile* tiles, int tileCount, const DetourReferenceAgent* agent, int maxNodes)
{
    if (tileCount <= 0)
        return nullptr;
    ReferenceMesh* reference = new ReferenceMesh();
    reference->mesh = dtAllocNavMesh();
    reference->query = dtAllocNavMeshQuery();
    dtNavMeshParams params = {};
    params.tileWidth = tiles[0].tileSize;
    params.tileHeight = tiles[0].tileSize;
    params.maxTiles = tileCount;
    params.maxPolys = 1 << 10;
    bool built
        = reference->mesh != nullptr && reference->query != nullptr && !dtStatusFailed(reference->mesh->init(&params));
    for (int t = 0; t < tileCount && built; ++t)
        built = AddTile(*reference->mesh, tiles[t], *agent);
    if (!built || dtStatusFailed(reference->query->init(reference->mesh, maxNodes)))
    {
        DestroyReference(reference);
        return nullptr;
    }
    return reference;
}

extern "C" __attribute__((visibility("default"))) void DetourReferenceDestroy(void* mesh)
{
    DestroyReference(mesh);
}

namespace
{
int FindReferencePath(
    ReferenceMesh& reference, const float* start, const float* end, const float* extents, int maxPath, float* endPoint)
{
    dtPolyRef startRef = 0, endRef = 0;
    float startPoint[3];
    reference.query->findNearestPoly(start, extents, &reference.filter, &startRef, startPoint);
    reference.query->findNearestPoly(end, extents, &reference.filter, &endRef, endPoint);
    if (startRef == 0 || endRef == 0)
        return 0;
    reference.path.resize(static_cast<size_t>(maxPath));
    int count = 0;
    reference.query->findPath(
        startRef, endRef, startPoint, endPoint, &reference.filter, reference.path.data(), &count, maxPath);
    return count;
}
} // namespace

extern "C" __attribute__((visibility("default"))) int DetourReferenceFindPath(
    void* opaque, const float* start, const float* end, const float* extents, int maxPath)
{
    float endPoint[3];
    return FindReferencePath(*static_cast<ReferenceMesh*>(opaque), start, end, extents, maxPath, endPoint);
}

extern "C" __attribute__((visibility("default"))) int DetourReferenceFindPathOutline(
    void* opaque, const float* start, const float* end, const float* extents, int maxPath)
{
    ReferenceMesh& reference = *static_cast<ReferenceMesh*>(opaque);
    float endPoint[3];
    const int count = FindReferencePath(reference, start, end, extents, maxPath, endPoint);
    if (count == 0)
        return 0;
    const dtNodePool* pool = reference.query->getNodePool();
    float heuristics = 0;
    for (int i = 1; i <= pool->getNodeCount(); ++i)
    {
        float closest[3];
        reference.query->closestPointOnPolyBoundary(pool->getNodeAtIdx(i)->id, endPoint, closest);
        heuristics += dtVdist(closest, endPoint);
    }
    // The sum is kept so the measuring cannot be left out.
    reference.heuristics += heuristics;
    return count;
}

namespace
{
struct ReferenceCrowd
{
    dtCrowd* crowd = nullptr;
    std::vector<float> targets;
};

void DestroyCrowd(void* opaque)
{
    ReferenceCrowd* reference = static_cast<ReferenceCrowd*>(opaque);
    if (reference == nullptr)
        return;
    dtFreeCrowd(reference->crowd);
    delete reference;
}
} // namespace

extern "C" __attribute__((visibility("default"))) void* DetourReferenceCrowdCreate(void* opaque,
    const DetourReferenceCrowdAgent* agent, const DetourReferenceAvoidance* avoidance, const float* positions,
    const float* targets, int count)
{
    ReferenceMesh& mesh = *static_cast<ReferenceMesh*>(opaque);
    ReferenceCrowd* reference = new ReferenceCrowd();
    reference->crowd = dtAllocCrowd();
    if (reference->crowd == nullptr || !reference->crowd->init(count, agent->radius, mesh.mesh))
    {
        DestroyCrowd(reference);
        return nullptr;
    }
    // Field by field in the library's order; the grid size is unused by adaptive sampling.
    const dtObstacleAvoidanceParams params = { avoidance->velBias, avoidance->weightDesVel, avoidance->weightCurVel,
        avoidance->weightSide, avoidance->weightToi, avoidance->horizTime, 33, avoidance->adaptiveDivs,
        avoidance->adaptiveRings, avoidance->adaptiveDepth };
    reference->crowd->setObstacleAvoidanceParams(0, &params);
    // Every agent takes avoidance set 0 and filter 0.
    const dtCrowdAgentParams agentParams
        = { agent->radius, agent->height, agent->maxAcceleration, agent->maxSpeed, agent->collisionQueryRange,
              agent->pathOptimizationRange, agent->separationWeight, agent->updateFlags, 0, 0, nullptr };
    const dtNavMeshQuery* query = reference->crowd->getNavMeshQuery();
    const dtQueryFilter* filter = reference->crowd->getFilter(0);
    reference->targets.assign(targets, targets + 3 * count);
    for (int i = 0; i < count; ++i)
    {
        const int index = reference->crowd->addAgent(positions + 3 * i, &agentParams);
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(targets + 3 * i, reference->crowd->getQueryHalfExtents(), filter, &ref, nearest);
        if (index < 0 || ref == 0)
        {
            DestroyCrowd(reference);
            return nullptr;
        }
        reference->crowd->requestMoveTarget(index, ref, nearest);
    }
    return reference;
}

extern "C" __attribute__((visibility("default"))) void DetourReferenceCrowdUpdate(void* opaque, float dt)
{
    static_cast<ReferenceCrowd*>(opaque)->crowd->update(dt, nullptr);
}

extern "C" __attribute__((visibility("default"))) void DetourReferenceCrowdDestroy(void* opaque)
{
    DestroyCrowd(opaque);
}

extern "C" __attribute__((visibility("default"))) int DetourReferenceCrowdArrived(void* opaque, float distance)
{
    const ReferenceCrowd& reference = *static_cast<ReferenceCrowd*>(opaque);
    int arrived = 0;
    for (int i = 0; i < reference.crowd->getAgentCount(); ++i)
    {
        const float* pos = reference.crowd->getAgent(i)->npos;
        const float* target = &reference.targets[3 * i];
        const float dx = pos[0] - target[0], dz = pos[2] - target[2];
        arrived += dx * dx + dz * dz <= distance * distance;
    }
    return arrived;
}
