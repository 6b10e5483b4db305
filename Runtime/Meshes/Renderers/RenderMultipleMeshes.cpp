#include "Runtime/Meshes/Renderers/RenderMultipleMeshes.h"

#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MeshBuffers.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TransformVertices.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshGeometryData.h"
#include "Runtime/Meshes/Mesh/MeshRenderingData.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Meshes/Mesh/VertexLayouts.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/MeshRenderingNodeData.h"

#include <cstring>

namespace
{
const unsigned kBatchRangeChannels = (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0)
    | (1u << kShaderChannelTexCoord1) | (1u << kShaderChannelTexCoord2) | (1u << kShaderChannelTexCoord3);
const int kOddNegativeScale = 4;
const int kNonUniformScale = 2;

unsigned CountBits(unsigned mask)
{
    unsigned count = 0;
    for (; mask != 0; mask &= mask - 1)
        ++count;
    return count;
}

// What one instance draws from: its mesh record (null without a mesh) and its static batch.
struct BatchSource
{
    const MeshRenderingNodeData* data = nullptr;
    int staticBatchIndex = 0;
    int subMesh = -1;
};

// The instances of one call, resolved once; records made for the renderer form are released at
// the end.
class BatchSources
{
public:
    BatchSources(const RenderNodeQueue* queue, const RenderMultipleMeshData& data)
        : m_Sources(kMemTempAlloc)
        , m_Owned(kMemTempAlloc)
    {
        m_Sources.resize_initialized(data.count, BatchSource());
        m_Owned.resize_uninitialized(queue == nullptr ? data.count : 0);
        for (int index = 0; index < data.count; ++index)
        {
            BatchSource& source = m_Sources[index];
            const BatchInstanceData& instance = data.instances[index];
            if (queue != nullptr)
                ResolveNode(*queue, instance, source);
            else
                ResolveRenderer(instance, m_Owned[index], source);
            if (source.data != nullptr)
                source.subMesh = ClampedSubMeshIndex(*source.data->meshData, instance.subMeshIndex);
            // A mesh without sub-meshes has nothing any path could draw.
            if (source.subMesh < 0)
                source.data = nullptr;
        }
    }
    ~BatchSources()
    {
        for (uint32_t index = 0; index < m_Owned.size(); ++index)
            m_Owned[index].Release();
    }

    const BatchSource& operator[](int index) const { return m_Sources[index]; }

    BatchSources(const BatchSources&) = delete;
    BatchSources& operator=(const BatchSources&) = delete;

private:
    static void ResolveNode(const RenderNodeQueue& queue, const BatchInstanceData& instance, BatchSource& source)
    {
        if (instance.nodeIndex < 0)
            return;
        const RenderNodeQueue::Node& node = queue.GetNode(instance.nodeIndex);
        if (node.rendererType != kRendererMesh || node.rendererDataOffset < 0)
            return;
        const MeshRenderingNodeData* data
            = reinterpret_cast<const MeshRenderingNodeData*>(queue.GetExtraData(node.rendererDataOffset));
        if (data->meshData == nullptr)
            return;
        source.data = data;
        source.staticBatchIndex = node.staticBatchIndex;
    }

    static void ResolveRenderer(const BatchInstanceData& instance, MeshRenderingNodeData& owned, BatchSource& source)
    {
        owned.Init(nullptr, nullptr, 0, nullptr);
        if (instance.renderer == nullptr || instance.renderer->GetRendererType() != kRendererMesh)
            return;
        MeshRenderer* renderer = dynamic_cast<MeshRenderer*>(instance.renderer);
        if (renderer == nullptr || renderer->GetCachedMesh() == nullptr)
            return;
        renderer->GetCachedMesh()->CreateMeshIfNeeded();
        owned.Init(
            renderer->GetCachedMesh(), renderer->GetAdditionalVertexStreams(), renderer->GetInstanceID(), nullptr);
        source.data = &owned;
        source.staticBatchIndex = renderer->GetMeshStaticBatchIndex();
    }

