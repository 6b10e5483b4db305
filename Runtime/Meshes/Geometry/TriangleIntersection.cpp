#include "Runtime/Meshes/Geometry/Intersection.h"

#include <cmath>
#include <utility>

// Moller's interval test (1997): each triangle must straddle the other's plane; then both
// triangles cut the line where the planes meet, and they intersect when those two intervals
// overlap. Coplanar triangles fall back to a 2D test in the axis plane the normal faces most.

namespace
{
// Plane distances this small count as touching, so nearly coplanar input is not split by noise.
const float kPlaneDistanceEpsilon = 1e-6f;

float SnapToPlane(float distance)
{
    return std::fabs(distance) < kPlaneDistanceEpsilon ? 0.0f : distance;
}

// Signed distances of v0, v1 and v2 from the plane through `onPlane`, snapped; false when all
// three lie strictly on one side, so the triangle cannot meet the plane.
bool StraddlesPlane(const Vector3f& normal, const Vector3f& onPlane, const Vector3f& v0, const Vector3f& v1,
    const Vector3f& v2, float distance[3])
{
    const float offset = -Dot(normal, onPlane);
    distance[0] = SnapToPlane(Dot(normal, v0) + offset);
    distance[1] = SnapToPlane(Dot(normal, v1) + offset);
    distance[2] = SnapToPlane(Dot(normal, v2) + offset);
    return !(distance[0] * distance[1] > 0.0f && distance[0] * distance[2] > 0.0f);
}

// The two axes of the plane onto which the triangles are projected for the coplanar test.
struct ProjectionAxes
{
    int first;
    int second;
};

ProjectionAxes AxesFacingAwayFromLargestNormalComponent(const Vector3f& normal)
{
    const float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    if (ax > ay)
        return ax > az ? ProjectionAxes { 1, 2 } : ProjectionAxes { 0, 1 };
    return az > ay ? ProjectionAxes { 0, 1 } : ProjectionAxes { 0, 2 };
}

// Does the edge from v0 along (ax, ay) cross the edge u0-u1? Written as the published
// parametric test so that touching edges count.
bool EdgeCrossesEdge(
    float ax, float ay, const Vector3f& v0, const Vector3f& u0, const Vector3f& u1, ProjectionAxes axes)
{
    const float bx = u0[axes.first] - u1[axes.first];
    const float by = u0[axes.second] - u1[axes.second];
    const float cx = v0[axes.first] - u0[axes.first];
    const float cy = v0[axes.second] - u0[axes.second];
    const float f = ay * bx - ax * by;
    const float d = by * cx - bx * cy;
    if ((f > 0.0f && d >= 0.0f && d <= f) || (f < 0.0f && d <= 0.0f && d >= f))
    {
        const float e = ax * cy - ay * cx;
        if (f > 0.0f)
            return e >= 0.0f && e <= f;
        return e <= 0.0f && e >= f;
    }
    return false;
}

bool EdgeCrossesTriangleEdges(const Vector3f& v0, const Vector3f& v1, const Vector3f& u0, const Vector3f& u1,
    const Vector3f& u2, ProjectionAxes axes)
{
    const float ax = v1[axes.first] - v0[axes.first];
    const float ay = v1[axes.second] - v0[axes.second];
    return EdgeCrossesEdge(ax, ay, v0, u0, u1, axes) || EdgeCrossesEdge(ax, ay, v0, u1, u2, axes)
        || EdgeCrossesEdge(ax, ay, v0, u2, u0, axes);
}

float SignedEdgeDistance(const Vector3f& point, const Vector3f& from, const Vector3f& to, ProjectionAxes axes)
{
    const float a = to[axes.second] - from[axes.second];
    const float b = -(to[axes.first] - from[axes.first]);
    const float c = -a * from[axes.first] - b * from[axes.second];
    return a * point[axes.first] + b * point[axes.second] + c;
}

bool PointInTriangle(
    const Vector3f& point, const Vector3f& u0, const Vector3f& u1, const Vector3f& u2, ProjectionAxes axes)
{
    const float d0 = SignedEdgeDistance(point, u0, u1, axes);
    const float d1 = SignedEdgeDistance(point, u1, u2, axes);
    const float d2 = SignedEdgeDistance(point, u2, u0, axes);
    return d0 * d1 > 0.0f && d0 * d2 > 0.0f;
}

bool CoplanarTrianglesIntersect(const Vector3f& normal, const Vector3f& v0, const Vector3f& v1, const Vector3f& v2,
    const Vector3f& u0, const Vector3f& u1, const Vector3f& u2)
{
    const ProjectionAxes axes = AxesFacingAwayFromLargestNormalComponent(normal);
    if (EdgeCrossesTriangleEdges(v0, v1, u0, u1, u2, axes) || EdgeCrossesTriangleEdges(v1, v2, u0, u1, u2, axes)
        || EdgeCrossesTriangleEdges(v2, v0, u0, u1, u2, axes))
        return true;
    // No edges cross: one triangle may still lie wholly inside the other.
    return PointInTriangle(v0, u0, u1, u2, axes) || PointInTriangle(u0, v0, v1, v2, axes);
}

// Where one triangle meets the other's plane: the interval it covers on the planes' common line
// (as projections onto the line's main axis) and the two points that bound it.
struct LineInterval
{
    float start;
    float end;
    Vector3f startPoint;
    Vector3f endPoint;
};

// `lone` is the vertex alone on its side of the plane; the interval runs from where its two edges
// cross the plane.
LineInterval IntervalFromLoneVertex(const Vector3f& lone, const Vector3f& other1, const Vector3f& other2,
    float projLone, float projOther1, float projOther2, float distLone, float distOther1, float distOther2)
{
    LineInterval interval;
    float t = distLone / (distLone - distOther1);
    interval.start = projLone + (projOther1 - projLone) * t;
    interval.startPoint = lone + (other1 - lone) * t;
    t = distLone / (distLone - distOther2);
    interval.end = projLone + (projOther2 - projLone) * t;
    interval.endPoint = lone + (other2 - lone) * t;
    return interval;
}

// False when the triangle lies in the plane (all three distances zero).
bool ComputeLineInterval(
    const Vector3f vertex[3], const float projection[3], const float distance[3], LineInterval& interval)
{
    const float d01 = distance[0] * distance[1];
    const float d02 = distance[0] * distance[2];
    int lone;
    if (d01 > 0.0f)
        lone = 2;
    else if (d02 > 0.0f)
        lone = 1;
    else if (distance[1] * distance[2] > 0.0f || distance[0] != 0.0f)
        lone = 0;
    else if (distance[1] != 0.0f)
        lone = 1;
    else if (distance[2] != 0.0f)
        lone = 2;
    else
        return false;

    // The other two in the published order: after the lone one, vertex 0 before the rest.
    static const int kOthers[3][2] = { { 1, 2 }, { 0, 2 }, { 0, 1 } };
    const int a = kOthers[lone][0], b = kOthers[lone][1];
    interval = IntervalFromLoneVertex(vertex[lone], vertex[a], vertex[b], projection[lone], projection[a],
        projection[b], distance[lone], distance[a], distance[b]);
    return true;
}

// Orders the interval with its end points, so they stay with their values.
void SortInterval(LineInterval& interval)
{
    if (interval.start > interval.end)
    {
        std::swap(interval.start, interval.end);
        std::swap(interval.startPoint, interval.endPoint);
    }
}
} // namespace

