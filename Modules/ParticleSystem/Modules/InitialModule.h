#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/ParticleSystemRandom.h"
#include "Modules/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Core/Math/Random.h"

class ParticleSystemParticles;

// Start values of new particles, and gravity on all of them every step. Always enabled.
class InitialModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "InitialModule"; }
    InitialModule();

    void CheckConsistency();
    void ResetSeed(const ParticleSystemReadOnlyState& readOnly);
    void AwakeFromLoad(const ParticleSystemReadOnlyState& readOnly) { ResetSeed(readOnly); }
    Rand& GetRandom() { return m_Random; }

    // Zero with modifier 0 (physics is not asked); else physics gravity, or the default when physics is
    // stripped, times the modifier, in simulation space.
    Vector3f GetGravity(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state) const;
    // Starts particles fromIndex .. count - 1, just appended.
    void Start(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
        ParticleSystemParticles& particles, const Matrix4x4f& emitterMatrix, std::size_t fromIndex, float time);
    // Appends the still-living particles of one recorded emission.
    void GenerateProcedural(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
        ParticleSystemParticles& particles, const ParticleSystemEmitReplay& replay);
    void Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
        ParticleSystemParticles& particles, std::size_t fromIndex, std::size_t toIndex, float dt,
        bool clearRotationalSpeed) const;

    // Lets tests see the once-per-run warning again.
    static void ResetStrippedPhysicsWarningForTests();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startRotationX;
    MinMaxCurve startRotationY;
    MinMaxCurve startRotation;
    float randomizeRotationDirection;
    float gravityModifier;
    int maxNumParticles;
    bool rotation3D;
    float inheritVelocity; // read from old data only

private:
    Rand m_Random;
};

// +1 or -1 for a particle's start rotations and spin, from its seed.
// Inline: the rotation modules ask it for every particle, every step.
const std::uint32_t kRotationSignSeedOffset = 13913692u; // subtracted

inline float RotationSign(std::uint32_t randomSeed, float randomizeRotationDirection)
{
    return GenerateRandom(randomSeed - kRotationSignSeedOffset) > randomizeRotationDirection ? 1.0f : -1.0f;
}

template<class TransferFunction>
void InitialModule::Transfer(TransferFunction& transfer)
{
    m_Enabled = true;
    transfer.SetVersion(2);
    ParticleSystemModule::Transfer(transfer);
    transfer.Transfer(startLifetime, "startLifetime");
    transfer.Transfer(startSpeed, "startSpeed");
    transfer.Transfer(startColor, "startColor");
    transfer.Transfer(startSize, "startSize");
    transfer.Transfer(startRotationX, "startRotationX");
    transfer.Transfer(startRotationY, "startRotationY");
    transfer.Transfer(startRotation, "startRotation");
    transfer.Transfer(randomizeRotationDirection, "randomizeRotationDirection");
    transfer.Transfer(gravityModifier, "gravityModifier");
    transfer.Transfer(maxNumParticles, "maxNumParticles");
    transfer.Transfer(rotation3D, "rotation3D");
    if (transfer.IsVersionSmallerOrEqual(1))
        transfer.Transfer(inheritVelocity, "inheritVelocity");
    transfer.Align();
}
