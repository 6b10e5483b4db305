#include "Runtime/Meshes/Geometry/Intersection.h"

#include "Runtime/Core/Math/Matrix3x3.h"

#include <algorithm>
#include <cmath>
#include <limits>

float CalculateSqrDistance(const Vector3f& point, const AABB& box)
{
    Vector3f closest;
    float sqrDistance;
    CalculateClosestPoint(point, box, closest, sqrDistance);
    return sqrDistance;
}

bool IsContainedInAABB(const AABB& outer, const AABB& inner)
{
    const Vector3f outerMin = outer.CalculateMin(), outerMax = outer.CalculateMax();
    const Vector3f innerMin = inner.CalculateMin(), innerMax = inner.CalculateMax();
    for (int i = 0; i < 3; ++i)
        if (innerMin[i] < outerMin[i] || innerMax[i] > outerMax[i])
            return false;
    return true;
}

bool IntersectionAABBAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB* out)
{
    if (!IntersectAABBAABB(a, b))
        return false;
    out->m_Min = Max(a.m_Min, b.m_Min);
    out->m_Max = Min(a.m_Max, b.m_Max);
    return true;
}

bool IntersectSphereSphere(const Sphere& a, const Sphere& b)
{
    const float reach = a.m_Radius + b.m_Radius;
    return SqrMagnitude(a.m_Center - b.m_Center) < reach * reach;
}

bool IntersectSphereSphereInclusive(const Sphere& a, const Sphere& b)
{
    const float reach = a.m_Radius + b.m_Radius;
    return SqrMagnitude(a.m_Center - b.m_Center) <= reach * reach;
}

bool IntersectAABBSphere(const AABB& box, const Sphere& sphere)
{
    return CalculateSqrDistance(sphere.m_Center, box) < sphere.m_Radius * sphere.m_Radius;
}

bool IntersectAABBSphereInclusive(const AABB& box, const Sphere& sphere)
{
    return CalculateSqrDistance(sphere.m_Center, box) <= sphere.m_Radius * sphere.m_Radius;
}

namespace
{
const float kTransformedBoxShearLimit = 1e-4f;
const float kTransformedBoxFaceNormalMinLength = 1e-5f;

// A non-uniformly scaled box in world space: the distance of the sphere centre beyond each pair of
// faces. A sheared basis takes its face normals from the inverse transpose and stays conservative.
bool IntersectScaledAABBSphere(const AABB& box, const Matrix4x4f& transform, const Sphere& sphere)
{
    const Vector3f center = transform.MultiplyPoint3(box.m_Center);
    const float radiusSquared = sphere.m_Radius * sphere.m_Radius;
    if (SqrMagnitude(sphere.m_Center - center) < radiusSquared)
        return true;

    Vector3f columns[3] = { transform.GetAxisX(), transform.GetAxisY(), transform.GetAxisZ() };
    Vector3f axes[3];
    float lengths[3];
    for (int i = 0; i < 3; ++i)
    {
        lengths[i] = Magnitude(columns[i]);
        axes[i] = lengths[i] > 0.0f ? columns[i] / lengths[i] : columns[i];
    }
    const float shear = std::max(
        std::max(std::fabs(Dot(axes[0], axes[1])), std::fabs(Dot(axes[0], axes[2]))), std::fabs(Dot(axes[1], axes[2])));
    const bool sheared = shear > kTransformedBoxShearLimit;

    Vector3f normals[3];
    float halfWidths[3];
    if (sheared)
    {
        Matrix3x3f basis(transform);
        basis.InvertTranspose();
        for (int i = 0; i < 3; ++i)
        {
            // The axes are columns here, so the face normals are the inverse transpose's columns.
            const Vector3f row(basis.Get(0, i), basis.Get(1, i), basis.Get(2, i));
            const float length = Magnitude(row);
            normals[i] = length > kTransformedBoxFaceNormalMinLength ? row / length : Vector3f::zero;
            halfWidths[i] = Dot(normals[i], columns[i] * box.m_Extent[i]);
        }
    }
    else
    {
        for (int i = 0; i < 3; ++i)
        {
            normals[i] = axes[i];
            halfWidths[i] = box.m_Extent[i] * lengths[i];
        }
    }

    const Vector3f offset = sphere.m_Center - center;
    Vector3f excess;
    for (int i = 0; i < 3; ++i)
        excess[i] = std::max(std::fabs(Dot(normals[i], offset)) - halfWidths[i], 0.0f);
    if (sheared)
        return std::max(std::max(excess.x, excess.y), excess.z) < sphere.m_Radius;
    return SqrMagnitude(excess) < radiusSquared;
}
} // namespace

