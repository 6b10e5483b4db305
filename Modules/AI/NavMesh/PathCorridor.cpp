#include "Modules/AI/NavMesh/PathCorridor.h"

#include "Modules/AI/NavMesh/NavMeshAlloc.h"
#include "Modules/AI/NavMesh/NavMeshGeometry.h"

#include <cstring>

namespace
{
const int kMaxMoveVisited = 16;
const int kMaxShortcutPolys = 32;
const int kMaxTopologyIterations = 8;
const int kMaxTopologyPolys = 8;
const float kCornerSkipDistanceSqr = 1e-4f;

inline int Min(int a, int b)
{
    return a < b ? a : b;
}

// The highest path index found in visited, and the lowest visited index matching it.
bool FindFurthestCommon(
    const dtRef* path, int count, const dtRef* visited, int visitedCount, int& pathIndex, int& visitedIndex)
{
    for (int i = count - 1; i >= 0; --i)
    {
        for (int j = visitedCount - 1; j >= 0; --j)
        {
            if (path[i] == visited[j])
            {
                pathIndex = i;
                visitedIndex = j;
            }
        }
        if (pathIndex >= 0)
            return true;
    }
    return false;
}
} // namespace

int dtMergeCorridorStartMoved(dtRef* path, int count, int capacity, const dtRef* visited, int visitedCount)
{
    int furthestPath = -1, furthestVisited = -1;
    if (!FindFurthestCommon(path, count, visited, visitedCount, furthestPath, furthestVisited))
        return count;
    const int required = visitedCount - furthestVisited;
    const int from = Min(furthestPath + 1, count);
    int keep = count - from > 0 ? count - from : 0;
    if (required + keep > capacity)
        keep = capacity - required;
    if (keep > 0)
        std::memmove(path + required, path + from, sizeof(dtRef) * size_t(keep));
    for (int i = 0; i < required; ++i)
        path[i] = visited[visitedCount - 1 - i];
    return required + keep;
}

int dtMergeCorridorEndMoved(dtRef* path, int count, int capacity, const dtRef* visited, int visitedCount)
{
    int furthestPath = -1, furthestVisited = -1;
    for (int i = 0; i < count && furthestPath < 0; ++i)
    {
        for (int j = visitedCount - 1; j >= 0; --j)
        {
            if (path[i] == visited[j])
            {
                furthestPath = i;
                furthestVisited = j;
            }
        }
    }
    if (furthestPath < 0)
        return count;
    const int pathPos = furthestPath + 1;
    const int visitedPos = furthestVisited + 1;
    const int appended = Min(visitedCount - visitedPos, capacity - pathPos);
    if (appended > 0)
        std::memcpy(path + pathPos, visited + visitedPos, sizeof(dtRef) * size_t(appended));
    return pathPos + (appended > 0 ? appended : 0);
}

int dtMergeCorridorStartShortcut(dtRef* path, int count, int capacity, const dtRef* visited, int visitedCount)
{
    int furthestPath = -1, furthestVisited = -1;
    if (!FindFurthestCommon(path, count, visited, visitedCount, furthestPath, furthestVisited) || furthestVisited <= 0)
        return count;
    const int required = furthestVisited;
    const int from = furthestPath;
    int keep = count - from > 0 ? count - from : 0;
    if (required + keep > capacity)
        keep = capacity - required;
    if (keep > 0)
        std::memmove(path + required, path + from, sizeof(dtRef) * size_t(keep));
    std::memcpy(path, visited, sizeof(dtRef) * size_t(required));
    return required + keep;
}

dtPathCorridor::dtPathCorridor()
    : m_Mesh(nullptr)
    , m_Path(nullptr)
    , m_PathCount(0)
    , m_PathCapacity(0)
    , m_Step(0)
    , m_State(0)
    , m_TimeStamp(0)
{
    dtVset(m_Pos, 0, 0, 0);
    dtVset(m_Target, 0, 0, 0);
}

dtPathCorridor::~dtPathCorridor()
{
    freePath();
}

unsigned dtPathCorridor::meshTimeStamp() const
{
    return m_Mesh ? unsigned(m_Mesh->getTimeStamp()) : 0u;
}

bool dtPathCorridor::init(const dtNavMesh* mesh, int step)
{
    freePath();
    m_Mesh = mesh;
    m_Step = step;
    m_Path = static_cast<dtRef*>(dtAlloc(int(sizeof(dtRef)) * step));
    if (m_Path == nullptr)
        return false;
    m_PathCapacity = step;
    m_PathCount = 0;
    m_State = kPathValid;
    m_TimeStamp = meshTimeStamp();
    return true;
}

