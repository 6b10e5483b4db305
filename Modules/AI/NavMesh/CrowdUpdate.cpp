#include "Modules/AI/NavMesh/CrowdUpdate.h"

#include "Modules/AI/NavMesh/HeightMeshQuery.h"
#include "Modules/AI/NavMesh/NavMeshGeometry.h"
#include "Modules/AI/NavMesh/ObstacleShapes.h"
#include "Modules/AI/NavMesh/ProximityGrid.h"
#include "Runtime/Core/Jobs/JobSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
const int kMaxProximityQuery = 64;
const int kCollisionIterations = 4;
const int kRepairWindow = 20;
const int kRepairMaxPath = 128;
const int kRepairIterations = 128;
const int kRepairCheckedPolys = 8;
const int kAutoRepathMaxPolys = 7;
const float kTopologyInterval = 0.5f;
const float kCornerShortcutDistanceSqr = 1e-4f;

float UpdateInfinity()
{
    return std::numeric_limits<float>::infinity();
}

// Share of a push or of avoidance an agent takes against a neighbour of the given priority.
float PriorityShare(unsigned char own, unsigned char other)
{
    if (own == other)
        return 0.5f;
    return other > own ? 1.0f : 0.0f;
}

// v moves towards target by at most maxDelta.
void MoveTowards(float* v, const float* target, float maxDelta)
{
    float delta[3];
    dtVsub(delta, target, v);
    const float length = dtVlen(delta);
    if (length <= maxDelta)
        dtVcopy(v, target);
    else
        dtVmad(v, v, delta, maxDelta / length);
}

void HorizontalDirection(float* dir, const float* from, const float* to)
{
    dir[0] = to[0] - from[0];
    dir[1] = 0.0f;
    dir[2] = to[2] - from[2];
    const float length = std::sqrt(dir[0] * dir[0] + dir[2] * dir[2]);
    if (length > 0.0f)
        dtVscale(dir, dir, 1.0f / length);
}

bool HasAvoidance(const dtCrowdAgent& agent)
{
    return (agent.params.updateFlags & kCrowdObstacleAvoidance) != 0;
}

template<void (*Job)(CrowdInfo*, unsigned)>
void RunJobFunction(void* userData, unsigned index)
{
    Job(static_cast<CrowdInfo*>(userData), index);
}

template<void (*Job)(CrowdInfo*, unsigned)>
void RunJob(CrowdInfo& info, int sliceCount)
{
    JobFence fence;
    ScheduleJobForEachInternal(fence, &RunJobFunction<Job>, &info, unsigned(sliceCount), nullptr);
    SyncFence(fence);
}

void InsertNeighbour(dtCrowdNeighbour* neis, int& count, int idx, float key)
{
    int at = 0;
    while (at < count && neis[at].dist <= key)
        ++at;
    if (at >= kCrowdMaxNeighbours)
        return;
    const int moved = std::min(count, kCrowdMaxNeighbours - 1) - at;
    if (moved > 0)
        std::memmove(&neis[at + 1], &neis[at], sizeof(dtCrowdNeighbour) * size_t(moved));
    neis[at].idx = idx;
    neis[at].dist = key;
    count = std::min(count + 1, kCrowdMaxNeighbours);
}

struct NeighbourCandidate
{
    const float* pos;
    float speed;
    float radius;
    float yMin;
    float yMax;
};

void ResetAfterFailedRepair(dtCrowdAgent& agent, dtRef start)
{
    agent.corridor.reset(start, agent.npos);
    agent.flags |= kCrowdAgentRepathWanted;
    agent.boundary.reset();
    agent.ncorners = 0;
    agent.nneis = 0;
    agent.flags &= ~kCrowdAgentMoveRequestPending;
    agent.targetRef = 0;
    agent.state = kCrowdAgentStateIdle;
    agent.remainingDistance = -1.0f;
    dtVset(agent.dvel, 0, 0, 0);
}

