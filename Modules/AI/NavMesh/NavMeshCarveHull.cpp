#include "Modules/AI/NavMesh/NavMeshCarveHull.h"

#include <cmath>

namespace
{
const float kCapsuleOctagonScale = 1.0823922f; // circumscribes the circle by the octagon
const float kCapsuleDiagonal = 0.70710677f;
const float kCarveTiltCosine = 0.9848077f; // cos 10 degrees

inline Vector2f CarveLeft(const Vector2f& v)
{
    return Vector2f(-v.y, v.x);
}

inline Vector2f CarveUnit(const Vector2f& v)
{
    const float length = Magnitude(v);
    return length > Vector2f::epsilon ? v / length : Vector2f(0.0f, 0.0f);
}

inline float CarveMax(float a, float b)
{
    return a > b ? a : b;
}

// Outward vertical plane of the edge a -> b of a footprint that runs clockwise seen from above.
Plane CarveEdgePlane(const Vector2f& a, const Vector2f& b)
{
    const Vector3f normal = NormalizeSafe(Vector3f(-(b.y - a.y), 0.0f, b.x - a.x));
    Plane plane;
    plane.SetNormalAndPosition(normal, Vector3f(a.x, 0.0f, a.y));
    return plane;
}

void WidenCarveHull(dynamic_array<Vector2f>& out, const dynamic_array<Vector2f>& hull, float r)
{
    const size_t n = hull.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Vector2f& previous = hull[(i + n - 1) % n];
        const Vector2f& p = hull[i];
        const Vector2f& next = hull[(i + 1) % n];
        const Vector2f e0 = CarveUnit(p - previous);
        const Vector2f e1 = CarveUnit(next - p);
        const float turn = Dot(e0, e1);
        if (turn < -1e-4f)
        {
            // Sharper than a right angle: two points keep the corner from reaching out too far.
            const float k = 0.25f + 0.75f * std::fabs(turn);
            const Vector2f base = p + e0 * (k * r);
            out.push_back(base + CarveLeft(e0) * r);
            out.push_back(base + CarveLeft(e1) * r);
        }
        else
        {
            Vector2f miter = (e0 + e1) * 0.5f;
            const float lengthSqr = SqrMagnitude(miter);
            if (lengthSqr > 0.0f)
                miter = miter / lengthSqr;
            out.push_back(p + CarveLeft(miter) * r);
        }
    }
}
} // namespace

Vector3f CalculateCarveUpDirection(const NavMeshCarveData& record)
{
    const Vector3f& e = record.extents;
    const Vector3f sum = record.xAxis * (record.xAxis.y * CarveMax(e.y, e.z))
        + record.yAxis * (record.yAxis.y * CarveMax(e.x, e.z)) + record.zAxis * (record.zAxis.y * CarveMax(e.x, e.y));
    return NormalizeSafe(sum, Vector3f(0.0f, 1.0f, 0.0f));
}

void SimplifyConvexHull(dynamic_array<Vector2f>& hull, float tolerance)
{
    size_t i = 0;
    while (hull.size() > 2 && i < hull.size())
    {
        const size_t n = hull.size();
        const Vector2f& a = hull[(i + n - 1) % n];
        const Vector2f& b = hull[(i + 1) % n];
        const Vector2f ab = b - a;
        const float lengthSqr = SqrMagnitude(ab);
        float distance;
        if (lengthSqr > 0.0f)
        {
            float t = Dot(hull[i] - a, ab) / lengthSqr;
            t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
            distance = Magnitude(a + ab * t - hull[i]);
        }
        else
        {
            distance = Magnitude(hull[i] - a);
        }
        if (distance < tolerance)
            hull.erase(hull.begin() + i);
        else
            ++i;
    }
}

