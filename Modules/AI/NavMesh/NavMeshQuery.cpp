#include "Modules/AI/NavMesh/NavMeshQuery.h"

#include "Modules/AI/NavMesh/NavMeshAlloc.h"
#include "Modules/AI/NavMesh/NavMeshGeometry.h"

#include <cfloat>
#include <cstring>
#include <new>

namespace
{
const float kNavHeuristicScale = 0.999f;
const int kNavTinyPoolNodes = 64;
const int kNavTinyPoolBuckets = 32;
const int kNavLocalStackSize = 48;
const int kNavNeighboursPerEdge = 4;
const int kNavWallIntervals = 16;
// Polygons a ray may enter in a row without getting farther.
const int kNavRaycastStallLimit = 64;

int NextPowerOfTwoNotBelow(int value)
{
    int power = 1;
    while (power < value)
        power <<= 1;
    return power;
}

// Collects filtered polygons of a box query into a bounded array.
class NavCollectPolysCallback : public dtQueryCallback
{
public:
    NavCollectPolysCallback(const dtQueryFilter& filter, dtRef* refs, int maxRefs)
        : m_Filter(filter)
        , m_Refs(refs)
        , m_MaxRefs(maxRefs)
    {
    }
    void process(const dtMeshTile*, const dtPoly* const* polys, const dtRef* refs, int count) override
    {
        for (int k = 0; k < count; ++k)
            if (m_Filter.passFilter(polys[k]->flags) && m_Count < m_MaxRefs)
                m_Refs[m_Count++] = refs[k];
    }
    int m_Count = 0;

private:
    const dtQueryFilter& m_Filter;
    dtRef* m_Refs;
    int m_MaxRefs;
};

class NavFilteredNearestCallback : public dtQueryCallback
{
public:
    NavFilteredNearestCallback(const dtNavMeshQuery& query, const dtQueryFilter& filter, const float* center)
        : m_Query(query)
        , m_Filter(filter)
        , m_Center(center)
    {
    }
    void process(const dtMeshTile* tile, const dtPoly* const* polys, const dtRef* refs, int count) override
    {
        for (int k = 0; k < count; ++k)
        {
            if (!m_Filter.passFilter(polys[k]->flags))
                continue;
            float closest[3];
            m_Query.closestPointOnPolyInTile(tile, polys[k], refs[k], m_Center, closest);
            m_Nearest.offer(refs[k], closest, m_Center);
        }
    }
    dtNearestPolyTracker m_Nearest;

private:
    const dtNavMeshQuery& m_Query;
    const dtQueryFilter& m_Filter;
    const float* m_Center;
};
} // namespace

dtNavMeshQuery* dtAllocNavMeshQuery(const dtNavMesh* mesh, int maxNodes)
{
    void* memory = dtAlloc(int(sizeof(dtNavMeshQuery)));
    if (memory == nullptr)
        return nullptr;
    dtNavMeshQuery* query = new (memory) dtNavMeshQuery();
    if (dtStatusFailed(query->initPools(mesh, maxNodes)))
    {
        dtFreeNavMeshQuery(query);
        return nullptr;
    }
    return query;
}

void dtFreeNavMeshQuery(dtNavMeshQuery* query)
{
    if (query == nullptr)
        return;
    query->~dtNavMeshQuery();
    dtFree(query);
}

namespace
{
template<typename T, typename... Args>
T* NewNavQueryPart(Args... args)
{
    void* memory = dtAlloc(int(sizeof(T)));
    if (memory == nullptr)
        return nullptr;
    T* part = new (memory) T(args...);
    if (!part->isValid())
    {
        part->~T();
        dtFree(part);
        return nullptr;
    }
    return part;
}

template<typename T>
void DeleteNavQueryPart(T*& part)
{
    if (part)
    {
        part->~T();
        dtFree(part);
    }
    part = nullptr;
}
} // namespace

dtNavMeshQuery::dtNavMeshQuery()
    : m_Mesh(nullptr)
    , m_TinyNodePool(nullptr)
    , m_NodePool(nullptr)
    , m_OpenList(nullptr)
{
    clearSearch();
}

dtNavMeshQuery::~dtNavMeshQuery()
{
    DeleteNavQueryPart(m_TinyNodePool);
    DeleteNavQueryPart(m_NodePool);
    DeleteNavQueryPart(m_OpenList);
}

void dtNavMeshQuery::clearSearch()
{
    memset(&m_Query, 0, sizeof(m_Query));
    m_Query.status = kStatusFailure;
}

dtStatus dtNavMeshQuery::initPools(const dtNavMesh* mesh, int maxNodes)
{
    m_Mesh = mesh;
    DeleteNavQueryPart(m_TinyNodePool);
    DeleteNavQueryPart(m_NodePool);
    DeleteNavQueryPart(m_OpenList);
    if (maxNodes > 0xffff)
        return kStatusFailure | kStatusInvalidParam;
    m_TinyNodePool = NewNavQueryPart<dtNodePool>(kNavTinyPoolNodes, kNavTinyPoolBuckets);
    if (m_TinyNodePool == nullptr)
        return kStatusFailure | kStatusOutOfMemory;
    if (maxNodes > 0)
    {
        m_NodePool = NewNavQueryPart<dtNodePool>(maxNodes, NextPowerOfTwoNotBelow(maxNodes / 4));
        m_OpenList = NewNavQueryPart<dtNodeQueue>(maxNodes);
        if (m_NodePool == nullptr || m_OpenList == nullptr)
            return kStatusFailure | kStatusOutOfMemory;
    }
    return kStatusSuccess;
}

bool dtNavMeshQuery::passes(dtRef ref, const dtQueryFilter& filter) const
{
    return filter.passFilter(m_Mesh->getPolyFlags(ref));
}

float dtNavMeshQuery::crossingCost(dtRef ref, const dtQueryFilter& filter) const
{
    if (dtDecodeRefType(ref) == kPolyTypeOffMeshConnection)
    {
        const dtOffMeshConnection* connection = m_Mesh->getOffMeshConnection(ref);
        if (connection == nullptr)
            return filter.getAreaCost(0);
        return connection->costModifier >= 0 ? connection->costModifier : filter.getAreaCost(connection->area);
    }
    return filter.getAreaCost(m_Mesh->getPolyArea(ref));
}

