#include "Modules/AI/NavMesh/ObstacleShapes.h"

#include <cmath>

namespace
{
const int kBoxEdges[12][2] = { { 0, 1 }, { 1, 3 }, { 3, 2 }, { 2, 0 }, { 4, 5 }, { 5, 7 }, { 7, 6 }, { 6, 4 }, { 0, 4 },
    { 1, 5 }, { 2, 6 }, { 3, 7 } };

inline float Cross2D(const Vector2f& u, const Vector2f& w)
{
    return u.x * w.y - w.x * u.y;
}

// Positive when the hull's last point turns right at q towards r.
inline float HullTurn(const Vector2f& p, const Vector2f& q, const Vector2f& r)
{
    return (q.y - p.y) * (r.x - p.x) - (q.x - p.x) * (r.y - p.y);
}

inline bool HullPointLess(const Vector2f& a, const Vector2f& b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

void SortHullPoints(dynamic_array<Vector2f>& points)
{
    // Insertion sort: the clipped boxes give at most a few dozen points.
    for (size_t i = 1; i < points.size(); ++i)
    {
        const Vector2f value = points[i];
        size_t j = i;
        for (; j > 0 && HullPointLess(value, points[j - 1]); --j)
            points[j] = points[j - 1];
        points[j] = value;
    }
}

void ClippedBoxHull(dynamic_array<Vector2f>& hull, const float* corners, float yMin, float yMax)
{
    dynamic_array<Vector3f> cornerArray(kMemAI);
    cornerArray.reserve(8);
    for (int i = 0; i < 8; ++i)
        cornerArray.push_back(Vector3f(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]));
    dynamic_array<Vector2f> points(kMemAI);
    CalculatePointsFromClippedBox(points, cornerArray, yMin, yMax);
    CalculateConvexHull(hull, points);
}
} // namespace

void CalculateOrientedBoxCorners(Vector3f* corners, const Vector3f& center, const Vector3f& extents,
    const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis)
{
    for (int i = 0; i < 8; ++i)
    {
        const float sx = (i & 1) ? extents.x : -extents.x;
        const float sy = (i & 2) ? extents.y : -extents.y;
        const float sz = (i & 4) ? extents.z : -extents.z;
        corners[i] = center + xAxis * sx + yAxis * sy + zAxis * sz;
    }
}

void FitCapsuleToExtents(float* radius, float* halfHeight, const float* extents)
{
    const float r = extents[0] < extents[2] ? extents[2] : extents[0];
    const float h = extents[1] - r;
    *radius = r;
    *halfHeight = h > 0.0f ? h : 0.0f;
}

void CalcBoxWorldExtents(float* out, const float* extents, const float* xAxis, const float* yAxis, const float* zAxis)
{
    for (int i = 0; i < 3; ++i)
        out[i] = std::fabs(xAxis[i]) * extents[0] + std::fabs(yAxis[i]) * extents[1] + std::fabs(zAxis[i]) * extents[2];
}

void CalcCapsuleWorldExtents(
    float* out, const float* extents, const float* /*xAxis*/, const float* yAxis, const float* /*zAxis*/)
{
    float radius, halfHeight;
    FitCapsuleToExtents(&radius, &halfHeight, extents);
    for (int i = 0; i < 3; ++i)
        out[i] = radius + halfHeight * std::fabs(yAxis[i]);
}