// Checks the start of the agent's path and repairs it around polygons that became impassable.
void CheckAndRepairPath(dtCrowdAgent& agent, dtNavMeshQuery* query, const dtQueryFilter& filter, const float* ext)
{
    dtPathCorridor& corridor = agent.corridor;
    const dtNavMesh* mesh = query->getAttachedNavMesh();
    const int count = corridor.getPathCount();
    if (count == 0)
        return;
    dtRef path[kRepairMaxPath * 2 + kRepairWindow];
    const int held = std::min(count, int(sizeof(path) / sizeof(path[0])) - kRepairMaxPath);
    std::memcpy(path, corridor.getPath(), sizeof(dtRef) * size_t(held));

    bool replaced = false;
    if (!filter.passFilter(mesh->getPolyFlags(path[0])))
    {
        dtRef ref = 0;
        float nearest[3];
        query->findNearestPoly(agent.npos, ext, &filter, &ref, nearest);
        if (ref == 0)
        {
            ResetAfterFailedRepair(agent, 0);
            return;
        }
        dtVcopy(agent.npos, nearest);
        path[0] = ref;
        replaced = true;
    }
    const int checked = std::min(held, kRepairCheckedPolys);
    int bad = -1;
    for (int i = 0; i < checked && bad < 0; ++i)
        if (!filter.passFilter(mesh->getPolyFlags(path[i])))
            bad = i;
    if (bad < 0)
    {
        if (replaced && held == 1)
        {
            // A path of one polygon that is gone: the agent stands on the one found for it.
            corridor.reset(path[0], agent.npos);
        }
        else if (replaced)
        {
            // The agent now stands on the polygon found for it; the rest of the path holds.
            float target[3];
            dtVcopy(target, corridor.getTarget());
            corridor.setCorridor(target, query, path, held, corridor.isPathPartial());
            corridor.setPosition(agent.npos);
        }
        return;
    }

    const int keep = std::max(bad - 1, 0);
    const int windowEnd = std::min(bad + 1 + kRepairWindow, held);
    int good = -1;
    for (int i = bad + 1; i < windowEnd && good < 0; ++i)
        if (filter.passFilter(mesh->getPolyFlags(path[i])))
            good = i;
    dtRef endRef = 0;
    float endPos[3];
    if (good >= 0)
    {
        endRef = path[good];
        dtVcopy(endPos, corridor.getTarget());
    }
    else if (windowEnd < held)
    {
        if (keep < 1)
            ResetAfterFailedRepair(agent, path[0]);
        return;
    }
    else
    {
        query->findNearestPoly(corridor.getTarget(), ext, &filter, &endRef, endPos);
        if (endRef == 0)
        {
            if (keep < 1)
                ResetAfterFailedRepair(agent, path[0]);
            return;
        }
        good = held - 1;
    }

    const dtRef startRef = path[keep];
    float startPos[3];
    dtVcopy(startPos, agent.npos);
    if (keep > 0)
        query->closestPointOnPoly(startRef, agent.npos, startPos);
    const bool partial = corridor.isPathPartial();
    if (startRef == endRef)
    {
        corridor.setCorridor(endPos, query, &endRef, 1, partial);
        return;
    }

    dtRef found[kRepairMaxPath];
    int foundCount = 0;
    dtStatus status = query->initSlicedFindPath(startRef, endRef, startPos, endPos, &filter);
    if (!dtStatusFailed(status))
        status = query->updateSlicedFindPath(kRepairIterations, nullptr);
    if (!dtStatusFailed(status))
        status = query->finalizeSlicedFindPath(&foundCount);
    if (!dtStatusFailed(status))
        status = query->getPath(found, &foundCount, kRepairMaxPath);
    if (dtStatusFailed(status) || dtStatusDetail(status, kStatusPartialResult) || foundCount == 0)
    {
        ResetAfterFailedRepair(agent, path[0]);
        return;
    }

    dtRef merged[kRepairMaxPath * 2 + kRepairWindow];
    int n = 0;
    for (int i = 0; i <= keep; ++i)
        merged[n++] = path[i];
    for (int i = 1; i < foundCount; ++i)
        merged[n++] = found[i];
    const int room = int(sizeof(merged) / sizeof(merged[0])) - n;
    const int tail = std::min(held - (good + 1), room);
    for (int i = 0; i < tail; ++i)
        merged[n++] = path[good + 1 + i];
    if (n <= kAutoRepathMaxPolys && (agent.params.updateFlags & kCrowdAutoRepath)
        && merged[n - 1] != corridor.getLastPoly())
        agent.flags |= kCrowdAgentRepathWanted;
    corridor.setCorridor(endPos, query, merged, n, partial);
}

void WantRepathWhenPathEnds(dtCrowdAgent& agent)
{
    if (!(agent.flags & kCrowdAgentDestinationRequested) || !(agent.params.updateFlags & kCrowdAutoRepath))
        return;
    const dtPathCorridor& corridor = agent.corridor;
    if (!corridor.isPathValid())
    {
        agent.flags |= kCrowdAgentRepathWanted;
        return;
    }
    if (corridor.isPathPartial() && corridor.isPathStale() && agent.ncorners > 0
        && (agent.cornerFlags[0] & kStraightPathEnd)
        && dtVdist2DSqr(agent.npos, agent.cornerVerts) < agent.params.radius * agent.params.radius)
        agent.flags |= kCrowdAgentRepathWanted;
}

void FindCornersAndRemaining(dtCrowdAgent& agent, const dtNavMeshQuery* query, dtStatus* status)
{
    const dtStatus found = agent.corridor.findCorners(
        agent.cornerVerts, agent.cornerFlags, agent.cornerPolys, &agent.ncorners, kCrowdMaxCorners, query);
    if (status)
        *status = found;
    agent.remainingDistance
        = CalculateKnownPathLength(agent.npos, agent.cornerVerts, agent.cornerFlags, agent.ncorners, agent.corridor);
}

void ShortcutCorners(dtCrowdAgent& agent, dtNavMeshQuery* query, const dtQueryFilter& filter, dtStatus status)
{
    dtPathCorridor& corridor = agent.corridor;
    const float* pos = corridor.getPos();
    if (agent.ncorners == 1)
    {
        if (dtStatusDetail(status, kStatusPartialResult))
            corridor.SetPathValid(false);
        else if (dtVdist2DSqr(agent.cornerVerts, pos) >= kCornerShortcutDistanceSqr)
            corridor.optimizePathVisibilitySimple(agent.cornerVerts, query, &filter);
        return;
    }
    const float* second = agent.cornerVerts + 3;
    if (dtVdist2DSqr(second, pos) < kCornerShortcutDistanceSqr)
        return;
    dtRaycastResult direct;
    if (dtStatusFailed(query->raycast(corridor.getFirstPoly(), pos, second, &filter, &direct, nullptr, nullptr, 0))
        || direct.pathCost < 1.0f)
        return;
    dtRaycastResult toFirst, firstToSecond;
    query->raycast(corridor.getFirstPoly(), pos, agent.cornerVerts, &filter, &toFirst, nullptr, nullptr, 0);
    query->raycast(agent.cornerPolys[0], agent.cornerVerts, second, &filter, &firstToSecond, nullptr, nullptr, 0);
    if (direct.pathCost >= toFirst.pathCost + firstToSecond.pathCost)
        return;
    corridor.optimizePathVisibilitySimple(second, query, &filter);
}

