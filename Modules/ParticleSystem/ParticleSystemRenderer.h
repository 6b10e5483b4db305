#pragma once

#include "Modules/ParticleSystem/ParticleSystemRendererData.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GfxDevice/DynamicVBOChunkHandle.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/ObjectModel/UserList.h"

#include <cstdint>

class Mesh;
class MeshVertexFormat;
class ParticleSystem;

// Where the renderer's geometry of its last camera lies: written when its job is scheduled, read
// when it draws.
struct ParticleSystemRendererGeometry
{
    DynamicVBOChunkHandle chunkHandle;
    int vertexByteOffset = 0;
    int indexByteOffset = 0;
    int particleCount = 0;
    Matrix4x4f drawMatrix = Matrix4x4f::identity;
    ParticleSystemTempMeshData meshData = {};
    MeshVertexFormat* meshVertexFormat = nullptr;
    Matrix4x4f cachedWorldToCamera = Matrix4x4f::identity;
};

// Draws the particles of the ParticleSystem beside it from the geometry that jobs write for each
// camera that sees it: all billboard-type renderers of a camera share one dynamic chunk, all mesh
// renderers another.
class ParticleSystemRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(ParticleSystemRenderer, Renderer)

public:
    ParticleSystemRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ParticleSystemRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool AllowsBatching() const override { return true; }
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;
    float GetSortingFudge() const override { return m_SortingFudge; }

    // The particle system's new world bounds, after each of its updates.
    void Update(const AABB& worldBounds);
    const AABB& GetWorldBounds() const { return m_WorldBounds; }

    // Modes outside their enums are stored as the first value.
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = static_cast<std::uint16_t>(ClampedParticleEnum(mode, kSRMCount)); }
    bool IsMeshMode() const { return ClampedParticleEnum(m_RenderMode, kSRMCount) == kSRMMesh; }
    int GetSortMode() const { return m_SortMode; }
    void SetSortMode(int mode) { m_SortMode = static_cast<std::uint16_t>(ClampedParticleEnum(mode, kSSMCount)); }
    int GetRenderAlignment() const { return m_RenderAlignment; }
    void SetRenderAlignment(int alignment) { m_RenderAlignment = ClampedParticleEnum(alignment, kRenderSpaceCount); }
    const Vector3f& GetPivot() const { return m_Pivot; }
    void SetPivot(const Vector3f& pivot) { m_Pivot = pivot; }
    float GetVelocityScale() const { return m_VelocityScale; }
    void SetVelocityScale(float scale) { m_VelocityScale = scale; }
    float GetLengthScale() const { return m_LengthScale; }
    void SetLengthScale(float scale) { m_LengthScale = scale; }
    float GetCameraVelocityScale() const { return m_CameraVelocityScale; }
    void SetCameraVelocityScale(float scale) { m_CameraVelocityScale = scale; }
    void SetSortingFudge(float fudge) { m_SortingFudge = fudge; }
    float GetMeshBoundsExtent() const { return m_MeshBoundsExtent; }
    float GetMinParticleSize() const { return m_MinParticleSize; }
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    float GetNormalDirection() const { return m_NormalDirection; }
    void SetMinParticleSize(float size) { m_MinParticleSize = size; }
    void SetMaxParticleSize(float size) { m_MaxParticleSize = size; }
    void SetNormalDirection(float direction) { m_NormalDirection = direction; }

    // The meshes as stored; slot 0 is the script's mesh. The cache is rebuilt by UpdateCachedMesh.
    PPtr<Mesh> GetMeshReference(int slot) const { return m_Meshes[slot]; }
    void SetMeshReference(int slot, PPtr<Mesh> mesh) { m_Meshes[slot] = mesh; }
    // The script's mesh: it replaces the first slot and the cache follows.
    void SetMesh(PPtr<Mesh> mesh);
    // The usable meshes (one sub-mesh each) packed from slot 0, with their triangle lists.
    void UpdateCachedMesh();
    Mesh* GetCachedMesh(int slot) const { return m_CachedMeshes[slot]; }
    const dynamic_array<std::uint16_t>& GetCachedIndices(int slot) const { return m_CachedIndices[slot]; }
    void OnDidDeleteMesh(Mesh* mesh);

    // The settings a job copies.
    ParticleSystemRendererData GetRendererData() const;
    // The mesh-mode output format and segments of this frame; mesh count 0 when nothing draws.
    void PrepareForMeshRender(
        ParticleSystemTempMeshData& meshData, ParticleSystem& system, MeshVertexFormat** format = nullptr) const;
    ParticleSystemRendererGeometry& GetGeometry() { return m_Geometry; }
    const ParticleSystemRendererGeometry& GetGeometry() const { return m_Geometry; }

private:
    void ClampStoredModes();
    void DrawMeshParticles(const ChannelAssigns& channels) const;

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
    Mesh* m_CachedMeshes[kMaxNumParticleMeshes];
    UserListNode m_MeshUserNodes[kMaxNumParticleMeshes];
    dynamic_array<std::uint16_t> m_CachedIndices[kMaxNumParticleMeshes];
    PPtr<Mesh> m_Meshes[kMaxNumParticleMeshes];
    AABB m_WorldBounds;
    ParticleSystemRendererGeometry m_Geometry;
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
    if (transfer.IsReading())
        ClampStoredModes();
}
