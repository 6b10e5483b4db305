#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector4.h"

// Boxes, spheres and points against sets of planes whose positive side is inside. Planes of a
// frustum come left, right, bottom, top, near, far.

// False when the box lies wholly on the negative side of any plane.
bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int count);
// The same over the planes whose bit is set in mask (bit i for plane i).
bool IntersectAABBFrustum(const AABB& box, const Plane* planes, unsigned mask);
bool IntersectAABBFrustumFull(const AABB& box, const Plane planes[6]);
bool TestPlanesAABB(const Plane* planes, int count, const AABB& box);

// Planes packed four to a group for the four-wide tests: each group is four vectors holding the
// four planes' normal x, normal y, normal z and distance; the last plane fills the last group.
// Returns count rounded up to four; out has room for that many vectors.
int PrepareOptimizedPlanes(const Plane* planes, int count, PlaneLanes* out);
bool IntersectAABBPlaneBoundsOptimized(const AABB& box, const PlaneLanes* packedPlanes, int count);
// sphere holds the centre in x, y, z and the radius in w.
bool IntersectSpherePlaneBoundsOptimized(const Vector4f& sphere, const PlaneLanes* packedPlanes, int count);

// How far the point (x, y, z) lies outside the nearest plane it is behind; 0 when behind none.
float PointDistanceToFrustum(const Vector4f& point, const Plane* planes, int count);
