#pragma once

#include "Modules/AI/NavMesh/LocalBoundary.h"
#include "Modules/AI/NavMesh/ObstacleAvoidance.h"
#include "Modules/AI/NavMesh/PathCorridor.h"
#include "Modules/AI/NavMesh/PathQueue.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class HeightMeshQuery;
class dtProximityGrid;
struct ReadonlyCrowdInfo;
struct UpdateCrowdInfo;

// Index into the crowd's agent or obstacle table; -1 names none.
typedef int dtCrowdHandle;

static const int kCrowdMaxNeighbours = 8;
static const int kCrowdMaxCorners = 4;
static const int kCrowdAvoidanceSetCount = 5;
static const int kCrowdJobQueryCount = 16;

// Update flags of an agent's parameters.
static const unsigned char kCrowdObstacleAvoidance = 1;
static const unsigned char kCrowdAutoTraverseOffMeshLink = 2;
static const unsigned char kCrowdAutoBraking = 4;
static const unsigned char kCrowdAutoRepath = 8;

// Agent record flags.
static const unsigned char kCrowdAgentActive = 1;
static const unsigned char kCrowdAgentBraking = 2;
static const unsigned char kCrowdAgentMoveRequestPending = 4;
static const unsigned char kCrowdAgentStopped = 8;
static const unsigned char kCrowdAgentDestinationRequested = 16;
static const unsigned char kCrowdAgentRepathWanted = 32;

enum CrowdAgentState
{
    kCrowdAgentStateIdle = 0,
    kCrowdAgentStateWalking = 1,
    kCrowdAgentStateOffMesh = 2,
    kCrowdAgentStateWaitingAtLink = 3
};

enum CrowdTargetState
{
    kCrowdTargetNone = 0,
    kCrowdTargetRequesting = 1,
    kCrowdTargetWaitingForPath = 2
};

enum CrowdObstacleShape
{
    kCrowdObstacleFree = 0,
    kCrowdObstacleCapsule = 1,
    kCrowdObstacleBox = 2
};

// What an agent's owner sets; copied whole into the agent record.
struct dtCrowdAgentParams
{
    float radius;
    float height;
    float maxAcceleration;
    float maxSpeed;
    float stoppingDistance;
    unsigned areaMask;
    unsigned char priority; // higher is more important
    unsigned char updateFlags;
    unsigned char obstacleAvoidanceType; // index of the avoidance set
};

// A proximity id below the active-agent count is a position in the active-agent list; from there
// on it is a position in the active-obstacle list offset by that count.
struct dtCrowdNeighbour
{
    int idx;
    float dist;
};

// What a neighbour search reads of another agent, gathered once a frame in active-list order so
// the search reads one small record a candidate in place of three lines of a large agent record.
struct dtCrowdNeighbourView
{
    float pos[3];
    float radius;
    float height;
    float speed; // length of the applied velocity
    unsigned char priority;
};

struct dtCrowdAgent
{
    dtPathCorridor corridor;
    dtLocalBoundary boundary;
    dtCrowdAgentParams params;
    dtCrowdNeighbour neis[kCrowdMaxNeighbours];
    int nneis; // the next free slot while the slot is free
    dtRef cornerPolys[kCrowdMaxCorners];
    float cornerVerts[kCrowdMaxCorners * 3];
    unsigned char cornerFlags[kCrowdMaxCorners];
    int ncorners;
    float npos[3];
    float disp[3];
    float dvel[3]; // wanted by steering
    float nvel[3]; // applied, limited by the acceleration
    float vel[3]; // chosen by avoidance
    float ppos[3]; // the position before integration; at the end of the update the measured velocity
    float remainingDistance; // -1 not computed, +infinity not computable
    float topologyOptTime;
    float desiredSpeed;
    float requestedTarget[3];
    float moveTarget[3];
    dtRef targetRef;
    unsigned char targetState;
    unsigned char state;
    unsigned char flags;
};

// An agent's crossing of one off-mesh link.
struct dtCrowdAgentAnimation
{
    float initPos[3];
    float startPos[3];
    float endPos[3];
    dtRef polyRef; // 0: not on a link
    float t;
    float tmax; // horizontal length of the link
};