void Steer(dtCrowdAgent& agent, const ReadonlyCrowdInfo& ro, float dt)
{
    agent.flags &= ~kCrowdAgentBraking;
    if (agent.state != kCrowdAgentStateWalking && agent.state != kCrowdAgentStateWaitingAtLink)
    {
        agent.desiredSpeed = 0.0f;
        dtVset(agent.dvel, 0, 0, 0);
        return;
    }
    dtPathCorridor& corridor = agent.corridor;
    float dir[3] = { 0, 0, 0 };
    if (agent.ncorners > 0)
        HorizontalDirection(dir, agent.npos, agent.cornerVerts);
    else if (corridor.getPathCount() > 0)
        HorizontalDirection(dir, agent.npos, corridor.getTarget());

    const dtCrowdAgentParams& params = agent.params;
    float speed = params.maxSpeed;
    if ((agent.flags & kCrowdAgentStopped) || agent.state == kCrowdAgentStateWaitingAtLink)
        speed = 0.0f;
    if (agent.remainingDistance < params.stoppingDistance && (agent.ncorners > 0 || corridor.getPathCount() > 1))
        speed = 0.0f;

    if (params.updateFlags & kCrowdAutoBraking)
    {
        const float brakeDistance = 2.0f * params.radius;
        const float* end = nullptr;
        if (agent.ncorners == 0)
            end = corridor.getTarget();
        else if (agent.cornerFlags[agent.ncorners - 1] & kStraightPathEnd)
            end = agent.cornerVerts + (agent.ncorners - 1) * 3;
        const float endDistance = end ? dtVdist2D(agent.npos, end) : brakeDistance;
        const float e = std::min(endDistance, brakeDistance);
        const float s = dtVlen(agent.nvel);
        const float step = s * dt;
        if ((e < step + 1e-4f && e < brakeDistance) || (brakeDistance < step && end && endDistance < step))
        {
            speed = 0.0f;
            corridor.setToEnd();
            dtVset(agent.nvel, 0, 0, 0);
            dtVcopy(agent.npos, corridor.getPos());
            agent.boundary.reset();
            agent.flags |= kCrowdAgentBraking;
        }
        else if (e < brakeDistance && e * params.maxSpeed < brakeDistance * s)
        {
            speed = s - dt * s * s / (2.0f * e);
            agent.boundary.reset();
            agent.flags |= kCrowdAgentBraking;
        }
    }
    agent.desiredSpeed = speed;
    dtVscale(agent.dvel, dir, speed);

    // Separation from neighbouring agents; obstacles only count in avoidance and collisions.
    const float range = 2.5f * params.radius;
    float accumulated[3] = { 0, 0, 0 };
    float counted = 0.0f;
    for (int i = 0; i < agent.nneis; ++i)
    {
        if (agent.neis[i].idx >= ro.activeAgentCount)
            continue;
        const dtCrowdAgent& other = ro.agents[ro.activeAgents[agent.neis[i].idx]];
        float d[3] = { agent.npos[0] - other.npos[0], 0.0f, agent.npos[2] - other.npos[2] };
        const float distSqr = d[0] * d[0] + d[2] * d[2];
        if (distSqr < 1e-5f || distSqr > range * range)
            continue;
        const float dist = std::sqrt(distSqr);
        const float weight = 0.7f * (1.0f - (dist / range) * (dist / range));
        const float share = PriorityShare(params.priority, other.params.priority);
        dtVmad(accumulated, accumulated, d, 2.0f * share * weight / dist);
        counted += 1.0f;
    }
    if (counted > 1e-4f)
    {
        dtVmad(agent.dvel, agent.dvel, accumulated, 1.0f / counted);
        const float lengthSqr = dtVlenSqr(agent.dvel);
        if (lengthSqr > speed * speed)
            dtVscale(agent.dvel, agent.dvel, speed * speed / lengthSqr);
    }
}

bool ListsNeighbour(const dtCrowdAgent& agent, int proximityId)
{
    for (int i = 0; i < agent.nneis; ++i)
        if (agent.neis[i].idx == proximityId)
            return true;
    return false;
}

