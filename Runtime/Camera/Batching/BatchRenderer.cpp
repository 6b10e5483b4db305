#include "Runtime/Camera/Batching/BatchRenderer.h"

#include "Runtime/Camera/Batching/RenderLoopStats.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Renderers/RendererDrawUtil.h"
#include "Runtime/Player/BuildSettings.h"

namespace
{
const int kNoRendererType = -1;

bool ReadsVertexPositions(const ChannelAssigns* channels)
{
    return channels != nullptr && (channels->GetSourceMap() & 1u) != 0;
}

bool DynamicBatchingEnabledByBuild()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    return settings == nullptr || settings->enableDynamicBatching;
}
} // namespace

BatchRenderer::BatchRenderer(RenderLoopStats& stats, const RenderNodeQueue* queue)
    : m_Instances(kMemTempAlloc)
    , m_Channels(nullptr)
    , m_RendererType(kNoRendererType)
    , m_Stats(stats)
    , m_NodeQueue(queue)
    , m_AllowDynamicBatching(true)
{
    Init(GetGfxDevice());
}

BatchRenderer::~BatchRenderer()
{
    Flush();
}

BatchInstanceData& BatchRenderer::NewInstance()
{
    // Room for a long run once one starts: a pass that batches nothing (most of them, and every
    // camera that sees only its GUI) allocates nothing.
    if (m_Instances.capacity() == 0)
        m_Instances.reserve(128);
    return m_Instances.push_back();
}

void BatchRenderer::BeginRun(const ChannelAssigns* channels, int rendererType, bool batchable)
{
    if (channels != m_Channels || rendererType != m_RendererType || !batchable)
    {
        Flush();
        m_Channels = channels;
        m_RendererType = rendererType;
    }
}

void BatchRenderer::Add(
    BaseRenderer& renderer, const TransformInfo& transform, int subsetIndex, const ChannelAssigns* channels)
{
    ApplyBuiltinInstanceProperty::Flush();
    const bool batchable = renderer.AllowsBatching() && ReadsVertexPositions(channels);
    BeginRun(channels, renderer.GetRendererType(), batchable);
    if (batchable)
    {
        BatchInstanceData& instance = NewInstance();
        instance.worldMatrix = transform.worldMatrix;
        instance.renderer = &renderer;
        instance.nodeIndex = -1;
        instance.subMeshIndex = subsetIndex;
        instance.transformType = transform.transformType;
        instance.batchRecord = renderer.GetBatchRecord();
        return;
    }
    SetupObjectMatrix(transform.worldMatrix, transform.transformType);
    if (channels != nullptr)
        renderer.Render(subsetIndex, *channels);
    ++m_Stats.drawCalls;
}

void BatchRenderer::Add(unsigned nodeIndex, int subsetIndex, const ChannelAssigns* channels)
{
    ApplyBuiltinInstanceProperty::Flush();
    const RenderNodeQueue::Node& node = m_NodeQueue->GetNode(static_cast<int>(nodeIndex));
    const bool batchable = (node.flags & RenderNodeQueue::kNodeAllowsBatching) != 0 && ReadsVertexPositions(channels);
    BeginRun(channels, node.rendererType, batchable);
    if (batchable)
    {
        BatchInstanceData& instance = NewInstance();
        instance.worldMatrix = node.worldMatrix;
        instance.renderer = node.renderer;
        instance.nodeIndex = static_cast<int32_t>(nodeIndex);
        instance.subMeshIndex = subsetIndex;
        instance.transformType = node.transformType;
        // A node does not carry the record: the multiple draw reads the renderer itself.
        instance.batchRecord = -1;
        return;
    }
    SetupObjectMatrix(node.worldMatrix, node.transformType);
    if (channels != nullptr)
        DrawNode(nodeIndex, subsetIndex, *channels);
}

void BatchRenderer::DrawNode(unsigned nodeIndex, int subsetIndex, const ChannelAssigns& channels)
{
    const RenderNodeQueue::Node& node = m_NodeQueue->GetNode(static_cast<int>(nodeIndex));
    if (node.drawCallback != nullptr)
        node.drawCallback(*m_NodeQueue, static_cast<int>(nodeIndex), channels, subsetIndex);
    else if (node.renderer != nullptr)
        node.renderer->Render(subsetIndex, channels);
    ++m_Stats.drawCalls;
}

void BatchRenderer::RenderSingle(
    BaseRenderer& renderer, const TransformInfo& transform, int subsetIndex, const ChannelAssigns* channels)
{
    ApplyBuiltinInstanceProperty::Flush();
    SetupObjectMatrix(transform.worldMatrix, transform.transformType);
    if (channels != nullptr)
        renderer.Render(subsetIndex, *channels);
    ++m_Stats.drawCalls;
}

void BatchRenderer::RenderSingle(unsigned nodeIndex, int subsetIndex, const ChannelAssigns* channels)
{
    ApplyBuiltinInstanceProperty::Flush();
    const RenderNodeQueue::Node& node = m_NodeQueue->GetNode(static_cast<int>(nodeIndex));
    SetupObjectMatrix(node.worldMatrix, node.transformType);
    if (channels != nullptr)
        DrawNode(nodeIndex, subsetIndex, *channels);
}

void BatchRenderer::Flush()
{
    if (m_Instances.empty())
        return;
    const BatchInstanceData& first = m_Instances[0];
    const RenderNodeQueue::Node* node
        = first.nodeIndex >= 0 && m_NodeQueue != nullptr ? &m_NodeQueue->GetNode(first.nodeIndex) : nullptr;
    if (m_Instances.size() == 1)
    {
        SetupObjectMatrix(first.worldMatrix, first.transformType);
        if (node != nullptr)
            DrawNode(static_cast<unsigned>(first.nodeIndex), first.subMeshIndex, *m_Channels);
        else
        {
            first.renderer->Render(first.subMeshIndex, *m_Channels);
            ++m_Stats.drawCalls;
        }
    }
    else
    {
        RenderMultipleMeshData data;
        data.instances = m_Instances.data();
        data.count = static_cast<int32_t>(m_Instances.size());
        data.allowDynamicBatching = m_AllowDynamicBatching && DynamicBatchingEnabledByBuild();
        if (node != nullptr && node->renderMultipleCallback != nullptr)
            node->renderMultipleCallback(*m_NodeQueue, data, *m_Channels, true);
        else
            first.renderer->RenderMultiple(data, *m_Channels);
        ++m_Stats.batches;
        m_Stats.batchedObjects += data.count;
    }
    m_Instances.resize_uninitialized(0);
}