dtStatus dtNavMeshQuery::findNearestPoly(
    const float* center, const float* halfExtents, const dtQueryFilter* filter, dtRef* ref, float* nearest) const
{
    NavFilteredNearestCallback callback(*this, *filter, center);
    const dtStatus status = m_Mesh->queryPolygons(center, halfExtents, &callback);
    if (ref)
        *ref = callback.m_Nearest.ref;
    if (nearest)
        dtVcopy(nearest, callback.m_Nearest.point);
    return status;
}

dtStatus dtNavMeshQuery::queryPolygons(const float* center, const float* halfExtents, const dtQueryFilter* filter,
    dtRef* refs, int* count, int maxRefs) const
{
    NavCollectPolysCallback callback(*filter, refs, maxRefs);
    const dtStatus status = m_Mesh->queryPolygons(center, halfExtents, &callback);
    *count = callback.m_Count;
    return status;
}

void dtNavMeshQuery::clampToOutline(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* closest) const
{
    // The crossing test and the edge distances of dtDistancePtPolyEdgesSqr, read in place: the
    // path search clamps the goal to every polygon it reaches.
    const int n = poly->vertCount;
    if (n == 0)
    {
        dtVcopy(closest, pos);
        return;
    }
    bool inside = false;
    const float* a = &tile->verts[poly->verts[0] * 3];
    const float *nearestA = a, *nearestB = a;
    float nearestDistance = FLT_MAX, nearestT = 0;
    for (int k = 1; k <= n; ++k)
    {
        const float* b = &tile->verts[poly->verts[k < n ? k : 0] * 3];
        if (((b[2] > pos[2]) != (a[2] > pos[2])) && (pos[0] < (a[0] - b[0]) * (pos[2] - b[2]) / (a[2] - b[2]) + b[0]))
            inside = !inside;
        float t;
        const float d = dtDistancePtSegSqr2D(pos, a, b, t);
        if (k == 1 || d < nearestDistance)
        {
            nearestA = a;
            nearestB = b;
            nearestDistance = d;
            nearestT = t;
        }
        a = b;
    }
    if (inside)
        dtVcopy(closest, pos);
    else
        dtVlerp(closest, nearestA, nearestB, nearestT);
}

dtStatus dtNavMeshQuery::closestPointOnPolyBoundary(dtRef ref, const float* pos, float* closest) const
{
    if (dtDecodeRefType(ref) == kPolyTypeOffMeshConnection)
    {
        const dtOffMeshConnection* connection = m_Mesh->getOffMeshConnection(ref);
        if (connection == nullptr)
            return kStatusFailure | kStatusInvalidParam;
        const bool startNearer = dtVdistSqr(pos, connection->snappedPos) < dtVdistSqr(pos, connection->snappedEndPos);
        dtVcopy(closest, startNearer ? connection->snappedPos : connection->snappedEndPos);
        return kStatusSuccess;
    }
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusFailed(m_Mesh->getTileAndPolyByRef(ref, &tile, &poly)))
        return kStatusFailure | kStatusInvalidParam;
    clampToOutline(tile, poly, pos, closest);
    return kStatusSuccess;
}

void dtNavMeshQuery::closestPointOnPolyInTile(
    const dtMeshTile* tile, const dtPoly* poly, dtRef ref, const float* pos, float* closest) const
{
    clampToOutline(tile, poly, pos, closest);
    float height;
    if (dtStatusSucceed(getPolyHeight(ref, closest, &height)))
        closest[1] = height;
}

dtStatus dtNavMeshQuery::closestPointOnPoly(dtRef ref, const float* pos, float* closest) const
{
    if (dtDecodeRefType(ref) == kPolyTypeOffMeshConnection)
    {
        const dtStatus status = closestPointOnPolyBoundary(ref, pos, closest);
        return dtStatusFailed(status) ? kStatusFailure : status;
    }
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusFailed(m_Mesh->getTileAndPolyByRef(ref, &tile, &poly)))
        return kStatusFailure | kStatusInvalidParam;
    closestPointOnPolyInTile(tile, poly, ref, pos, closest);
    return kStatusSuccess;
}

dtStatus dtNavMeshQuery::getPolyHeight(dtRef ref, const float* pos, float* height) const
{
    if (dtDecodeRefType(ref) == kPolyTypeOffMeshConnection)
    {
        const dtOffMeshConnection* connection = m_Mesh->getOffMeshConnection(ref);
        if (connection == nullptr)
            return kStatusFailure | kStatusInvalidParam;
        const float d0 = dtVdist(pos, connection->snappedPos), d1 = dtVdist(pos, connection->snappedEndPos);
        const float y0 = connection->snappedPos[1], y1 = connection->snappedEndPos[1];
        *height = d0 + d1 > 0 ? y0 + (y1 - y0) * d0 / (d0 + d1) : y0;
        return kStatusSuccess;
    }
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusFailed(m_Mesh->getTileAndPolyByRef(ref, &tile, &poly)))
        return kStatusFailure | kStatusInvalidParam;
    const dtDetailMesh& detail = tile->detailMeshes[poly - tile->polys];
    float bestDistance = FLT_MAX;
    float bestHeight = FLT_MAX;
    for (int pass = 0; pass < 2; ++pass)
        for (int t = 0; t < detail.triCount; ++t)
        {
            const dtDetailTri& tri = tile->detailTris[detail.triBase + t];
            const float* v[3];
            for (int k = 0; k < 3; ++k)
                v[k] = tri.v[k] < poly->vertCount
                    ? &tile->verts[poly->verts[tri.v[k]] * 3]
                    : &tile->detailVerts[(detail.vertBase + tri.v[k] - poly->vertCount) * 3];
            if (pass == 0)
            {
                float h;
                if (dtClosestHeightPointTriangle(pos, v[0], v[1], v[2], h))
                {
                    *height = h;
                    return kStatusSuccess;
                }
                continue;
            }
            // No triangle lies under pos: the height along the nearest detail edge.
            const int edges[3][2] = { { 2, 0 }, { 0, 1 }, { 1, 2 } };
            for (const auto& edge : edges)
            {
                float s;
                const float d = dtDistancePtSegSqr2D(pos, v[edge[0]], v[edge[1]], s);
                if (d < bestDistance)
                {
                    bestDistance = d;
                    bestHeight = v[edge[0]][1] + (v[edge[1]][1] - v[edge[0]][1]) * s;
                }
            }
        }
    *height = bestHeight;
    return kStatusSuccess;
}