void Avoid(dtCrowdAgent& agent, int proximityId, const ReadonlyCrowdInfo& ro, dtObstacleAvoidanceQuery& query)
{
    if (!HasAvoidance(agent))
    {
        dtVcopy(agent.vel, agent.dvel);
        return;
    }
    const dtCrowdAgentParams& params = agent.params;
    query.reset(agent.npos, params.radius, params.height);
    for (int i = 0; i < agent.nneis; ++i)
    {
        const int id = agent.neis[i].idx;
        if (id < ro.activeAgentCount)
        {
            const dtCrowdAgent& other = ro.agents[ro.activeAgents[id]];
            const float responsibility
                = ListsNeighbour(other, proximityId) ? PriorityShare(params.priority, other.params.priority) : 1.0f;
            query.addCircle(other.npos, other.params.radius, responsibility, other.nvel, other.dvel);
            continue;
        }
        const dtCrowdObstacle& obstacle = ro.obstacles[ro.activeObstacles[id - ro.activeAgentCount]];
        if (obstacle.shape == kCrowdObstacleBox)
            query.addBox(obstacle.pos, obstacle.extents, obstacle.xAxis, obstacle.yAxis, obstacle.zAxis, obstacle.vel);
        else
            query.addCapsule(obstacle.pos, obstacle.extents, obstacle.yAxis, obstacle.vel);
    }
    for (int i = 0; i < agent.boundary.getSegmentCount(); ++i)
    {
        const float* segment = agent.boundary.getSegment(i);
        query.addBoundarySegment(segment, segment + 3);
    }
    const int quality = std::min(int(params.obstacleAvoidanceType), kCrowdAvoidanceSetCount - 1);
    query.sampleVelocityAdaptive(agent.nvel, agent.dvel, params.radius, params.height, agent.desiredSpeed, agent.vel,
        ro.predictionTime, &ro.avoidanceParams[quality], nullptr);
}

void Integrate(dtCrowdAgent& agent, float dt)
{
    dtVcopy(agent.ppos, agent.npos);
    if (agent.state == kCrowdAgentStateOffMesh)
        return;
    dtVmad(agent.npos, agent.npos, agent.nvel, dt);
    const float maxDelta = agent.params.maxAcceleration * dt;
    if (agent.flags & kCrowdAgentBraking)
    {
        if (dtVlenSqr(agent.dvel) > dtVlenSqr(agent.nvel))
        {
            MoveTowards(agent.nvel, agent.dvel, maxDelta);
            dtVcopy(agent.dvel, agent.nvel);
            dtVcopy(agent.vel, agent.nvel);
        }
        else
        {
            dtVcopy(agent.nvel, agent.dvel);
            dtVcopy(agent.vel, agent.dvel);
        }
        return;
    }
    MoveTowards(agent.nvel, agent.vel, maxDelta);
}
} // namespace

float CalculateKnownPathLength(
    const float* pos, const float* verts, const unsigned char* flags, int count, const dtPathCorridor& corridor)
{
    if (count > 0 && (flags[count - 1] & kStraightPathEnd))
    {
        float length = 0.0f;
        const float* from = pos;
        for (int i = 0; i < count; ++i)
        {
            length += dtVdist(from, verts + i * 3);
            from = verts + i * 3;
        }
        return length;
    }
    if (count == 0 && corridor.getPathCount() == 1)
        return dtVdist(pos, corridor.getTarget());
    return UpdateInfinity();
}

void CalculateRangeBounds(float* bounds, const float* pos, const float* vel, float time, float halfX, float halfZ)
{
    const float endX = pos[0] + vel[0] * time;
    const float endZ = pos[2] + vel[2] * time;
    bounds[0] = std::min(pos[0], endX) - halfX;
    bounds[1] = std::min(pos[2], endZ) - halfZ;
    bounds[2] = std::max(pos[0], endX) + halfX;
    bounds[3] = std::max(pos[2], endZ) + halfZ;
}

int CalculateNumberOfJobs(const UpdateCrowdInfo& info)
{
    const int workers = GetJobQueueThreadCount();
    if (workers <= 0)
        return 1;
    const int n = std::min(std::min(4 * (workers + 1), kCrowdJobQueryCount), info.count / 50);
    return n > 0 ? n : 1;
}

void PrepareJobData(const UpdateCrowdInfo& info, UpdateCrowdInfo* slices, int count)
{
    int start = 0;
    for (int i = 0; i < count; ++i)
    {
        const int size = (info.count - start) / (count - i);
        slices[i] = info;
        slices[i].activeAgents = info.activeAgents + start;
        slices[i].count = size;
        start += size;
    }
}

void CollectNeighbourObstacles(dtCrowdAgent& agent, int proximityId, const ReadonlyCrowdInfo& ro)
{
    const dtCrowdAgentParams& params = agent.params;
    const float range = params.radius + params.maxSpeed * ro.predictionTime;
    const float bounds[4]
        = { agent.npos[0] - range, agent.npos[2] - range, agent.npos[0] + range, agent.npos[2] + range };
    unsigned short ids[kMaxProximityQuery];
    const int idCount = ro.grid->queryItems(bounds, ids, kMaxProximityQuery);

    const float yMin = agent.npos[1];
    const float yMax = agent.npos[1] + params.height;
    float heading[3] = { 0, 0, 0 };
    const float steerLength = dtVlen(agent.dvel);
    const bool hasHeading = steerLength > 0.01f;
    if (hasHeading)
        dtVscale(heading, agent.dvel, 1.0f / steerLength);

    agent.nneis = 0;
    for (int i = 0; i < idCount; ++i)
    {
        const int id = ids[i];
        NeighbourCandidate candidate;
        float obstacleRadius = 0.0f;
        if (id < ro.activeAgentCount)
        {
            const dtCrowdNeighbourView& other = ro.neighbourViews[id];
            if (id == proximityId || other.priority < params.priority)
                continue;
            candidate = { other.pos, other.speed, other.radius, other.pos[1], other.pos[1] + other.height };
        }
        else if (id - ro.activeAgentCount < ro.activeObstacleCount)
        {
            const dtCrowdObstacle& obstacle = ro.obstacles[ro.activeObstacles[id - ro.activeAgentCount]];
            obstacleRadius
                = std::sqrt(obstacle.bounds[0] * obstacle.bounds[0] + obstacle.bounds[2] * obstacle.bounds[2]);
            candidate = { obstacle.pos, dtVlen(obstacle.vel), obstacleRadius, obstacle.pos[1] - obstacle.bounds[1],
                obstacle.pos[1] + obstacle.bounds[1] };
        }
        else
        {
            continue;
        }
        const float dx = candidate.pos[0] - agent.npos[0];
        const float dz = candidate.pos[2] - agent.npos[2];
        if (hasHeading && heading[0] * dx + heading[2] * dz < -(params.radius + candidate.radius))
            continue;
        if (candidate.yMax < yMin || candidate.yMin > yMax)
            continue;
        const float gap = std::sqrt(dx * dx + dz * dz) - candidate.radius - params.radius;
        const float closing = params.maxSpeed + candidate.speed;
        // Neither moves: only an overlap can matter, and it matters now.
        const float key = closing > 0.0f ? gap / closing : (gap <= 0.0f ? 0.0f : UpdateInfinity());
        if (key <= ro.predictionTime)
            InsertNeighbour(agent.neis, agent.nneis, id, key);
    }
}