void dtPathCorridor::freePath()
{
    dtFree(m_Path);
    m_Path = nullptr;
    m_PathCount = 0;
    m_PathCapacity = 0;
}

void dtPathCorridor::reset(dtRef ref, const float* pos)
{
    if (ref == 0)
    {
        invalidate();
        return;
    }
    if (m_PathCapacity < 1)
        return;
    m_Path[0] = ref;
    m_PathCount = 1;
    dtVcopy(m_Pos, pos);
    dtVcopy(m_Target, pos);
    m_State = kPathValid;
    m_TimeStamp = meshTimeStamp();
}

void dtPathCorridor::invalidate()
{
    if (m_PathCapacity >= 1)
    {
        m_Path[0] = 0;
        m_PathCount = 1;
    }
    m_State = 0;
    m_TimeStamp = meshTimeStamp();
}

void dtPathCorridor::setCorridor(
    const float* target, const dtNavMeshQuery* query, const dtRef* path, int count, bool partial)
{
    if (count > m_PathCapacity)
    {
        const int step = m_Step > 0 ? m_Step : 1;
        const int capacity = ((count + step - 1) / step) * step;
        dtRef* grown = static_cast<dtRef*>(dtRealloc(m_Path, int(sizeof(dtRef)) * capacity));
        if (grown == nullptr)
        {
            // No room for the new path: keep the old one but mark it invalid so it is asked for again.
            setStateFlag(false, kPathValid);
            return;
        }
        m_Path = grown;
        m_PathCapacity = capacity;
    }
    dtVcopy(m_Target, target);
    if (count > 0)
        std::memcpy(m_Path, path, sizeof(dtRef) * size_t(count));
    m_PathCount = count;
    m_State = count > 0 ? kPathValid : 0;
    setStateFlag(partial, kPathPartial);
    float height;
    if (count > 0 && query && dtStatusSucceed(query->getPolyHeight(m_Path[count - 1], m_Target, &height)))
        m_Target[1] = height;
}

void dtPathCorridor::setToEnd()
{
    dtVcopy(m_Pos, m_Target);
    if (m_PathCount > 0)
    {
        m_Path[0] = m_Path[m_PathCount - 1];
        m_PathCount = 1;
    }
}

dtStatus dtPathCorridor::findCorners(
    float* verts, unsigned char* flags, dtRef* polys, int* count, int maxCorners, const dtNavMeshQuery* query) const
{
    int n = 0;
    const dtStatus status
        = query->findStraightPath(m_Pos, m_Target, m_Path, m_PathCount, verts, flags, polys, &n, maxCorners);
    if (n == 0)
    {
        *count = 0;
        return kStatusSuccess;
    }
    // A corner the agent already stands on is no corner to steer to, unless a link starts there.
    while (n > 0 && !(flags[0] & kStraightPathOffMeshConnection) && dtVdist2DSqr(verts, m_Pos) < kCornerSkipDistanceSqr)
    {
        --n;
        if (n > 0)
        {
            std::memmove(verts, verts + 3, sizeof(float) * 3 * size_t(n));
            std::memmove(flags, flags + 1, size_t(n));
            if (polys)
                std::memmove(polys, polys + 1, sizeof(dtRef) * size_t(n));
        }
    }
    for (int i = 0; i < n; ++i)
    {
        if (flags[i] & kStraightPathOffMeshConnection)
        {
            n = i + 1;
            break;
        }
    }
    *count = n;
    return kStatusSuccess | (status & kStatusPartialResult);
}

void dtPathCorridor::movePosition(const float* pos, const dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    if (dtVdist2DSqr(m_Pos, pos) == 0.0f || m_PathCount == 0)
        return;
    float result[3];
    dtRef visited[kMaxMoveVisited];
    int visitedCount = 0;
    if (dtStatusFailed(
            query->moveAlongSurface(m_Path[0], m_Pos, pos, filter, result, visited, &visitedCount, kMaxMoveVisited)))
    {
        setStateFlag(false, kPathValid);
        return;
    }
    m_PathCount = dtMergeCorridorStartMoved(m_Path, m_PathCount, m_PathCapacity, visited, visitedCount);
    float height = m_Pos[1];
    query->getPolyHeight(m_Path[0], result, &height);
    result[1] = height;
    dtVcopy(m_Pos, result);
}

