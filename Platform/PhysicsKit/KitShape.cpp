#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/KitWorld.h"
#include "Platform/PhysicsKit/PxGeometryQuery.h"
#include "Platform/PhysicsKit/PxMeshes.h"
#include "Platform/PhysicsKit/PxRigidActor.h"
#include "Platform/PhysicsKit/PxShape.h"

namespace physx
{
namespace
{
// Whether a primitive's new geometry is the one it has: colliders hand their geometry over again
// on every change of their object, and a rebuild takes the body out of the world and back in.
// Mesh geometries always count as changed.
bool IsSamePrimitive(const PxGeometryHolder& a, const PxGeometryHolder& b)
{
    if (a.getType() != b.getType())
        return false;
    switch (a.getType())
    {
    case PxGeometryType::eSPHERE:
        return a.sphere().radius == b.sphere().radius;
    case PxGeometryType::eCAPSULE:
        return a.capsule().radius == b.capsule().radius && a.capsule().halfHeight == b.capsule().halfHeight;
    case PxGeometryType::eBOX:
        return a.box().halfExtents == b.box().halfExtents;
    default:
        return false;
    }
}
} // namespace

PxShape::PxShape(PxRigidActor& actor, const PxGeometry& geometry, PxMaterial& material, PxShapeFlags flags)
    : m_Actor(&actor)
    , m_KitId(KitNextId())
    , m_Geometry(geometry)
    , m_Flags(flags)
    , m_Material(&material)
{
    KitAcquireGeometryObjects(m_Geometry);
}

void PxShape::destroy()
{
    KitReleaseGeometryObjects(m_Geometry);
    KitDelete(this);
}

void PxShape::OnChanged()
{
    PxScene* scene = m_Actor->getScene();
    if (scene != nullptr && scene->m_World != nullptr)
        scene->m_World->RebuildActor(*m_Actor);
}

void PxShape::setGeometry(const PxGeometry& geometry)
{
    KIT_RECORD("PxShape::setGeometry", m_KitId, KitText(static_cast<PxReal>(geometry.getType())));
    const PxGeometryHolder holder(geometry);
    if (!holder.isValid() || holder.getType() != m_Geometry.getType())
        return PX_KIT_INVALID_PARAMETER("PxShape::setGeometry: invalid geometry");
    if (IsSamePrimitive(holder, m_Geometry))
        return;
    KitAcquireGeometryObjects(holder);
    KitReleaseGeometryObjects(m_Geometry);
    m_Geometry = holder;
    OnChanged();
}

bool PxShape::getConvexMeshGeometry(PxConvexMeshGeometry& out) const
{
    if (m_Geometry.getType() != PxGeometryType::eCONVEXMESH)
        return false;
    out = m_Geometry.convexMesh();
    return true;
}

bool PxShape::getTriangleMeshGeometry(PxTriangleMeshGeometry& out) const
{
    if (m_Geometry.getType() != PxGeometryType::eTRIANGLEMESH)
        return false;
    out = m_Geometry.triangleMesh();
    return true;
}

bool PxShape::getHeightFieldGeometry(PxHeightFieldGeometry& out) const
{
    if (m_Geometry.getType() != PxGeometryType::eHEIGHTFIELD)
        return false;
    out = m_Geometry.heightField();
    return true;
}

bool PxShape::getSphereGeometry(PxSphereGeometry& out) const
{
    if (m_Geometry.getType() != PxGeometryType::eSPHERE)
        return false;
    out = m_Geometry.sphere();
    return true;
}

bool PxShape::getCapsuleGeometry(PxCapsuleGeometry& out) const
{
    if (m_Geometry.getType() != PxGeometryType::eCAPSULE)
        return false;
    out = m_Geometry.capsule();
    return true;
}

bool PxShape::getBoxGeometry(PxBoxGeometry& out) const
{
    if (m_Geometry.getType() != PxGeometryType::eBOX)
        return false;
    out = m_Geometry.box();
    return true;
}

void PxShape::setLocalPose(const PxTransform& pose)
{
    KIT_RECORD("PxShape::setLocalPose", m_KitId, KitText(pose));
    if (!pose.isValid())
        return PX_KIT_INVALID_PARAMETER("PxShape::setLocalPose: invalid pose");
    if (pose == m_LocalPose)
        return;
    m_LocalPose = pose;
    OnChanged();
}

void PxShape::setFlags(PxShapeFlags flags)
{
    KIT_RECORD("PxShape::setFlags", m_KitId, KitHex(flags));
    if ((flags & PxShapeFlag::eSIMULATION_SHAPE) != 0 && (flags & PxShapeFlag::eTRIGGER_SHAPE) != 0)
        return PX_KIT_INVALID_PARAMETER("PxShape::setFlags: a shape cannot be a trigger and a simulation shape");
    if (flags == m_Flags)
        return;
    m_Flags = flags;
    OnChanged();
}

void PxShape::setFlag(PxShapeFlag::Enum flag, bool value)
{
    setFlags(static_cast<PxShapeFlags>(value ? (m_Flags | flag) : (m_Flags & ~flag)));
}

void PxShape::setSimulationFilterData(const PxFilterData& data)
{
    KIT_RECORD("PxShape::setSimulationFilterData", m_KitId, KitText(data));
    m_SimulationFilterData = data;
}

void PxShape::setQueryFilterData(const PxFilterData& data)
{
    KIT_RECORD("PxShape::setQueryFilterData", m_KitId, KitText(data));
    m_QueryFilterData = data;
}

void PxShape::setMaterials(PxMaterial* const* materials, PxU16 count)
{
    KIT_RECORD("PxShape::setMaterials", m_KitId,
        count > 0 && materials[0] != nullptr ? std::to_string(materials[0]->getKitId()) : std::string("none"));
    if (count == 0 || materials == nullptr || materials[0] == nullptr)
        return PX_KIT_INVALID_PARAMETER("PxShape::setMaterials: a shape needs a material");
    m_Material = materials[0];
}

void PxShape::setContactOffset(PxReal offset)
{
    KIT_RECORD("PxShape::setContactOffset", m_KitId, KitText(offset));
    if (!PxIsFinite(offset) || offset <= 0.0f || offset <= m_RestOffset)
        return PX_KIT_INVALID_PARAMETER(
            "PxShape::setContactOffset: the offset must be positive and above the rest offset");
    m_ContactOffset = offset;
}

void PxShape::setRestOffset(PxReal offset)
{
    KIT_RECORD("PxShape::setRestOffset", m_KitId, KitText(offset));
    if (!PxIsFinite(offset) || offset >= m_ContactOffset)
        return PX_KIT_INVALID_PARAMETER("PxShape::setRestOffset: the offset must be below the contact offset");
    m_RestOffset = offset;
}

PxTransform PxShapeExt::getGlobalPose(const PxShape& shape, const PxRigidActor& actor)
{
    return actor.getGlobalPose() * shape.getLocalPose();
}

PxBounds3 PxShapeExt::getWorldBounds(const PxShape& shape, const PxRigidActor& actor, PxReal inflation)
{
    return PxGeometryQuery::getWorldBounds(shape.getGeometry().any(), getGlobalPose(shape, actor), inflation);
}
} // namespace physx
