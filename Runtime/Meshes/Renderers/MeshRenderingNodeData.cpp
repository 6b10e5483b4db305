#include "Runtime/Meshes/Renderers/MeshRenderingNodeData.h"

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshBuffers.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshGeometryData.h"
#include "Runtime/Meshes/Mesh/MeshRenderingData.h"
#include "Runtime/Meshes/Renderers/RenderMultipleMeshes.h"
#include "Runtime/Meshes/Renderers/RendererDrawUtil.h"

void MeshRenderingNodeData::Init(Mesh* mesh, Mesh* additional, int id, GfxBuffer* replacement)
{
    meshData = mesh != nullptr ? mesh->AcquireSharedMeshData() : nullptr;
    renderingData = mesh != nullptr ? mesh->AcquireSharedMeshRenderingData() : nullptr;
    additionalMeshData = additional != nullptr ? additional->AcquireSharedMeshData() : nullptr;
    additionalRenderingData = additional != nullptr ? additional->AcquireSharedMeshRenderingData() : nullptr;
    rendererID = id;
    replacementStream = replacement;
}

void MeshRenderingNodeData::Release()
{
    MeshGeometryData* geometries[] = { meshData, additionalMeshData };
    for (MeshGeometryData* geometry : geometries)
        if (geometry != nullptr)
            geometry->Release();
    MeshRenderingData* renderings[] = { renderingData, additionalRenderingData };
    for (MeshRenderingData* rendering : renderings)
        if (rendering != nullptr)
            rendering->Release();
    meshData = additionalMeshData = nullptr;
    renderingData = additionalRenderingData = nullptr;
}

namespace
{
// Appends the record's streams up to its first empty one; answers how many were added.
int AppendRenderingStreams(const MeshRenderingData& data, MeshBuffers& out)
{
    int added = 0;
    for (int s = 0; s < MeshRenderingData::kMaxStreams && out.vertexStreamCount < MeshBuffers::kMaxStreams; ++s)
    {
        GfxBuffer* buffer = data.GetVertexBuffer(s);
        if (buffer == nullptr)
            break;
        out.vertexStreams[out.vertexStreamCount++] = { buffer, data.GetStride(s) };
        ++added;
    }
    return added;
}
} // namespace

bool MeshRenderingNodeData::ExtractMeshBuffers(unsigned channelMask, MeshBuffers& out) const
{
    MeshVertexFormat* format = renderingData != nullptr ? renderingData->GetVertexFormat() : nullptr;
    if (format == nullptr || meshData == nullptr || meshData->vertexData.GetVertexCount() == 0)
    {
        out = MeshBuffers();
        return false;
    }
    out.indexBuffer = renderingData->GetIndexBuffer();
    out.vertexStreamCount = 0;
    AppendRenderingStreams(*renderingData, out);
    if (replacementStream != nullptr)
    {
        out.vertexStreams[0].buffer = replacementStream;
        if (out.vertexStreamCount < 1)
            out.vertexStreamCount = 1;
    }
    // Four stream slots in all: streams of the second mesh beyond them are dropped.
    MeshVertexFormat* additionalFormat = nullptr;
    unsigned available = format->GetAvailableChannels();
    if (additionalRenderingData != nullptr && AppendRenderingStreams(*additionalRenderingData, out) != 0)
    {
        additionalFormat = additionalRenderingData->GetVertexFormat();
        if (additionalFormat != nullptr)
            available |= additionalFormat->GetAvailableChannels();
    }
    const unsigned vertexCount = meshData->vertexData.GetVertexCount();
    if (StreamsFit(out, CountDefaultStreams(channelMask, available)))
        AddDefaultStreamsToMeshBuffers(GetGfxDevice(), out, vertexCount, channelMask, available);
    out.vertexDecl = format->GetVertexDeclaration(channelMask, additionalFormat);
    return out.indexBuffer != nullptr || out.vertexStreamCount != 0;
}

