#pragma once

#include "Runtime/Core/Math/Vector3.h"

// A point p lies on the plane when Dot(normal, p) + distance == 0. Not serialized.
class Plane
{
public:
    Vector3f normal;
    float distance;

    Plane() = default;
    Plane(const Vector3f& n, float d)
        : normal(n)
        , distance(d)
    {
    }

    // The normal keeps the length of the cross product.
    void Set3PointsUnnormalized(const Vector3f& a, const Vector3f& b, const Vector3f& c)
    {
        normal = Cross(b - a, c - a);
        distance = -Dot(normal, a);
    }
    // No guard: collinear points give a non-finite normal.
    void Set3Points(const Vector3f& a, const Vector3f& b, const Vector3f& c)
    {
        normal = Normalize(Cross(b - a, c - a));
        distance = -Dot(normal, a);
    }
    void SetNormalAndPosition(const Vector3f& n, const Vector3f& point)
    {
        normal = n;
        distance = -Dot(n, point);
    }
    void NormalizeUnsafe()
    {
        float inverseLength = 1.0f / Magnitude(normal);
        normal *= inverseLength;
        distance *= inverseLength;
    }
    void NormalizeRobust()
    {
        float reciprocalLength;
        normal = ::NormalizeRobust(normal, reciprocalLength);
        distance *= reciprocalLength;
    }

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
    bool GetSide(const Vector3f& p) const { return Dot(normal, p) + distance > 0.0f; }
};

// One component (normal x, y, z or distance) of four planes, as the four-wide plane tests load it
// into a register (PlaneIntersection.h packs planes so).
struct alignas(16) PlaneLanes
{
    float lane[4];
};
