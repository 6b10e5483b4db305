#pragma once

#include "Modules/ParticlesLegacy/ParticleStruct.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/Component.h"

class Rand;

// The owner of a legacy particle array. Once per frame every active emitter creates its new
// particles (where and how fast is the concrete emitter's SetupParticles) and hands the array to
// the animator, the world collider and the renderer of its own game object, in this order.
class ParticleEmitter : public Velto::Component
{
    DECLARE_OBJECT_CLASS(ParticleEmitter, Velto::Component)

public:
    ParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ParticleEmitter() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Velto::DeactivateOperation operation) override;
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Fills the particles from firstIndex to the end of the array.
    virtual void SetupParticles(
        ParticleArray& particles, const Vector3f& velocityOffset, const Matrix3x3f& localRotation, int firstIndex)
        = 0;

    // The per-frame entry of player-loop slot 22: every active emitter, front to back.
    static void UpdateAllParticleSystems();
    // The active emitters, front to back (tests read them).
    static unsigned GetActiveEmitterCount();

    void UpdateParticleSystem(float deltaTime);
    void Emit(unsigned count, float invDeltaTime);
    void Emit(const Vector3f& position, const Vector3f& velocity, float size, float energy, const ColorRGBA32& color,
        float rotation, float angularVelocity);
    void ClearParticles();
    void ResetEmitterPos();
    void UpdateManagerState(bool active);
    bool IsInActiveList() const { return m_ListNode.IsInList(); }

    // A new particle's life: startEnergy in [minEnergy, maxEnergy], energy one frame longer.
    void InitParticleEnergy(Rand& rand, Particle& particle, float deltaTime) const;
    // The tail of every new particle's set-up: rotation, spin, colour and size.
    void SetupParticleAppearance(Rand& rand, Particle& particle) const;
    void CalcOffsets(Vector3f& velocityOffset, Matrix3x3f& localRotation, float invDeltaTime);

    // Script access to the whole array; false (and an error) for an out-of-range read.
    bool ReadParticles(SimpleParticle* out, int first, int count) const;
    void WriteParticles(const SimpleParticle* in, unsigned count);

    ParticleArray& GetParticles() { return m_Particles; }
    const ParticleArray& GetParticles() const { return m_Particles; }
    unsigned GetParticleCount() const { return m_Particles.size(); }
    PrivateParticleInfo& GetPrivateInfo() { return m_Info; }
    const PrivateParticleInfo& GetPrivateInfo() const { return m_Info; }
    const Vector3f& GetEmitterPos() const { return m_EmitterPos; }
    const Vector3f& GetPrevEmitterPos() const { return m_PrevEmitterPos; }

    bool IsEmitting() const { return m_Emit; }
    void SetEmit(bool emit);
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool GetOneShot() const { return m_OneShot; }
    void SetOneShot(bool oneShot) { m_OneShot = oneShot; }
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool world) { m_UseWorldSpace = world; }

    float minSize, maxSize;
    float minEnergy, maxEnergy;
    float minEmission, maxEmission;
    float emitterVelocityScale;
    Vector3f worldVelocity;
    Vector3f localVelocity;
    Vector3f tangentVelocity;
    Vector3f rndVelocity;
    bool rndRotation;
    float rndAngularVelocity;
    float angularVelocity;

protected:
    void TimedEmit(float deltaTime);

    Vector3f m_EmitterPos;
    Vector3f m_PrevEmitterPos;
    ParticleArray m_Particles;
    PrivateParticleInfo m_Info;
    float m_EmitRemainder;
    bool m_UseWorldSpace;
    bool m_Enabled;
    bool m_Emit;
    bool m_OneShot;
    bool m_IsFirstEmit;
    ListNode<ParticleEmitter> m_ListNode;
};

void RegisterClass_ParticleEmitter();

template<class TransferFunction>
void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Enabled, "m_Enabled", 0x1);
    transfer.Transfer(m_Emit, "m_Emit", 0x800);
    transfer.Align();
    transfer.Transfer(minSize, "minSize", 0x800);
    transfer.Transfer(maxSize, "maxSize", 0x800);
    transfer.Transfer(minEnergy, "minEnergy", 0x800);
    transfer.Transfer(maxEnergy, "maxEnergy", 0x800);
    transfer.Transfer(minEmission, "minEmission", 0x800);
    transfer.Transfer(maxEmission, "maxEmission", 0x800);
    transfer.Transfer(worldVelocity, "worldVelocity", 0x800);
    transfer.Transfer(localVelocity, "localVelocity", 0x800);
    transfer.Transfer(rndVelocity, "rndVelocity", 0x800);
    transfer.Transfer(emitterVelocityScale, "emitterVelocityScale");
    // Version 1 kept the share forty times larger.
    if (transfer.IsOldVersion(1))
        emitterVelocityScale /= 40.0f;
    transfer.Transfer(tangentVelocity, "tangentVelocity");
    transfer.Transfer(angularVelocity, "angularVelocity", 0x800);
    transfer.Transfer(rndAngularVelocity, "rndAngularVelocity", 0x800);
    transfer.Transfer(rndRotation, "rndRotation", 0x800);
    transfer.Transfer(m_UseWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(m_OneShot, "m_OneShot");
}