void AddMeshRenderingNodeData(RenderNodeQueue& queue, int nodeIndex, Mesh& mesh)
{
    const int dataOffset = queue.ReserveAdditionalData(sizeof(MeshRenderingNodeData));
    RenderNodeQueue::Node& node = queue.GetNode(nodeIndex);
    node.rendererDataOffset = dataOffset;
    MeshRenderingNodeData& data = *reinterpret_cast<MeshRenderingNodeData*>(queue.GetExtraData(dataOffset));
    data.Init(&mesh, nullptr, 0, nullptr);
    node.drawCallback = &DrawUtil::DrawMeshRawFromNodeQueue;
    node.renderMultipleCallback = static_cast<RenderNodeMultipleCallback>(&RenderMultipleMeshes);
    node.cleanupCallback = &DrawUtil::CleanupDrawMeshRawFromNodeQueue;
}

int AddMeshRendererNode(
    RenderNodeQueue& queue, BaseRenderer& renderer, Mesh* mesh, int sourceList, int sourceIndex, int overrideTagId)
{
    if (mesh == nullptr)
        return -1;
    mesh->CreateMeshIfNeeded();
    const int index = BaseRenderer::FlattenToRenderQueue(queue, renderer, sourceList, sourceIndex, overrideTagId);
    queue.GetNode(index).rendererType = kRendererMesh;
    AddMeshRenderingNodeData(queue, index, *mesh);
    return index;
}

int ClampedSubMeshIndex(const MeshGeometryData& geometry, int subMesh)
{
    const int count = static_cast<int>(geometry.subMeshes.size());
    if (count == 0)
        return -1;
    if (subMesh >= count)
        return count - 1;
    return subMesh < 0 ? 0 : subMesh;
}

DrawBuffersRange SubMeshDrawRange(const SubMesh& source, bool tessellation)
{
    DrawBuffersRange range = {};
    range.topology = static_cast<GfxPrimitiveType>(source.topology);
    range.firstIndexByte = source.firstByte;
    range.indexCount = source.indexCount;
    range.baseVertex = source.baseVertex;
    range.firstVertex = source.firstVertex;
    range.vertexCount = source.vertexCount;
    const bool asTriangles
        = tessellation ? source.topology == kPrimitiveTriangleStrip : source.topology == kPrimitiveQuads;
    if (asTriangles && source.convertedIndexCount != 0)
    {
        range.topology = kPrimitiveTriangles;
        range.firstIndexByte = source.convertedFirstByte;
        range.indexCount = source.convertedIndexCount;
    }
    return range;
}

namespace DrawUtil
{
void DrawMeshRawFromNodeQueue(const RenderNodeQueue& queue, int nodeIndex, const ChannelAssigns& channels, int subMesh)
{
    const RenderNodeQueue::Node& node = queue.GetNode(nodeIndex);
    const MeshRenderingNodeData& data
        = *reinterpret_cast<const MeshRenderingNodeData*>(queue.GetExtraData(node.rendererDataOffset));
    if (data.meshData == nullptr)
        return;
    const int clamped = ClampedSubMeshIndex(*data.meshData, subMesh);
    if (clamped < 0)
        return;
    MeshBuffers buffers;
    if (!data.ExtractMeshBuffers(channels.GetSourceMap(), buffers))
        return;
    GfxDevice& device = GetGfxDevice();
    const bool tessellation = device.IsShaderActive(kShaderHull) || device.IsShaderActive(kShaderDomain);
    const DrawBuffersRange range = SubMeshDrawRange(data.meshData->subMeshes[clamped], tessellation);
    if (range.vertexCount == 0)
        return;
    SetupObjectMatrix(node.worldMatrix, node.transformType);
    if (node.customProperties != nullptr)
        device.SetShaderPropertiesShared(*node.customProperties);
    device.DrawBuffers(
        buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, &range, 1, buffers.vertexDecl, channels);
}

void CleanupDrawMeshRawFromNodeQueue(RenderNodeQueue& queue, int nodeIndex)
{
    const RenderNodeQueue::Node& node = queue.GetNode(nodeIndex);
    reinterpret_cast<MeshRenderingNodeData*>(queue.GetExtraData(node.rendererDataOffset))->Release();
}
} // namespace DrawUtil