void UpdatePathJob(CrowdInfo* info, unsigned sliceIndex)
{
    const UpdateCrowdInfo& slice = info->slices[sliceIndex];
    dtNavMeshQuery* query = info->queries[sliceIndex];
    const float* ext = info->crowd->getQueryExtents();
    for (int i = 0; i < slice.count; ++i)
    {
        const int slot = slice.activeAgents[i];
        dtCrowdAgent& agent = slice.agents[slot];
        if (agent.state != kCrowdAgentStateOffMesh)
            CheckAndRepairPath(agent, query, info->readonly->filters[slot], ext);
    }
    for (int i = 0; i < slice.count; ++i)
    {
        dtCrowdAgent& agent = slice.agents[slice.activeAgents[i]];
        if (agent.state != kCrowdAgentStateOffMesh)
            WantRepathWhenPathEnds(agent);
    }
}

void UpdateProximityJob(CrowdInfo* info, unsigned sliceIndex)
{
    const UpdateCrowdInfo& slice = info->slices[sliceIndex];
    const ReadonlyCrowdInfo& ro = *info->readonly;
    dtNavMeshQuery* query = info->queries[sliceIndex];
    const int sliceStart = int(slice.activeAgents - ro.activeAgents);
    for (int i = 0; i < slice.count; ++i)
    {
        const int slot = slice.activeAgents[i];
        dtCrowdAgent& agent = slice.agents[slot];
        if (agent.state == kCrowdAgentStateOffMesh || !HasAvoidance(agent))
        {
            agent.nneis = 0;
            continue;
        }
        CollectNeighbourObstacles(agent, sliceStart + i, ro);

        const dtPathCorridor& corridor = agent.corridor;
        if (corridor.getPathCount() == 0 || corridor.getFirstPoly() == corridor.getLastPoly()
            || (agent.ncorners > 0 && (agent.cornerFlags[0] & (kStraightPathEnd | kStraightPathOffMeshConnection))))
        {
            agent.boundary.reset();
            continue;
        }
        const float range = agent.params.radius + ro.predictionTime * dtVlen(agent.nvel);
        if (dtVdist2DSqr(agent.npos, agent.boundary.getCenter()) >= (range / 4) * (range / 4))
            agent.boundary.update(corridor.getFirstPoly(), agent.npos, range, query, &ro.filters[slot]);
    }
}

void UpdateSteeringJob(CrowdInfo* info, unsigned sliceIndex)
{
    const UpdateCrowdInfo& slice = info->slices[sliceIndex];
    const ReadonlyCrowdInfo& ro = *info->readonly;
    dtNavMeshQuery* query = info->queries[sliceIndex];
    for (int i = 0; i < slice.count; ++i)
    {
        const int slot = slice.activeAgents[i];
        dtCrowdAgent& agent = slice.agents[slot];
        if (agent.state == kCrowdAgentStateWalking)
        {
            dtStatus status = 0;
            FindCornersAndRemaining(agent, query, &status);
            if (agent.ncorners > 0)
                ShortcutCorners(agent, query, ro.filters[slot], status);
        }
        Steer(agent, ro, info->dt);
    }
}

void UpdateAvoidanceJob(CrowdInfo* info, unsigned sliceIndex)
{
    const UpdateCrowdInfo& slice = info->slices[sliceIndex];
    const ReadonlyCrowdInfo& ro = *info->readonly;
    dtObstacleAvoidanceQuery query;
    const int sliceStart = int(slice.activeAgents - ro.activeAgents);
    for (int i = 0; i < slice.count; ++i)
    {
        dtCrowdAgent& agent = slice.agents[slice.activeAgents[i]];
        if (agent.state != kCrowdAgentStateOffMesh)
            Avoid(agent, sliceStart + i, ro, query);
    }
    for (int i = 0; i < slice.count; ++i)
        Integrate(slice.agents[slice.activeAgents[i]], info->dt);
}