bool IntersectTransformedAABBSphere(
    const AABB& box, const Matrix4x4f& transform, TransformType type, const Sphere& sphere)
{
    if ((type & kNonUniformScaleTransform) != 0)
        return IntersectScaledAABBSphere(box, transform, sphere);

    const float scale = type == kNoScaleTransform ? 1.0f : 1.0f / Magnitude(transform.GetAxisX());
    const Vector3f relative = sphere.m_Center - transform.GetPosition();
    const Vector3f local(
        Dot(transform.GetAxisX(), relative), Dot(transform.GetAxisY(), relative), Dot(transform.GetAxisZ(), relative));
    return IntersectAABBSphere(box, Sphere(local * (scale * scale), sphere.m_Radius * scale));
}

namespace
{
// The region past a corner of the triangle, where parameter p is below 0 and p + q above 1:
// closest on the edge p + q = 1 (false: the caller evaluates that point) or on the edge p = 0.
// aP, bP and aQ, bQ are the squared edge length and offset terms of the two parameters.
bool ClosestBeyondCorner(float aP, float bP, float aQ, float bQ, float a01, float c0, float& p, float& q, float& sqr)
{
    const float tmp0 = a01 + bP;
    const float tmp1 = aQ + bQ;
    if (tmp1 > tmp0)
    {
        const float numer = tmp1 - tmp0;
        const float denom = aP - 2.0f * a01 + aQ;
        if (numer >= denom)
        {
            p = 1.0f, q = 0.0f, sqr = aP + 2.0f * bP + c0;
            return true;
        }
        p = numer / denom, q = 1.0f - p;
        return false;
    }
    p = 0.0f;
    if (tmp1 <= 0.0f)
        q = 1.0f, sqr = aQ + 2.0f * bQ + c0;
    else if (bQ >= 0.0f)
        q = 0.0f, sqr = c0;
    else
        q = -bQ / aQ, sqr = bQ * q + c0;
    return true;
}

// Squared distance from a point to a triangle by the seven regions of the edge parameters (s along
// b - a, t along c - a). False for a degenerate triangle whose closest point is inside.
bool SqrDistancePointTriangle(
    const Vector3f& point, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& outSqrDistance)
{
    const Vector3f diff = a - point;
    const Vector3f edge0 = b - a;
    const Vector3f edge1 = c - a;
    const float a00 = Dot(edge0, edge0);
    const float a01 = Dot(edge0, edge1);
    const float a11 = Dot(edge1, edge1);
    const float b0 = Dot(diff, edge0);
    const float b1 = Dot(diff, edge1);
    const float c0 = Dot(diff, diff);
    const float det = std::fabs(a00 * a11 - a01 * a01);
    float s = a01 * b1 - a11 * b0;
    float t = a01 * b0 - a00 * b1;
    float sqr;

    // Closest on the edge t = 0 (s free in [0, 1]) or s = 0.
    auto onEdgeS = [&]()
    {
        t = 0.0f;
        if (b0 >= 0.0f)
            s = 0.0f, sqr = c0;
        else if (-b0 >= a00)
            s = 1.0f, sqr = a00 + 2.0f * b0 + c0;
        else
            s = -b0 / a00, sqr = b0 * s + c0;
    };
    auto onEdgeT = [&]()
    {
        s = 0.0f;
        if (b1 >= 0.0f)
            t = 0.0f, sqr = c0;
        else if (-b1 >= a11)
            t = 1.0f, sqr = a11 + 2.0f * b1 + c0;
        else
            t = -b1 / a11, sqr = b1 * t + c0;
    };
    auto general = [&]() { return s * (a00 * s + a01 * t + 2.0f * b0) + t * (a01 * s + a11 * t + 2.0f * b1) + c0; };

    if (s + t <= det)
    {
        if (s < 0.0f)
        {
            if (t < 0.0f && b0 < 0.0f)
                onEdgeS();
            else
                onEdgeT();
        }
        else if (t < 0.0f)
            onEdgeS();
        else
        {
            if (det == 0.0f)
                return false;
            const float inverse = 1.0f / det;
            s *= inverse;
            t *= inverse;
            sqr = general();
        }
    }
    else if (s < 0.0f)
    {
        if (!ClosestBeyondCorner(a00, b0, a11, b1, a01, c0, s, t, sqr))
            sqr = general();
    }
    else if (t < 0.0f)
    {
        if (!ClosestBeyondCorner(a11, b1, a00, b0, a01, c0, t, s, sqr))
            sqr = general();
    }
    else
    {
        const float numer = a11 + b1 - a01 - b0;
        if (numer <= 0.0f)
            s = 0.0f, t = 1.0f, sqr = a11 + 2.0f * b1 + c0;
        else
        {
            const float denom = a00 - 2.0f * a01 + a11;
            if (numer >= denom)
                s = 1.0f, t = 0.0f, sqr = a00 + 2.0f * b0 + c0;
            else
                s = numer / denom, t = 1.0f - s, sqr = general();
        }
    }
    outSqrDistance = std::max(sqr, 0.0f);
    return true;
}
} // namespace