bool IntersectTriTri(const Vector3f& a0, const Vector3f& a1, const Vector3f& a2, const Vector3f& b0, const Vector3f& b1,
    const Vector3f& b2, Vector3f* p, Vector3f* q, bool* coplanar)
{
    if (coplanar != nullptr)
        *coplanar = false;

    const Vector3f normalA = Cross(a1 - a0, a2 - a0);
    float distB[3];
    if (!StraddlesPlane(normalA, a0, b0, b1, b2, distB))
        return false;
    const Vector3f normalB = Cross(b1 - b0, b2 - b0);
    float distA[3];
    if (!StraddlesPlane(normalB, b0, a0, a1, a2, distA))
        return false;

    // Project onto the axis the common line runs along most: cheaper than a true projection
    // and it keeps the order of the points on the line.
    const Vector3f lineDirection = Cross(normalA, normalB);
    int axis = 0;
    float largest = std::fabs(lineDirection.x);
    if (std::fabs(lineDirection.y) > largest)
    {
        largest = std::fabs(lineDirection.y);
        axis = 1;
    }
    if (std::fabs(lineDirection.z) > largest)
        axis = 2;

    const Vector3f vertexA[3] = { a0, a1, a2 };
    const Vector3f vertexB[3] = { b0, b1, b2 };
    const float projA[3] = { a0[axis], a1[axis], a2[axis] };
    const float projB[3] = { b0[axis], b1[axis], b2[axis] };

    LineInterval intervalA, intervalB;
    if (!ComputeLineInterval(vertexA, projA, distA, intervalA))
    {
        if (coplanar != nullptr)
            *coplanar = true;
        return CoplanarTrianglesIntersect(normalA, a0, a1, a2, b0, b1, b2);
    }
    ComputeLineInterval(vertexB, projB, distB, intervalB);

    SortInterval(intervalA);
    SortInterval(intervalB);
    if (intervalA.end < intervalB.start || intervalB.end < intervalA.start)
        return false;

    // The segment is the overlap: the later start and the earlier end.
    const Vector3f& from = intervalB.start < intervalA.start ? intervalA.startPoint : intervalB.startPoint;
    const Vector3f& to = intervalB.end < intervalA.end ? intervalB.endPoint : intervalA.endPoint;
    if (p != nullptr)
        *p = from;
    if (q != nullptr)
        *q = to;
    return true;
}