dtStatus dtNavMeshQuery::getPortalPoints(dtRef from, dtRef to, float* left, float* right) const
{
    if (dtDecodeRefType(from) == kPolyTypeOffMeshConnection || dtDecodeRefType(to) == kPolyTypeOffMeshConnection)
    {
        const dtLink* link = m_Mesh->getFirstLink(from);
        while (link && link->ref != to)
            link = m_Mesh->getNextLink(link);
        if (link == nullptr)
            return kStatusFailure;
        const dtOffMeshConnection* connection
            = m_Mesh->getOffMeshConnection(dtDecodeRefType(from) == kPolyTypeOffMeshConnection ? from : to);
        if (connection == nullptr)
            return kStatusFailure;
        const float* end = link->edge == 0 ? connection->snappedPos : connection->snappedEndPos;
        dtVcopy(left, end);
        dtVcopy(right, end);
        return kStatusSuccess;
    }
    const dtMeshTile *fromTile, *toTile;
    const dtPoly *fromPoly, *toPoly;
    if (dtStatusFailed(m_Mesh->getTileAndPolyByRef(from, &fromTile, &fromPoly))
        || dtStatusFailed(m_Mesh->getTileAndPolyByRef(to, &toTile, &toPoly)))
        return kStatusFailure | kStatusInvalidParam;
    const dtLink* link = m_Mesh->getLink(fromTile->polyFirstLink[dtDecodeRefIndex(from)]);
    while (link && link->ref != to)
        link = m_Mesh->getLink(link->next);
    if (link == nullptr || !groundPortal(fromTile, fromPoly, *link, left, right))
        return kStatusFailure | kStatusInvalidParam;
    return kStatusSuccess;
}

bool dtNavMeshQuery::groundPortal(
    const dtMeshTile* fromTile, const dtPoly* fromPoly, const dtLink& link, float* left, float* right) const
{
    if (link.edge >= fromPoly->vertCount)
        return false;
    const float* va = &fromTile->verts[fromPoly->verts[link.edge] * 3];
    const float* vb = &fromTile->verts[fromPoly->verts[(link.edge + 1) % fromPoly->vertCount] * 3];
    dtVcopy(left, va);
    dtVcopy(right, vb);
    if (link.side != kNoSide && (link.bmin != 0 || link.bmax != 255))
    {
        const float tmin = link.bmin / 255.0f, tmax = link.bmax / 255.0f;
        dtVlerp(left, va, vb, tmin > 0 ? tmin : 0);
        dtVlerp(right, va, vb, tmax < 1 ? tmax : 1);
    }
    return true;
}

dtStatus dtNavMeshQuery::initSlicedFindPath(
    dtRef startRef, dtRef endRef, const float* startPos, const float* endPos, const dtQueryFilter* filter)
{
    clearSearch();
    m_Query.startRef = startRef;
    m_Query.endRef = endRef;
    dtVcopy(m_Query.startPos, startPos);
    dtVcopy(m_Query.endPos, endPos);
    m_Query.filter = filter;
    if (!startRef || !endRef || !m_Mesh->isValidPolyRef(startRef) || !m_Mesh->isValidPolyRef(endRef) || !m_NodePool)
        return kStatusFailure | kStatusInvalidParam;
    if (!passes(startRef, *filter))
        return kStatusFailure;
    if (startRef == endRef)
    {
        m_Query.status = kStatusSuccess;
        return m_Query.status;
    }
    m_NodePool->clear();
    m_OpenList->clear();
    float closest[3];
    closestPointOnPoly(startRef, endPos, closest);
    const float heuristic = dtVdist(endPos, closest) * kNavHeuristicScale;
    dtNode* start = m_NodePool->getNode(startRef);
    dtVcopy(start->pos, startPos);
    start->cost = 0;
    start->total = heuristic;
    start->setParent(0);
    start->setState(kNodeOpen);
    m_OpenList->push(start);
    m_Query.lastBestNode = start;
    m_Query.lastBestNodeCost = heuristic;
    m_Query.status = kStatusInProgress;
    return m_Query.status;
}

