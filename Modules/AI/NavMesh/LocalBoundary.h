#pragma once

#include "Modules/AI/NavMesh/NavMeshQuery.h"

// The walls nearest to an agent, nearest first, cached for obstacle avoidance.
class dtLocalBoundary
{
public:
    static constexpr int kMaxLocalSegments = 8;
    static constexpr int kMaxLocalPolys = 16;

    dtLocalBoundary();
    void reset();
    // seg is two points, p then q.
    void addSegment(float dist, const float* seg);
    void update(dtRef ref, const float* pos, float range, const dtNavMeshQuery* query, const dtQueryFilter* filter);

    const float* getCenter() const { return m_Center; }
    int getSegmentCount() const { return m_SegmentCount; }
    const float* getSegment(int i) const { return m_Segments[i].s; }
    float getSegmentDistance(int i) const { return m_Segments[i].d; }

private:
    struct Segment
    {
        float s[6];
        float d;
    };
    float m_Center[3];
    Segment m_Segments[kMaxLocalSegments];
    int m_SegmentCount;
};