// A moving obstacle that does not carve, given to the crowd every frame.
struct dtCrowdObstacle
{
    float pos[3];
    float vel[3];
    float extents[3];
    float bounds[3]; // half size of the world-aligned box around the shape
    float xAxis[3];
    float yAxis[3];
    float zAxis[3];
    int shape;
    int next;
};

// The agents of one navigation mesh: their records, requests, paths and the links they occupy.
class dtCrowd
{
public:
    dtCrowd();
    ~dtCrowd();
    dtCrowd(const dtCrowd&) = delete;
    dtCrowd& operator=(const dtCrowd&) = delete;

    bool init(int capacity);
    void purge();
    bool setNavMesh(const dtNavMesh* mesh, const HeightMeshQuery* heightQuery, float range, int maxNodes);

    void setObstacleAvoidanceParams(int index, const dtObstacleAvoidanceParams* params);
    const dtObstacleAvoidanceParams* getObstacleAvoidanceParams(int index) const;
    void setAvoidancePredictionTime(float seconds) { m_PredictionTime = seconds; }
    float getAvoidancePredictionTime() const { return m_PredictionTime; }
    void setPathfindingIterationsPerFrame(int iterations) { m_MaxPathIterations = iterations; }
    int getPathfindingIterationsPerFrame() const { return m_MaxPathIterations; }

    bool addAgent(dtCrowdHandle& handle, const float* pos, const dtCrowdAgentParams* params);
    void removeAgent(dtCrowdHandle& handle);
    void updateAgentParameters(dtCrowdHandle handle, const dtCrowdAgentParams* params);
    void initializeAgentFilter(dtCrowdHandle handle, const float* costs, int count);
    void updateAgentFilterCost(int slot, int area, float cost);
    void UpdateFilterCost(int area, float cost);
    const dtQueryFilter* getAgentFilter(int slot) const { return &m_AgentFilters[slot]; }
    const dtQueryFilter& getDefaultFilter() const { return m_DefaultFilter; }

    bool requestMoveTarget(int slot, const float* pos);
    bool requestMoveTarget(int slot, dtRef ref, const float* pos);
    bool setAgentPath(
        dtCrowdHandle handle, const float* start, const float* end, const dtRef* path, int count, bool partial);
    void resetAgentPath(dtCrowdHandle handle);
    void completeOffMeshLink(int slot, bool toEnd);
    void stopExplicit(dtCrowdHandle handle, bool stopped);
    void updateAgentPosition(dtCrowdHandle handle, const float* pos);
    void moveAgent(dtCrowdHandle handle, const float* pos);
    void updateAgentVelocity(dtCrowdHandle handle, const float* vel);
    void markPathStale(int slot);
    bool hasPath(int slot) const;
    void getMoveTarget(dtCrowdHandle handle, float* out) const;
    void getSteerTarget(dtCrowdHandle handle, float* out) const;
    float CalculateRemainingPath(dtCrowdHandle handle) const;

    const dtCrowdAgent* getAgent(dtCrowdHandle handle) const { return &m_Agents[handle]; }
    dtCrowdAgent* getEditableAgent(dtCrowdHandle handle) { return &m_Agents[handle]; }
    const dtCrowdAgentAnimation* getAgentAnimation(dtCrowdHandle handle) const { return &m_AgentAnims[handle]; }
    void setAgentAnimationPolyRef(dtCrowdHandle handle, dtRef ref) { m_AgentAnims[handle].polyRef = ref; }
    int getAgentCapacity() const { return m_MaxAgents; }

    bool IsRefOccupied(dtRef ref) const;
    void OccupyRef(dtRef ref);

    int getAgentNeighbours(dtCrowdHandle handle, dtCrowdHandle* out, int maxCount) const;
    const dtCrowdAgent* getAgentFromProximityIndex(int index) const;
    const dtCrowdObstacle* getObstacleFromProximityIndex(int index) const;
    int getActiveAgentCount() const { return m_NumActiveAgents; }
    const int* getActiveAgents() const { return m_ActiveAgents; }