dtStatus dtNavMeshQuery::updateSlicedFindPath(int maxIter, int* doneIters)
{
    if (doneIters)
        *doneIters = 0;
    if (!dtStatusInProgress(m_Query.status))
        return m_Query.status;
    if (!m_Mesh->isValidPolyRef(m_Query.startRef) || !m_Mesh->isValidPolyRef(m_Query.endRef))
    {
        m_Query.status = kStatusFailure;
        return m_Query.status;
    }
    const dtQueryFilter& filter = *m_Query.filter;
    int iterations = 0;
    while (iterations < maxIter && !m_OpenList->empty())
    {
        dtNode* best = m_OpenList->pop();
        ++iterations;
        best->setState(kNodeClosed);
        const dtRef bestRef = best->id;
        if (bestRef == m_Query.endRef)
        {
            m_Query.lastBestNode = best;
            m_Query.status = kStatusSuccess | (m_Query.status & kStatusDetailMask);
            if (doneIters)
                *doneIters = iterations;
            return m_Query.status;
        }
        const dtNode* parent = m_NodePool->getNodeAtIdx(best->parent());
        const dtRef parentRef = parent ? parent->id : 0;
        if (!m_Mesh->isValidPolyRef(bestRef) || (parentRef && !m_Mesh->isValidPolyRef(parentRef)))
        {
            m_Query.status = kStatusFailure;
            if (doneIters)
                *doneIters = iterations;
            return m_Query.status;
        }
        // A ground polygon, valid as just checked, is resolved once for all its links; connections
        // take the general path.
        const dtMeshTile* bestTile = nullptr;
        const dtPoly* bestPoly = nullptr;
        const dtLink* firstLink;
        float bestCrossing;
        if (dtDecodeRefType(bestRef) == kPolyTypeGround)
        {
            m_Mesh->getTileAndPolyByRefUnsafe(bestRef, &bestTile, &bestPoly);
            firstLink = m_Mesh->getLink(bestTile->polyFirstLink[dtDecodeRefIndex(bestRef)]);
            bestCrossing = filter.getAreaCost(bestPoly->area);
        }
        else
        {
            firstLink = m_Mesh->getFirstLink(bestRef);
            bestCrossing = crossingCost(bestRef, filter);
        }
        for (const dtLink* link = firstLink; link; link = m_Mesh->getLink(link->next))
        {
            const dtRef neighbourRef = link->ref;
            if (!neighbourRef || neighbourRef == parentRef)
                continue;
            const dtMeshTile* neighbourTile = nullptr;
            const dtPoly* neighbourPoly = nullptr;
            const bool groundNeighbour = dtDecodeRefType(neighbourRef) == kPolyTypeGround;
            if (groundNeighbour)
            {
                if (dtStatusFailed(m_Mesh->getTileAndPolyByRef(neighbourRef, &neighbourTile, &neighbourPoly))
                    || !filter.passFilter(neighbourPoly->flags))
                    continue;
            }
            else if (!passes(neighbourRef, filter))
                continue;
            dtNode* neighbour = m_NodePool->getNode(neighbourRef);
            if (neighbour == nullptr)
            {
                m_Query.status |= kStatusOutOfNodes;
                continue;
            }
            const uint32_t state = neighbour->state();
            if (state == 0)
            {
                float left[3], right[3];
                bool portal;
                if (bestTile != nullptr && groundNeighbour)
                {
                    // The portal is the first link to the neighbour's, as a look-up by reference finds it.
                    const dtLink* first = firstLink;
                    while (first->ref != neighbourRef)
                        first = m_Mesh->getLink(first->next);
                    portal = groundPortal(bestTile, bestPoly, *first, left, right);
                }
                else
                    portal = dtStatusSucceed(getPortalPoints(bestRef, neighbourRef, left, right));
                if (!portal)
                    continue;
                float d[3];
                dtVsub(d, right, left);
                const float lengthSqr = dtVlenSqr(d);
                if (lengthSqr > 0.0001f)
                {
                    float toBest[3];
                    dtVsub(toBest, best->pos, left);
                    float t = dtVdot(toBest, d) / lengthSqr;
                    t = t < 0.05f ? 0.05f : (t > 0.95f ? 0.95f : t);
                    dtVmad(neighbour->pos, left, d, t);
                }
                else
                    dtVcopy(neighbour->pos, left);
            }
            float cost = best->cost + dtVdist(best->pos, neighbour->pos) * bestCrossing;
            const bool atEnd = neighbourRef == m_Query.endRef;
            if (atEnd)
                cost += dtVdist(neighbour->pos, m_Query.endPos) * crossingCost(neighbourRef, filter);
            // A node reached before was offered as the nearest to the goal then, with the same
            // heuristic it would get now; and its total is its cost plus that heuristic, which
            // rounding keeps in the order of the costs. So a cost no lower than its own cannot
            // lower its total, and its heuristic, the dearest step, is not needed. The start node's
            // heuristic was measured to its surface rather than its outline: it takes the whole way.
            if (state != 0 && cost >= neighbour->cost && neighbourRef != m_Query.startRef)
                continue;
            float heuristic;
            if (atEnd)
                heuristic = 0;
            else
            {
                float closest[3];
                if (groundNeighbour)
                    clampToOutline(neighbourTile, neighbourPoly, m_Query.endPos, closest);
                else if (dtStatusFailed(closestPointOnPolyBoundary(neighbourRef, m_Query.endPos, closest)))
                    continue;
                heuristic = dtVdist(closest, m_Query.endPos) * kNavHeuristicScale;
            }
            if (heuristic < m_Query.lastBestNodeCost)
            {
                m_Query.lastBestNodeCost = heuristic;
                m_Query.lastBestNode = neighbour;
            }
            const float total = cost + heuristic;
            if (state != 0 && total >= neighbour->total)
                continue;
            const bool wasOpen = state == kNodeOpen;
            neighbour->id = neighbourRef;
            neighbour->setParent(m_NodePool->getNodeIdx(best));
            neighbour->cost = cost;
            neighbour->total = total;
            neighbour->setState(kNodeOpen);
            if (wasOpen)
                m_OpenList->modify(neighbour);
            else
                m_OpenList->push(neighbour);
        }
    }
    if (m_OpenList->empty())
        m_Query.status = kStatusSuccess | (m_Query.status & kStatusDetailMask);
    if (doneIters)
        *doneIters = iterations;
    return m_Query.status;
}

int dtNavMeshQuery::countReversedChain(dtNode* last)
{
    dtNode* previous = nullptr;
    dtNode* node = last;
    int count = 0;
    while (node)
    {
        dtNode* next = m_NodePool->getNodeAtIdx(node->parent());
        node->setParent(m_NodePool->getNodeIdx(previous));
        previous = node;
        node = next;
        ++count;
    }
    m_Query.firstPathNode = previous;
    return count;
}

dtStatus dtNavMeshQuery::finalizeSlicedFindPath(int* pathCount)
{
    *pathCount = 0;
    if (dtStatusFailed(m_Query.status))
    {
        clearSearch();
        return kStatusFailure;
    }
    if (m_Query.startRef == m_Query.endRef)
    {
        *pathCount = 1;
        return m_Query.status;
    }
    if (m_Query.lastBestNode == nullptr)
        return kStatusFailure;
    if (m_Query.lastBestNode->id != m_Query.endRef)
        m_Query.status |= kStatusPartialResult;
    *pathCount = countReversedChain(m_Query.lastBestNode);
    return kStatusSuccess | (m_Query.status & kStatusDetailMask);
}

dtStatus dtNavMeshQuery::finalizeSlicedFindPathPartial(int* pathCount, const dtRef* existing, int existingCount)
{
    *pathCount = 0;
    if (existingCount <= 0)
        return kStatusFailure;
    if (dtStatusFailed(m_Query.status))
    {
        clearSearch();
        return kStatusFailure;
    }
    if (m_Query.startRef == m_Query.endRef)
    {
        *pathCount = 1;
        return m_Query.status;
    }
    dtNode* node = nullptr;
    for (int i = existingCount - 1; i >= 0 && node == nullptr; --i)
        node = m_NodePool->findNode(existing[i]);
    if (node == nullptr)
        return kStatusFailure;
    *pathCount = countReversedChain(node);
    return kStatusSuccess | (m_Query.status & kStatusDetailMask);
}

dtStatus dtNavMeshQuery::getPath(dtRef* path, int* pathCount, int maxPath)
{
    *pathCount = 0;
    if (dtStatusFailed(m_Query.status))
    {
        clearSearch();
        return kStatusFailure;
    }
    dtStatus status = kStatusSuccess | (m_Query.status & kStatusDetailMask);
    if (m_Query.startRef == m_Query.endRef)
    {
        if (maxPath < 1)
            return kStatusFailure | kStatusBufferTooSmall;
        path[0] = m_Query.startRef;
        *pathCount = 1;
        clearSearch();
        return status;
    }
    if (m_Query.firstPathNode == nullptr)
        return kStatusFailure;
    int count = 0;
    for (const dtNode* node = m_Query.firstPathNode; node; node = m_NodePool->getNodeAtIdx(node->parent()))
    {
        if (count >= maxPath)
        {
            status |= kStatusBufferTooSmall;
            break;
        }
        path[count++] = node->id;
        if (count >= maxPath)
        {
            status |= kStatusBufferTooSmall;
            break;
        }
    }
    clearSearch();
    *pathCount = count;
    return status;
}