int CalculateClippedCapsule(
    float* seg, float* radius, const float* center, const float* extents, const float* upAxis, float yMin, float yMax)
{
    float r, h;
    FitCapsuleToExtents(&r, &h, extents);
    float u[3] = { upAxis[0], upAxis[1], upAxis[2] };
    if (u[1] < 0.0f)
    {
        u[0] = -u[0];
        u[1] = -u[1];
        u[2] = -u[2];
    }
    const float uy = u[1];
    const bool vertical = uy > 0.99f;
    const float a[3] = { center[0] - u[0] * h, center[1] - u[1] * h, center[2] - u[2] * h };
    const float b[3] = { center[0] + u[0] * h, center[1] + u[1] * h, center[2] + u[2] * h };
    const Vector2f a2(a[0], a[2]), b2(b[0], b[2]);
    const float span = b[1] - a[1];
    // A vertical segment has no span; the lerp parameter is then irrelevant (the ends coincide in 2D).
    auto along = [&](float t) { return Lerp(a2, b2, span > 0.0f ? Clamp01(t / span) : 0.0f); };
    auto write = [&](int at, const Vector2f& v)
    {
        seg[at] = v.x;
        seg[at + 1] = v.y;
    };

    if (a[1] > yMax)
    {
        const float gap = a[1] - yMax;
        if (gap > r)
            return 0;
        write(0, a2);
        *radius = std::sqrt(r * r - gap * gap);
        if (vertical)
            return 1;
        write(2, b[1] - yMax < r ? b2 : along(gap + r * (1.0f - uy)));
        return 2;
    }
    if (b[1] < yMin)
    {
        const float gap = yMin - b[1];
        if (gap > r)
            return 0;
        write(0, b2);
        *radius = std::sqrt(r * r - gap * gap);
        if (vertical)
            return 1;
        write(2, yMin - a[1] < r ? a2 : along((yMin - a[1]) - r * (1.0f - uy)));
        return 2;
    }
    write(0, a[1] < yMin ? along(yMin - a[1] - (1.0f - uy) * r) : a2);
    write(2, b[1] > yMax ? along(yMax - a[1] + (1.0f - uy) * r) : b2);
    *radius = r;
    return 2;
}

void CalculatePointsFromClippedBox(
    dynamic_array<Vector2f>& out, const dynamic_array<Vector3f>& corners, float yMin, float yMax)
{
    out.clear();
    out.reserve(12);
    if (corners.size() != 8)
        return;
    for (size_t i = 0; i < 8; ++i)
    {
        if (corners[i].y > yMin && corners[i].y < yMax)
            out.push_back(Vector2f(corners[i].x, corners[i].z));
    }
    for (const int* edge : kBoxEdges)
    {
        Vector3f lo = corners[edge[0]], hi = corners[edge[1]];
        if (hi.y < lo.y)
        {
            const Vector3f swap = lo;
            lo = hi;
            hi = swap;
        }
        for (const float level : { yMax, yMin })
        {
            if (lo.y < level && level < hi.y)
            {
                const float t = (level - lo.y) / (hi.y - lo.y);
                out.push_back(Vector2f(lo.x + (hi.x - lo.x) * t, lo.z + (hi.z - lo.z) * t));
            }
        }
    }
}

void CalculateConvexHull(dynamic_array<Vector2f>& hull, dynamic_array<Vector2f>& points)
{
    hull.clear();
    if (points.empty())
        return;
    SortHullPoints(points);
    hull.reserve(points.size() + 1);
    for (size_t i = 0; i < points.size(); ++i)
    {
        while (hull.size() > 1 && HullTurn(hull[hull.size() - 2], hull[hull.size() - 1], points[i]) <= 0.0f)
            hull.pop_back();
        hull.push_back(points[i]);
    }
    const size_t lowerSize = hull.size();
    for (size_t i = points.size() - 1; i-- > 0;)
    {
        while (hull.size() > lowerSize && HullTurn(hull[hull.size() - 2], hull[hull.size() - 1], points[i]) <= 0.0f)
            hull.pop_back();
        hull.push_back(points[i]);
    }
    hull.pop_back();
}

int CalculateExpandedClippedBoxConvexHull(
    float* segments, float* points, const float* corners, float yMin, float yMax, float distance)
{
    dynamic_array<Vector2f> hull(kMemAI);
    ClippedBoxHull(hull, corners, yMin, yMax);
    if (hull.size() < 3)
        return 0;
    const int count = int(hull.size());
    for (int j = 0; j < count; ++j)
    {
        const Vector2f& from = hull[j];
        const Vector2f& to = hull[(j + 1) % count];
        const Vector2f edge = to - from;
        const Vector2f normal = NormalizeSafe(Vector2f(-edge.y, edge.x)) * distance;
        segments[4 * j + 0] = from.x + normal.x;
        segments[4 * j + 1] = from.y + normal.y;
        segments[4 * j + 2] = to.x + normal.x;
        segments[4 * j + 3] = to.y + normal.y;
        points[2 * j + 0] = from.x;
        points[2 * j + 1] = from.y;
    }
    return count;
}