    bool AddObstacle(dtCrowdHandle& handle);
    void RemoveObstacle(dtCrowdHandle& handle);
    const dtCrowdObstacle* GetObstacle(dtCrowdHandle handle) const { return &m_Obstacles[handle]; }
    void SetObstaclePositionAndVelocity(dtCrowdHandle handle, const float* pos, const float* vel);
    void SetObstacleCylinder(
        dtCrowdHandle handle, const float* extents, const float* xAxis, const float* yAxis, const float* zAxis);
    void SetObstacleBox(
        dtCrowdHandle handle, const float* extents, const float* xAxis, const float* yAxis, const float* zAxis);

    void update(float dt, dtCrowdAgentDebugInfo* debug, int debugIndex);

    const float* getQueryExtents() const { return m_Ext; }
    const dtNavMeshQuery* getNavMeshQuery() const { return m_NavQuery; }
    const dtProximityGrid* getProximityGrid() const { return m_Grid; }
    const dtPathQueue& getPathQueue() const { return m_PathQueue; }
    const int* getMoveRequests() const { return m_MoveRequests.data(); }
    int getMoveRequestCount() const { return int(m_MoveRequests.size()); }

private:
    friend void CrowdUpdateMultiThreaded(const ReadonlyCrowdInfo&, UpdateCrowdInfo&, dtCrowd* crowd, float dt);

    // Grow the tables to newCount slots, chaining the new ones in slot order before the free ones.
    bool growAgents(int newCount);
    bool growObstacles(int newCount);
    bool rebuildGrid();
    void releaseRef(dtRef ref);
    void removeMoveRequest(int slot);
    void UpdateMoveRequest();
    void UpdateTopologyOptimization(float dt);
    void UpdateProximityGrid();
    void GatherNeighbourViews();
    void ResolveCollisions();
    void TriggerOffMeshLinks(float dt);
    void TraverseOffMeshLinks(float dt);
    bool takePathResult(dtCrowdAgent& agent);

    int m_MaxAgents;
    int m_AgentFreeHead;
    dtQueryFilter m_DefaultFilter;
    dtCrowdAgent* m_Agents;
    dtCrowdAgentAnimation* m_AgentAnims;
    dtQueryFilter* m_AgentFilters;
    dtPathQueue m_PathQueue;
    dtObstacleAvoidanceParams m_ObstacleQueryParams[kCrowdAvoidanceSetCount];
    dtObstacleAvoidanceQuery* m_ObstacleQuery;
    dtProximityGrid* m_Grid;
    dtRef* m_PathResult;
    int m_MaxPathResult;
    dynamic_array<dtRef> m_OccupiedRefs; // sorted
    int* m_ActiveAgents;
    int m_NumActiveAgents;
    int* m_ActiveObstacles;
    int m_NumActiveObstacles;
    int m_MaxObstacles;
    int m_ObstacleFreeHead;
    dtCrowdObstacle* m_Obstacles;
    bool m_KeepPathQueryInfo; // kept for the record's place; no path records are made
    float m_Ext[3];
    float m_PredictionTime;
    int m_MaxPathIterations;
    dtPathQueue::dtPathQueueRef m_PathRequestInProgress;
    dynamic_array<int> m_MoveRequests; // agent slots in arrival order
    dynamic_array<dtCrowdNeighbourView> m_NeighbourViews; // per active agent, kept between frames
    dtNavMeshQuery* m_NavQuery;
    const HeightMeshQuery* m_HeightQuery;
};

// The path length from pos through the corners when the last is the path's end; with no corner
// and a one-polygon corridor the distance to its target; +infinity otherwise.
float CalculateKnownPathLength(
    const float* pos, const float* verts, const unsigned char* flags, int count, const dtPathCorridor& corridor);

// The 16 queries the jobs of the frame update search with; one set for the process.
bool AllocateStaticQueries(const dtNavMesh* mesh);
void FreeStaticQueries();
dtNavMeshQuery* GetStaticQuery(int index);
