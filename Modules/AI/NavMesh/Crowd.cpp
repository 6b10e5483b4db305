#include "Modules/AI/NavMesh/Crowd.h"

#include "Modules/AI/NavMesh/HeightMeshQuery.h"
#include "Modules/AI/NavMesh/NavMeshAlloc.h"
#include "Modules/AI/NavMesh/NavMeshGeometry.h"
#include "Modules/AI/NavMesh/ObstacleShapes.h"
#include "Modules/AI/NavMesh/ProximityGrid.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace
{
const int kPathResultStep = 32;
const int kCorridorPathCapacity = 32;
const int kPathQueueStep = 32;
const int kCrowdQueryMaxNodes = 512;
const int kJobQueryMaxNodes = 500;

dtNavMeshQuery* s_JobQueries[kCrowdJobQueryCount];
// The crowd that made the current set; only it frees them when it goes.
const dtCrowd* s_JobQueryOwner = nullptr;

void SetDefaultAvoidanceParams(dtObstacleAvoidanceParams& params)
{
    params.velBias = 0.7f;
    params.weightDesVel = 0.2f;
    params.weightCurVel = 0.1f;
    params.weightToi = 2.0f;
    params.adaptiveDivs = 7;
    params.adaptiveRings = 3;
    params.adaptiveDepth = 3;
    params.pad = 0;
}

// Records hold plain fields and pointers to blocks they own, so a grown table takes them over
// byte for byte and the old copies are freed without destruction.
template<typename T>
T* GrowTable(T* table, int oldCount, int newCount)
{
    T* grown = static_cast<T*>(dtAlloc(int(sizeof(T)) * newCount));
    if (grown == nullptr)
        return nullptr;
    if (oldCount > 0)
        std::memcpy(static_cast<void*>(grown), static_cast<const void*>(table), sizeof(T) * size_t(oldCount));
    std::memset(static_cast<void*>(grown + oldCount), 0, sizeof(T) * size_t(newCount - oldCount));
    return grown;
}

float CrowdInfinity()
{
    return std::numeric_limits<float>::infinity();
}
} // namespace

bool AllocateStaticQueries(const dtNavMesh* mesh)
{
    FreeStaticQueries();
    for (dtNavMeshQuery*& query : s_JobQueries)
    {
        query = dtAllocNavMeshQuery(mesh, kJobQueryMaxNodes);
        if (query == nullptr)
        {
            // Every job searches with its own query: without all of them none can run.
            FreeStaticQueries();
            return false;
        }
    }
    return true;
}

void FreeStaticQueries()
{
    for (dtNavMeshQuery*& query : s_JobQueries)
    {
        dtFreeNavMeshQuery(query);
        query = nullptr;
    }
}

dtNavMeshQuery* GetStaticQuery(int index)
{
    return s_JobQueries[index];
}

dtCrowd::dtCrowd()
    : m_MaxAgents(0)
    , m_AgentFreeHead(-1)
    , m_Agents(nullptr)
    , m_AgentAnims(nullptr)
    , m_AgentFilters(nullptr)
    , m_ObstacleQuery(nullptr)
    , m_Grid(nullptr)
    , m_PathResult(nullptr)
    , m_MaxPathResult(0)
    , m_OccupiedRefs(kMemAI)
    , m_ActiveAgents(nullptr)
    , m_NumActiveAgents(0)
    , m_ActiveObstacles(nullptr)
    , m_NumActiveObstacles(0)
    , m_MaxObstacles(0)
    , m_ObstacleFreeHead(-1)
    , m_Obstacles(nullptr)
    , m_KeepPathQueryInfo(false)
    , m_PredictionTime(2.0f)
    , m_MaxPathIterations(100)
    , m_PathRequestInProgress(dtPathQueue::kInvalidRef)
    , m_MoveRequests(kMemAI)
    , m_NeighbourViews(kMemAI)
    , m_NavQuery(nullptr)
    , m_HeightQuery(nullptr)
{
    dtVset(m_Ext, 0, 0, 0);
    for (dtObstacleAvoidanceParams& params : m_ObstacleQueryParams)
        SetDefaultAvoidanceParams(params);
}

dtCrowd::~dtCrowd()
{
    purge();
}