void UpdateMoveJob(CrowdInfo* info, unsigned sliceIndex)
{
    const UpdateCrowdInfo& slice = info->slices[sliceIndex];
    const ReadonlyCrowdInfo& ro = *info->readonly;
    dtNavMeshQuery* query = info->queries[sliceIndex];
    for (int i = 0; i < slice.count; ++i)
    {
        const int slot = slice.activeAgents[i];
        dtCrowdAgent& agent = slice.agents[slot];
        if (agent.state == kCrowdAgentStateOffMesh)
        {
            agent.remainingDistance = UpdateInfinity();
            continue;
        }
        agent.corridor.movePosition(agent.npos, query, &ro.filters[slot]);
        dtVcopy(agent.npos, agent.corridor.getPos());
        if (agent.state == kCrowdAgentStateIdle)
            agent.corridor.reset(agent.corridor.getFirstPoly(), agent.npos);
        FindCornersAndRemaining(agent, query, nullptr);
    }
    if (ro.heightQuery == nullptr || ro.heightQuery->GetHeightDataCount() == 0)
        return;
    for (int i = 0; i < slice.count; ++i)
    {
        dtCrowdAgent& agent = slice.agents[slice.activeAgents[i]];
        if (agent.state != kCrowdAgentStateOffMesh)
            ro.heightQuery->SetPositionHeight(agent.npos);
    }
}

void UpdateVelocityJob(CrowdInfo* info, unsigned sliceIndex)
{
    const UpdateCrowdInfo& slice = info->slices[sliceIndex];
    const float dt = info->dt;
    for (int i = 0; i < slice.count; ++i)
    {
        dtCrowdAgent& agent = slice.agents[slice.activeAgents[i]];
        float moved[3];
        dtVsub(moved, agent.npos, agent.ppos);
        dtVscale(agent.ppos, moved, 1.0f / dt);
    }
}

void dtCrowd::UpdateTopologyOptimization(float dt)
{
    int chosen = -1;
    for (int i = 0; i < m_NumActiveAgents; ++i)
    {
        dtCrowdAgent& agent = m_Agents[m_ActiveAgents[i]];
        if (agent.state != kCrowdAgentStateWalking || agent.corridor.getPathCount() <= 2)
            continue;
        agent.topologyOptTime += dt;
        if (agent.topologyOptTime > kTopologyInterval
            && (chosen < 0 || agent.topologyOptTime > m_Agents[chosen].topologyOptTime))
            chosen = m_ActiveAgents[i];
    }
    if (chosen < 0)
        return;
    m_Agents[chosen].corridor.optimizePathTopology(m_NavQuery, &m_AgentFilters[chosen]);
    m_Agents[chosen].topologyOptTime = 0.0f;
}

void dtCrowd::UpdateProximityGrid()
{
    const int agentCount = std::min(m_NumActiveAgents, 65535);
    const int obstacleCount = std::min(m_NumActiveObstacles, 65535 - agentCount);
    const float time = m_PredictionTime;
    float sumX = 0.0f, sumZ = 0.0f;
    for (int i = 0; i < agentCount; ++i)
    {
        const dtCrowdAgent& agent = m_Agents[m_ActiveAgents[i]];
        sumX += 2.0f * agent.params.radius + time * std::fabs(agent.nvel[0]);
        sumZ += 2.0f * agent.params.radius + time * std::fabs(agent.nvel[2]);
    }
    for (int i = 0; i < obstacleCount; ++i)
    {
        const dtCrowdObstacle& obstacle = m_Obstacles[m_ActiveObstacles[i]];
        sumX += 2.0f * obstacle.bounds[0] + time * std::fabs(obstacle.vel[0]);
        sumZ += 2.0f * obstacle.bounds[2] + time * std::fabs(obstacle.vel[2]);
    }
    const int items = agentCount + obstacleCount;
    m_Grid->resetCellSize(dtProximityCellSize(sumX, items), dtProximityCellSize(sumZ, items));
    float bounds[4];
    for (int i = 0; i < agentCount; ++i)
    {
        const dtCrowdAgent& agent = m_Agents[m_ActiveAgents[i]];
        CalculateRangeBounds(bounds, agent.npos, agent.nvel, time, agent.params.radius, agent.params.radius);
        m_Grid->addItem(static_cast<unsigned short>(i), bounds);
    }
    for (int i = 0; i < obstacleCount; ++i)
    {
        const dtCrowdObstacle& obstacle = m_Obstacles[m_ActiveObstacles[i]];
        CalculateRangeBounds(bounds, obstacle.pos, obstacle.vel, time, obstacle.bounds[0], obstacle.bounds[2]);
        m_Grid->addItem(static_cast<unsigned short>(agentCount + i), bounds);
    }
    m_Grid->packItems();
}

void dtCrowd::GatherNeighbourViews()
{
    for (int i = 0; i < m_NumActiveAgents; ++i)
    {
        const dtCrowdAgent& agent = m_Agents[m_ActiveAgents[i]];
        dtCrowdNeighbourView& view = m_NeighbourViews[i];
        dtVcopy(view.pos, agent.npos);
        view.radius = agent.params.radius;
        view.height = agent.params.height;
        view.speed = dtVlen(agent.nvel);
        view.priority = agent.params.priority;
    }
}

