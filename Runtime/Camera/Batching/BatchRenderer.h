#pragma once

#include "Runtime/Camera/Batching/ApplyBuiltinInstanceProperty.h"
#include "Runtime/Camera/Scene/BatchInstanceData.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class BaseRenderer;
class ChannelAssigns;
class RenderNodeQueue;
struct RenderLoopStats;
struct TransformInfo;

// Collects consecutive objects drawn with one pass and hands them to their renderer kind's
// multiple-draw as one run; anything that breaks the run (other channels, another renderer kind,
// an object that does not batch, a change of per-object values) draws what is open first.
class BatchRenderer : public ApplyBuiltinInstanceProperty
{
public:
    explicit BatchRenderer(RenderLoopStats& stats, const RenderNodeQueue* queue = nullptr);
    ~BatchRenderer();

    void Add(BaseRenderer& renderer, const TransformInfo& transform, int subsetIndex, const ChannelAssigns* channels);
    // An object of the node queue handed at construction.
    void Add(unsigned nodeIndex, int subsetIndex, const ChannelAssigns* channels);
    // Draws one object now, leaving the open run as it is.
    void RenderSingle(
        BaseRenderer& renderer, const TransformInfo& transform, int subsetIndex, const ChannelAssigns* channels);
    void RenderSingle(unsigned nodeIndex, int subsetIndex, const ChannelAssigns* channels);
    void Flush();
    // For code that changes per-object values: the open run is drawn with the old ones first.
    ApplyBuiltinInstanceProperty& GetApplyBuiltinInstancePropertyAndFlush()
    {
        if (!m_Instances.empty())
            Flush();
        return *this;
    }

    void SetAllowDynamicBatching(bool allow) { m_AllowDynamicBatching = allow; }

    BatchRenderer(const BatchRenderer&) = delete;
    BatchRenderer& operator=(const BatchRenderer&) = delete;

private:
    void BeginRun(const ChannelAssigns* channels, int rendererType, bool batchable);
    BatchInstanceData& NewInstance();
    void DrawNode(unsigned nodeIndex, int subsetIndex, const ChannelAssigns& channels);

    dynamic_array<BatchInstanceData> m_Instances;
    const ChannelAssigns* m_Channels;
    int m_RendererType;
    RenderLoopStats& m_Stats;
    const RenderNodeQueue* m_NodeQueue;
    bool m_AllowDynamicBatching;
};
