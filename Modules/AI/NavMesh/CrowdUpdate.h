#pragma once

#include "Modules/AI/NavMesh/Crowd.h"

// What every job of the frame update reads and no job writes.
struct ReadonlyCrowdInfo
{
    const HeightMeshQuery* heightQuery;
    const dtObstacleAvoidanceParams* avoidanceParams; // the five sets
    const dtProximityGrid* grid;
    const dtQueryFilter* filters; // per agent slot
    const dtCrowdAgent* agents;
    const dtCrowdObstacle* obstacles;
    const int* activeAgents;
    const int* activeObstacles;
    // The active agents' neighbour views, written before the neighbour search; by active index.
    const dtCrowdNeighbourView* neighbourViews;
    int activeAgentCount;
    int activeObstacleCount;
    float predictionTime;
};

// The agents one job updates: the whole active list for the update, a slice of it for a job.
struct UpdateCrowdInfo
{
    dtCrowdAgent* agents;
    dtCrowdAgentAnimation* anims;
    const int* activeAgents;
    int count;
};

struct CrowdInfo
{
    UpdateCrowdInfo slices[kCrowdJobQueryCount];
    dtNavMeshQuery* queries[kCrowdJobQueryCount];
    const ReadonlyCrowdInfo* readonly;
    dtCrowd* crowd;
    float dt;
};

void CrowdUpdateMultiThreaded(const ReadonlyCrowdInfo& ro, UpdateCrowdInfo& info, dtCrowd* crowd, float dt);
int CalculateNumberOfJobs(const UpdateCrowdInfo& info);
void PrepareJobData(const UpdateCrowdInfo& info, UpdateCrowdInfo* slices, int count);

void UpdatePathJob(CrowdInfo* info, unsigned slice);
void UpdateProximityJob(CrowdInfo* info, unsigned slice);
void UpdateSteeringJob(CrowdInfo* info, unsigned slice);
void UpdateAvoidanceJob(CrowdInfo* info, unsigned slice);
void UpdateMoveJob(CrowdInfo* info, unsigned slice);
void UpdateVelocityJob(CrowdInfo* info, unsigned slice);

// proximityId: the agent's own position in the active list.
void CollectNeighbourObstacles(dtCrowdAgent& agent, int proximityId, const ReadonlyCrowdInfo& ro);
// bounds: min x, min z, max x, max z of the rectangle swept from pos to pos + vel x time.
void CalculateRangeBounds(float* bounds, const float* pos, const float* vel, float time, float halfX, float halfZ);
