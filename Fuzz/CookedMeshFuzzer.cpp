// Kit meshes from outside bytes: the first byte picks the kind (odd: convex, even: triangles), the
// rest is the stream handed to the kit's mesh creation. Every input gives a kit mesh or null,
// never a read past the stream; a mesh made is queried (rays, an overlap and a sweep at its
// bounds) and released.
#include "Fuzz/FuzzSupport.h"

#include "Modules/Physics/MeshCooking.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Platform/PhysicsKit/PxGeometryQuery.h"
#include "Platform/PhysicsKit/PxMeshes.h"

#include <cstdlib>
#include <vector>

namespace
{
void QueryMesh(const physx::PxGeometry& geometry)
{
    using namespace physx;
    const PxBounds3 bounds = PxGeometryQuery::getWorldBounds(geometry, PxTransform(), 1.0f);
    if (!bounds.minimum.isFinite() || !bounds.maximum.isFinite())
        std::abort();
    const PxVec3 centre = bounds.getCenter();
    const PxVec3 directions[] = { PxVec3(0, -1, 0), PxVec3(1, 0, 0), PxVec3(0, 0, 1) };
    for (const PxVec3& direction : directions)
    {
        PxRaycastHit hit;
        if (PxGeometryQuery::raycast(centre - direction * 1000.0f, direction, geometry, PxTransform(), 1e30f,
                PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE | PxHitFlag::eMESH_BOTH_SIDES, 1, &hit)
                == 1
            && !(hit.distance >= 0.0f))
            std::abort();
    }
    PxGeometryQuery::overlap(PxSphereGeometry(0.5f), PxTransform(centre), geometry, PxTransform());
    PxSweepHit sweep;
    PxGeometryQuery::sweep(PxVec3(0, -1, 0), 100.0f, PxBoxGeometry(PxVec3(0.25f)),
        PxTransform(centre + PxVec3(0, 50, 0)), geometry, PxTransform(), sweep);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    if (GetDynamicsSDK() == nullptr || size == 0)
        return 0;
    const bool convex = (data[0] & 1) != 0;
    // A copy of exactly the stream's bytes, so a read past them is a read past the allocation.
    std::vector<uint8_t> stream(data + 1, data + size);
    physx::PxKitCountedObject* mesh = CreatePxMeshFromStream(
        convex, stream.empty() ? nullptr : stream.data(), static_cast<unsigned>(stream.size()));
    if (mesh == nullptr)
        return 0;
    if (convex)
        QueryMesh(physx::PxConvexMeshGeometry(static_cast<physx::PxConvexMesh*>(mesh)));
    else
        QueryMesh(physx::PxTriangleMeshGeometry(static_cast<physx::PxTriangleMesh*>(mesh)));
    ReleaseKitMeshObject(mesh);
    return 0;
}