bool dtNavMeshQuery::isInClosedList(dtRef ref) const
{
    if (m_NodePool == nullptr)
        return false;
    const dtNode* node = m_NodePool->findNode(ref);
    return node && node->state() == kNodeClosed;
}

dtStatus dtNavMeshQuery::appendCorner(const float* pos, unsigned char flag, dtRef ref, float* points,
    unsigned char* flags, dtRef* refs, int* count, int maxPoints) const
{
    if (*count > 0 && dtVequal(&points[(*count - 1) * 3], pos))
    {
        if (flags)
            flags[*count - 1] = flag;
        if (refs)
            refs[*count - 1] = ref;
        return kStatusInProgress;
    }
    dtVcopy(&points[*count * 3], pos);
    if (flags)
        flags[*count] = flag;
    if (refs)
        refs[*count] = ref;
    ++*count;
    if (*count >= maxPoints)
        return kStatusSuccess | kStatusBufferTooSmall;
    if (flag == kStraightPathEnd)
        return kStatusSuccess;
    return kStatusInProgress;
}

dtStatus dtNavMeshQuery::findStraightPath(const float* startPos, const float* endPos, const dtRef* path, int pathSize,
    float* points, unsigned char* flags, dtRef* refs, int* count, int maxPoints) const
{
    *count = 0;
    if (pathSize <= 0 || path[0] == 0 || maxPoints < 1)
        return kStatusFailure | kStatusInvalidParam;
    dtStatus status = appendCorner(startPos, kStraightPathStart, path[0], points, flags, refs, count, maxPoints);
    if (status != kStatusInProgress)
        return status;
    if (pathSize >= 2)
    {
        float apex[3], left[3], right[3];
        dtVcopy(apex, startPos);
        dtVcopy(left, startPos);
        dtVcopy(right, startPos);
        dtRef leftRef = path[0], rightRef = path[0];
        int leftIndex = 0, rightIndex = 0;
        unsigned leftType = kPolyTypeGround, rightType = kPolyTypeGround;
        // The funnel's side point becomes a corner: the new apex, from which both sides restart. A
        // corner that adds no point and does not move the apex on comes only from degenerate
        // geometry (NaN coordinates never compare equal): the walk is moved on, so it ends.
        int apexIndex = 0;
        auto turnAt = [&](const float* corner, dtRef cornerRef, unsigned cornerType, int cornerIndex)
        {
            dtVcopy(apex, corner);
            const unsigned char flag = cornerRef == 0
                ? kStraightPathEnd
                : (cornerType == kPolyTypeOffMeshConnection ? kStraightPathOffMeshConnection : 0);
            const int before = *count;
            const dtStatus appended = appendCorner(apex, flag, cornerRef, points, flags, refs, count, maxPoints);
            apexIndex = *count == before && cornerIndex <= apexIndex ? apexIndex + 1 : cornerIndex;
            dtVcopy(left, apex);
            dtVcopy(right, apex);
            leftIndex = rightIndex = apexIndex;
            return appended;
        };
        for (int i = 0; i < pathSize; ++i)
        {
            float l[3], r[3];
            unsigned toType = kPolyTypeGround;
            if (i + 1 < pathSize)
            {
                if (dtStatusFailed(getPortalPoints(path[i], path[i + 1], l, r)))
                {
                    float closest[3];
                    if (dtStatusFailed(closestPointOnPolyBoundary(path[i], endPos, closest)))
                        return kStatusFailure | kStatusInvalidParam;
                    if (*count < maxPoints)
                        appendCorner(closest, 0, path[i], points, flags, refs, count, maxPoints);
                    return kStatusSuccess | kStatusPartialResult | (*count >= maxPoints ? kStatusBufferTooSmall : 0);
                }
                toType = dtDecodeRefType(path[i + 1]);
                float t;
                if (i == 0 && dtDistancePtSegSqr2D(apex, l, r, t) < 1.0000001e-6f)
                {
                    if (toType == kPolyTypeOffMeshConnection)
                    {
                        if (*count > 0 && dtVequal(&points[(*count - 1) * 3], l))
                            --*count;
                        if (*count < maxPoints)
                        {
                            dtVcopy(&points[*count * 3], l);
                            if (flags)
                                flags[*count] = kStraightPathOffMeshConnection;
                            if (refs)
                                refs[*count] = path[i + 1];
                            ++*count;
                        }
                    }
                    continue;
                }
            }
            else
            {
                dtVcopy(l, endPos);
                dtVcopy(r, endPos);
            }
            const dtRef nextRef = i + 1 < pathSize ? path[i + 1] : 0;
            if (dtTriArea2D(apex, right, r) <= 0)
            {
                if (dtVequal(apex, right) || dtTriArea2D(apex, left, r) > 0)
                {
                    dtVcopy(right, r);
                    rightRef = nextRef;
                    rightType = toType;
                    rightIndex = i;
                }
                else
                {
                    status = turnAt(left, leftRef, leftType, leftIndex);
                    if (status != kStatusInProgress)
                        return status;
                    i = apexIndex;
                    continue;
                }
            }
            if (dtTriArea2D(apex, left, l) >= 0)
            {
                if (dtVequal(apex, left) || dtTriArea2D(apex, right, l) < 0)
                {
                    dtVcopy(left, l);
                    leftRef = nextRef;
                    leftType = toType;
                    leftIndex = i;
                }
                else
                {
                    status = turnAt(right, rightRef, rightType, rightIndex);
                    if (status != kStatusInProgress)
                        return status;
                    i = apexIndex;
                    continue;
                }
            }
        }
    }
    if (*count > 0 && dtVequal(&points[(*count - 1) * 3], endPos))
        --*count;
    if (*count < maxPoints)
    {
        dtVcopy(&points[*count * 3], endPos);
        if (flags)
            flags[*count] = kStraightPathEnd;
        if (refs)
            refs[*count] = 0;
        ++*count;
    }
    return kStatusSuccess | (*count >= maxPoints ? kStatusBufferTooSmall : 0);
}

