#include "Runtime/Meshes/Geometry/PolygonClipping.h"

#include "Runtime/Meshes/Geometry/Intersection.h"

#include <algorithm>

bool ClipPolysByPlane(unsigned char count, const Vector3f* points, const Plane& plane, unsigned char* outCount,
    Vector3f* outPoints, unsigned char* cutCount, Vector3f* cutPoints)
{
    unsigned written = 0;
    if (count >= 3)
    {
        auto addCrossing = [&](const Vector3f& a, const Vector3f& b)
        {
            Vector3f crossing;
            if (!IntersectSegmentPlane(a, b, plane, &crossing))
                return;
            outPoints[written++] = crossing;
            if (cutCount != nullptr && cutPoints != nullptr)
                cutPoints[(*cutCount)++] = crossing;
        };
        for (unsigned i = 0; i < count; ++i)
        {
            const Vector3f& current = points[i];
            const Vector3f& next = points[(i + 1) % count];
            const bool currentBehind = plane.GetDistanceToPoint(current) < 0.0f;
            const bool nextBehind = plane.GetDistanceToPoint(next) < 0.0f;
            if (currentBehind && nextBehind)
                continue;
            if (currentBehind || nextBehind)
                addCrossing(current, next);
            if (!nextBehind)
                outPoints[written++] = next;
        }
    }
    *outCount = static_cast<unsigned char>(std::min(written, 255u));
    return written != 0;
}

void CalcHullBounds(const Vector3f* points, const unsigned char* counts, unsigned char polygonCount, const Plane& plane,
    const Matrix4x4f& matrix, MinMaxAABB& bounds)
{
    // One polygon at a time: a clip adds at most one point to its input.
    Vector3f clipped[256];
    for (unsigned polygon = 0; polygon < polygonCount; ++polygon)
    {
        unsigned char kept = 0;
        if (ClipPolysByPlane(counts[polygon], points, plane, &kept, clipped, nullptr, nullptr))
            for (unsigned i = 0; i < kept; ++i)
            {
                Vector3f projected;
                matrix.PerspectiveMultiplyPoint3(clipped[i], projected);
                bounds.Encapsulate(projected);
            }
        points += counts[polygon];
    }
    bounds.m_Min.x = std::max(bounds.m_Min.x, -1.0f);
    bounds.m_Min.y = std::max(bounds.m_Min.y, -1.0f);
    bounds.m_Max.x = std::min(bounds.m_Max.x, 1.0f);
    bounds.m_Max.y = std::min(bounds.m_Max.y, 1.0f);
}

int ClipPolygonAgainstPlane(int count, const Vector3f* in, const Plane& plane, signed char* sides, Vector3f* out)
{
    const float kOnPlane = 0.001f;
    bool anyBack = false;
    for (int i = 0; i < count; ++i)
    {
        const float distance = plane.GetDistanceToPoint(in[i]);
        sides[i] = distance > kOnPlane ? 1 : distance < -kOnPlane ? -1 : 0;
        anyBack |= sides[i] < 0;
    }
    if (!anyBack)
    {
        std::copy(in, in + count, out);
        return count;
    }
    // With nothing in front only the points on the plane survive: no crossing is made then.
    auto crossing = [&](const Vector3f& p, const Vector3f& q)
    {
        const float dp = plane.GetDistanceToPoint(p), dq = plane.GetDistanceToPoint(q);
        return p + (q - p) * (dp / (dp - dq));
    };
    int written = 0;
    for (int i = 0, previous = count - 1; i < count; previous = i++)
    {
        if (sides[i] >= 0)
        {
            if (sides[i] > 0 && sides[previous] < 0)
                out[written++] = crossing(in[previous], in[i]);
            out[written++] = in[i];
        }
        else if (sides[previous] > 0)
            out[written++] = crossing(in[previous], in[i]);
    }
    return written;
}