void dtCrowd::purge()
{
    for (int i = 0; i < m_MaxAgents; ++i)
    {
        m_Agents[i].corridor.~dtPathCorridor();
        m_Agents[i].boundary.~dtLocalBoundary();
    }
    dtFree(m_Agents);
    dtFree(m_AgentAnims);
    dtFree(m_AgentFilters);
    dtFree(m_ActiveAgents);
    dtFree(m_Obstacles);
    dtFree(m_ActiveObstacles);
    dtFree(m_PathResult);
    m_Agents = nullptr;
    m_AgentAnims = nullptr;
    m_AgentFilters = nullptr;
    m_ActiveAgents = nullptr;
    m_Obstacles = nullptr;
    m_ActiveObstacles = nullptr;
    m_PathResult = nullptr;
    m_MaxAgents = 0;
    m_MaxObstacles = 0;
    m_MaxPathResult = 0;
    m_AgentFreeHead = -1;
    m_ObstacleFreeHead = -1;
    m_NumActiveAgents = 0;
    m_NumActiveObstacles = 0;
    dtFreeProximityGrid(m_Grid);
    m_Grid = nullptr;
    dtFreeObstacleAvoidanceQuery(m_ObstacleQuery);
    m_ObstacleQuery = nullptr;
    dtFreeNavMeshQuery(m_NavQuery);
    m_NavQuery = nullptr;
    m_PathQueue.purge();
    m_PathRequestInProgress = dtPathQueue::kInvalidRef;
    m_MoveRequests.clear();
    m_NeighbourViews.clear();
    m_OccupiedRefs.clear();
    if (s_JobQueryOwner == this)
    {
        FreeStaticQueries();
        s_JobQueryOwner = nullptr;
    }
}

bool dtCrowd::init(int capacity)
{
    purge();
    m_ObstacleQuery = dtAllocObstacleAvoidanceQuery();
    if (m_ObstacleQuery == nullptr)
        return false;
    for (dtObstacleAvoidanceParams& params : m_ObstacleQueryParams)
        SetDefaultAvoidanceParams(params);
    m_DefaultFilter = dtQueryFilter();
    m_Grid = dtAllocProximityGrid();
    if (m_Grid == nullptr)
        return false;
    m_PathResult = static_cast<dtRef*>(dtAlloc(int(sizeof(dtRef)) * kPathResultStep));
    if (m_PathResult == nullptr)
        return false;
    m_MaxPathResult = kPathResultStep;
    if (capacity > 0 && (!growAgents(capacity) || !growObstacles(capacity)))
        return false;
    return rebuildGrid();
}

bool dtCrowd::rebuildGrid()
{
    return m_Grid != nullptr && m_Grid->init(8 * (m_MaxAgents + m_MaxObstacles));
}

bool dtCrowd::growAgents(int newCount)
{
    const int oldCount = m_MaxAgents;
    dtCrowdAgent* agents = GrowTable(m_Agents, oldCount, newCount);
    dtCrowdAgentAnimation* anims = GrowTable(m_AgentAnims, oldCount, newCount);
    dtQueryFilter* filters = GrowTable(m_AgentFilters, oldCount, newCount);
    int* active = GrowTable(m_ActiveAgents, 0, newCount);
    if (agents == nullptr || anims == nullptr || filters == nullptr || active == nullptr)
    {
        dtFree(agents);
        dtFree(anims);
        dtFree(filters);
        dtFree(active);
        return false;
    }
    for (int i = oldCount; i < newCount; ++i)
    {
        new (&agents[i].corridor) dtPathCorridor();
        new (&agents[i].boundary) dtLocalBoundary();
        new (&filters[i]) dtQueryFilter();
        agents[i].flags = 0;
        agents[i].nneis = i + 1 < newCount ? i + 1 : m_AgentFreeHead;
    }
    dtFree(m_Agents);
    dtFree(m_AgentAnims);
    dtFree(m_AgentFilters);
    dtFree(m_ActiveAgents);
    m_Agents = agents;
    m_AgentAnims = anims;
    m_AgentFilters = filters;
    m_ActiveAgents = active;
    m_AgentFreeHead = oldCount;
    m_MaxAgents = newCount;
    return rebuildGrid();
}

