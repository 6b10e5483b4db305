#pragma once

#include "Modules/ParticlesLegacy/ParticleEmitter.h"

// Emits inside an ellipsoid shell around the emitter, with velocity around and away from its centre.
class EllipsoidParticleEmitter : public ParticleEmitter
{
    DECLARE_OBJECT_CLASS(EllipsoidParticleEmitter, ParticleEmitter)

public:
    EllipsoidParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void SetupParticles(ParticleArray& particles, const Vector3f& velocityOffset, const Matrix3x3f& localRotation,
        int firstIndex) override;
    void SetupParticle(
        Particle& particle, const Vector3f& velocityOffset, const Matrix3x3f& localRotation, float deltaTime);

    Vector3f m_Ellipsoid;
    float m_MinEmitterRange;
};

void RegisterClass_EllipsoidParticleEmitter();

template<class TransferFunction>
void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid", 0x800);
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
}
