#pragma once

#include "Modules/ParticlesLegacy/ParticleStruct.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Meshes/Renderers/Renderer.h"

#include <cstdint>

class ParticleEmitter;

// How the legacy renderer builds each particle's quad.
enum ParticleRenderMode
{
    kParticleBillboard = 0,
    kParticleStretched = 1,
    kParticleSortedBillboard = 2,
    kParticleStretchedTail = 3,
    kParticleHorizontalBillboard = 4,
    kParticleVerticalBillboard = 5
};

// Texture-sheet tiling: tile counts and how many times the sheet plays over a particle's life.
struct LegacyUVAnimation
{
    int xTile = 1;
    int yTile = 1;
    float cycles = 1.0f;
    static const char* GetTypeString() { return "UVAnimation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(xTile, "x Tile", 0x800);
        transfer.Transfer(yTile, "y Tile", 0x800);
        transfer.Transfer(cycles, "cycles", 0x800);
    }
};

// Draws the particles of the legacy emitter beside it as view-space quads, one dynamic-buffer
// chunk per draw, in one of six modes; visible exactly while the emitter has particles.
class ParticleRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(ParticleRenderer, Renderer)

public:
    ParticleRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void UpdateParticleRenderer();
    void UpdateRenderer() override;
    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;

    int GetRenderMode() const { return m_StretchParticles; }
    void SetRenderMode(int mode) { m_StretchParticles = mode; }
    int GetUVAnimationXTile() const { return m_UVAnimation.xTile; }
    int GetUVAnimationYTile() const { return m_UVAnimation.yTile; }
    float GetUVAnimationCycles() const { return m_UVAnimation.cycles; }
    void SetUVAnimationXTile(int count);
    void SetUVAnimationYTile(int count);
    void SetUVAnimationCycles(float cycles);
    const dynamic_array<Rectf>& GetUVFrames() const { return m_UVFrames; }
    void SetUVFrames(const Rectf* frames, unsigned count);
    void GenerateUVFrames();
    void AllocateUVFrames(std::uint64_t count);

    float m_LengthScale;
    float m_VelocityScale;
    float m_MaxParticleSize;
    float m_CameraVelocityScale;

private:
    ParticleEmitter* EmitterBeside() const;

    int m_StretchParticles;
    LegacyUVAnimation m_UVAnimation;
    dynamic_array<Rectf> m_UVFrames;
};

void RegisterClass_ParticleRenderer();

template<class TransferFunction>
void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_StretchParticles, "m_StretchParticles", 0x800);
    transfer.Transfer(m_LengthScale, "m_LengthScale", 0x800);
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    if (transfer.IsOldVersion(1))
        transfer.Transfer(m_UVAnimation.xTile, "m_AnimatedTextureCount");
    else
        transfer.Transfer(m_UVAnimation, "UV Animation");
}