bool dtCrowd::growObstacles(int newCount)
{
    const int oldCount = m_MaxObstacles;
    dtCrowdObstacle* obstacles = GrowTable(m_Obstacles, oldCount, newCount);
    int* active = GrowTable(m_ActiveObstacles, 0, newCount);
    if (obstacles == nullptr || active == nullptr)
    {
        dtFree(obstacles);
        dtFree(active);
        return false;
    }
    for (int i = oldCount; i < newCount; ++i)
    {
        obstacles[i].shape = kCrowdObstacleFree;
        obstacles[i].next = i + 1 < newCount ? i + 1 : m_ObstacleFreeHead;
    }
    dtFree(m_Obstacles);
    dtFree(m_ActiveObstacles);
    m_Obstacles = obstacles;
    m_ActiveObstacles = active;
    m_ObstacleFreeHead = oldCount;
    m_MaxObstacles = newCount;
    return rebuildGrid();
}

bool dtCrowd::setNavMesh(const dtNavMesh* mesh, const HeightMeshQuery* heightQuery, float range, int maxNodes)
{
    if (!m_PathQueue.init(kPathQueueStep, maxNodes, mesh))
        return false;
    dtNavMeshQuery* query = dtAllocNavMeshQuery(mesh, std::min(maxNodes, kCrowdQueryMaxNodes));
    if (query == nullptr)
        return false;
    dtFreeNavMeshQuery(m_NavQuery);
    m_NavQuery = query;
    const bool queries = AllocateStaticQueries(mesh);
    s_JobQueryOwner = queries ? this : nullptr;
    if (!queries)
        return false;
    m_HeightQuery = heightQuery;
    dtVset(m_Ext, 2.0f * range, 1.5f * range, 2.0f * range);
    return true;
}

void dtCrowd::setObstacleAvoidanceParams(int index, const dtObstacleAvoidanceParams* params)
{
    if (index >= 0 && index < kCrowdAvoidanceSetCount)
        m_ObstacleQueryParams[index] = *params;
}

const dtObstacleAvoidanceParams* dtCrowd::getObstacleAvoidanceParams(int index) const
{
    return index >= 0 && index < kCrowdAvoidanceSetCount ? &m_ObstacleQueryParams[index] : nullptr;
}

bool dtCrowd::addAgent(dtCrowdHandle& handle, const float* pos, const dtCrowdAgentParams* params)
{
    handle = -1;
    if (m_NavQuery == nullptr || m_NavQuery->getAttachedNavMesh() == nullptr)
        return false;
    dtQueryFilter filter = m_DefaultFilter;
    filter.setIncludeFlags(params->areaMask);
    dtRef ref = 0;
    float nearest[3];
    m_NavQuery->findNearestPoly(pos, m_Ext, &filter, &ref, nearest);
    if (ref == 0)
        return false;
    if (m_HeightQuery)
        m_HeightQuery->SetPositionHeight(nearest);
    if (m_AgentFreeHead < 0 && !growAgents(std::max(2 * m_MaxAgents, 1)))
        return false;

    const int slot = m_AgentFreeHead;
    dtCrowdAgent& agent = m_Agents[slot];
    if (!agent.corridor.init(m_NavQuery->getAttachedNavMesh(), kCorridorPathCapacity))
        return false;
    m_AgentFilters[slot] = m_DefaultFilter;
    m_AgentFilters[slot].setIncludeFlags(params->areaMask);
    m_AgentFreeHead = agent.nneis;
    handle = slot;

    agent.corridor.reset(ref, nearest);
    agent.boundary.reset();
    agent.params = *params;
    updateAgentParameters(slot, params);

    agent.flags = kCrowdAgentActive;
    dtVset(agent.disp, 0, 0, 0);
    dtVset(agent.dvel, 0, 0, 0);
    dtVset(agent.nvel, 0, 0, 0);
    dtVset(agent.vel, 0, 0, 0);
    dtVset(agent.ppos, 0, 0, 0);
    agent.topologyOptTime = 0;
    agent.desiredSpeed = 0;
    agent.nneis = 0;
    agent.ncorners = 0;
    dtVcopy(agent.npos, nearest);
    agent.remainingDistance = -1.0f;
    agent.state = kCrowdAgentStateIdle;
    agent.targetRef = 0;
    agent.targetState = kCrowdTargetNone;
    dtVcopy(agent.requestedTarget, nearest);
    dtVcopy(agent.moveTarget, nearest);
    std::memset(&m_AgentAnims[slot], 0, sizeof(dtCrowdAgentAnimation));
    return true;
}

