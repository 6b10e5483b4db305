#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/PxMaterial.h"
#include "Platform/PhysicsKit/PxPhysics.h"

#include <algorithm>

namespace physx
{
PxMaterial::PxMaterial(PxPhysics& physics, PxReal staticFriction, PxReal dynamicFriction, PxReal restitution)
    : m_Physics(&physics)
    , m_KitId(KitNextId())
    , m_StaticFriction(std::max(staticFriction, 0.0f))
    , m_DynamicFriction(std::max(dynamicFriction, 0.0f))
    , m_Restitution(std::min(std::max(restitution, 0.0f), 1.0f))
{
    KIT_RECORD("PxPhysics::createMaterial", m_KitId,
        KitJoin({ KitText(staticFriction), KitText(dynamicFriction), KitText(restitution) }));
}

void PxMaterial::setStaticFriction(PxReal value)
{
    KIT_RECORD("PxMaterial::setStaticFriction", m_KitId, KitText(value));
    if (!PxIsFinite(value) || value < 0.0f)
        return PX_KIT_INVALID_PARAMETER("PxMaterial::setStaticFriction: the value must be finite and not negative");
    m_StaticFriction = value;
}

void PxMaterial::setDynamicFriction(PxReal value)
{
    KIT_RECORD("PxMaterial::setDynamicFriction", m_KitId, KitText(value));
    if (!PxIsFinite(value) || value < 0.0f)
        return PX_KIT_INVALID_PARAMETER("PxMaterial::setDynamicFriction: the value must be finite and not negative");
    m_DynamicFriction = value;
}

void PxMaterial::setRestitution(PxReal value)
{
    KIT_RECORD("PxMaterial::setRestitution", m_KitId, KitText(value));
    if (!PxIsFinite(value) || value < 0.0f || value > 1.0f)
        return PX_KIT_INVALID_PARAMETER("PxMaterial::setRestitution: the value must be in 0..1");
    m_Restitution = value;
}

void PxMaterial::setFlag(PxMaterialFlag::Enum flag, bool value)
{
    KIT_RECORD("PxMaterial::setFlag", m_KitId, KitJoin({ KitHex(flag), value ? "true" : "false" }));
    m_Flags = value ? (m_Flags | flag) : (m_Flags & ~static_cast<PxU32>(flag));
}

void PxMaterial::setFrictionCombineMode(PxCombineMode::Enum mode)
{
    KIT_RECORD("PxMaterial::setFrictionCombineMode", m_KitId, KitText(static_cast<PxReal>(mode)));
    if (mode < PxCombineMode::eAVERAGE || mode > PxCombineMode::eMAX)
        return PX_KIT_INVALID_PARAMETER("PxMaterial::setFrictionCombineMode: unknown mode");
    m_FrictionCombine = mode;
}

void PxMaterial::setRestitutionCombineMode(PxCombineMode::Enum mode)
{
    KIT_RECORD("PxMaterial::setRestitutionCombineMode", m_KitId, KitText(static_cast<PxReal>(mode)));
    if (mode < PxCombineMode::eAVERAGE || mode > PxCombineMode::eMAX)
        return PX_KIT_INVALID_PARAMETER("PxMaterial::setRestitutionCombineMode: unknown mode");
    m_RestitutionCombine = mode;
}

void PxMaterial::release()
{
    KIT_RECORD("PxMaterial::release", m_KitId);
    m_Physics->ForgetMaterial(*this);
    KitDelete(this);
}
} // namespace physx