dtStatus dtNavMeshQuery::moveAlongSurface(dtRef startRef, const float* startPos, const float* endPos,
    const dtQueryFilter* filter, float* resultPos, dtRef* visited, int* visitedCount, int maxVisited) const
{
    *visitedCount = 0;
    if (!startRef || !m_Mesh->isValidPolyRef(startRef))
        return kStatusFailure | kStatusInvalidParam;
    if (!passes(startRef, *filter))
        return kStatusFailure;
    dtStatus status = kStatusSuccess;
    m_TinyNodePool->clear();
    dtNode* start = m_TinyNodePool->getNode(startRef);
    start->setParent(0);
    start->cost = 0;
    start->total = 0;
    start->setState(kNodeClosed);
    dtNode* stack[kNavLocalStackSize];
    int head = 0, tail = 0;
    stack[tail++] = start;

    float bestPos[3];
    dtVcopy(bestPos, startPos);
    float bestDistance = FLT_MAX;
    dtNode* bestNode = nullptr;
    float searchCenter[3];
    dtVlerp(searchCenter, startPos, endPos, 0.5f);
    const float searchRadius = dtVdist(startPos, endPos) / 2 + 0.001f;
    const float searchRadiusSqr = searchRadius * searchRadius;

    while (head < tail)
    {
        dtNode* node = stack[head++];
        float verts[kNavMeshVertsPerPoly * 3];
        dtRef neighbours[kNavMeshVertsPerPoly * kNavNeighboursPerEdge];
        const int n = m_Mesh->getPolyGeometry(node->id, verts, neighbours, kNavNeighboursPerEdge);
        if (n == 0)
            continue;
        if (dtPointInPolygon(endPos, verts, n))
        {
            bestNode = node;
            dtVcopy(bestPos, endPos);
            break;
        }
        for (int i = 0, j = n - 1; i < n; j = i++)
        {
            int counted = 0;
            for (int k = 0; k < kNavNeighboursPerEdge; ++k)
            {
                const dtRef neighbourRef = neighbours[j * kNavNeighboursPerEdge + k];
                if (!neighbourRef)
                    continue;
                dtNode* neighbour = m_TinyNodePool->getNode(neighbourRef);
                if (neighbour == nullptr || (neighbour->state() & kNodeClosed) || !passes(neighbourRef, *filter))
                    continue;
                float t;
                if (dtDistancePtSegSqr2D(searchCenter, &verts[j * 3], &verts[i * 3], t) > searchRadiusSqr)
                    continue;
                ++counted;
                if (tail < kNavLocalStackSize)
                {
                    neighbour->setParent(m_TinyNodePool->getNodeIdx(node));
                    neighbour->setState(kNodeClosed);
                    stack[tail++] = neighbour;
                }
            }
            if (counted == 0)
            {
                float t;
                const float d = dtDistancePtSegSqr2D(endPos, &verts[j * 3], &verts[i * 3], t);
                if (d < bestDistance)
                {
                    dtVlerp(bestPos, &verts[j * 3], &verts[i * 3], t);
                    bestDistance = d;
                    bestNode = node;
                }
            }
        }
    }

    int copied = 0;
    if (bestNode)
    {
        dtNode* previous = nullptr;
        dtNode* node = bestNode;
        while (node)
        {
            dtNode* next = m_TinyNodePool->getNodeAtIdx(node->parent());
            node->setParent(m_TinyNodePool->getNodeIdx(previous));
            previous = node;
            node = next;
        }
        for (node = previous; node; node = m_TinyNodePool->getNodeAtIdx(node->parent()))
        {
            if (copied >= maxVisited)
            {
                status |= kStatusBufferTooSmall;
                break;
            }
            visited[copied++] = node->id;
        }
        dtVcopy(resultPos, bestPos);
    }
    else
        dtVcopy(resultPos, startPos);
    *visitedCount = copied;
    return status;
}

dtStatus dtNavMeshQuery::raycast(dtRef startRef, const float* startPos, const float* endPos,
    const dtQueryFilter* filter, dtRaycastResult* result, dtRef* path, int* pathCount, int maxPath) const
{
    memset(result, 0, sizeof(*result));
    if (pathCount)
        *pathCount = 0;
    if (!startRef || !m_Mesh->isValidPolyRef(startRef))
        return kStatusFailure | kStatusInvalidParam;
    dtRef previous = startRef, current = startRef;
    float reached = 0, cost = 0;
    int stored = 0;
    int stalled = 0;
    dtStatus status = kStatusSuccess;
    for (;;)
    {
        float verts[kNavMeshVertsPerPoly * 3];
        const int n = m_Mesh->getPolyGeometry(current, verts, nullptr, 0);
        float tmin, tmax;
        int segMin, segMax;
        if (n == 0 || !dtIntersectSegmentPoly2D(startPos, endPos, verts, n, tmin, tmax, segMin, segMax))
        {
            result->lastPoly = previous;
            result->nextPoly = current;
            break;
        }
        if (tmax > reached)
        {
            cost += (tmax - reached) * filter->getAreaCost(m_Mesh->getPolyArea(current));
            reached = tmax;
            stalled = 0;
        }
        else if (++stalled > kNavRaycastStallLimit)
        {
            // Links that lead round in a circle without the ray moving on come only from bad data.
            result->lastPoly = current;
            break;
        }
        if (path && stored < maxPath)
            path[stored++] = current;
        else
            status |= kStatusBufferTooSmall;
        if (segMax == -1)
        {
            reached = 1;
            result->lastPoly = current;
            result->nextPoly = current;
            break;
        }
        const dtLink* crossing = nullptr;
        for (const dtLink* link = m_Mesh->getFirstLink(current); link; link = m_Mesh->getNextLink(link))
        {
            if (link->edge != segMax || dtDecodeRefType(link->ref) == kPolyTypeOffMeshConnection)
                continue;
            if (link->side == kNoSide || (link->bmin == 0 && link->bmax == 255))
            {
                crossing = link;
                break;
            }
            const int axis = link->side == 0 || link->side == 4 ? 2 : (link->side == 2 || link->side == 6 ? 0 : -1);
            if (axis < 0)
                continue;
            const float* va = &verts[segMax * 3];
            const float* vb = &verts[((segMax + 1) % n) * 3];
            float lo = va[axis] + (vb[axis] - va[axis]) * (link->bmin / 255.0f);
            float hi = va[axis] + (vb[axis] - va[axis]) * (link->bmax / 255.0f);
            if (lo > hi)
            {
                const float swap = lo;
                lo = hi;
                hi = swap;
            }
            const float at = startPos[axis] + (endPos[axis] - startPos[axis]) * tmax;
            if (at >= lo && at <= hi)
            {
                crossing = link;
                break;
            }
        }
        if (crossing && crossing->ref && passes(crossing->ref, *filter))
        {
            previous = current;
            current = crossing->ref;
            continue;
        }
        const float* va = &verts[segMax * 3];
        const float* vb = &verts[((segMax + 1) % n) * 3];
        const float dx = vb[0] - va[0], dz = vb[2] - va[2];
        const float length = std::sqrt(dx * dx + dz * dz);
        if (length > 0)
        {
            result->normal[0] = dz / length;
            result->normal[1] = -dx / length;
        }
        result->lastPoly = current;
        result->nextPoly = crossing ? crossing->ref : 0;
        break;
    }
    result->t = reached;
    result->pathCost = cost * dtVdist(startPos, endPos);
    if (pathCount)
        *pathCount = stored;
    return status;
}

