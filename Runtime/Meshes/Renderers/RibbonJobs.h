#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Identifiers/UniqueIDGenerator.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Meshes/Renderers/LineBuilder.h"

class GfxDevice;

// What one ribbon job reads: copies of the points and the parameters, so the renderer may change
// while the job runs. The points follow the block in the same allocation.
struct RibbonJobBlock
{
    GeometryJobData output;
    LineParameters parameters;
    Matrix4x4f localToWorld;
    int pointCount;
    bool useWorldSpace;

    Vector3f* Points() { return reinterpret_cast<Vector3f*>(this + 1); }
    static RibbonJobBlock* Create(int pointCount);
    static void Destroy(RibbonJobBlock* block);
};

// The ribbons one camera builds after its culling: one job each, all writing into one chunk.
class RibbonJobBatch
{
public:
    explicit RibbonJobBatch(unsigned capacity);
    ~RibbonJobBatch();

    // False when the ribbon already holds this view's geometry in a live chunk, or has fewer
    // than two points.
    bool NeedsBuild(const RibbonGeometry& ribbon, const RendererCameraView& view, int pointCount) const;
    // Takes the block, gives it the view, and places the ribbon after the ones added before.
    void Add(RibbonGeometry& ribbon, RibbonJobBlock& block, const RendererCameraView& view);
    void Schedule(void (*job)(GeometryJobData*));

    RibbonJobBatch(const RibbonJobBatch&) = delete;
    RibbonJobBatch& operator=(const RibbonJobBatch&) = delete;

private:
    GfxDevice& m_Device;
    dynamic_array<GeometryJobInstruction> m_Instructions;
    dynamic_array<RibbonGeometry*> m_Ribbons;
    UniqueSmallID m_Fence;
    unsigned m_VertexBytes;
};
