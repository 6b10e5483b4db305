#pragma once

#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/ObjectModel/UserList.h"

class Mesh;
class MeshFilter;

// Draws the mesh its game object's mesh filter names, optionally with a second mesh's vertex
// streams beside it. Each visible pass turns it into one render node carrying the mesh's shared
// data, which the draw and batching callbacks read.
class MeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(MeshRenderer, Renderer)

public:
    MeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~MeshRenderer() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Velto::DeactivateOperation operation) override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();
    static void CleanupClass();

    bool AllowsBatching() const override { return !m_BatchingDisabled; }
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int AddAsRenderNode(RenderNodeQueue& queue, int sourceList, int sourceIndex, int overrideTagId) override;
    int GetStaticBatchIndex() const override { return GetMeshStaticBatchIndex(); }
    int GetMeshIDSmall() const override;
    void UpdateLocalAABB() override;

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_SharedMesh; }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Mesh* GetMeshUsedForRendering() const { return m_CachedMesh; }
    void SetAdditionalVertexStreams(Mesh* mesh);
    Mesh* GetAdditionalVertexStreams() const;
    void SetBatchingDisabled(bool disabled) { m_BatchingDisabled = disabled; }
    // The mesh's instance id while statically batched, else 0.
    int GetMeshStaticBatchIndex() const;

    void DidModifyMeshBounds();
    void DidModifyMesh();
    void DidDeleteMesh();

    // Local bounds of a renderer over a mesh; static batches bound only the sub-meshes they use.
    static void CalculateLocalAABB(AABB& result, const Renderer& renderer, const Mesh& mesh);
    // Converts the renderers [begin, end) with a mesh; the other renderers make no node.
    static void BatchConvertRenderers(RenderNodeQueue& queue, unsigned begin, unsigned end, BaseRenderer** renderers,
        int* sourceLists, int* sourceIndices, int* overrideTags);

private:
    void UpdateCachedMesh();

    UserListNode m_MeshNode;
    Mesh* m_CachedMesh;
    PPtr<Mesh> m_SharedMesh;
    PPtr<Mesh> m_AdditionalVertexStreams;
    bool m_BatchingDisabled;
};

void RegisterClass_MeshRenderer();

template<class TransferFunction>
void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams", 1);
}
