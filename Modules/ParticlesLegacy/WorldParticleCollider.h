#pragma once

#include "Modules/ParticlesLegacy/ParticleStruct.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/Component.h"

#include <cstdint>

// A layer mask in its stored form: thirty-two layers.
struct LegacyLayerMask
{
    std::uint32_t m_Bits = 0xFFFFFFFFu;
    static const char* GetTypeString() { return "BitField"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Bits, "m_Bits");
    }
};

// Bounces the particles of the emitter beside it off the physics world: one raycast along each
// particle's last step, through the physics module's raycast service.
class WorldParticleCollider : public Velto::Component
{
    DECLARE_OBJECT_CLASS(WorldParticleCollider, Velto::Component)

public:
    WorldParticleCollider(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void UpdateParticleCollider(ParticleArray& particles, PrivateParticleInfo& info, float deltaTime);

    float m_MinKillVelocity;
    float m_BounceFactor;
    float m_CollisionEnergyLoss;
    LegacyLayerMask m_CollidesWith;
    bool m_SendCollisionMessage;
};

void RegisterClass_WorldParticleCollider();

template<class TransferFunction>
void WorldParticleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BounceFactor, "m_BounceFactor");
    transfer.Transfer(m_CollisionEnergyLoss, "m_CollisionEnergyLoss");
    transfer.Transfer(m_CollidesWith, "m_CollidesWith");
    transfer.Transfer(m_SendCollisionMessage, "m_SendCollisionMessage");
    transfer.Align();
    transfer.Transfer(m_MinKillVelocity, "m_MinKillVelocity");
}