void dtCrowd::ResolveCollisions()
{
    for (int iteration = 0; iteration < kCollisionIterations; ++iteration)
    {
        for (int i = 0; i < m_NumActiveAgents; ++i)
        {
            const int slot = m_ActiveAgents[i];
            dtCrowdAgent& agent = m_Agents[slot];
            if (agent.state == kCrowdAgentStateOffMesh)
                continue;
            dtVset(agent.disp, 0, 0, 0);
            float weight = 0.0f;
            const float radius = agent.params.radius;
            for (int j = 0; j < agent.nneis; ++j)
            {
                const int id = agent.neis[j].idx;
                if (id < m_NumActiveAgents)
                {
                    const int otherSlot = m_ActiveAgents[id];
                    const dtCrowdAgent& other = m_Agents[otherSlot];
                    float d[3] = { agent.npos[0] - other.npos[0], 0.0f, agent.npos[2] - other.npos[2] };
                    const float distSqr = d[0] * d[0] + d[2] * d[2];
                    const float reach = radius + other.params.radius;
                    if (distSqr > reach * reach)
                        continue;
                    const float dist = std::sqrt(distSqr);
                    float push;
                    if (dist < 1e-4f)
                    {
                        // Exactly on top of each other: step aside, each to its own side.
                        if (slot > otherSlot)
                            dtVset(d, -agent.dvel[2], 0, agent.dvel[0]);
                        else
                            dtVset(d, agent.dvel[2], 0, -agent.dvel[0]);
                        push = 0.01f;
                    }
                    else
                    {
                        push = (reach - dist) * PriorityShare(agent.params.priority, other.params.priority) * 0.7f
                            / dist;
                    }
                    dtVmad(agent.disp, agent.disp, d, push);
                    weight += 1.0f;
                    continue;
                }
                const dtCrowdObstacle& obstacle = m_Obstacles[m_ActiveObstacles[id - m_NumActiveAgents]];
                const float yMin = agent.npos[1], yMax = agent.npos[1] + agent.params.height;
                float depth = 0.0f;
                bool overlaps;
                if (obstacle.shape == kCrowdObstacleBox)
                {
                    Vector3f corners[8];
                    CalculateOrientedBoxCorners(corners, Vector3f(obstacle.pos[0], obstacle.pos[1], obstacle.pos[2]),
                        Vector3f(obstacle.extents[0], obstacle.extents[1], obstacle.extents[2]),
                        Vector3f(obstacle.xAxis[0], obstacle.xAxis[1], obstacle.xAxis[2]),
                        Vector3f(obstacle.yAxis[0], obstacle.yAxis[1], obstacle.yAxis[2]),
                        Vector3f(obstacle.zAxis[0], obstacle.zAxis[1], obstacle.zAxis[2]));
                    overlaps
                        = AlignedCylinderOverlapsOrientedBox(&depth, &corners[0].x, agent.npos, radius, yMin, yMax);
                }
                else
                {
                    overlaps = AlignedCylinderOverlapsOrientedCapsule(
                        &depth, obstacle.pos, obstacle.extents, obstacle.yAxis, agent.npos, radius, yMin, yMax);
                }
                if (!overlaps)
                    continue;
                float dir[3];
                HorizontalDirection(dir, obstacle.pos, agent.npos);
                if (dtVdist2DSqr(obstacle.pos, agent.npos) < 1e-8f)
                    dtVset(dir, 1, 0, 0);
                dtVmad(agent.disp, agent.disp, dir, depth * 0.7f);
                weight += 1.0f;
            }
            if (weight > 1e-4f)
                dtVscale(agent.disp, agent.disp, 1.0f / weight);
        }
        for (int i = 0; i < m_NumActiveAgents; ++i)
        {
            dtCrowdAgent& agent = m_Agents[m_ActiveAgents[i]];
            if (agent.state != kCrowdAgentStateOffMesh)
                dtVadd(agent.npos, agent.npos, agent.disp);
        }
    }
}

void dtCrowd::TriggerOffMeshLinks(float dt)
{
    for (int i = 0; i < m_NumActiveAgents; ++i)
    {
        const int slot = m_ActiveAgents[i];
        dtCrowdAgent& agent = m_Agents[slot];
        if (agent.state == kCrowdAgentStateOffMesh)
            continue;
        bool near = false;
        if (agent.ncorners > 0 && (agent.cornerFlags[agent.ncorners - 1] & kStraightPathOffMeshConnection))
        {
            const float distSqr = dtVdist2DSqr(agent.npos, agent.cornerVerts + (agent.ncorners - 1) * 3);
            const float trigger = 2.25f * agent.params.radius;
            near = distSqr < trigger * trigger || distSqr < dt * dt * dtVlenSqr(agent.nvel);
        }
        if (near)
            agent.state = kCrowdAgentStateWaitingAtLink;
        else if (agent.state == kCrowdAgentStateWaitingAtLink)
            agent.state = kCrowdAgentStateWalking;
        if (agent.state != kCrowdAgentStateWaitingAtLink)
            continue;
        const dtRef link = agent.cornerPolys[agent.ncorners - 1];
        if (IsRefOccupied(link))
            continue;
        dtCrowdAgentAnimation& anim = m_AgentAnims[slot];
        if (!agent.corridor.moveOverOffmeshConnection(link, anim.startPos, anim.endPos, m_NavQuery))
        {
            agent.corridor.SetPathValid(false);
            continue;
        }
        OccupyRef(link);
        dtVcopy(anim.initPos, agent.npos);
        anim.polyRef = link;
        anim.t = 0.0f;
        anim.tmax = dtVdist2D(anim.startPos, anim.endPos);
        agent.state = kCrowdAgentStateOffMesh;
        agent.ncorners = 0;
        agent.nneis = 0;
    }
}

