#pragma once

#include "Platform/PhysicsKit/PxGeometryQuery.h"
#include "Platform/PhysicsKit/PxMeshes.h"

#include <functional>

class btCollisionShape;
class btTransform;

// Queries against mesh and height-field geometries in their own space (the shape's pose already
// taken out): what the kit's geometry and scene queries call for kinds 4, 5 and 6.
namespace physx
{
// The box of a mesh or height-field geometry in its own space, its mesh scale applied.
PxBounds3 KitMeshLocalBounds(const PxGeometryHolder& geometry);

// The first hit within maxDist of the ray (unit direction) with the geometry: distance, normal,
// face index and barycentric coordinates in hit. A ray starting inside a convex mesh hits at 0.
bool KitRayMeshGeometry(const PxGeometryHolder& geometry, const PxVec3& origin, const PxVec3& unitDir, PxReal maxDist,
    bool bothSides, PxRaycastHit& hit);

// Calls visit with each triangle (corners in the geometry's space) whose box meets the given
// box, with its face index, until visit answers false. Only for triangle meshes and height fields.
void KitForEachTriangle(const PxGeometryHolder& geometry, const PxBounds3& box,
    const std::function<bool(const PxVec3* corners, PxU32 faceIndex)>& visit);

// The Bullet shape of any geometry and the offset from the shape's frame to Bullet's; the
// caller owns the shape. Null for a geometry Bullet cannot hold.
btCollisionShape* KitMakeBulletShape(const PxGeometryHolder& geometry, btTransform& offset);
} // namespace physx
