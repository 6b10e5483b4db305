#pragma once

#include "Modules/ParticlesLegacy/LegacyAnimatorStep.h"
#include "Modules/ParticlesLegacy/ParticleStruct.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/Component.h"

#include <algorithm>

// Ages, moves, colours and grows the particles of the emitter beside it, which calls it every
// frame after emitting. Armed, it destroys its game object once the particles are gone.
class ParticleAnimator : public Velto::Component
{
    DECLARE_OBJECT_CLASS(ParticleAnimator, Velto::Component)

public:
    enum
    {
        kColorKeys = LegacyAnimatorStep::kColorKeys
    };

    ParticleAnimator(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void UpdateAnimator(ParticleArray& particles, PrivateParticleInfo& info, float deltaTime);
    void UpdateParticles(ParticleArray& particles, PrivateParticleInfo& info, float deltaTime) const;
    bool WillAutoDestructIfNoParticles(const PrivateParticleInfo& info) const;

    void GetColorAnimation(ColorRGBAf out[kColorKeys]) const;
    void SetColorAnimation(const ColorRGBAf in[kColorKeys]);
    bool GetAutodestruct() const { return m_Autodestruct != 0; }
    void SetAutodestruct(bool value) { m_Autodestruct = value ? 1 : 0; }
    int GetAutodestructState() const { return m_Autodestruct; }

    Vector3f worldRotationAxis;
    Vector3f localRotationAxis;
    Vector3f rndForce;
    Vector3f force;
    float damping;
    float sizeGrow;
    ColorRGBA32 colorAnimation[kColorKeys];
    bool m_DoesAnimateColor;
    bool stopSimulation;

private:
    int m_Autodestruct;
};

void RegisterClass_ParticleAnimator();

template<class TransferFunction>
void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DoesAnimateColor, "Does Animate Color?");
    transfer.Align();
    transfer.Transfer(colorAnimation[0], "colorAnimation[0]", 0x800);
    transfer.Transfer(colorAnimation[1], "colorAnimation[1]", 0x800);
    transfer.Transfer(colorAnimation[2], "colorAnimation[2]", 0x800);
    transfer.Transfer(colorAnimation[3], "colorAnimation[3]", 0x800);
    transfer.Transfer(colorAnimation[4], "colorAnimation[4]", 0x800);
    transfer.Transfer(worldRotationAxis, "worldRotationAxis");
    transfer.Transfer(localRotationAxis, "localRotationAxis");
    transfer.Transfer(sizeGrow, "sizeGrow", 0x800);
    transfer.Transfer(rndForce, "rndForce", 0x800);
    transfer.Transfer(force, "force", 0x800);
    transfer.Transfer(damping, "damping", 0x800);
    // NaN falls to 0 with the rest of the out-of-range values.
    damping = damping >= 0.0f ? std::min(damping, 1.0f) : 0.0f;
    transfer.Transfer(stopSimulation, "stopSimulation", 0x1);
    bool autodestruct = m_Autodestruct != 0;
    transfer.Transfer(autodestruct, "autodestruct");
    if (!autodestruct)
        m_Autodestruct = 0;
    else if (m_Autodestruct == 0)
        m_Autodestruct = 1;
}
