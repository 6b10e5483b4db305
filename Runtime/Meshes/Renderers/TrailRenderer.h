#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Meshes/Renderers/LineBuilder.h"
#include "Runtime/Meshes/Renderers/Renderer.h"

struct GeometryJobData;

// A recorded position of a trail and when it was recorded.
struct TrailPoint
{
    Vector3f position;
    float time;
};

// Five colour keys evenly spaced over a trail, key 0 at the newest point.
struct TrailGradient
{
    ColorRGBA32 keys[LineParameters::kGradientKeys];

    static const char* GetTypeString() { return "Gradient"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[LineParameters::kGradientKeys]
            = { "m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]", "m_Color[4]" };
        for (int key = 0; key < LineParameters::kGradientKeys; ++key)
            transfer.Transfer(keys[key], kNames[key]);
    }
};

// A ribbon left behind a moving object: points older than the lifetime drop off, a new one is
// recorded whenever the object has moved far enough, and the ribbon is drawn newest first.
class TrailRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(TrailRenderer, Renderer)

public:
    TrailRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TrailRenderer() override;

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

    void TransformChanged(int changeMask);
    void Clear();
    float GetHalfMaxLineWidth() const;
    int GetPointCount() const { return m_PointCount; }
    // Point i counted from the newest (0).
    const TrailPoint& GetPointFromNewest(int index) const;
    float GetTime() const { return m_Time; }
    void SetTime(float time) { m_Time = time; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    void SetWidths(float startWidth, float endWidth);
    const LineParameters& GetParameters() const { return m_Parameters; }
    bool GetAutodestruct() const { return m_Autodestruct; }
    void SetAutodestruct(bool autodestruct) { m_Autodestruct = autodestruct; }
    const RibbonGeometry& GetRibbon() const { return m_Ribbon; }
    const TrailGradient& GetColors() const { return m_Colors; }
    // The clock the trail reads, the time manager's unless a test sets another; null restores it.
    typedef double (*TrailClock)();
    static void SetClock(TrailClock clock);

    static void RendererCullingOutputReady(BaseRenderer** renderers, unsigned count, const Camera* camera);
    static void RenderGeometryJob(GeometryJobData* job);

private:
    void AddPoint(const Vector3f& position, float time);

    bool m_Moved;
    bool m_Armed;
    dynamic_array<TrailPoint> m_Points;
    uint32_t m_Head;
    uint32_t m_Tail;
    int m_PointCount;
    MinMaxAABB m_Bounds;
    TrailGradient m_Colors;
    LineParameters m_Parameters;
    float m_Time;
    float m_MinVertexDistance;
    bool m_Autodestruct;
    RibbonGeometry m_Ribbon;
};

void RegisterClass_TrailRenderer();

template<class TransferFunction>
void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Time, "m_Time", 0x800);
    transfer.Transfer(m_Parameters.startWidth, "m_StartWidth", 0x800);
    transfer.Transfer(m_Parameters.endWidth, "m_EndWidth", 0x800);
    transfer.Transfer(m_Colors, "m_Colors", 0x800);
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    transfer.Transfer(m_Autodestruct, "m_Autodestruct");
    if (transfer.IsReading() && !m_Autodestruct)
        m_Armed = false;
}