int CalculateClippedBoxConvexHull(float* out, const float* corners, float yMin, float yMax)
{
    dynamic_array<Vector2f> hull(kMemAI);
    ClippedBoxHull(hull, corners, yMin, yMax);
    for (size_t j = 0; j < hull.size(); ++j)
    {
        out[3 * j + 0] = hull[j].x;
        out[3 * j + 1] = yMin;
        out[3 * j + 2] = hull[j].y;
    }
    return int(hull.size());
}

bool CircleHullOverlap(float* depth, const dynamic_array<Vector2f>& hull, const Vector2f& point, float radius)
{
    *depth = 0.0f;
    const size_t count = hull.size();
    if (count < 3)
        return false;
    Vector2f centre = Vector2f::zero;
    float area = 0.0f;
    for (size_t i = 0; i < count; ++i)
    {
        centre += hull[i];
        area += Cross2D(hull[i], hull[(i + 1) % count]);
    }
    centre /= float(count);
    // The wedge and inside tests are written for the clockwise order the hull function makes; a
    // counter-clockwise hull flips their signs so both orders give the same answer.
    const float side = area < 0.0f ? 1.0f : -1.0f;

    const Vector2f rel = point - centre;
    size_t prev = count - 1;
    for (size_t i = 0; i < count; prev = i++)
    {
        const Vector2f& a = hull[prev];
        const Vector2f& b = hull[i];
        if (side * Cross2D(rel, a - centre) < 0.0f || side * Cross2D(rel, b - centre) > 0.0f)
            continue;
        const Vector2f edge = b - a;
        const float lengthSqr = SqrMagnitude(edge);
        Vector2f closest = a;
        if (lengthSqr > 0.0f)
        {
            const float t = Dot(point - a, edge) / lengthSqr;
            closest = t <= 0.0f ? a : (t >= 1.0f ? b : a + edge * t);
        }
        const float distSqr = SqrMagnitude(closest - point);
        if (side * Cross2D(point - a, edge) > 0.0f)
        {
            *depth = std::sqrt(distSqr) + radius;
            return true;
        }
        if (distSqr >= radius * radius)
            return false;
        *depth = radius - std::sqrt(distSqr);
        return true;
    }
    return false;
}

float DistancePointLine(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const Vector2f d = b - a;
    const float length = Magnitude(d);
    const Vector2f u = length > Vector2f::epsilon ? d / length : d;
    float t = Dot(u, p - a);
    t = t < 0.0f ? 0.0f : (t > length ? length : t);
    return Magnitude(a + u * t - p);
}

bool AlignedCylinderOverlapsOrientedCapsule(float* depth, const float* center, const float* extents,
    const float* upAxis, const float* agentPos, float agentRadius, float yMin, float yMax)
{
    *depth = 0.0f;
    float seg[4];
    float radius = 0.0f;
    const int kind = CalculateClippedCapsule(seg, &radius, center, extents, upAxis, yMin, yMax);
    if (kind == 0)
        return false;
    const Vector2f agent(agentPos[0], agentPos[2]);
    const Vector2f first(seg[0], seg[1]);
    const float distance
        = kind == 1 ? Magnitude(agent - first) : DistancePointLine(agent, first, Vector2f(seg[2], seg[3]));
    const float separation = distance - radius - agentRadius;
    if (separation > 0.0f)
        return false;
    *depth = -separation;
    return true;
}

bool AlignedCylinderOverlapsOrientedBox(
    float* depth, const float* corners, const float* agentPos, float agentRadius, float yMin, float yMax)
{
    *depth = 0.0f;
    dynamic_array<Vector2f> hull(kMemAI);
    ClippedBoxHull(hull, corners, yMin, yMax);
    if (hull.size() < 3)
        return false;
    return CircleHullOverlap(depth, hull, Vector2f(agentPos[0], agentPos[2]), agentRadius);
}
