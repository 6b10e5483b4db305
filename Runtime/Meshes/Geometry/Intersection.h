#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Meshes/Geometry/Sphere.h"

// Pure tests between boxes, spheres, rays, segments, planes and triangles. None allocates; any
// thread may call them. Distances along a ray assume a unit direction.

// Squared distance from the point to the box; 0 inside.
float CalculateSqrDistance(const Vector3f& point, const AABB& box);
// Every face of inner inside or on outer.
bool IsContainedInAABB(const AABB& outer, const AABB& inner);
// The MinMaxAABB overlap test (touching overlaps), writing the common box on overlap.
bool IntersectionAABBAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB* out);

bool IntersectSphereSphere(const Sphere& a, const Sphere& b);
bool IntersectSphereSphereInclusive(const Sphere& a, const Sphere& b);
bool IntersectAABBSphere(const AABB& box, const Sphere& sphere);
bool IntersectAABBSphereInclusive(const AABB& box, const Sphere& sphere);
// A box under a transform against a world sphere. Non-uniformly scaled boxes are tested in world
// space against their face normals, sheared ones conservatively.
bool IntersectTransformedAABBSphere(
    const AABB& box, const Matrix4x4f& transform, TransformType type, const Sphere& sphere);
// A hit when any point of the triangle lies inside or on the sphere.
bool IntersectSphereTriangle(const Sphere& sphere, const Vector3f& a, const Vector3f& b, const Vector3f& c);

// Two-sided; t is the distance of the hit.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* t);
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);
bool IntersectRaySphere(const Ray& ray, const Sphere& sphere);
bool IntersectRaySphere(const Ray& ray, const Sphere& sphere, float* t0, float* t1);
// Slab test; a ray starting inside reports a negative entry.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* tNear, float* tFar);
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* tNear);
bool IntersectRayAABB(const Ray& ray, const AABB& box);
// A hit in front of the origin; t is written whenever the ray is not parallel to the plane.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* t);
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* point);
// Squared distance from the point to the ray's whole line (the foot point may lie behind the origin).
float RaySqrDistToPoint(const Ray& ray, const Vector3f& point);

// True when the triangles touch or cross. Crossing triangles give the segment they share as p
// and q; coplanar ones are reported through coplanar and give no segment. Any output may be null.
bool IntersectTriTri(const Vector3f& a0, const Vector3f& a1, const Vector3f& a2, const Vector3f& b0, const Vector3f& b1,
    const Vector3f& b2, Vector3f* p, Vector3f* q, bool* coplanar);