void dtCrowd::removeAgent(dtCrowdHandle& handle)
{
    if (handle < 0 || handle >= m_MaxAgents)
    {
        handle = -1;
        return;
    }
    const int slot = handle;
    completeOffMeshLink(slot, false);
    dtCrowdAgent& agent = m_Agents[slot];
    agent.flags &= ~kCrowdAgentActive;
    agent.corridor.freePath();
    if (agent.targetState != kCrowdTargetNone)
    {
        if (agent.targetState == kCrowdTargetWaitingForPath)
        {
            m_PathQueue.clear();
            m_PathRequestInProgress = dtPathQueue::kInvalidRef;
        }
        removeMoveRequest(slot);
        agent.targetState = kCrowdTargetNone;
    }
    agent.nneis = m_AgentFreeHead;
    m_AgentFreeHead = slot;
    handle = -1;
}

void dtCrowd::removeMoveRequest(int slot)
{
    for (size_t i = 0; i < m_MoveRequests.size(); ++i)
    {
        if (m_MoveRequests[i] == slot)
        {
            m_MoveRequests.erase(m_MoveRequests.begin() + i);
            return;
        }
    }
}

void dtCrowd::updateAgentParameters(dtCrowdHandle handle, const dtCrowdAgentParams* params)
{
    m_Agents[handle].params = *params;
    if (m_AgentFilters[handle].getIncludeFlags() != params->areaMask)
    {
        m_AgentFilters[handle].setIncludeFlags(params->areaMask);
        markPathStale(handle);
    }
}

void dtCrowd::initializeAgentFilter(dtCrowdHandle handle, const float* costs, int count)
{
    const int n = std::min(count, int(kNavMeshAreaCount));
    for (int i = 0; i < n; ++i)
        m_AgentFilters[handle].setAreaCost(i, costs[i]);
}

void dtCrowd::updateAgentFilterCost(int slot, int area, float cost)
{
    if (m_AgentFilters[slot].getAreaCost(area) != cost)
    {
        m_AgentFilters[slot].setAreaCost(area, cost);
        markPathStale(slot);
    }
}

void dtCrowd::UpdateFilterCost(int area, float cost)
{
    m_DefaultFilter.setAreaCost(area, cost);
    for (int i = 0; i < m_MaxAgents; ++i)
        if (m_Agents[i].flags & kCrowdAgentActive)
            updateAgentFilterCost(i, area, cost);
}

void dtCrowd::markPathStale(int slot)
{
    dtCrowdAgent& agent = m_Agents[slot];
    if (agent.ncorners > 0 || agent.corridor.getPathCount() > 1 || agent.corridor.isPathPartial())
        agent.corridor.SetPathStale(true);
    if (agent.targetState == kCrowdTargetWaitingForPath)
        m_PathQueue.setStaleInProgress(m_PathRequestInProgress);
}

bool dtCrowd::requestMoveTarget(int slot, const float* pos)
{
    dtCrowdAgent& agent = m_Agents[slot];
    dtVcopy(agent.requestedTarget, pos);
    agent.flags |= kCrowdAgentDestinationRequested;
    dtRef ref = 0;
    float nearest[3];
    m_NavQuery->findNearestPoly(pos, m_Ext, &m_AgentFilters[slot], &ref, nearest);
    if (ref == 0)
    {
        agent.targetRef = 0;
        return false;
    }
    requestMoveTarget(slot, ref, nearest);
    if (agent.state != kCrowdAgentStateOffMesh)
        agent.state = kCrowdAgentStateWalking;
    return true;
}

bool dtCrowd::requestMoveTarget(int slot, dtRef ref, const float* pos)
{
    dtCrowdAgent& agent = m_Agents[slot];
    if (agent.targetState == kCrowdTargetRequesting)
    {
        // Already queued; the target is snapped again when the request is processed.
        agent.targetRef = ref;
        return true;
    }
    if (agent.targetState == kCrowdTargetWaitingForPath)
    {
        if (ref == agent.targetRef)
            return true;
        m_PathQueue.clear();
        m_PathRequestInProgress = dtPathQueue::kInvalidRef;
        // The agent whose search runs is always the first in the list.
        if (!m_MoveRequests.empty())
            m_MoveRequests.erase(m_MoveRequests.begin());
    }
    else if (agent.corridor.updateTargetPosition(ref, pos))
    {
        return true;
    }
    m_MoveRequests.push_back(slot);
    agent.targetState = kCrowdTargetRequesting;
    agent.targetRef = ref;
    agent.flags |= kCrowdAgentMoveRequestPending;
    dtVcopy(agent.moveTarget, pos);
    return true;
}

