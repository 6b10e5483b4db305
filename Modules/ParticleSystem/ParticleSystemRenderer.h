#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstdint>

class Mesh;

enum ParticleSystemRenderMode
{
    kSRMBillboard = 0,
    kSRMStretch3D = 1,
    kSRMBillboardFixedHorizontal = 2,
    kSRMBillboardFixedVertical = 3,
    kSRMMesh = 4
};

// Draws the particles of the ParticleSystem beside it. This form draws every mode as camera-facing
// quads built on the main thread when its node is drawn.
class ParticleSystemRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(ParticleSystemRenderer, Renderer)

public:
    enum
    {
        kMaxNumParticleMeshes = 4
    };

    ParticleSystemRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ParticleSystemRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    float GetSortingFudge() const override { return m_SortingFudge; }

    // The particle system's new world bounds, after each of its updates.
    void Update(const AABB& worldBounds);
    const AABB& GetWorldBounds() const { return m_WorldBounds; }

    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = static_cast<std::uint16_t>(mode); }
    const Vector3f& GetPivot() const { return m_Pivot; }
    void SetPivot(const Vector3f& pivot) { m_Pivot = pivot; }
    float GetVelocityScale() const { return m_VelocityScale; }
    float GetLengthScale() const { return m_LengthScale; }
    float GetMeshBoundsExtent() const { return m_MeshBoundsExtent; }
    float GetMinParticleSize() const { return m_MinParticleSize; }
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    float GetNormalDirection() const { return m_NormalDirection; }
    void SetMinParticleSize(float size) { m_MinParticleSize = size; }
    void SetMaxParticleSize(float size) { m_MaxParticleSize = size; }
    void SetNormalDirection(float direction) { m_NormalDirection = direction; }
    // Scripts' settings, stored as given; the 16-bit modes keep the low bits of what scripts pass.
    int GetSortMode() const { return m_SortMode; }
    void SetSortMode(int mode) { m_SortMode = static_cast<std::uint16_t>(mode); }
    float GetCameraVelocityScale() const { return m_CameraVelocityScale; }
    void SetCameraVelocityScale(float scale) { m_CameraVelocityScale = scale; }
    void SetVelocityScale(float scale) { m_VelocityScale = scale; }
    void SetLengthScale(float scale) { m_LengthScale = scale; }
    void SetSortingFudge(float fudge) { m_SortingFudge = fudge; }
    int GetRenderAlignment() const { return m_RenderAlignment; }
    void SetRenderAlignment(int alignment) { m_RenderAlignment = alignment; }
    PPtr<Mesh> GetMesh() const { return m_Meshes[0]; }
    void SetMesh(PPtr<Mesh> mesh) { m_Meshes[0] = mesh; }

private:
    std::uint16_t m_RenderMode;
    std::uint16_t m_SortMode;
    float m_MinParticleSize;
    float m_MaxParticleSize;
    float m_CameraVelocityScale;
    float m_VelocityScale;
    float m_LengthScale;
    float m_SortingFudge;
    float m_NormalDirection;
    int m_RenderAlignment;
    Vector3f m_Pivot;
    float m_MeshBoundsExtent;
    PPtr<Mesh> m_Meshes[kMaxNumParticleMeshes];
    AABB m_WorldBounds;
};

void RegisterClass_ParticleSystemRenderer();

template<class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_SortMode, "m_SortMode");
    transfer.Transfer(m_MinParticleSize, "m_MinParticleSize");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_NormalDirection, "m_NormalDirection");
    transfer.Transfer(m_RenderAlignment, "m_RenderAlignment");
    transfer.Transfer(m_Pivot, "m_Pivot");
    transfer.Transfer(m_Meshes[0], "m_Mesh");
    transfer.Transfer(m_Meshes[1], "m_Mesh1");
    transfer.Transfer(m_Meshes[2], "m_Mesh2");
    transfer.Transfer(m_Meshes[3], "m_Mesh3");
}
