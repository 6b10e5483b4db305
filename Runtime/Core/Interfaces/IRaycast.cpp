#include "Runtime/Core/Interfaces/IRaycast.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Interfaces/BatchedRaycast.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Ray.h"

namespace
{
bool SegmentBoxOverlapsAny(const Vector3f& start, const Vector3f& half, const AABB* boxes, unsigned count)
{
    // Extents lose only their sign, so a segment pointing backwards covers the mirrored box.
    const AABB segmentBox(start + half, Abs(half));
    for (unsigned i = 0; i < count; ++i)
    {
        if (IntersectAABBAABBInclusive(segmentBox, boxes[i]))
            return true;
    }
    return false;
}
} // namespace

bool IRaycast::IntersectAny(const Ray& ray, float distance, AABB* boxes, unsigned count)
{
    return SegmentBoxOverlapsAny(ray.GetOrigin(), ray.GetDirection() * (distance * 0.5f), boxes, count);
}

bool IRaycast::IntersectAny(const BatchedRaycast& raycast, AABB* boxes, unsigned count)
{
    return SegmentBoxOverlapsAny(raycast.from, (raycast.to - raycast.from) * 0.5f, boxes, count);
}

MinMaxAABB IRaycast::ComputeBatchAABB(const dynamic_array<BatchedRaycast, 4>& raycasts)
{
    MinMaxAABB box;
    for (const BatchedRaycast& raycast : raycasts)
    {
        box.Encapsulate(raycast.from);
        box.Encapsulate(raycast.to);
    }
    return box;
}