bool dtCrowd::takePathResult(dtCrowdAgent& agent)
{
    const int resultSize = m_PathQueue.getRequestPathSize(m_PathRequestInProgress);
    if (resultSize > m_MaxPathResult)
    {
        const int capacity = ((resultSize + kPathResultStep - 1) / kPathResultStep) * kPathResultStep;
        dtRef* grown = static_cast<dtRef*>(dtRealloc(m_PathResult, int(sizeof(dtRef)) * capacity));
        if (grown != nullptr)
        {
            m_PathResult = grown;
            m_MaxPathResult = capacity;
        }
    }
    int count = 0;
    float endPos[3];
    unsigned timeStamp = 0;
    const dtStatus status
        = m_PathQueue.getPathResult(m_PathRequestInProgress, m_PathResult, &count, endPos, &timeStamp, m_MaxPathResult);
    if (dtStatusFailed(status) || count == 0)
        return false;

    dtRef* result = m_PathResult;
    const dtPathCorridor& corridor = agent.corridor;
    const int oldCount = corridor.getPathCount();
    if (oldCount == 0 || corridor.getLastPoly() != result[0])
        return false;
    if (oldCount > 1)
    {
        // The agent may have moved on while it waited: keep the polygons it still stands before.
        const int prefix = std::min(oldCount - 1, m_MaxPathResult);
        const int kept = std::min(count, m_MaxPathResult - prefix);
        std::memmove(result + prefix, result, sizeof(dtRef) * size_t(kept));
        std::memcpy(result, corridor.getPath(), sizeof(dtRef) * size_t(prefix));
        count = prefix + kept;
    }
    const bool partial = dtStatusDetail(status, kStatusPartialResult);
    if (result[count - 1] == agent.targetRef)
    {
        agent.corridor.setCorridor(endPos, m_NavQuery, result, count, partial);
    }
    else
    {
        float clamped[3];
        if (dtStatusFailed(m_NavQuery->closestPointOnPoly(result[count - 1], endPos, clamped)))
            return true;
        agent.corridor.setCorridor(clamped, m_NavQuery, result, count, partial);
    }
    agent.corridor.setTimeStamp(timeStamp);
    return true;
}

void dtCrowd::UpdateMoveRequest()
{
    int budget = m_MaxPathIterations;
    size_t i = 0;
    while (i < m_MoveRequests.size())
    {
        const int slot = m_MoveRequests[i];
        dtCrowdAgent& agent = m_Agents[slot];
        if (!(agent.flags & kCrowdAgentActive) || !(agent.flags & kCrowdAgentMoveRequestPending))
        {
            if (agent.targetState == kCrowdTargetWaitingForPath)
            {
                m_PathQueue.clear();
                m_PathRequestInProgress = dtPathQueue::kInvalidRef;
            }
            agent.targetState = kCrowdTargetNone;
        }
        if (agent.targetState == kCrowdTargetRequesting)
        {
            dtRef ref = 0;
            float nearest[3];
            m_NavQuery->findNearestPoly(agent.requestedTarget, m_Ext, &m_AgentFilters[slot], &ref, nearest);
            agent.targetRef = ref;
            agent.targetState = kCrowdTargetNone;
            if (ref != 0)
            {
                dtVcopy(agent.moveTarget, nearest);
                const dtRef start = agent.corridor.getFirstPoly();
                float startPos[3];
                dtVcopy(startPos, agent.corridor.getPos());
                if (start != 0)
                {
                    m_PathRequestInProgress = m_PathQueue.request(
                        start, ref, startPos, nearest, &m_AgentFilters[slot], m_KeepPathQueryInfo);
                    if (m_PathRequestInProgress != dtPathQueue::kInvalidRef)
                    {
                        agent.targetState = kCrowdTargetWaitingForPath;
                        // The agent waits in place until its path comes.
                        agent.corridor.setCorridor(startPos, m_NavQuery, &start, 1, false);
                    }
                }
            }
        }
        if (agent.targetState == kCrowdTargetWaitingForPath)
        {
            int used = 0;
            m_PathQueue.update(budget, &used);
            budget -= used;
            const dtStatus status = m_PathQueue.getRequestStatus(m_PathRequestInProgress);
            if (dtStatusFailed(status))
            {
                agent.corridor.SetPathValid(false);
                agent.targetState = kCrowdTargetNone;
            }
            else if (dtStatusSucceed(status))
            {
                takePathResult(agent);
                agent.targetState = kCrowdTargetNone;
            }
        }
        if (agent.targetState == kCrowdTargetNone)
        {
            agent.flags &= ~kCrowdAgentMoveRequestPending;
            m_PathQueue.clear();
            m_PathRequestInProgress = dtPathQueue::kInvalidRef;
            m_MoveRequests.erase(m_MoveRequests.begin() + i);
        }
        else
        {
            ++i;
        }
        if (budget <= 0)
            break;
    }
}