bool IntersectSphereTriangle(const Sphere& sphere, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const float radiusSquared = sphere.m_Radius * sphere.m_Radius;
    if (SqrMagnitude(a - sphere.m_Center) <= radiusSquared || SqrMagnitude(b - sphere.m_Center) <= radiusSquared
        || SqrMagnitude(c - sphere.m_Center) <= radiusSquared)
        return true;
    float sqrDistance;
    return SqrDistancePointTriangle(sphere.m_Center, a, b, c, sqrDistance) && sqrDistance <= radiusSquared;
}

namespace
{
const float kRayParallelEpsilon = 1e-6f;
} // namespace

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* t)
{
    const Vector3f edge1 = b - a;
    const Vector3f edge2 = c - a;
    const Vector3f p = Cross(ray.m_Direction, edge2);
    const float det = Dot(edge1, p);
    if (std::fabs(det) < kRayParallelEpsilon)
        return false;
    const float inverse = 1.0f / det;
    const Vector3f s = ray.m_Origin - a;
    const float u = Dot(s, p) * inverse;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(s, edge1);
    const float v = Dot(ray.m_Direction, q) * inverse;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float distance = Dot(edge2, q) * inverse;
    if (distance < 0.0f)
        return false;
    if (t != nullptr)
        *t = distance;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return IntersectRayTriangle(ray, a, b, c, nullptr);
}

bool IntersectRaySphere(const Ray& ray, const Sphere& sphere)
{
    float t0, t1;
    return IntersectRaySphere(ray, sphere, &t0, &t1);
}

bool IntersectRaySphere(const Ray& ray, const Sphere& sphere, float* t0, float* t1)
{
    const Vector3f toCenter = sphere.m_Center - ray.m_Origin;
    const float along = Dot(toCenter, ray.m_Direction);
    const float sqrLength = Dot(toCenter, toCenter);
    const float radiusSquared = sphere.m_Radius * sphere.m_Radius;
    if (along < 0.0f && sqrLength > radiusSquared)
        return false;
    const float sqrMiss = sqrLength - along * along;
    if (sqrMiss > radiusSquared)
        return false;
    const float half = std::sqrt(radiusSquared - sqrMiss);
    *t0 = along - half;
    *t1 = along + half;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* tNear, float* tFar)
{
    float nearest = -std::numeric_limits<float>::infinity();
    float farthest = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis)
    {
        const float inverse = 1.0f / ray.m_Direction[axis];
        float t1 = (box.m_Center[axis] - box.m_Extent[axis] - ray.m_Origin[axis]) * inverse;
        float t2 = (box.m_Center[axis] + box.m_Extent[axis] - ray.m_Origin[axis]) * inverse;
        if (t1 > t2)
            std::swap(t1, t2);
        // A parallel ray outside the slab gives NaN or an empty slab: either way no hit.
        if (!(t1 <= t2))
            return false;
        nearest = std::max(nearest, t1);
        farthest = std::min(farthest, t2);
        if (nearest > farthest || farthest < 0.0f)
            return false;
    }
    if (tNear != nullptr)
        *tNear = nearest;
    if (tFar != nullptr)
        *tFar = farthest;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* tNear)
{
    return IntersectRayAABB(ray, box, tNear, nullptr);
}

bool IntersectRayAABB(const Ray& ray, const AABB& box)
{
    return IntersectRayAABB(ray, box, nullptr, nullptr);
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* t)
{
    const float facing = Dot(ray.m_Direction, plane.normal);
    if (std::fabs(facing) <= kRayParallelEpsilon)
        return false;
    *t = (-Dot(ray.m_Origin, plane.normal) - plane.distance) / facing;
    return *t > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* point)
{
    const Vector3f d = b - a;
    const float facing = Dot(d, plane.normal);
    if (std::fabs(facing) <= kRayParallelEpsilon)
        return false;
    const float t = (-Dot(a, plane.normal) - plane.distance) / facing;
    if (t < 0.0f || t > 1.0f)
        return false;
    *point = a + d * t;
    return true;
}

float RaySqrDistToPoint(const Ray& ray, const Vector3f& point)
{
    const Vector3f offset = point - ray.m_Origin;
    const float along = Dot(offset, ray.m_Direction) / SqrMagnitude(ray.m_Direction);
    return SqrMagnitude(offset - ray.m_Direction * along);
}