dtStatus dtNavMeshQuery::findLocalNeighbourhood(dtRef startRef, const float* center, float radius,
    const dtQueryFilter* filter, dtRef* refs, dtRef* parents, int* count, int maxRefs) const
{
    *count = 0;
    if (!startRef || !m_Mesh->isValidPolyRef(startRef))
        return kStatusFailure | kStatusInvalidParam;
    m_TinyNodePool->clear();
    dtNode* start = m_TinyNodePool->getNode(startRef);
    start->setParent(0);
    start->setState(kNodeClosed);
    dtNode* stack[kNavLocalStackSize];
    int head = 0, tail = 0;
    stack[tail++] = start;
    dtStatus status = kStatusSuccess;
    int found = 0;
    if (maxRefs >= 1)
    {
        refs[found] = startRef;
        if (parents)
            parents[found] = 0;
        ++found;
    }
    else
        status |= kStatusBufferTooSmall;
    const float radiusSqr = radius * radius;
    // The outlines of the first results, taken once: every new polygon is tested against them all.
    float resultVerts[kNavLocalStackSize][kNavMeshVertsPerPoly * 3];
    int resultVertCounts[kNavLocalStackSize];
    if (found > 0)
        resultVertCounts[0] = m_Mesh->getPolyGeometry(startRef, resultVerts[0], nullptr, 0);

    while (head < tail)
    {
        const dtNode* node = stack[head++];
        for (const dtLink* link = m_Mesh->getFirstLink(node->id); link; link = m_Mesh->getNextLink(link))
        {
            const dtRef neighbourRef = link->ref;
            if (!neighbourRef || dtDecodeRefType(neighbourRef) == kPolyTypeOffMeshConnection)
                continue;
            dtNode* neighbour = m_TinyNodePool->getNode(neighbourRef);
            if (neighbour == nullptr || (neighbour->state() & kNodeClosed) || !passes(neighbourRef, *filter))
                continue;
            float left[3], right[3];
            if (dtStatusFailed(getPortalPoints(node->id, neighbourRef, left, right)))
                continue;
            float t;
            if (dtDistancePtSegSqr2D(center, left, right, t) > radiusSqr)
                continue;
            neighbour->setState(kNodeClosed);
            neighbour->setParent(m_TinyNodePool->getNodeIdx(node));

            float neighbourVerts[kNavMeshVertsPerPoly * 3];
            const int nn = m_Mesh->getPolyGeometry(neighbourRef, neighbourVerts, nullptr, 0);
            bool overlaps = false;
            for (int r = 0; r < found && !overlaps; ++r)
            {
                bool connected = false;
                for (const dtLink* own = m_Mesh->getFirstLink(node->id); own; own = m_Mesh->getNextLink(own))
                    if (own->ref == refs[r])
                    {
                        connected = true;
                        break;
                    }
                if (connected)
                    continue;
                float fetched[kNavMeshVertsPerPoly * 3];
                const bool kept = r < kNavLocalStackSize;
                const int rn = kept ? resultVertCounts[r] : m_Mesh->getPolyGeometry(refs[r], fetched, nullptr, 0);
                overlaps
                    = rn > 0 && nn > 0 && dtOverlapPolyPoly2D(neighbourVerts, nn, kept ? resultVerts[r] : fetched, rn);
            }
            if (overlaps)
                continue;
            if (found < maxRefs)
            {
                if (found < kNavLocalStackSize)
                {
                    std::memcpy(resultVerts[found], neighbourVerts, sizeof(neighbourVerts));
                    resultVertCounts[found] = nn;
                }
                refs[found] = neighbourRef;
                if (parents)
                    parents[found] = node->id;
                ++found;
            }
            else
                status |= kStatusBufferTooSmall;
            if (tail < kNavLocalStackSize)
                stack[tail++] = neighbour;
        }
    }
    *count = found;
    return status;
}

namespace
{
struct NavWallInterval
{
    dtRef ref;
    short tmin, tmax;
};

void InsertNavWallInterval(NavWallInterval* intervals, int& count, int maxCount, short tmin, short tmax, dtRef ref)
{
    if (count >= maxCount)
        return;
    int at = 0;
    while (at < count && intervals[at].tmin < tmax)
        ++at;
    for (int k = count; k > at; --k)
        intervals[k] = intervals[k - 1];
    intervals[at].ref = ref;
    intervals[at].tmin = tmin;
    intervals[at].tmax = tmax;
    ++count;
}

bool EmitNavWallSegment(const float* va, const float* vb, float t0, float t1, dtRef ref, float* segments,
    dtRef* segmentRefs, int& count, int maxSegments)
{
    if (count >= maxSegments)
        return false;
    dtVlerp(&segments[count * 6], va, vb, t0);
    dtVlerp(&segments[count * 6 + 3], va, vb, t1);
    if (segmentRefs)
        segmentRefs[count] = ref;
    ++count;
    return true;
}
} // namespace