bool dtCrowd::setAgentPath(
    dtCrowdHandle handle, const float* start, const float* end, const dtRef* path, int count, bool partial)
{
    dtCrowdAgent& agent = m_Agents[handle];
    dtCrowdAgentAnimation& anim = m_AgentAnims[handle];
    if (anim.polyRef != 0)
    {
        releaseRef(anim.polyRef);
        anim.polyRef = 0;
        dtRef ref = 0;
        float nearest[3];
        m_NavQuery->findNearestPoly(agent.npos, m_Ext, &m_AgentFilters[handle], &ref, nearest);
        agent.corridor.reset(ref, agent.npos);
        agent.corridor.SetPathValid(false);
        agent.state = kCrowdAgentStateIdle;
        agent.remainingDistance = -1.0f;
    }
    agent.ncorners = 0;
    const dtRef current = agent.corridor.getFirstPoly();
    bool ok = count > 0;
    int index = count;
    if (ok)
    {
        if (current == 0)
            index = 0;
        for (int i = 0; i < count && current != 0; ++i)
        {
            if (path[i] == current)
            {
                index = i;
                break;
            }
        }
        const dtNavMesh* mesh = m_NavQuery->getAttachedNavMesh();
        for (int i = index; i < count && ok; ++i)
            ok = m_AgentFilters[handle].passFilter(mesh->getPolyFlags(path[i]));
    }
    if (ok)
    {
        if (index < count)
        {
            agent.corridor.setCorridor(end, m_NavQuery, path + index, count - index, partial);
        }
        else
        {
            agent.corridor.setCorridor(end, m_NavQuery, path, count, partial);
            agent.corridor.setPosition(start);
            agent.corridor.movePosition(agent.npos, m_NavQuery, &m_AgentFilters[handle]);
            ok = agent.corridor.getFirstPoly() == current;
        }
    }
    if (ok)
    {
        agent.corridor.findCorners(
            agent.cornerVerts, agent.cornerFlags, agent.cornerPolys, &agent.ncorners, kCrowdMaxCorners, m_NavQuery);
        agent.state = kCrowdAgentStateWalking;
        agent.remainingDistance = -1.0f;
        dtVcopy(agent.requestedTarget, end);
        dtVcopy(agent.moveTarget, end);
        return true;
    }
    agent.corridor.reset(current, agent.npos);
    agent.corridor.SetPathValid(false);
    agent.state = kCrowdAgentStateIdle;
    agent.remainingDistance = -1.0f;
    return false;
}

void dtCrowd::resetAgentPath(dtCrowdHandle handle)
{
    completeOffMeshLink(handle, false);
    dtCrowdAgent& agent = m_Agents[handle];
    agent.ncorners = 0;
    agent.flags &= ~kCrowdAgentMoveRequestPending;
    agent.corridor.reset(agent.corridor.getFirstPoly(), agent.npos);
    agent.remainingDistance = -1.0f;
    agent.state = kCrowdAgentStateIdle;
    dtVset(agent.dvel, 0, 0, 0);
    agent.flags &= ~(kCrowdAgentStopped | kCrowdAgentDestinationRequested | kCrowdAgentRepathWanted);
    agent.targetRef = 0;
    dtVcopy(agent.requestedTarget, agent.npos);
}

