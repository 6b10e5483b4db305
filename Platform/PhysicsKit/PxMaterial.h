#pragma once

#include <algorithm>

#include "Platform/PhysicsKit/PxMath.h"

// Surface friction and bounce of shapes.
namespace physx
{
class PxPhysics;

struct PxCombineMode
{
    enum Enum
    {
        eAVERAGE = 0,
        eMIN = 1,
        eMULTIPLY = 2,
        eMAX = 3
    };
};

struct PxMaterialFlag
{
    enum Enum
    {
        eDISABLE_FRICTION = 1 << 0,
        eDISABLE_STRONG_FRICTION = 1 << 1
    };
};

class PxMaterial
{
public:
    // Non-finite or negative values are refused with kit error code 4.
    void setStaticFriction(PxReal value);
    PxReal getStaticFriction() const { return m_StaticFriction; }
    void setDynamicFriction(PxReal value);
    PxReal getDynamicFriction() const { return m_DynamicFriction; }
    // Kept in 0..1.
    void setRestitution(PxReal value);
    PxReal getRestitution() const { return m_Restitution; }
    void setFlag(PxMaterialFlag::Enum flag, bool value);
    PxU32 getFlags() const { return m_Flags; }
    void setFrictionCombineMode(PxCombineMode::Enum mode);
    PxCombineMode::Enum getFrictionCombineMode() const { return m_FrictionCombine; }
    void setRestitutionCombineMode(PxCombineMode::Enum mode);
    PxCombineMode::Enum getRestitutionCombineMode() const { return m_RestitutionCombine; }
    void release();
    int getKitId() const { return m_KitId; }

    void* userData = nullptr;

    PxMaterial(PxPhysics& physics, PxReal staticFriction, PxReal dynamicFriction, PxReal restitution);

private:
    PxPhysics* m_Physics;
    int m_KitId;
    PxReal m_StaticFriction;
    PxReal m_DynamicFriction;
    PxReal m_Restitution;
    PxU32 m_Flags = 0;
    PxCombineMode::Enum m_FrictionCombine = PxCombineMode::eAVERAGE;
    PxCombineMode::Enum m_RestitutionCombine = PxCombineMode::eAVERAGE;
};

// What two materials give together under a combine mode (the higher mode of the two wins).
// Inline, as the world's material callbacks ask it for every new contact point.
inline PxReal PxCombineMaterialValues(PxReal a, PxCombineMode::Enum modeA, PxReal b, PxCombineMode::Enum modeB)
{
    switch (std::max(modeA, modeB))
    {
    case PxCombineMode::eMIN:
        return std::min(a, b);
    case PxCombineMode::eMULTIPLY:
        return a * b;
    case PxCombineMode::eMAX:
        return std::max(a, b);
    case PxCombineMode::eAVERAGE:
    default:
        return (a + b) * 0.5f;
    }
}
} // namespace physx