    dynamic_array<BatchSource> m_Sources;
    dynamic_array<MeshRenderingNodeData> m_Owned;
};

const SubMesh& SubMeshOf(const BatchSource& source)
{
    return source.data->meshData->subMeshes[source.subMesh];
}

unsigned MeshChannelsOf(const BatchSource& source)
{
    return source.data->meshData->vertexData.GetChannelMask();
}

unsigned StripCost(int topology, bool first)
{
    if (topology != kPrimitiveTriangleStrip)
        return 0;
    return first ? BatchingLimits::kFirstStripCost : BatchingLimits::kJoinedStripCost;
}

bool HasIndexData(const BatchSource& source)
{
    return source.data->meshData->GetIndexCount() != 0;
}

GfxBuffer* IndexBufferOf(const BatchSource& source)
{
    return source.data->renderingData != nullptr ? source.data->renderingData->GetIndexBuffer() : nullptr;
}

bool SameChannelFormats(const BatchSource& first, const BatchSource& other, unsigned batchMask)
{
    for (int channel = kShaderChannelColor; channel <= kShaderChannelTexCoord3; ++channel)
    {
        if ((batchMask & (1u << channel)) == 0)
            continue;
        const ChannelInfo& a = first.data->meshData->vertexData.GetChannel(channel);
        const ChannelInfo& b = other.data->meshData->vertexData.GetChannel(channel);
        if (a.format != b.format || a.dimension != b.dimension)
            return false;
    }
    return true;
}

unsigned PrimitiveCount(int topology, unsigned indices)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
        return indices / 3;
    case kPrimitiveTriangleStrip:
        return indices > 2 ? indices - 2 : 0;
    case kPrimitiveQuads:
        return indices / 4;
    case kPrimitiveLines:
        return indices / 2;
    case kPrimitiveLineStrip:
        return indices > 1 ? indices - 1 : 0;
    default:
        return indices;
    }
}

class MeshRunDrawer
{
public:
    MeshRunDrawer(
        const RenderNodeQueue* queue, const RenderMultipleMeshData& data, const ChannelAssigns& channels, bool shared)
        : m_Queue(queue)
        , m_Data(data)
        , m_Channels(channels)
        , m_Shared(shared)
        , m_Sources(queue, data)
        , m_Device(GetGfxDevice())
        , m_BatchMask(CalculateBatchChannelMask(channels.GetSourceMap()))
    {
    }

    void Draw();

private:
    void ApplyFirstProperties();
    void DrawSingly(int begin, int end);
    void DrawStaticBatch(int begin, int end, const MeshBuffers& buffers);
    void DrawDynamicBatch(int begin, int end, unsigned vertexTotal, unsigned indexTotal);
    // The end of the static batch run starting at p.
    int GrowStaticRun(int p, unsigned& indexTotal) const;
    bool StartsDynamicRun(int p, const MeshBuffers& buffers, unsigned indexTotal) const;
    int GrowDynamicRun(int p, unsigned& vertexTotal, unsigned& indexTotal) const;

    const RenderNodeQueue* m_Queue;
    const RenderMultipleMeshData& m_Data;
    const ChannelAssigns& m_Channels;
    bool m_Shared;
    BatchSources m_Sources;
    GfxDevice& m_Device;
    unsigned m_BatchMask;
};

void MeshRunDrawer::ApplyFirstProperties()
{
    if (m_Data.count == 0)
        return;
    const BatchInstanceData& first = m_Data.instances[0];
    const ShaderPropertySheet* properties = nullptr;
    if (m_Queue != nullptr && first.nodeIndex >= 0)
        properties = m_Queue->GetNode(first.nodeIndex).customProperties;
    else if (m_Queue == nullptr && first.renderer != nullptr)
        properties = first.renderer->GetCustomProperties();
    if (properties == nullptr)
        return;
    if (m_Shared)
        m_Device.SetShaderPropertiesShared(*properties);
    else
        m_Device.SetShaderPropertiesCopied(*properties);
}

void MeshRunDrawer::Draw()
{
    ApplyFirstProperties();
    int p = 0;
    while (p < m_Data.count)
    {
        const BatchSource& source = m_Sources[p];
        MeshBuffers buffers;
        if (source.data == nullptr || !source.data->ExtractMeshBuffers(m_Channels.GetSourceMap(), buffers))
        {
            ++p;
            continue;
        }
        const SubMesh& subMesh = SubMeshOf(source);
        unsigned indexTotal = subMesh.indexCount + StripCost(subMesh.topology, true);
        if (source.staticBatchIndex != 0)
        {
            const int end = GrowStaticRun(p, indexTotal);
            if (buffers.indexBuffer != nullptr)
                DrawStaticBatch(p, end, buffers);
            else
                DrawSingly(p, end);
            p = end;
            continue;
        }
        if (!StartsDynamicRun(p, buffers, indexTotal))
        {
            DrawSingly(p, p + 1);
            ++p;
            continue;
        }
        unsigned vertexTotal = subMesh.vertexCount;
        const int end = GrowDynamicRun(p, vertexTotal, indexTotal);
        if (vertexTotal != 0 && indexTotal != 0)
        {
            if (end - p == 1)
                DrawSingly(p, end);
            else
                DrawDynamicBatch(p, end, vertexTotal, indexTotal);
        }
        p = end;
    }
}