void dtCrowd::completeOffMeshLink(int slot, bool toEnd)
{
    dtCrowdAgentAnimation& anim = m_AgentAnims[slot];
    if (anim.polyRef == 0)
        return;
    releaseRef(anim.polyRef);
    dtCrowdAgent& agent = m_Agents[slot];
    agent.state = kCrowdAgentStateWalking;
    agent.remainingDistance = -1.0f;
    if (toEnd)
        dtVcopy(agent.npos, anim.endPos);
    // Crossing made the link the corridor's first entry; the walk goes on from the polygon past it,
    // since a move along the surface cannot start on a link.
    dtPathCorridor& corridor = agent.corridor;
    const int count = corridor.getPathCount();
    if (count > 1 && dtDecodeRefType(corridor.getFirstPoly()) == kPolyTypeOffMeshConnection
        && count - 1 <= m_MaxPathResult)
    {
        std::memcpy(m_PathResult, corridor.getPath() + 1, sizeof(dtRef) * size_t(count - 1));
        float target[3];
        dtVcopy(target, corridor.getTarget());
        const bool partial = corridor.isPathPartial();
        const unsigned stamp = corridor.getTimeStamp();
        corridor.setCorridor(target, m_NavQuery, m_PathResult, count - 1, partial);
        corridor.setTimeStamp(stamp);
    }
    anim.polyRef = 0;
}

void dtCrowd::stopExplicit(dtCrowdHandle handle, bool stopped)
{
    if (stopped)
        m_Agents[handle].flags |= kCrowdAgentStopped;
    else
        m_Agents[handle].flags &= ~kCrowdAgentStopped;
}

void dtCrowd::updateAgentPosition(dtCrowdHandle handle, const float* pos)
{
    dtCrowdAgent& agent = m_Agents[handle];
    dtVcopy(agent.npos, pos);
    agent.remainingDistance = -1.0f;
    if (agent.state != kCrowdAgentStateIdle)
        return;
    agent.corridor.movePosition(pos, m_NavQuery, &m_AgentFilters[handle]);
    float corridorPos[3];
    dtVcopy(corridorPos, agent.corridor.getPos());
    agent.corridor.reset(agent.corridor.getFirstPoly(), corridorPos);
    agent.ncorners = 0;
    dtVcopy(agent.npos, corridorPos);
}

void dtCrowd::moveAgent(dtCrowdHandle handle, const float* pos)
{
    dtCrowdAgent& agent = m_Agents[handle];
    agent.corridor.movePosition(pos, m_NavQuery, &m_AgentFilters[handle]);
    dtVcopy(agent.npos, agent.corridor.getPos());
    if (m_HeightQuery)
        m_HeightQuery->SetPositionHeight(agent.npos);
}

void dtCrowd::updateAgentVelocity(dtCrowdHandle handle, const float* vel)
{
    dtVcopy(m_Agents[handle].nvel, vel);
}

bool dtCrowd::hasPath(int slot) const
{
    const dtCrowdAgent& agent = m_Agents[slot];
    return agent.ncorners > 0 || agent.corridor.getPathCount() > 1 || agent.state == kCrowdAgentStateOffMesh;
}

void dtCrowd::getMoveTarget(dtCrowdHandle handle, float* out) const
{
    const dtCrowdAgent& agent = m_Agents[handle];
    dtVcopy(out, (agent.flags & kCrowdAgentMoveRequestPending) ? agent.moveTarget : agent.corridor.getTarget());
}

void dtCrowd::getSteerTarget(dtCrowdHandle handle, float* out) const
{
    const dtCrowdAgent& agent = m_Agents[handle];
    if (agent.state == kCrowdAgentStateOffMesh)
        dtVcopy(out, m_AgentAnims[handle].endPos);
    else if (agent.ncorners > 0)
        dtVcopy(out, agent.cornerVerts);
    else
        dtVcopy(out, agent.corridor.getTarget());
}

float dtCrowd::CalculateRemainingPath(dtCrowdHandle handle) const
{
    const dtCrowdAgent& agent = m_Agents[handle];
    if (agent.remainingDistance >= 0.0f)
        return agent.remainingDistance;
    if (agent.state == kCrowdAgentStateOffMesh)
        return CrowdInfinity();
    // Corners found afresh from the corridor; the record itself stays as it is.
    float verts[kCrowdMaxCorners * 3];
    unsigned char flags[kCrowdMaxCorners];
    dtRef polys[kCrowdMaxCorners];
    int count = 0;
    agent.corridor.findCorners(verts, flags, polys, &count, kCrowdMaxCorners, m_NavQuery);
    return CalculateKnownPathLength(agent.npos, verts, flags, count, agent.corridor);
}

