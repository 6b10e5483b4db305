#include "Runtime/Meshes/Geometry/PlaneIntersection.h"

#include <cmath>

namespace
{
bool IsAABBBehindPlane(const AABB& box, const Plane& plane)
{
    return plane.GetDistanceToPoint(box.m_Center) + Dot(Abs(plane.normal), box.m_Extent) < 0.0f;
}
} // namespace

bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
        if (IsAABBBehindPlane(box, planes[i]))
            return false;
    return true;
}

bool IntersectAABBFrustum(const AABB& box, const Plane* planes, unsigned mask)
{
    for (int i = 0; mask != 0; ++i, mask >>= 1)
        if ((mask & 1) != 0 && IsAABBBehindPlane(box, planes[i]))
            return false;
    return true;
}

bool IntersectAABBFrustumFull(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlaneBounds(box, planes, 6);
}

bool TestPlanesAABB(const Plane* planes, int count, const AABB& box)
{
    const unsigned mask = count == 6 ? 63u : (1u << count) - 1u;
    return IntersectAABBFrustum(box, planes, mask);
}

int PrepareOptimizedPlanes(const Plane* planes, int count, __m128* out)
{
    const int padded = (count + 3) & ~3;
    for (int group = 0; group < padded; group += 4)
    {
        alignas(16) float lanes[4][4];
        for (int lane = 0; lane < 4; ++lane)
        {
            const int index = group + lane < count ? group + lane : count - 1;
            const Plane& plane = planes[index];
            lanes[0][lane] = plane.normal.x;
            lanes[1][lane] = plane.normal.y;
            lanes[2][lane] = plane.normal.z;
            lanes[3][lane] = plane.distance;
        }
        for (int component = 0; component < 4; ++component)
            out[group + component] = _mm_load_ps(lanes[component]);
    }
    return padded;
}

namespace
{
inline __m128 AbsLanes(__m128 value)
{
    return _mm_andnot_ps(_mm_set1_ps(-0.0f), value);
}

// Per lane a dot product summed y, x, z as the scalar Dot does, so both tests round alike.
inline __m128 DotLanes(__m128 nx, __m128 ny, __m128 nz, __m128 x, __m128 y, __m128 z)
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(ny, y), _mm_mul_ps(nx, x)), _mm_mul_ps(nz, z));
}

inline __m128 PlaneDistances(const __m128* group, __m128 x, __m128 y, __m128 z)
{
    return _mm_add_ps(DotLanes(group[0], group[1], group[2], x, y, z), group[3]);
}
} // namespace

bool IntersectAABBPlaneBoundsOptimized(const AABB& box, const __m128* packedPlanes, int count)
{
    const __m128 cx = _mm_set1_ps(box.m_Center.x), cy = _mm_set1_ps(box.m_Center.y), cz = _mm_set1_ps(box.m_Center.z);
    const __m128 ex = _mm_set1_ps(box.m_Extent.x), ey = _mm_set1_ps(box.m_Extent.y), ez = _mm_set1_ps(box.m_Extent.z);
    for (int tested = 0; tested < count; tested += 4, packedPlanes += 4)
    {
        const __m128 distance = PlaneDistances(packedPlanes, cx, cy, cz);
        const __m128 radius
            = DotLanes(AbsLanes(packedPlanes[0]), AbsLanes(packedPlanes[1]), AbsLanes(packedPlanes[2]), ex, ey, ez);
        if (_mm_movemask_ps(_mm_cmplt_ps(_mm_add_ps(distance, radius), _mm_setzero_ps())) != 0)
            return false;
    }
    return true;
}

bool IntersectSpherePlaneBoundsOptimized(__m128 sphere, const __m128* packedPlanes, int count)
{
    const __m128 cx = _mm_shuffle_ps(sphere, sphere, _MM_SHUFFLE(0, 0, 0, 0));
    const __m128 cy = _mm_shuffle_ps(sphere, sphere, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 cz = _mm_shuffle_ps(sphere, sphere, _MM_SHUFFLE(2, 2, 2, 2));
    const __m128 negativeRadius = _mm_sub_ps(_mm_setzero_ps(), _mm_shuffle_ps(sphere, sphere, _MM_SHUFFLE(3, 3, 3, 3)));
    for (int tested = 0; tested < count; tested += 4, packedPlanes += 4)
    {
        const __m128 distance = PlaneDistances(packedPlanes, cx, cy, cz);
        if (_mm_movemask_ps(_mm_cmplt_ps(distance, negativeRadius)) != 0)
            return false;
    }
    return true;
}

float PointDistanceToFrustum(const Vector4f& point, const Plane* planes, int count)
{
    const Vector3f position(point.x, point.y, point.z);
    float nearest = 0.0f;
    bool outside = false;
    for (int i = 0; i < count; ++i)
    {
        const float distance = planes[i].GetDistanceToPoint(position);
        if (distance < 0.0f && (!outside || -distance < nearest))
        {
            nearest = -distance;
            outside = true;
        }
    }
    return nearest;
}
