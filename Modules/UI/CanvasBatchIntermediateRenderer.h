#pragma once

#include "Modules/UI/Batches.h"
#include "Runtime/Camera/Scene/IntermediateRenderer.h"
#include "Runtime/Meshes/Mesh/IntermediateUsers.h"

class Camera;

namespace UI
{
// One batch of a camera or world canvas, drawn for one frame inside a camera's pass with the
// scene's other geometry: its sub-batches over the canvas's shared buffers, at the root canvas's
// matrix. When the canvas goes away it tells its users, and the renderer then draws nothing.
class CanvasBatchIntermediateRenderer : public IntermediateRenderer, public IntermediateUser
{
public:
    // From the renderers' pool; Dispose returns it there.
    static CanvasBatchIntermediateRenderer* Create();
    void Dispose() override;

    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, PPtr<Velto::Material> material, int layer,
        ShadowCastingMode castShadows, bool receiveShadows, GfxBuffer* vertexBuffer,
        VertexDeclaration* vertexDeclaration, unsigned stride, GfxBuffer* indexBuffer, uint16_t distanceSortPriority,
        IntermediateUsers* users);
    // One draw: its range over the buffers and its own properties (the renderer holds a reference).
    void AddSubBatch(const DrawBuffersRange& range, ShaderPropertySheet* properties);

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int GetDistanceSortPriority() const override { return m_DistanceSortPriority; }
    void OnMeshNotify(int code) override;

    int GetSubBatchCount() const { return static_cast<int>(m_SubBatches.size()); }
    const SubBatch& GetSubBatch(int index) const { return m_SubBatches[static_cast<size_t>(index)]; }
    GfxBuffer* GetVertexBuffer() const { return m_VertexBuffer; }

private:
    CanvasBatchIntermediateRenderer();
    ~CanvasBatchIntermediateRenderer() override;

    GfxBuffer* m_VertexBuffer = nullptr;
    GfxBuffer* m_IndexBuffer = nullptr;
    VertexDeclaration* m_VertexDeclaration = nullptr;
    unsigned m_Stride = 0;
    uint16_t m_DistanceSortPriority = 0;
    IntermediateUsers* m_Users = nullptr;
    dynamic_array<SubBatch> m_SubBatches { kMemRenderer };
};
} // namespace UI

// Makes a one-frame renderer of one canvas batch; it joins the camera's one-frame renderers (the
// scene's without a camera) and the canvas's users.
UI::CanvasBatchIntermediateRenderer* AddCanvasIntermediateRenderer(const Matrix4x4f& matrix, const AABB& localBounds,
    PPtr<Velto::Material> material, int layer, ShadowCastingMode castShadows, bool receiveShadows,
    GfxBuffer* vertexBuffer, VertexDeclaration* vertexDeclaration, unsigned stride, GfxBuffer* indexBuffer,
    uint16_t distanceSortPriority, IntermediateUsers* users, Camera* camera);