int MeshRunDrawer::GrowStaticRun(int p, unsigned& indexTotal) const
{
    const BatchSource& first = m_Sources[p];
    const int topology = SubMeshOf(first).topology;
    const unsigned shaderChannels = m_Channels.GetSourceMap();
    int end = p + 1;
    for (; end < m_Data.count; ++end)
    {
        const BatchSource& next = m_Sources[end];
        if (next.data == nullptr || next.staticBatchIndex != first.staticBatchIndex)
            break;
        const SubMesh& subMesh = SubMeshOf(next);
        if (subMesh.topology != topology || IndexBufferOf(next) != IndexBufferOf(first)
            || (shaderChannels & MeshChannelsOf(next)) != (shaderChannels & MeshChannelsOf(first)))
            break;
        const unsigned added = subMesh.indexCount + StripCost(topology, false);
        if (indexTotal + added > GfxDevice::GetMaxStaticBatchIndices())
            break;
        indexTotal += added;
    }
    return end;
}

bool MeshRunDrawer::StartsDynamicRun(int p, const MeshBuffers& buffers, unsigned indexTotal) const
{
    const BatchSource& source = m_Sources[p];
    const SubMesh& subMesh = SubMeshOf(source);
    return buffers.indexBuffer != nullptr && m_Data.allowDynamicBatching && HasIndexData(source)
        && subMesh.vertexCount <= BatchingLimits::kMaxDynamicBatchedVertices
        && subMesh.vertexCount * CountBits(m_BatchMask) <= BatchingLimits::kMaxVertexAttributes
        && (m_Data.instances[p].transformType & kOddNegativeScale) == 0 && subMesh.topology != kPrimitiveLineStrip
        && indexTotal < BatchingLimits::kMaxDynamicBatchIndices && source.data->additionalMeshData == nullptr;
}

int MeshRunDrawer::GrowDynamicRun(int p, unsigned& vertexTotal, unsigned& indexTotal) const
{
    const BatchSource& first = m_Sources[p];
    const int topology = SubMeshOf(first).topology;
    const unsigned firstChannels = m_BatchMask & MeshChannelsOf(first);
    int end = p + 1;
    for (; end < m_Data.count; ++end)
    {
        const BatchSource& next = m_Sources[end];
        if ((m_Data.instances[end].transformType & kOddNegativeScale) != 0 || next.data == nullptr
            || next.staticBatchIndex != 0 || next.data->additionalMeshData != nullptr)
            break;
        const SubMesh& subMesh = SubMeshOf(next);
        if (subMesh.topology != topology || !HasIndexData(next)
            || subMesh.vertexCount > BatchingLimits::kMaxDynamicBatchedVertices
            || subMesh.vertexCount * CountBits(m_BatchMask) > BatchingLimits::kMaxVertexAttributes)
            break;
        const unsigned addedIndices = subMesh.indexCount + StripCost(topology, false);
        if (vertexTotal + subMesh.vertexCount >= BatchingLimits::kMaxDynamicBatchVertexTotal
            || indexTotal + addedIndices > BatchingLimits::kMaxDynamicBatchIndices || IndexBufferOf(next) == nullptr
            || !SameChannelFormats(first, next, m_BatchMask) || (m_BatchMask & MeshChannelsOf(next)) != firstChannels)
            break;
        vertexTotal += subMesh.vertexCount;
        indexTotal += addedIndices;
    }
    return end;
}

void MeshRunDrawer::DrawSingly(int begin, int end)
{
    for (int index = begin; index < end; ++index)
    {
        const BatchSource& source = m_Sources[index];
        const BatchInstanceData& instance = m_Data.instances[index];
        if (source.data == nullptr)
            continue;
        if (m_Queue != nullptr)
        {
            ApplyFirstProperties();
            const RenderNodeQueue::Node& node = m_Queue->GetNode(instance.nodeIndex);
            if (node.drawCallback != nullptr)
                node.drawCallback(*m_Queue, instance.nodeIndex, m_Channels, instance.subMeshIndex);
            continue;
        }
        m_Device.SetWorldMatrixAndType(instance.worldMatrix, static_cast<TransformType>(instance.transformType));
        MeshBuffers buffers;
        if (!source.data->ExtractMeshBuffers(m_Channels.GetSourceMap(), buffers))
            continue;
        const bool tessellation = m_Device.IsShaderActive(kShaderHull) || m_Device.IsShaderActive(kShaderDomain);
        const DrawBuffersRange range = SubMeshDrawRange(SubMeshOf(source), tessellation);
        if (range.vertexCount != 0)
            m_Device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, &range, 1,
                buffers.vertexDecl, m_Channels);
    }
}