bool dtCrowd::IsRefOccupied(dtRef ref) const
{
    return std::binary_search(m_OccupiedRefs.begin(), m_OccupiedRefs.end(), ref);
}

void dtCrowd::OccupyRef(dtRef ref)
{
    dtRef* at = std::lower_bound(m_OccupiedRefs.begin(), m_OccupiedRefs.end(), ref);
    if (at == m_OccupiedRefs.end() || *at != ref)
        m_OccupiedRefs.insert(at, ref);
}

void dtCrowd::releaseRef(dtRef ref)
{
    dtRef* at = std::lower_bound(m_OccupiedRefs.begin(), m_OccupiedRefs.end(), ref);
    if (at != m_OccupiedRefs.end() && *at == ref)
        m_OccupiedRefs.erase(at);
}

int dtCrowd::getAgentNeighbours(dtCrowdHandle handle, dtCrowdHandle* out, int maxCount) const
{
    const dtCrowdAgent& agent = m_Agents[handle];
    int n = 0;
    for (int i = 0; i < agent.nneis && n < maxCount; ++i)
        if (agent.neis[i].idx < m_NumActiveAgents)
            out[n++] = agent.neis[i].idx;
    return n;
}

const dtCrowdAgent* dtCrowd::getAgentFromProximityIndex(int index) const
{
    return index >= 0 && index < m_NumActiveAgents ? &m_Agents[m_ActiveAgents[index]] : nullptr;
}

const dtCrowdObstacle* dtCrowd::getObstacleFromProximityIndex(int index) const
{
    const int obstacle = index - m_NumActiveAgents;
    return obstacle >= 0 && obstacle < m_NumActiveObstacles ? &m_Obstacles[m_ActiveObstacles[obstacle]] : nullptr;
}

bool dtCrowd::AddObstacle(dtCrowdHandle& handle)
{
    handle = -1;
    if (m_ObstacleFreeHead < 0 && !growObstacles(std::max(2 * m_MaxObstacles, 1)))
        return false;
    const int slot = m_ObstacleFreeHead;
    dtCrowdObstacle& obstacle = m_Obstacles[slot];
    m_ObstacleFreeHead = obstacle.next;
    std::memset(&obstacle, 0, sizeof(obstacle));
    obstacle.shape = kCrowdObstacleCapsule;
    obstacle.next = -1;
    handle = slot;
    return true;
}

void dtCrowd::RemoveObstacle(dtCrowdHandle& handle)
{
    if (handle >= 0 && handle < m_MaxObstacles)
    {
        m_Obstacles[handle].shape = kCrowdObstacleFree;
        m_Obstacles[handle].next = m_ObstacleFreeHead;
        m_ObstacleFreeHead = handle;
    }
    handle = -1;
}

void dtCrowd::SetObstaclePositionAndVelocity(dtCrowdHandle handle, const float* pos, const float* vel)
{
    dtVcopy(m_Obstacles[handle].pos, pos);
    dtVcopy(m_Obstacles[handle].vel, vel);
}

namespace
{
void SetObstacleShape(dtCrowdObstacle& obstacle, int shape, const float* extents, const float* xAxis,
    const float* yAxis, const float* zAxis)
{
    dtVcopy(obstacle.extents, extents);
    dtVcopy(obstacle.xAxis, xAxis);
    dtVcopy(obstacle.yAxis, yAxis);
    dtVcopy(obstacle.zAxis, zAxis);
    obstacle.shape = shape;
    if (shape == kCrowdObstacleBox)
        CalcBoxWorldExtents(obstacle.bounds, extents, xAxis, yAxis, zAxis);
    else
        CalcCapsuleWorldExtents(obstacle.bounds, extents, xAxis, yAxis, zAxis);
}
} // namespace

void dtCrowd::SetObstacleCylinder(
    dtCrowdHandle handle, const float* extents, const float* xAxis, const float* yAxis, const float* zAxis)
{
    SetObstacleShape(m_Obstacles[handle], kCrowdObstacleCapsule, extents, xAxis, yAxis, zAxis);
}

void dtCrowd::SetObstacleBox(
    dtCrowdHandle handle, const float* extents, const float* xAxis, const float* yAxis, const float* zAxis)
{
    SetObstacleShape(m_Obstacles[handle], kCrowdObstacleBox, extents, xAxis, yAxis, zAxis);
}