void dtCrowd::TraverseOffMeshLinks(float dt)
{
    for (int i = 0; i < m_NumActiveAgents; ++i)
    {
        const int slot = m_ActiveAgents[i];
        dtCrowdAgent& agent = m_Agents[slot];
        dtCrowdAgentAnimation& anim = m_AgentAnims[slot];
        if ((agent.flags & kCrowdAgentStopped) || anim.polyRef == 0
            || !(agent.params.updateFlags & kCrowdAutoTraverseOffMeshLink))
            continue;
        anim.t += 2.0f * agent.params.maxSpeed * dt;
        const float approach = std::min(0.15f * anim.tmax, 2.25f * agent.params.radius);
        const float span = anim.tmax - approach;
        float dir[3];
        if (anim.t < approach)
        {
            dtVlerp(agent.npos, anim.initPos, anim.startPos, approach > 0.0f ? anim.t / approach : 1.0f);
            dtVsub(dir, anim.startPos, anim.initPos);
        }
        else if (anim.t < anim.tmax)
        {
            dtVlerp(agent.npos, anim.startPos, anim.endPos, span > 0.0f ? (anim.t - approach) / span : 1.0f);
            dtVsub(dir, anim.endPos, anim.startPos);
        }
        else
        {
            completeOffMeshLink(slot, false);
            // The crossing ends at the link's end, never past it.
            dtVcopy(agent.npos, anim.endPos);
            agent.corridor.movePosition(agent.npos, m_NavQuery, &m_AgentFilters[slot]);
            dtVcopy(agent.npos, agent.corridor.getPos());
            dtVsub(dir, agent.npos, anim.endPos);
        }
        dir[1] = 0.0f;
        const float length = dtVlen(dir);
        if (length > 0.0f)
            dtVscale(dir, dir, 1.0f / length);
        dtVscale(agent.nvel, dir, agent.params.maxSpeed);
        dtVcopy(agent.vel, agent.nvel);
    }
}

void CrowdUpdateMultiThreaded(const ReadonlyCrowdInfo& ro, UpdateCrowdInfo& info, dtCrowd* crowd, float dt)
{
    CrowdInfo jobs;
    const int sliceCount = CalculateNumberOfJobs(info);
    PrepareJobData(info, jobs.slices, sliceCount);
    for (int i = 0; i < kCrowdJobQueryCount; ++i)
        jobs.queries[i] = GetStaticQuery(i);
    jobs.readonly = &ro;
    jobs.crowd = crowd;
    jobs.dt = dt;

    RunJob<&UpdatePathJob>(jobs, sliceCount);
    for (int i = 0; i < info.count; ++i)
    {
        const int slot = info.activeAgents[i];
        dtCrowdAgent& agent = info.agents[slot];
        if (agent.flags & kCrowdAgentRepathWanted)
        {
            float target[3];
            dtVcopy(target, agent.requestedTarget);
            crowd->requestMoveTarget(slot, target);
            agent.flags &= ~kCrowdAgentRepathWanted;
        }
    }
    crowd->UpdateMoveRequest();
    crowd->UpdateTopologyOptimization(dt);
    crowd->UpdateProximityGrid();
    crowd->GatherNeighbourViews();
    RunJob<&UpdateProximityJob>(jobs, sliceCount);
    RunJob<&UpdateSteeringJob>(jobs, sliceCount);
    RunJob<&UpdateAvoidanceJob>(jobs, sliceCount);
    crowd->ResolveCollisions();
    RunJob<&UpdateMoveJob>(jobs, sliceCount);
    crowd->TriggerOffMeshLinks(dt);
    crowd->TraverseOffMeshLinks(dt);
    RunJob<&UpdateVelocityJob>(jobs, sliceCount);
}

void dtCrowd::update(float dt, dtCrowdAgentDebugInfo*, int)
{
    m_NumActiveAgents = 0;
    m_OccupiedRefs.resize_uninitialized(0);
    for (int i = 0; i < m_MaxAgents; ++i)
    {
        if (!(m_Agents[i].flags & kCrowdAgentActive))
            continue;
        m_ActiveAgents[m_NumActiveAgents++] = i;
        if (m_AgentAnims[i].polyRef != 0)
            OccupyRef(m_AgentAnims[i].polyRef);
    }
    if (m_NumActiveAgents == 0)
        return;
    // Every job searches with a query of its own; without them (no mesh given) nothing moves.
    if (GetStaticQuery(0) == nullptr || m_NavQuery == nullptr)
        return;
    m_NumActiveObstacles = 0;
    for (int i = 0; i < m_MaxObstacles; ++i)
        if (m_Obstacles[i].shape != kCrowdObstacleFree)
            m_ActiveObstacles[m_NumActiveObstacles++] = i;

    ReadonlyCrowdInfo ro;
    ro.heightQuery = m_HeightQuery;
    ro.avoidanceParams = m_ObstacleQueryParams;
    ro.grid = m_Grid;
    ro.filters = m_AgentFilters;
    ro.agents = m_Agents;
    ro.obstacles = m_Obstacles;
    ro.activeAgents = m_ActiveAgents;
    ro.activeObstacles = m_ActiveObstacles;
    m_NeighbourViews.resize_uninitialized(size_t(m_NumActiveAgents));
    ro.neighbourViews = m_NeighbourViews.data();
    ro.activeAgentCount = m_NumActiveAgents;
    ro.activeObstacleCount = m_NumActiveObstacles;
    ro.predictionTime = m_PredictionTime;
    UpdateCrowdInfo info;
    info.agents = m_Agents;
    info.anims = m_AgentAnims;
    info.activeAgents = m_ActiveAgents;
    info.count = m_NumActiveAgents;
    CrowdUpdateMultiThreaded(ro, info, this, dt);
}