bool CalculateCarveHullPlanes(dynamic_array<Plane>& planes, const NavMeshCarveData& record, const Vector3f& tileCentre,
    const Vector3f* points, int count, float h, float r)
{
    planes.resize_uninitialized(0);
    dynamic_array<Vector2f> projected(kMemTempAlloc);
    projected.reserve(count);
    for (int i = 0; i < count; ++i)
        projected.push_back(Vector2f(points[i].x, points[i].z));
    dynamic_array<Vector2f> hull(kMemTempAlloc);
    CalculateConvexHull(hull, projected);
    SimplifyConvexHull(hull, 0.1f * r);

    dynamic_array<Vector2f> widened(kMemTempAlloc);
    widened.reserve(hull.size() * 2);
    WidenCarveHull(widened, hull, r);
    if (widened.size() < 3)
        return false;

    planes.reserve(widened.size() + 4);
    for (size_t j = 0; j < widened.size(); ++j)
        planes.push_back(CarveEdgePlane(widened[j], widened[(j + 1) % widened.size()]));

    const Vector3f up = CalculateCarveUpDirection(record);
    float dmin = Dot(up, points[0]), dmax = dmin;
    for (int i = 1; i < count; ++i)
    {
        const float d = Dot(up, points[i]);
        dmin = d < dmin ? d : dmin;
        dmax = d > dmax ? d : dmax;
    }
    Plane bottom, top;
    bottom.SetNormalAndPosition(-up, up * (dmin - h));
    top.SetNormalAndPosition(up, up * dmax);
    planes.push_back(bottom);
    planes.push_back(top);

    if (std::fabs(up.y) <= kCarveTiltCosine)
    {
        // A tilted obstacle's caps are slanted: level caps at its bounds keep the volume from
        // reaching floors far above or below it.
        Plane floor, ceiling;
        floor.SetNormalAndPosition(Vector3f(0, -1, 0), record.bounds.m_Min - tileCentre - Vector3f(0, h, 0));
        ceiling.SetNormalAndPosition(Vector3f(0, 1, 0), record.bounds.m_Max - tileCentre);
        planes.push_back(floor);
        planes.push_back(ceiling);
    }
    return true;
}

bool CalculateBoxCarveHull(
    dynamic_array<Plane>& planes, const NavMeshCarveData& record, const Vector3f& tileCentre, float h, float r)
{
    Vector3f corners[8];
    CalculateOrientedBoxCorners(
        corners, record.center - tileCentre, record.extents, record.xAxis, record.yAxis, record.zAxis);
    return CalculateCarveHullPlanes(planes, record, tileCentre, corners, 8, h, r);
}

bool CalculateCapsuleCarveHull(
    dynamic_array<Plane>& planes, const NavMeshCarveData& record, const Vector3f& tileCentre, float h, float r)
{
    float radius, halfHeight;
    FitCapsuleToExtents(&radius, &halfHeight, record.extents.GetPtr());
    const float ring = radius * kCapsuleOctagonScale;
    const float ring45 = radius * kCapsuleDiagonal * kCapsuleOctagonScale;
    const Vector3f centre = record.center - tileCentre;
    Vector3f points[34];
    int count = 0;
    for (int k = 0; k < 8; ++k)
    {
        const float angle = float(k) * 0.125f * 6.28318531f;
        const Vector3f d = record.xAxis * std::cos(angle) + record.zAxis * std::sin(angle);
        points[count++] = centre + d * ring - record.yAxis * halfHeight;
        points[count++] = centre + d * ring + record.yAxis * halfHeight;
        points[count++] = centre + d * ring45 - record.yAxis * (halfHeight + ring45);
        points[count++] = centre + d * ring45 + record.yAxis * (halfHeight + ring45);
    }
    points[count++] = centre - record.yAxis * (ring + halfHeight);
    points[count++] = centre + record.yAxis * (ring + halfHeight);
    return CalculateCarveHullPlanes(planes, record, tileCentre, points, count, h, r);
}