dtStatus dtNavMeshQuery::getPolyWallSegments(
    dtRef ref, const dtQueryFilter* filter, float* segments, dtRef* segmentRefs, int* count, int maxSegments) const
{
    *count = 0;
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtDecodeRefType(ref) == kPolyTypeOffMeshConnection
        || dtStatusFailed(m_Mesh->getTileAndPolyByRef(ref, &tile, &poly)))
        return kStatusFailure | kStatusInvalidParam;
    dtStatus status = kStatusSuccess;
    int emitted = 0;
    const dtRef base = m_Mesh->getPolyRefBase(tile);
    for (int j = 0; j < poly->vertCount; ++j)
    {
        const float* va = &tile->verts[poly->verts[j] * 3];
        const float* vb = &tile->verts[poly->verts[(j + 1) % poly->vertCount] * 3];
        const uint16_t code = poly->neis[j];
        if (code & kExternalLink)
        {
            NavWallInterval intervals[kNavWallIntervals + 2];
            int n = 0;
            for (const dtLink* link = m_Mesh->getFirstLink(ref); link; link = m_Mesh->getNextLink(link))
            {
                if (link->edge != j || !link->ref)
                    continue;
                const dtMeshTile* otherTile;
                const dtPoly* otherPoly;
                if (dtStatusFailed(m_Mesh->getTileAndPolyByRef(link->ref, &otherTile, &otherPoly))
                    || !filter->passFilter(otherPoly->flags))
                    continue;
                InsertNavWallInterval(intervals, n, kNavWallIntervals, link->bmin, link->bmax, link->ref);
            }
            InsertNavWallInterval(intervals, n, kNavWallIntervals + 2, -1, 0, 0);
            InsertNavWallInterval(intervals, n, kNavWallIntervals + 2, 255, 256, 0);
            for (int k = 1; k < n; ++k)
            {
                if (segmentRefs && intervals[k].ref)
                    if (!EmitNavWallSegment(va, vb, intervals[k].tmin / 255.0f, intervals[k].tmax / 255.0f,
                            intervals[k].ref, segments, segmentRefs, emitted, maxSegments))
                        status |= kStatusBufferTooSmall;
                const short previousEnd = intervals[k - 1].tmax;
                if (previousEnd != intervals[k].tmin)
                    if (!EmitNavWallSegment(va, vb, previousEnd / 255.0f, intervals[k].tmin / 255.0f, 0, segments,
                            segmentRefs, emitted, maxSegments))
                        status |= kStatusBufferTooSmall;
            }
            continue;
        }
        dtRef neighbourRef = 0;
        if (code != 0)
        {
            neighbourRef = base | dtRef(code - 1);
            if (!segmentRefs && filter->passFilter(tile->polys[code - 1].flags))
                continue;
        }
        if (!segmentRefs && neighbourRef)
            neighbourRef = 0; // a filtered neighbour is a wall
        if (!EmitNavWallSegment(va, vb, 0, 1, neighbourRef, segments, segmentRefs, emitted, maxSegments))
            status |= kStatusBufferTooSmall;
    }
    *count = emitted;
    return status;
}

dtStatus dtNavMeshQuery::findDistanceToWall(dtRef startRef, const float* center, const dtQueryFilter* filter,
    float* distance, float* hitPos, float* hitNormal, unsigned* hitFlags)
{
    if (!startRef || !m_Mesh->isValidPolyRef(startRef) || !m_NodePool)
        return kStatusFailure | kStatusInvalidParam;
    // The main pool serves this search too: a sliced search in progress is lost.
    clearSearch();
    m_NodePool->clear();
    m_OpenList->clear();
    dtNode* start = m_NodePool->getNode(startRef);
    dtVcopy(start->pos, center);
    start->setParent(0);
    start->cost = 0;
    start->total = 0;
    start->setState(kNodeOpen);
    m_OpenList->push(start);

    float nearestSqr = FLT_MAX;
    float edge[3] = { 0, 0, 0 };
    dtVcopy(hitPos, center);
    dtStatus status = kStatusSuccess;
    while (!m_OpenList->empty())
    {
        dtNode* best = m_OpenList->pop();
        best->setState(kNodeClosed);
        const dtNode* parent = m_NodePool->getNodeAtIdx(best->parent());
        const dtRef parentRef = parent ? parent->id : 0;
        float verts[kNavMeshVertsPerPoly * 3];
        dtRef neighbours[kNavMeshVertsPerPoly * kNavNeighboursPerEdge];
        const int n = m_Mesh->getPolyGeometry(best->id, verts, neighbours, kNavNeighboursPerEdge);
        if (n == 0)
            continue;
        for (int i = 0, j = n - 1; i < n; j = i++)
        {
            bool wall = true;
            for (int k = 0; k < kNavNeighboursPerEdge && wall; ++k)
            {
                const dtRef neighbourRef = neighbours[j * kNavNeighboursPerEdge + k];
                wall = !(neighbourRef && passes(neighbourRef, *filter));
            }
            if (!wall)
                continue;
            float t;
            const float d = dtDistancePtSegSqr2D(center, &verts[j * 3], &verts[i * 3], t);
            if (d > nearestSqr)
                continue;
            nearestSqr = d;
            if (hitFlags)
                *hitFlags = m_Mesh->getPolyFlags(best->id);
            dtVlerp(hitPos, &verts[j * 3], &verts[i * 3], t);
            dtVsub(edge, &verts[i * 3], &verts[j * 3]);
        }
        for (int i = 0, j = n - 1; i < n; j = i++)
        {
            for (int k = 0; k < kNavNeighboursPerEdge; ++k)
            {
                const dtRef neighbourRef = neighbours[j * kNavNeighboursPerEdge + k];
                if (!neighbourRef)
                    break;
                if (neighbourRef == parentRef || dtDecodeRefType(neighbourRef) == kPolyTypeOffMeshConnection)
                    continue;
                float t;
                if (dtDistancePtSegSqr2D(center, &verts[j * 3], &verts[i * 3], t) > nearestSqr
                    || !passes(neighbourRef, *filter))
                    continue;
                dtNode* neighbour = m_NodePool->getNode(neighbourRef);
                if (neighbour == nullptr)
                {
                    status |= kStatusOutOfNodes;
                    continue;
                }
                if (neighbour->state() & kNodeClosed)
                    continue;
                if (neighbour->state() == 0)
                    dtVlerp(neighbour->pos, &verts[j * 3], &verts[i * 3], 0.5f);
                const float total = best->total + dtVdist(best->pos, neighbour->pos);
                if ((neighbour->state() & kNodeOpen) && total >= neighbour->total)
                    continue;
                neighbour->id = neighbourRef;
                neighbour->setParent(m_NodePool->getNodeIdx(best));
                neighbour->total = total;
                if (neighbour->state() & kNodeOpen)
                    m_OpenList->modify(neighbour);
                else
                {
                    neighbour->setState(kNodeOpen);
                    m_OpenList->push(neighbour);
                }
            }
        }
    }
    *distance = std::sqrt(nearestSqr);
    const float dx = center[0] - hitPos[0], dz = center[2] - hitPos[2];
    float normal[3] = { 0, 0, 0 };
    if (dx * edge[2] - dz * edge[0] > 0.0001f)
        dtVset(normal, dx, 0, dz);
    else
        dtVset(normal, edge[2], 0, -edge[0]);
    const float length = dtVlen(normal);
    if (length > 0)
        dtVscale(hitNormal, normal, 1.0f / length);
    else
        dtVset(hitNormal, 0, 0, 0);
    return status;
}