void dtPathCorridor::moveTargetPosition(const float* pos, const dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    if (m_PathCount == 0)
        return;
    float result[3];
    dtRef visited[kMaxMoveVisited];
    int visitedCount = 0;
    if (dtStatusFailed(query->moveAlongSurface(
            m_Path[m_PathCount - 1], m_Target, pos, filter, result, visited, &visitedCount, kMaxMoveVisited)))
    {
        setStateFlag(false, kPathValid);
        return;
    }
    m_PathCount = dtMergeCorridorEndMoved(m_Path, m_PathCount, m_PathCapacity, visited, visitedCount);
    float height = m_Target[1];
    query->getPolyHeight(m_Path[m_PathCount - 1], result, &height);
    result[1] = height;
    dtVcopy(m_Target, result);
}

bool dtPathCorridor::updateTargetPosition(dtRef ref, const float* pos)
{
    if (getLastPoly() != ref || isPathStale())
        return false;
    dtVcopy(m_Target, pos);
    return true;
}

void dtPathCorridor::shortcutFromRay(const float* end, const dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    if (m_PathCount == 0)
        return;
    dtRaycastResult hit = {};
    dtRef recorded[kMaxShortcutPolys];
    int recordedCount = 0;
    query->raycast(m_Path[0], m_Pos, end, filter, &hit, recorded, &recordedCount, kMaxShortcutPolys);
    if (recordedCount > 1 && hit.t > 0.99f)
        m_PathCount = dtMergeCorridorStartShortcut(m_Path, m_PathCount, m_PathCapacity, recorded, recordedCount);
}

void dtPathCorridor::optimizePathVisibilitySimple(
    const float* next, const dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    shortcutFromRay(next, query, filter);
}

void dtPathCorridor::optimizePathVisibility(
    const float* next, float range, const dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    const float distance = dtVdist2D(m_Pos, next);
    if (distance < 0.01f)
        return;
    const float reach = distance + 0.01f < range ? distance + 0.01f : range;
    float delta[3], end[3];
    dtVsub(delta, next, m_Pos);
    dtVmad(end, m_Pos, delta, range / reach);
    shortcutFromRay(end, query, filter);
}

bool dtPathCorridor::optimizePathTopology(dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    if (m_PathCount <= 2)
        return false;
    query->initSlicedFindPath(m_Path[0], m_Path[m_PathCount - 1], m_Pos, m_Target, filter);
    const dtStatus status = query->updateSlicedFindPath(kMaxTopologyIterations, nullptr);
    if (!dtStatusSucceed(status) || dtStatusInProgress(status))
        return false;
    int count = 0;
    dtStatus final = query->finalizeSlicedFindPathPartial(&count, m_Path, m_PathCount);
    dtRef result[kMaxTopologyPolys];
    int resultCount = 0;
    if (dtStatusSucceed(final))
        final = query->getPath(result, &resultCount, kMaxTopologyPolys);
    if (!dtStatusSucceed(final) || resultCount == 0)
        return false;
    m_PathCount = dtMergeCorridorStartShortcut(m_Path, m_PathCount, m_PathCapacity, result, resultCount);
    return true;
}

bool dtPathCorridor::moveOverOffmeshConnection(dtRef link, float* start, float* end, const dtNavMeshQuery* query)
{
    dtRef previous = 0;
    int index = -1;
    for (int i = 0; i < m_PathCount; ++i)
    {
        if (m_Path[i] == link)
        {
            index = i;
            break;
        }
        previous = m_Path[i];
    }
    if (index < 0)
        return false;
    for (int i = index; i < m_PathCount; ++i)
        m_Path[i - index] = m_Path[i];
    m_PathCount -= index;
    const dtNavMesh* mesh = query->getAttachedNavMesh();
    if (mesh == nullptr || dtStatusFailed(mesh->getOffMeshConnectionEndPoints(previous, link, start, end)))
        return false;
    dtVcopy(m_Pos, end);
    return true;
}

bool dtPathCorridor::containsPolyByRef(dtRef ref) const
{
    for (int i = 0; i < m_PathCount; ++i)
    {
        if (m_Path[i] == ref)
            return true;
    }
    return false;
}

void dtPathCorridor::SetPathStale(bool stale)
{
    m_TimeStamp = stale ? 0u : meshTimeStamp();
}

bool dtPathCorridor::isPathStale() const
{
    return m_TimeStamp == 0 || m_TimeStamp != meshTimeStamp();
}
