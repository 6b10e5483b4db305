#include "Runtime/Meshes/Geometry/LightHull.h"

#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Meshes/Geometry/PolygonClipping.h"

#include <algorithm>

namespace
{
// Every clip of a slice face adds at most one point, and each box plane adds at most one polygon.
const int kLightHullMaxPolygons = 32;
const int kLightHullMaxPoints = 256;

struct LightHullPolygons
{
    int polygonCount = 0;
    int pointCount = 0;
    unsigned char counts[kLightHullMaxPolygons];
    Vector3f points[kLightHullMaxPoints];
};

const float kLightHullRayEpsilon = 1e-10f;

// Narrows [start, end] by a * t <= c; false when nothing is left of it.
bool NarrowByConstraint(float a, float c, float& start, float& end)
{
    if (a < -kLightHullRayEpsilon)
        start = std::max(start, c / a);
    else if (a > kLightHullRayEpsilon)
        end = std::min(end, c / a);
    else if (c < 0.0f)
        return false;
    return start <= end;
}

// Where the ray from the point along direction leaves the box, if it is in the box at all.
bool FindExitPoint(const Vector3f& point, const Vector3f& direction, const MinMaxAABB& box, Vector3f& exit)
{
    float start = 0.0f, end = 1e30f;
    for (int axis = 2; axis >= 0; --axis)
    {
        if (!NarrowByConstraint(-direction[axis], point[axis] - box.m_Min[axis], start, end)
            || !NarrowByConstraint(direction[axis], box.m_Max[axis] - point[axis], start, end))
            return false;
    }
    exit = point + direction * end;
    return true;
}
} // namespace

void CalculateFocusedLightHull(
    const Vector3f slice[8], const Vector3f& lightDirection, const MinMaxAABB& sceneBounds, std::vector<Vector3f>& hull)
{
    const Vector3f& lo = sceneBounds.m_Min;
    const Vector3f& hi = sceneBounds.m_Max;
    const Plane boxPlanes[6]
        = { Plane(Vector3f(0, 1, 0), -lo.y), Plane(Vector3f(0, -1, 0), hi.y), Plane(Vector3f(1, 0, 0), -lo.x),
              Plane(Vector3f(-1, 0, 0), hi.x), Plane(Vector3f(0, 0, 1), -lo.z), Plane(Vector3f(0, 0, -1), hi.z) };
    static const int kFaces[6][4]
        = { { 0, 1, 2, 3 }, { 7, 6, 5, 4 }, { 0, 3, 7, 4 }, { 1, 5, 6, 2 }, { 4, 5, 1, 0 }, { 6, 7, 3, 2 } };

    LightHullPolygons buffers[2];
    LightHullPolygons* current = &buffers[0];
    LightHullPolygons* next = &buffers[1];
    for (const auto& face : kFaces)
    {
        current->counts[current->polygonCount++] = 4;
        for (int corner : face)
            current->points[current->pointCount++] = slice[corner];
    }

    for (int p = 0; p < 6 && current->polygonCount > 0; ++p)
    {
        next->polygonCount = 0;
        next->pointCount = 0;
        unsigned char cutCount = 0;
        Vector3f cutPoints[kLightHullMaxPoints];
        const Vector3f* source = current->points;
        for (int polygon = 0; polygon < current->polygonCount; ++polygon)
        {
            const unsigned char count = current->counts[polygon];
            unsigned char kept = 0;
            // Room for the clipped polygon and its crossings, or it is dropped (never for a slice).
            const bool fits = next->polygonCount < kLightHullMaxPolygons
                && next->pointCount + count + 1 <= kLightHullMaxPoints && cutCount + 2 <= kLightHullMaxPoints - 1;
            if (fits
                && ClipPolysByPlane(
                    count, source, boxPlanes[p], &kept, next->points + next->pointCount, &cutCount, cutPoints))
            {
                next->counts[next->polygonCount++] = kept;
                next->pointCount += kept;
            }
            source += count;
        }
        if (p < 5 && cutCount > 0 && next->polygonCount < kLightHullMaxPolygons
            && next->pointCount + cutCount <= kLightHullMaxPoints)
        {
            next->counts[next->polygonCount++] = cutCount;
            for (int i = 0; i < cutCount; ++i)
                next->points[next->pointCount++] = cutPoints[i];
        }
        std::swap(current, next);
    }
    if (current->polygonCount == 0)
        return;

    hull.reserve(hull.size() + 2 * static_cast<size_t>(current->pointCount));
    const Vector3f towardsLight = -lightDirection;
    for (int i = 0; i < current->pointCount; ++i)
    {
        const Vector3f& point = current->points[i];
        hull.push_back(point);
        Vector3f exit;
        if (FindExitPoint(point, towardsLight, sceneBounds, exit))
            hull.push_back(exit);
    }
}
