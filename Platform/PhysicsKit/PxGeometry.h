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
    bool isValid() const;

private:
    PxGeometryType::Enum m_Type = PxGeometryType::eINVALID;
    PxSphereGeometry m_Sphere;
    PxCapsuleGeometry m_Capsule;
    PxBoxGeometry m_Box;
};
} // namespace physx
