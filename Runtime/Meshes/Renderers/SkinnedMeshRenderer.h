#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/ObjectModel/UserList.h"

#include <vector>

class Mesh;

// Draws a mesh deformed by bones and blend shapes. This part keeps what the component stores and
// answers: its mesh, bones, root bone, bounds in the root's space and the blend-shape weights, and
// hands the mesh to the render nodes; the deformation pass draws from the node's own vertex buffer
// once it has written one.
class SkinnedMeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(SkinnedMeshRenderer, Renderer)

public:
    SkinnedMeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();
    static void CleanupClass() { }

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int AddAsRenderNode(RenderNodeQueue& queue, int sourceList, int sourceIndex, int overrideTagId) override;
    void UpdateTransformInfo() override;

    void SetMesh(Mesh* mesh);
    Mesh* GetMesh() const { return m_CachedMesh; }
    void SetBones(const std::vector<PPtr<Velto::Transform>>& bones);
    const std::vector<PPtr<Velto::Transform>>& GetBones() const { return m_Bones; }
    void SetRootBone(PPtr<Velto::Transform> root);
    void SetQuality(int quality) { m_Quality = quality; }
    void SetUpdateWhenOffscreen(bool update) { m_UpdateWhenOffscreen = update; }
    void SetLocalAABB(const AABB& bounds);
    void GetSkinnedMeshLocalAABB(AABB& bounds) const { bounds = m_AABB; }
    // An index at or past the mesh's channel count is refused with an error.
    void SetBlendShapeWeight(unsigned index, float weight);
    float GetBlendShapeWeight(unsigned index) const;
    const dynamic_array<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }
    int GetBindposeCount() const;
    // The transform the mesh is skinned relative to: the root bone, else the renderer's own.
    Velto::Transform* GetActualRootBone() const;
    // rootInverse x pose x bindpose per bone (missing bones pose at the identity); false when the
    // renderer has fewer bones than bind poses.
    bool CalculateSkinningMatrices(const Matrix4x4f& rootInverse, Matrix4x4f* out, int count) const;

    void DidDeleteMesh();

private:
    void UpdateCachedMesh();

    int m_Quality;
    bool m_UpdateWhenOffscreen;
    PPtr<Mesh> m_Mesh;
    std::vector<PPtr<Velto::Transform>> m_Bones;
    dynamic_array<float> m_BlendShapeWeights;
    PPtr<Velto::Transform> m_RootBone;
    AABB m_AABB;
    bool m_DirtyAABB;
    Mesh* m_CachedMesh;
    int m_BlendShapeChannelCount;
    UserListNode m_MeshNode;
};

void RegisterClass_SkinnedMeshRenderer();

template<class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality", 0x800);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", 0x800);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", 1);
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", 1);
    transfer.Align();
}
