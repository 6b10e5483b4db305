#pragma once

#include "Modules/AI/NavMesh/NavMesh.h"
#include "Modules/AI/NavMesh/NavMeshNode.h"

// Which polygons a query may cross, and at what price per unit of distance.
class dtQueryFilter
{
public:
    dtQueryFilter()
    {
        for (float& cost : m_AreaCost)
            cost = 1.0f;
    }
    bool passFilter(unsigned flags) const { return (flags & m_IncludeFlags) != 0; }
    float getAreaCost(int area) const { return m_AreaCost[area & (kNavMeshAreaCount - 1)]; }
    void setAreaCost(int area, float cost) { m_AreaCost[area & (kNavMeshAreaCount - 1)] = cost; }
    unsigned getIncludeFlags() const { return m_IncludeFlags; }
    void setIncludeFlags(unsigned flags) { m_IncludeFlags = flags; }

private:
    float m_AreaCost[kNavMeshAreaCount];
    unsigned m_IncludeFlags = 0xffffffffu;
};

struct dtRaycastResult
{
    float t;
    float normal[2]; // x and z of the wall's normal
    float pathCost;
    dtRef lastPoly;
    dtRef nextPoly;
};

static const unsigned char kStraightPathStart = 1;
static const unsigned char kStraightPathEnd = 2;
static const unsigned char kStraightPathOffMeshConnection = 4;

// Spatial questions about one mesh. Owns its search memory; not shared between threads.
class dtNavMeshQuery
{
public:
    dtNavMeshQuery();
    ~dtNavMeshQuery();
    dtNavMeshQuery(const dtNavMeshQuery&) = delete;
    dtNavMeshQuery& operator=(const dtNavMeshQuery&) = delete;

    dtStatus initPools(const dtNavMesh* mesh, int maxNodes);
    const dtNavMesh* getAttachedNavMesh() const { return m_Mesh; }

    dtStatus findNearestPoly(
        const float* center, const float* halfExtents, const dtQueryFilter* filter, dtRef* ref, float* nearest) const;
    dtStatus queryPolygons(const float* center, const float* halfExtents, const dtQueryFilter* filter, dtRef* refs,
        int* count, int maxRefs) const;
    dtStatus closestPointOnPoly(dtRef ref, const float* pos, float* closest) const;
    dtStatus closestPointOnPolyBoundary(dtRef ref, const float* pos, float* closest) const;
    void closestPointOnPolyInTile(
        const dtMeshTile* tile, const dtPoly* poly, dtRef ref, const float* pos, float* closest) const;
    dtStatus getPolyHeight(dtRef ref, const float* pos, float* height) const;
    dtStatus getPortalPoints(dtRef from, dtRef to, float* left, float* right) const;

    dtStatus initSlicedFindPath(
        dtRef startRef, dtRef endRef, const float* startPos, const float* endPos, const dtQueryFilter* filter);
    dtStatus updateSlicedFindPath(int maxIter, int* doneIters);
    dtStatus finalizeSlicedFindPath(int* pathCount);
    dtStatus finalizeSlicedFindPathPartial(int* pathCount, const dtRef* existing, int existingCount);
    dtStatus getPath(dtRef* path, int* pathCount, int maxPath);
    bool isInClosedList(dtRef ref) const;

    dtStatus findStraightPath(const float* startPos, const float* endPos, const dtRef* path, int pathSize,
        float* points, unsigned char* flags, dtRef* refs, int* count, int maxPoints) const;
    dtStatus moveAlongSurface(dtRef startRef, const float* startPos, const float* endPos, const dtQueryFilter* filter,
        float* resultPos, dtRef* visited, int* visitedCount, int maxVisited) const;
    dtStatus raycast(dtRef startRef, const float* startPos, const float* endPos, const dtQueryFilter* filter,
        dtRaycastResult* result, dtRef* path, int* pathCount, int maxPath) const;
    dtStatus findLocalNeighbourhood(dtRef startRef, const float* center, float radius, const dtQueryFilter* filter,
        dtRef* refs, dtRef* parents, int* count, int maxRefs) const;
    dtStatus getPolyWallSegments(
        dtRef ref, const dtQueryFilter* filter, float* segments, dtRef* segmentRefs, int* count, int maxSegments) const;
    dtStatus findDistanceToWall(dtRef startRef, const float* center, const dtQueryFilter* filter, float* distance,
        float* hitPos, float* hitNormal, unsigned* hitFlags);

    const dtNodePool* getNodePool() const { return m_NodePool; }

private:
    struct SlicedSearch
    {
        dtStatus status;
        dtNode* lastBestNode;
        dtNode* firstPathNode;
        float lastBestNodeCost;
        dtRef startRef, endRef;
        float startPos[3], endPos[3];
        const dtQueryFilter* filter;
    };
    void clearSearch();
    float crossingCost(dtRef ref, const dtQueryFilter& filter) const;
    bool passes(dtRef ref, const dtQueryFilter& filter) const;
    void clampToOutline(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* closest) const;
    // The portal of a link between two ground polygons, from the side of its owner.
    bool groundPortal(
        const dtMeshTile* fromTile, const dtPoly* fromPoly, const dtLink& link, float* left, float* right) const;
    int countReversedChain(dtNode* last);
    dtStatus appendCorner(const float* pos, unsigned char flag, dtRef ref, float* points, unsigned char* flags,
        dtRef* refs, int* count, int maxPoints) const;

    const dtNavMesh* m_Mesh;
    SlicedSearch m_Query;
    dtNodePool* m_TinyNodePool;
    dtNodePool* m_NodePool;
    dtNodeQueue* m_OpenList;
};

dtNavMeshQuery* dtAllocNavMeshQuery(const dtNavMesh* mesh, int maxNodes);
void dtFreeNavMeshQuery(dtNavMeshQuery* query);
