#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Meshes/Renderers/LineBuilder.h"
#include "Runtime/Meshes/Renderers/Renderer.h"

struct GeometryJobData;

// A polyline drawn as a camera-facing ribbon whose width and colour go linearly from the first
// point to the last. Its geometry is built per camera by jobs writing into the frame's dynamic
// buffer and reused while that camera's view stays the same.
class LineRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(LineRenderer, Renderer)

public:
    LineRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LineRenderer() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();
    static void CleanupClass();

    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool AllowsBatching() const override { return true; }
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;

    // A negative count is refused with an error and counts as 0; new points are at the origin.
    void SetVertexCount(int count);
    int GetVertexCount() const { return static_cast<int>(m_Positions.size()); }
    void SetPosition(int index, const Vector3f& position);
    void SetPositions(const Vector3f* positions, int count);
    const Vector3f& GetPosition(int index) const { return m_Positions[index]; }
    void SetUseWorldSpace(bool worldSpace);
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetWidth(float startWidth, float endWidth);
    void SetColors(const ColorRGBAf& start, const ColorRGBAf& end);
    const LineParameters& GetParameters() const { return m_Parameters; }
    const RibbonGeometry& GetRibbon() const { return m_Ribbon; }

    // After a camera's culling: builds the ribbons of the visible lines that camera does not yet
    // have, in one chunk.
    static void RendererCullingOutputReady(BaseRenderer** renderers, unsigned count, const Camera* camera);
    static void RenderGeometryJob(GeometryJobData* job);

private:
    bool m_UseWorldSpace;
    LineParameters m_Parameters;
    dynamic_array<Vector3f> m_Positions;
    RibbonGeometry m_Ribbon;
};

void RegisterClass_LineRenderer();

template<class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Positions, "m_Positions", 0x800);
    transfer.Transfer(m_Parameters, "m_Parameters", 0x800);
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
}