void MeshRunDrawer::DrawStaticBatch(int begin, int end, const MeshBuffers& buffers)
{
    m_Device.SetWorldMatrixAndType(m_Data.instances[begin].worldMatrix, static_cast<TransformType>(0));
    const bool tessellation = m_Device.IsShaderActive(kShaderHull) || m_Device.IsShaderActive(kShaderDomain);
    dynamic_array<DrawBuffersRange> ranges(kMemTempAlloc);
    ranges.reserve(end - begin);
    unsigned primitives = 0;
    unsigned vertices = 0;
    for (int index = begin; index < end; ++index)
    {
        const SubMesh& subMesh = SubMeshOf(m_Sources[index]);
        // Quads draw as their triangles without tessellation, strips as theirs with it.
        const DrawBuffersRange range = SubMeshDrawRange(subMesh, tessellation);
        ranges.push_back(range);
        primitives += PrimitiveCount(range.topology, range.indexCount);
        vertices += range.vertexCount;
    }
    m_Device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, ranges.data(),
        static_cast<int>(ranges.size()), buffers.vertexDecl, m_Channels);
    if (m_Queue == nullptr)
        m_Device.AddStaticBatchStats(primitives, vertices, static_cast<unsigned>(end - begin));
}

void MeshRunDrawer::DrawDynamicBatch(int begin, int end, unsigned vertexTotal, unsigned indexTotal)
{
    const BatchSource& first = m_Sources[begin];
    const unsigned shaderChannels = m_Channels.GetSourceMap();
    const unsigned available = m_BatchMask & MeshChannelsOf(first);
    const bool readsNormals = (shaderChannels & (1u << kShaderChannelNormal)) != 0;
    bool begun = false;
    for (int index = begin; index < end; ++index)
    {
        const BatchSource& source = m_Sources[index];
        const SubMesh& subMesh = SubMeshOf(source);
        MeshGeometryData& geometry = *source.data->meshData;
        if (subMesh.vertexCount == 0 || subMesh.indexCount == 0 || geometry.GetIndexCount() == 0)
            continue;
        const uint32_t firstIndex = subMesh.firstByte / 2;
        if (firstIndex + subMesh.indexCount > geometry.GetIndexCount())
            continue;
        VertexBufferData vertices;
        const VertexData& vertexData = geometry.vertexData;
        memcpy(vertices.channels.channels, vertexData.GetChannels(), sizeof(vertices.channels.channels));
        for (int s = 0; s < VertexBufferData::kMaxStreams; ++s)
            vertices.streams[s] = { vertexData.GetStream(s).offset, vertexData.GetStream(s).stride };
        vertices.buffer = vertexData.GetDataPtr();
        vertices.vertexCount = vertexData.GetVertexCount();
        if (!begun)
        {
            ChannelInfo channels[kShaderChannelCount] = {};
            const int stride = BuildSingleStreamChannelInfo(available, VertexLayouts::kVertexChannelsDefault, channels);
            VertexChannelsInfo layout;
            memcpy(layout.channels, channels, sizeof(layout.channels));
            MeshVertexFormat* format = GetMeshVertexFormatManager().GetMeshVertexFormat(layout);
            VertexDeclaration* declaration
                = format != nullptr ? format->GetVertexDeclaration(shaderChannels, nullptr) : nullptr;
            if (!m_Device.BeginDynamicBatching(m_Channels, available, static_cast<unsigned>(stride), declaration,
                    vertexTotal, indexTotal, static_cast<GfxPrimitiveType>(subMesh.topology)))
                return;
            begun = true;
        }
        const bool normalize = readsNormals && (m_Data.instances[index].transformType & kNonUniformScale) != 0;
        m_Device.DynamicBatchMesh(m_Data.instances[index].worldMatrix, vertices, subMesh.firstVertex,
            subMesh.vertexCount, geometry.GetIndices() + firstIndex, subMesh.indexCount,
            normalize ? kGfxTransformVerticesNormalize : kGfxTransformVerticesNone);
        // The device keeps one reference until the batch is drawn.
        geometry.AddRef();
        m_Device.ReleaseSharedMeshData(&geometry);
    }
    if (begun)
        m_Device.EndDynamicBatching(static_cast<TransformType>(0));
}
} // namespace

unsigned CalculateBatchChannelMask(unsigned shaderChannels)
{
    const unsigned ranged = shaderChannels & kBatchRangeChannels;
    if (ranged == 0)
        return shaderChannels;
    int lowest = kShaderChannelColor;
    while ((ranged & (1u << lowest)) == 0)
        ++lowest;
    int highest = kShaderChannelTexCoord3;
    while ((ranged & (1u << highest)) == 0)
        --highest;
    unsigned mask = shaderChannels;
    for (int channel = lowest; channel <= highest; ++channel)
        mask |= 1u << channel;
    return mask;
}

void RenderMultipleMeshes(
    const RenderNodeQueue& queue, const RenderMultipleMeshData& data, const ChannelAssigns& channels, bool shared)
{
    MeshRunDrawer(&queue, data, channels, shared).Draw();
}

void RenderMultipleMeshes(const RenderMultipleMeshData& data, const ChannelAssigns& channels, bool shared)
{
    MeshRunDrawer(nullptr, data, channels, shared).Draw();
}
