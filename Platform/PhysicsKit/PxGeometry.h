#pragma once

#include "Platform/PhysicsKit/PxMath.h"

// Shape geometries; their type numbers are the kit's.
namespace physx
{
struct PxGeometryType
{
    enum Enum
    {
        eSPHERE = 0,
        ePLANE = 1,
        eCAPSULE = 2,
        eBOX = 3,
        eCONVEXMESH = 4,
        eTRIANGLEMESH = 5,
        eHEIGHTFIELD = 6,
        eINVALID = -1
    };
};

class PxGeometry
{
public:
    PxGeometryType::Enum getType() const { return m_Type; }

protected:
    explicit PxGeometry(PxGeometryType::Enum type)
        : m_Type(type)
    {
    }
    PxGeometryType::Enum m_Type;
};

class PxSphereGeometry : public PxGeometry
{
public:
    explicit PxSphereGeometry(PxReal r = 0.0f)
        : PxGeometry(PxGeometryType::eSPHERE)
        , radius(r)
    {
    }
    bool isValid() const { return PxIsFinite(radius) && radius > 0.0f; }
    PxReal radius;
};

// Its axis is the local X axis; halfHeight excludes the caps.
class PxCapsuleGeometry : public PxGeometry
{
public:
    PxCapsuleGeometry(PxReal r = 0.0f, PxReal h = 0.0f)
        : PxGeometry(PxGeometryType::eCAPSULE)
        , radius(r)
        , halfHeight(h)
    {
    }
    bool isValid() const { return PxIsFinite(radius) && PxIsFinite(halfHeight) && radius > 0.0f && halfHeight >= 0.0f; }
    PxReal radius;
    PxReal halfHeight;
};

class PxBoxGeometry : public PxGeometry
{
public:
    explicit PxBoxGeometry(const PxVec3& extents = PxVec3())
        : PxGeometry(PxGeometryType::eBOX)
        , halfExtents(extents)
    {
    }
    bool isValid() const
    {
        return halfExtents.isFinite() && halfExtents.x > 0.0f && halfExtents.y > 0.0f && halfExtents.z > 0.0f;
    }
    PxVec3 halfExtents;
};

class PxConvexMesh;
class PxTriangleMesh;
class PxHeightField;

// The scale a mesh geometry applies to its mesh, along the axes that rotation names.
class PxMeshScale
{
public:
    PxMeshScale() = default;
    PxMeshScale(const PxVec3& s, const PxQuat& r)
        : scale(s)
        , rotation(r)
    {
    }
    bool isIdentity() const { return scale.x == 1.0f && scale.y == 1.0f && scale.z == 1.0f; }
    PxVec3 scale = PxVec3(1.0f, 1.0f, 1.0f);
    PxQuat rotation;
};

class PxConvexMeshGeometry : public PxGeometry
{
public:
    explicit PxConvexMeshGeometry(PxConvexMesh* mesh = nullptr, const PxMeshScale& meshScale = PxMeshScale())
        : PxGeometry(PxGeometryType::eCONVEXMESH)
        , scale(meshScale)
        , convexMesh(mesh)
    {
    }
    bool isValid() const;
    PxMeshScale scale;
    PxConvexMesh* convexMesh;
};

struct PxMeshGeometryFlag
{
    enum Enum
    {
        eDOUBLE_SIDED = 1 << 1
    };
};

class PxTriangleMeshGeometry : public PxGeometry
{
public:
    explicit PxTriangleMeshGeometry(
        PxTriangleMesh* mesh = nullptr, const PxMeshScale& meshScale = PxMeshScale(), PxU8 flags = 0)
        : PxGeometry(PxGeometryType::eTRIANGLEMESH)
        , scale(meshScale)
        , meshFlags(flags)
        , triangleMesh(mesh)
    {
    }
    bool isValid() const;
    PxMeshScale scale;
    PxU8 meshFlags;
    PxTriangleMesh* triangleMesh;
};

// Samples along rows (local X, rowScale apart) and columns (local Z, columnScale apart) from the
// actor's origin; heights are samples times heightScale.
class PxHeightFieldGeometry : public PxGeometry
{
public:
    PxHeightFieldGeometry(PxHeightField* field = nullptr, PxU8 flags = 0, PxReal heightScale_ = 1.0f,
        PxReal rowScale_ = 1.0f, PxReal columnScale_ = 1.0f)
        : PxGeometry(PxGeometryType::eHEIGHTFIELD)
        , heightField(field)
        , heightScale(heightScale_)
        , rowScale(rowScale_)
        , columnScale(columnScale_)
        , heightFieldFlags(flags)
    {
    }
    bool isValid() const;
    PxHeightField* heightField;
    PxReal heightScale;
    PxReal rowScale;
    PxReal columnScale;
    PxU8 heightFieldFlags;
};

// Holds any of the geometries above by value.
class PxGeometryHolder
{
public:
    PxGeometryHolder() = default;
    explicit PxGeometryHolder(const PxGeometry& geometry) { storeAny(geometry); }
    void storeAny(const PxGeometry& geometry);
    PxGeometryType::Enum getType() const { return m_Type; }
    const PxGeometry& any() const;
    const PxSphereGeometry& sphere() const { return m_Sphere; }
    const PxCapsuleGeometry& capsule() const { return m_Capsule; }
    const PxBoxGeometry& box() const { return m_Box; }
    const PxConvexMeshGeometry& convexMesh() const { return m_ConvexMesh; }
    const PxTriangleMeshGeometry& triangleMesh() const { return m_TriangleMesh; }
    const PxHeightFieldGeometry& heightField() const { return m_HeightField; }
    bool isValid() const;

private:
    PxGeometryType::Enum m_Type = PxGeometryType::eINVALID;
    PxSphereGeometry m_Sphere;
    PxCapsuleGeometry m_Capsule;
    PxBoxGeometry m_Box;
    PxConvexMeshGeometry m_ConvexMesh;
    PxTriangleMeshGeometry m_TriangleMesh;
    PxHeightFieldGeometry m_HeightField;
};
} // namespace physx
