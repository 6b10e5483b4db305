#pragma once

// Chooses, for one agent and one frame, the velocity closest to the one steering wants that keeps
// clear of neighbours, moving obstacles and walls. Works in the x-z plane on velocity samples laid
// out in rings and refined over a few passes.

struct dtObstacleAvoidanceParams
{
    float velBias;
    float weightDesVel;
    float weightCurVel;
    float weightToi;
    unsigned char adaptiveDivs;
    unsigned char adaptiveRings;
    unsigned char adaptiveDepth;
    unsigned char pad;
};

// Per-agent sampling record; the crowd does not record samples.
struct dtCrowdAgentDebugInfo;

struct dtObstacleCircle
{
    float p[2];
    float vel[2];
    float rad; // obstacle radius plus agent radius
    float responsibility;
};

struct dtObstacleBoundarySegment
{
    float p[2], q[2];
    float timeScale;
    unsigned char touch;
};

struct dtObstacleSegment
{
    float p[2], q[2];
    float vel[2];
    float mid[2];
    float dir[2];
    float halfLength;
    float rad;
    float responsibility;
};

class dtObstacleAvoidanceQuery
{
public:
    static constexpr int kMaxItems = 104;

    dtObstacleAvoidanceQuery();

    void reset(const float* pos, float radius, float height);
    void addCircle(const float* pos, float radius, float responsibility, const float* vel, const float* dvel);
    void addCapsule(const float* pos, const float* extents, const float* up, const float* vel);
    void addBox(const float* pos, const float* extents, const float* xAxis, const float* yAxis, const float* zAxis,
        const float* vel);
    void addBoundarySegment(const float* p, const float* q);

    int sampleVelocityAdaptive(const float* vel, const float* dvel, float radius, float height, float maxSpeed,
        float* nvel, float horizon, const dtObstacleAvoidanceParams* params, dtCrowdAgentDebugInfo* debug);

    void prepare(const float* pos, const float* dvel, float radius, float height, float maxSpeed, float horizon,
        const dtObstacleAvoidanceParams* params);
    float processSample(const float* vcand, const float* pos, const float* vel, const float* dvel, float unused);

    int getCircleCount() const { return m_CircleCount; }
    const dtObstacleCircle& getCircle(int i) const { return m_Circles[i]; }
    int getBoundarySegmentCount() const { return m_BoundaryCount; }
    const dtObstacleBoundarySegment& getBoundarySegment(int i) const { return m_Boundary[i]; }
    int getObstacleSegmentCount() const { return m_SegmentCount; }
    const dtObstacleSegment& getObstacleSegment(int i) const { return m_Segments[i]; }

private:
    // What a circle's sweep takes from the agent alone, the same for every sampled velocity: the
    // circle relative to the agent, the velocity it is avoided against (its own and the agent's
    // by its responsibility) and its centre's squared distance less its squared radius. Kept by
    // field so four circles are swept at once; the lanes past the last circle never hit.
    static constexpr int kSweepLanes = (kMaxItems + 3) / 4 * 4;
    struct CircleSweeps
    {
        float sx[kSweepLanes];
        float sz[kSweepLanes];
        float velX[kSweepLanes];
        float velZ[kSweepLanes];
        float c[kSweepLanes];
    };

    void addSegment(const float* p, const float* q, const float* vel, float rad, float responsibility);
    void prepareSweeps(const float* pos, const float* vel);
    float samplePenalty(const float* vcand, const float* pos, const float* vel, const float* dvel) const;
    // The earliest time at which the candidate velocity (x, z) meets a circle, if before t.
    float circlesImpactTime(const float* v, float t) const;

    dtObstacleCircle m_Circles[kMaxItems];
    CircleSweeps m_Sweeps;
    dtObstacleBoundarySegment m_Boundary[kMaxItems];
    dtObstacleSegment m_Segments[kMaxItems];
    float m_Pos[3];
    float m_Radius;
    float m_Height;
    float m_Horizon;
    float m_InvHorizon;
    float m_InvMaxSpeed;
    float m_MaxSpeed;
    dtObstacleAvoidanceParams m_Params;
    int m_CircleCount;
    int m_BoundaryCount;
    int m_SegmentCount;
};

dtObstacleAvoidanceQuery* dtAllocObstacleAvoidanceQuery();
void dtFreeObstacleAvoidanceQuery(dtObstacleAvoidanceQuery* query);
