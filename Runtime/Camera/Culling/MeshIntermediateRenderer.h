#pragma once

#include "Runtime/Camera/Scene/IntermediateRenderer.h"
#include "Runtime/Meshes/Mesh/IntermediateUsers.h"

class Camera;
class Mesh;

// A mesh drawn for one frame by a script's immediate draw: one sub-mesh with one material at a
// fixed matrix. It forgets a mesh that goes away and then draws nothing.
class MeshIntermediateRenderer : public IntermediateRenderer, public IntermediateUser
{
public:
    // From the renderers' pool; Dispose returns it there.
    static MeshIntermediateRenderer* Create();
    void Dispose() override;

    // A sub-mesh index outside the mesh's sub-meshes draws sub-mesh 0.
    void Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, PPtr<Velto::Material> material,
        int layer, ShadowCastingMode castShadows, bool receiveShadows, int subMeshIndex);

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int AddAsRenderNode(RenderNodeQueue& queue, int sourceList, int sourceIndex, int overrideTagId) override;
    bool AllowsBatching() const override { return m_Mesh != nullptr; }
    // A run of these sharing a pass: each instance drawn at its matrix, one after the other.
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;
    int GetSubsetIndex(int materialIndex) const override { return m_SubMeshIndex; }
    Mesh* GetMesh() const { return m_Mesh; }
    void OnAssetDeleted() { m_Mesh = nullptr; }
    void OnMeshNotify(int code) override;

    // What a mesh node needs of the mesh layer beyond flattening: its rendering data record and
    // draw callbacks, the mesh layer's own unless replaced; null restores it.
    typedef void (*MeshNodeFunction)(RenderNodeQueue& queue, int nodeIndex, Mesh& mesh);
    static void SetMeshNodeFunction(MeshNodeFunction function);

private:
    MeshIntermediateRenderer();
    ~MeshIntermediateRenderer() override;

    Mesh* m_Mesh;
    int32_t m_SubMeshIndex;
};

MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
    PPtr<Velto::Material> material, int layer, ShadowCastingMode castShadows, bool receiveShadows, int subMeshIndex,
    Camera* camera);
// With the mesh's own bounds, or an empty box at the origin without a mesh.
MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh,
    PPtr<Velto::Material> material, int layer, ShadowCastingMode castShadows, bool receiveShadows, int subMeshIndex,
    Camera* camera);
// To the camera's own list when a camera is given, else to the renderer scene's.
void AddIntermediateRenderer(IntermediateRenderer* renderer, Camera* camera);
