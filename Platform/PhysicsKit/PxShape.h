#pragma once

#include "Platform/PhysicsKit/PxFiltering.h"
#include "Platform/PhysicsKit/PxGeometry.h"
#include "Platform/PhysicsKit/PxMaterial.h"

// One collision volume on an actor, with its flags, filter data, materials and offsets.
namespace physx
{
class PxRigidActor;

struct PxShapeFlag
{
    enum Enum
    {
        eSIMULATION_SHAPE = 1 << 0,
        eSCENE_QUERY_SHAPE = 1 << 1,
        eTRIGGER_SHAPE = 1 << 2,
        eVISUALIZATION = 1 << 3
    };
};
typedef PxU8 PxShapeFlags;

class PxShape
{
public:
    PxGeometryType::Enum getGeometryType() const { return m_Geometry.getType(); }
    const PxGeometryHolder& getGeometry() const { return m_Geometry; }
    // Refuses an invalid geometry with kit error code 4.
    void setGeometry(const PxGeometry& geometry);
    bool getSphereGeometry(PxSphereGeometry& out) const;
    bool getCapsuleGeometry(PxCapsuleGeometry& out) const;
    bool getBoxGeometry(PxBoxGeometry& out) const;
    bool getConvexMeshGeometry(PxConvexMeshGeometry& out) const;
    bool getTriangleMeshGeometry(PxTriangleMeshGeometry& out) const;
    bool getHeightFieldGeometry(PxHeightFieldGeometry& out) const;

    // Relative to the actor; a non-finite pose is refused with kit error code 4.
    void setLocalPose(const PxTransform& pose);
    PxTransform getLocalPose() const { return m_LocalPose; }

    void setFlags(PxShapeFlags flags);
    void setFlag(PxShapeFlag::Enum flag, bool value);
    PxShapeFlags getFlags() const { return m_Flags; }

    void setSimulationFilterData(const PxFilterData& data);
    PxFilterData getSimulationFilterData() const { return m_SimulationFilterData; }
    void setQueryFilterData(const PxFilterData& data);
    PxFilterData getQueryFilterData() const { return m_QueryFilterData; }

    void setMaterials(PxMaterial* const* materials, PxU16 count);
    PxU16 getNbMaterials() const { return m_Material != nullptr ? 1 : 0; }
    PxU32 getMaterials(PxMaterial** buffer, PxU32 size) const
    {
        if (size == 0 || m_Material == nullptr)
            return 0;
        buffer[0] = m_Material;
        return 1;
    }

    // The contact offset must be positive and above the rest offset; both finite.
    void setContactOffset(PxReal offset);
    PxReal getContactOffset() const { return m_ContactOffset; }
    void setRestOffset(PxReal offset);
    PxReal getRestOffset() const { return m_RestOffset; }

    PxRigidActor* getActor() const { return m_Actor; }
    int getKitId() const { return m_KitId; }

    void* userData = nullptr;

    PxShape(PxRigidActor& actor, const PxGeometry& geometry, PxMaterial& material, PxShapeFlags flags);
    // Called by the actor that owns it.
    void destroy();
    // The kit's own index of the shape inside its actor's collision body.
    int m_ChildIndex = -1;

private:
    void OnChanged();

    PxRigidActor* m_Actor;
    int m_KitId;
    PxGeometryHolder m_Geometry;
    PxTransform m_LocalPose;
    PxShapeFlags m_Flags;
    PxFilterData m_SimulationFilterData;
    PxFilterData m_QueryFilterData;
    PxMaterial* m_Material;
    PxReal m_ContactOffset = 0.02f;
    PxReal m_RestOffset = 0.0f;
};

struct PxShapeExt
{
    static PxTransform getGlobalPose(const PxShape& shape, const PxRigidActor& actor);
    static PxBounds3 getWorldBounds(const PxShape& shape, const PxRigidActor& actor, PxReal inflation = 1.01f);
};
} // namespace physx
