#pragma once

#include "Platform/PhysicsKit/PxGeometry.h"

// Queries against one geometry at a pose, without a scene.
namespace physx
{
class PxShape;
class PxRigidActor;

struct PxHitFlag
{
    enum Enum
    {
        ePOSITION = 1 << 0,
        eDISTANCE = 1 << 1,
        eNORMAL = 1 << 2,
        eUV = 1 << 3,
        eMESH_BOTH_SIDES = 1 << 7
    };
};
typedef PxU16 PxHitFlags;

// What every query hit names: the shape, its actor and, for meshes, the kit's face index.
struct PxQueryHit
{
    PxShape* shape = nullptr;
    PxRigidActor* actor = nullptr;
    PxU32 faceIndex = 0xFFFFFFFF;
};

// A hit at a place: raycasts and sweeps.
struct PxLocationHit : PxQueryHit
{
    PxHitFlags flags = 0;
    PxVec3 position;
    PxVec3 normal;
    PxReal distance = 3.4028235e38f;
};

struct PxRaycastHit : PxLocationHit
{
    PxReal u = 0.0f, v = 0.0f;
};

struct PxGeometryQuery
{
    // Hits of the ray with the geometry's surface within maxDist; a ray starting inside hits at
    // distance 0 with the reversed direction as normal. Returns the number of hits written.
    static PxU32 raycast(const PxVec3& origin, const PxVec3& unitDir, const PxGeometry& geometry,
        const PxTransform& pose, PxReal maxDist, PxHitFlags hitFlags, PxU32 maxHits, PxRaycastHit* rayHits,
        bool anyHit = false);
    // Whether two sphere, capsule or box geometries at their poses overlap; touching counts.
    static bool overlap(
        const PxGeometry& geometry0, const PxTransform& pose0, const PxGeometry& geometry1, const PxTransform& pose1);
    // Moves geometry0 from pose0 along unitDir up to distance against geometry1: the first
    // touch, or distance 0 with the reversed direction as normal when they overlap at the start.
    static bool sweep(const PxVec3& unitDir, PxReal distance, const PxGeometry& geometry0, const PxTransform& pose0,
        const PxGeometry& geometry1, const PxTransform& pose1, struct PxSweepHit& hit);
    static PxBounds3 getWorldBounds(const PxGeometry& geometry, const PxTransform& pose, PxReal inflation = 1.01f);
};
} // namespace physx
