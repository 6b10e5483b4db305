#include "Modules/AI/NavMesh/LocalBoundary.h"

#include "Modules/AI/NavMesh/NavMeshGeometry.h"

#include <cfloat>
#include <cstring>

namespace
{
const int kMaxPolyWallSegments = 18;
}

dtLocalBoundary::dtLocalBoundary()
    : m_SegmentCount(0)
{
    reset();
}

void dtLocalBoundary::reset()
{
    dtVset(m_Center, FLT_MAX, FLT_MAX, FLT_MAX);
    m_SegmentCount = 0;
}

void dtLocalBoundary::addSegment(float dist, const float* seg)
{
    int at = 0;
    if (m_SegmentCount == 0)
        at = 0;
    else if (dist >= m_Segments[m_SegmentCount - 1].d)
    {
        if (m_SegmentCount >= kMaxLocalSegments)
            return;
        at = m_SegmentCount;
    }
    else
    {
        while (at < m_SegmentCount && dist > m_Segments[at].d)
            ++at;
        const int moved = m_SegmentCount - at - (m_SegmentCount >= kMaxLocalSegments ? 1 : 0);
        if (moved > 0)
            std::memmove(&m_Segments[at + 1], &m_Segments[at], sizeof(Segment) * size_t(moved));
    }
    Segment& segment = m_Segments[at];
    segment.d = dist;
    std::memcpy(segment.s, seg, sizeof(segment.s));
    if (m_SegmentCount < kMaxLocalSegments)
        ++m_SegmentCount;
}

void dtLocalBoundary::update(
    dtRef ref, const float* pos, float range, const dtNavMeshQuery* query, const dtQueryFilter* filter)
{
    if (ref == 0)
    {
        reset();
        return;
    }
    dtVcopy(m_Center, pos);
    dtRef polys[kMaxLocalPolys];
    int polyCount = 0;
    query->findLocalNeighbourhood(ref, pos, range, filter, polys, nullptr, &polyCount, kMaxLocalPolys);
    m_SegmentCount = 0;
    const dtNavMesh* mesh = query->getAttachedNavMesh();
    const float rangeSqr = range * range;
    for (int i = 0; i < polyCount; ++i)
    {
        float segments[kMaxPolyWallSegments * 6];
        dtRef neighbours[kMaxPolyWallSegments];
        int count = 0;
        query->getPolyWallSegments(polys[i], filter, segments, neighbours, &count, kMaxPolyWallSegments);
        for (int k = 0; k < count; ++k)
        {
            // An edge into a polygon the agent may enter is an opening, not a wall.
            if (neighbours[k] != 0 && mesh && mesh->isValidPolyRef(neighbours[k])
                && filter->passFilter(mesh->getPolyFlags(neighbours[k])))
                continue;
            const float* seg = segments + 6 * k;
            float t;
            const float distSqr = dtDistancePtSegSqr2D(pos, seg, seg + 3, t);
            if (distSqr > rangeSqr)
                continue;
            addSegment(distSqr, seg);
        }
    }
}
