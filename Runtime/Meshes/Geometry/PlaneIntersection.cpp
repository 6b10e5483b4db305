#include "Runtime/Meshes/Geometry/PlaneIntersection.h"

#include "Runtime/Core/Math/Simd/Lanes.h"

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

int PrepareOptimizedPlanes(const Plane* planes, int count, PlaneLanes* out)
{
    const int padded = (count + 3) & ~3;
    for (int group = 0; group < padded; group += 4)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            const int index = group + lane < count ? group + lane : count - 1;
            const Plane& plane = planes[index];
            out[group + 0].lane[lane] = plane.normal.x;
            out[group + 1].lane[lane] = plane.normal.y;
            out[group + 2].lane[lane] = plane.normal.z;
            out[group + 3].lane[lane] = plane.distance;
        }
    }
    return padded;
}

namespace
{
using math::lanes::Register;
namespace lanes = math::lanes;

inline Register LoadPlaneLanes(const PlaneLanes& group)
{
    return lanes::load(group.lane);
}

inline Register AbsLanes(Register value)
{
    return lanes::bitAndNot(lanes::splat(-0.0f), value);
}

// Per lane a dot product summed y, x, z as the scalar Dot does, so both tests round alike.
inline Register DotLanes(Register nx, Register ny, Register nz, Register x, Register y, Register z)
{
    return lanes::add(lanes::add(lanes::mul(ny, y), lanes::mul(nx, x)), lanes::mul(nz, z));
}
} // namespace

bool IntersectAABBPlaneBoundsOptimized(const AABB& box, const PlaneLanes* packedPlanes, int count)
{
    const Register cx = lanes::splat(box.m_Center.x), cy = lanes::splat(box.m_Center.y),
                   cz = lanes::splat(box.m_Center.z);
    const Register ex = lanes::splat(box.m_Extent.x), ey = lanes::splat(box.m_Extent.y),
                   ez = lanes::splat(box.m_Extent.z);
    for (int tested = 0; tested < count; tested += 4, packedPlanes += 4)
    {
        const Register nx = LoadPlaneLanes(packedPlanes[0]), ny = LoadPlaneLanes(packedPlanes[1]),
                       nz = LoadPlaneLanes(packedPlanes[2]);
        const Register distance = lanes::add(DotLanes(nx, ny, nz, cx, cy, cz), LoadPlaneLanes(packedPlanes[3]));
        const Register radius = DotLanes(AbsLanes(nx), AbsLanes(ny), AbsLanes(nz), ex, ey, ez);
        if (lanes::anySet(lanes::greater(lanes::zero(), lanes::add(distance, radius))))
            return false;
    }
    return true;
}

bool IntersectSpherePlaneBoundsOptimized(const Vector4f& sphere, const PlaneLanes* packedPlanes, int count)
{
    const Register cx = lanes::splat(sphere.x), cy = lanes::splat(sphere.y), cz = lanes::splat(sphere.z);
    const Register negativeRadius = lanes::sub(lanes::zero(), lanes::splat(sphere.w));
    for (int tested = 0; tested < count; tested += 4, packedPlanes += 4)
    {
        const Register distance = lanes::add(DotLanes(LoadPlaneLanes(packedPlanes[0]), LoadPlaneLanes(packedPlanes[1]),
                                                 LoadPlaneLanes(packedPlanes[2]), cx, cy, cz),
            LoadPlaneLanes(packedPlanes[3]));
        if (lanes::anySet(lanes::greater(negativeRadius, distance)))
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