int ClipPolygonByPlane(dynamic_array<Vector3f>& out, const dynamic_array<Vector3f>& polygon, const Plane& plane)
{
    const size_t n = polygon.size();
    bool anyOutside = false, anyInside = false;
    for (size_t i = 0; i < n; ++i)
    {
        if (plane.GetDistanceToPoint(polygon[i]) > 0.0f)
            anyOutside = true;
        else
            anyInside = true;
    }
    if (!anyOutside)
        return -1;
    if (!anyInside)
        return 1;

    out.resize_uninitialized(0);
    size_t previous = n - 1;
    float dp = plane.GetDistanceToPoint(polygon[previous]);
    for (size_t c = 0; c < n; ++c)
    {
        const float dc = plane.GetDistanceToPoint(polygon[c]);
        if (dc < 0.0f && dp > 0.0f)
            out.push_back(polygon[c] + (polygon[previous] - polygon[c]) * (-dc / (dp - dc)));
        else if (dc > 0.0f && dp < 0.0f)
            out.push_back(polygon[previous] + (polygon[c] - polygon[previous]) * (-dp / (dc - dp)));
        if (!(dc > 0.0f))
            out.push_back(polygon[c]);
        previous = c;
        dp = dc;
    }
    return 0;
}

void ClipPolygonByPlanes(
    dynamic_array<Vector3f>& polygon, const dynamic_array<Plane>& planes, dynamic_array<Vector3f>& tmp)
{
    for (size_t k = 0; k < planes.size() && !polygon.empty(); ++k)
    {
        const int result = ClipPolygonByPlane(tmp, polygon, planes[k]);
        if (result == 1)
            polygon.resize_uninitialized(0);
        else if (result == 0)
            polygon.assign(tmp.begin(), tmp.end());
    }
}

void CalculateHullWireMesh(dynamic_array<Vector3f>& lines, const NavMeshCarveData& record, float h, float r)
{
    dynamic_array<Plane> planes(kMemTempAlloc);
    const Vector3f origin(0.0f, 0.0f, 0.0f);
    bool built = false;
    if (record.shape == kObstacleShapeBox)
        built = CalculateBoxCarveHull(planes, record, origin, h, r);
    else if (record.shape == kObstacleShapeCapsule)
        built = CalculateCapsuleCarveHull(planes, record, origin, h, r);
    if (!built)
        return;

    const float reach = 4.0f * Magnitude(record.bounds.m_Max - record.bounds.m_Min);
    const Vector3f worldX(1, 0, 0), worldZ(0, 0, 1);
    dynamic_array<Vector3f> face(kMemTempAlloc);
    dynamic_array<Vector3f> tmp(kMemTempAlloc);
    for (size_t i = 0; i < planes.size(); ++i)
    {
        const Vector3f& n = planes[i].normal;
        const Vector3f p = record.center - n * planes[i].GetDistanceToPoint(record.center);
        Vector3f t1, t2;
        if (std::fabs(n.z) < std::fabs(n.y))
        {
            t2 = NormalizeSafe(Cross(worldX, n), worldZ);
            t1 = NormalizeSafe(Cross(n, t2), worldX);
        }
        else
        {
            t1 = NormalizeSafe(Cross(n, worldZ), worldX);
            t2 = NormalizeSafe(Cross(t1, n), worldZ);
        }
        face.resize_uninitialized(0);
        face.push_back(p - t1 * reach - t2 * reach);
        face.push_back(p + t1 * reach - t2 * reach);
        face.push_back(p + t1 * reach + t2 * reach);
        face.push_back(p - t1 * reach + t2 * reach);
        for (size_t k = 0; k < planes.size() && !face.empty(); ++k)
        {
            if (k == i)
                continue;
            const int result = ClipPolygonByPlane(tmp, face, planes[k]);
            if (result == 1)
                face.resize_uninitialized(0);
            else if (result == 0)
                face.assign(tmp.begin(), tmp.end());
        }
        for (size_t k = 0; k < face.size(); ++k)
        {
            lines.push_back(face[k]);
            lines.push_back(face[(k + 1) % face.size()]);
        }
    }
}
