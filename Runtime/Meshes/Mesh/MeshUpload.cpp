// The mesh's device form: vertex formats, buffer uploads and the buffers of a draw.
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Meshes/Mesh/TriangleLists.h"

#include <cstring>

namespace
{
VertexChannelsInfo ChannelsInfoOf(const VertexData& vertices)
{
    VertexChannelsInfo info;
    memcpy(info.channels, vertices.GetChannels(), sizeof(info.channels));
    return info;
}

bool NeedsTriangleList(const SubMesh& subMesh)
{
    return subMesh.topology == kPrimitiveQuads
        || (subMesh.topology == kPrimitiveTriangleStrip && subMesh.indexCount > 2);
}
} // namespace

MeshRenderingData* Mesh::AcquireSharedMeshRenderingData()
{
    m_RenderingData->AddRef();
    return m_RenderingData;
}

void Mesh::UnshareMeshRenderingData()
{
    if (m_RenderingData->GetRefCount() == 1)
        return;
    MeshRenderingData* copy = VELTO_NEW(MeshRenderingData, kMemVertexData)(*m_RenderingData);
    m_RenderingData->Release();
    m_RenderingData = copy;
}

void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    if (markNoLongerReadable)
        m_IsReadable = false;
    ClearSkinCache();
    UpdateVertexFormat();
    CreateMeshIfNeeded();
}

void Mesh::CreateMeshIfNeeded()
{
    if ((m_StateFlags & (kVertexBuffersDirty | kIndexBufferDirty)) != 0)
        CreateMesh();
}

void Mesh::UpdateVertexFormat()
{
    const VertexData& vertices = GetVertexData();
    const GraphicsCaps& caps = GetGraphicsCaps();
    VertexChannelsLayout layout = vertices.GetChannelsLayout();
    unsigned reformat = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        ChannelFormatDimension& format = layout.channels[channel];
        if (format.dimension == 0)
            continue;
        if (format.format == kVertexFormatFloat16 && !caps.hasHalfVertexFormat)
        {
            format.format = kVertexFormatFloat;
            reformat |= 1u << channel;
        }
        if (channel == kShaderChannelNormal && format.format == kVertexFormatFloat && format.dimension != 3)
        {
            format.dimension = 3;
            reformat |= 1u << channel;
        }
    }
    const VertexStreamsLayout streams = CalculateStreamsLayout();
    const VertexStreamsLayout current = vertices.GetStreamsLayout();
    if (reformat != 0 || memcmp(&streams, &current, sizeof(streams)) != 0)
    {
        UnshareMeshData();
        m_Geometry->vertexData.Resize(GetVertexCount(), reformat, 0, streams, layout);
        m_StateFlags |= kVertexBuffersDirty;
    }
    SwizzleVertexColorsIfNeeded(true);
}

void Mesh::CreateMesh()
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    UnshareMeshRenderingData();
    MeshRenderingData& rendering = *m_RenderingData;

    // Quads and strips are drawn from triangle lists kept after the stored indices; where each
    // sub-mesh's list lies is recorded before the geometry is handed over.
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    const bool indicesDirty = (m_StateFlags & kIndexBufferDirty) != 0;
    bool converted = false;
    for (const SubMesh& subMesh : m_Geometry->subMeshes)
        converted = converted || NeedsTriangleList(subMesh);
    if (indicesDirty && converted && m_Geometry->GetIndexCount() != 0)
    {
        UnshareMeshData();
        indices.assign(m_Geometry->GetIndices(), m_Geometry->GetIndices() + m_Geometry->GetIndexCount());
        for (int s = 0; s < GetSubMeshCount(); ++s)
        {
            SubMesh& subMesh = m_Geometry->subMeshes[static_cast<uint32_t>(s)];
            subMesh.convertedFirstByte = 0;
            subMesh.convertedIndexCount = 0;
            const uint16_t* stored = GetSubMeshBuffer16(s);
            if (!NeedsTriangleList(subMesh) || stored == nullptr)
                continue;
            const uint32_t first = indices.size();
            if (subMesh.topology == kPrimitiveQuads)
                AppendQuadsAsTriangles(stored, GetSubMeshIndexCountInBuffer(s), indices);
            else
                AppendStripAsTriangles(stored, GetSubMeshIndexCountInBuffer(s), indices);
            subMesh.convertedFirstByte = first * 2;
            subMesh.convertedIndexCount = indices.size() - first;
        }
    }

    MeshGeometryData* shared = AcquireSharedMeshData();
    const VertexData& vertices = shared->vertexData;
    if ((m_StateFlags & kVertexBuffersDirty) != 0)
    {
        const GfxBufferMode mode = (m_StateFlags & kDynamic) != 0 ? kGfxBufferModeDynamic : kGfxBufferModeImmutable;
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            const StreamInfo& stream = vertices.GetStream(s);
            if (stream.channelMask == 0 || vertices.GetVertexCount() == 0 || !rendering.CreateVertexBuffer(device, s))
            {
                rendering.UnloadVertexStream(s);
                continue;
            }
            GfxBuffer* buffer = rendering.GetVertexBuffer(s);
            device.UpdateBuffer(buffer, mode, kGfxBufferLabelDefault, stream.stride * vertices.GetVertexCount(),
                vertices.GetDataPtr() + stream.offset, 1);
            device.SetBufferName(buffer, GetName());
            rendering.SetStride(s, stream.stride);
        }
        rendering.SetVertexFormat(GetMeshVertexFormatManager().GetMeshVertexFormat(ChannelsInfoOf(vertices)));
    }
    if (indicesDirty)
    {
        if (shared->GetIndexCount() == 0 || !rendering.CreateIndexBuffer(device))
            rendering.UnloadIndexBuffer();
        else
        {
            GfxBuffer* buffer = rendering.GetIndexBuffer();
            if (converted)
                device.UpdateBuffer(
                    buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, indices.size() * 2, indices.data(), 0);
            else
                device.UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, shared->indexBuffer.size(),
                    shared->indexBuffer.data(), 1);
            device.SetBufferName(buffer, GetName());
        }
    }
    device.ReleaseSharedMeshData(shared);
    m_StateFlags &= ~(kVertexBuffersDirty | kIndexBufferDirty);
}

void Mesh::ReloadToGfxDevice()
{
    m_StateFlags |= kVertexBuffersDirty | kIndexBufferDirty;
    if (m_IsReadable || GetVertexData().GetDataPtr() != nullptr)
        AwakeFromLoad(kDefaultAwakeFromLoad);
    else if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->ReloadFromDisk(*this);
    SwizzleVertexColorsIfNeeded(true);
}

void Mesh::CheckIfBuffersLost()
{
    for (int s = 0; s < MeshRenderingData::kMaxStreams; ++s)
        if (GfxBuffer* buffer = m_RenderingData->GetVertexBuffer(s))
            if (buffer->IsLost())
                m_StateFlags |= kVertexBuffersDirty;
    if (GfxBuffer* buffer = m_RenderingData->GetIndexBuffer())
        if (buffer->IsLost())
            m_StateFlags |= kIndexBufferDirty;
}

void Mesh::UnloadFromGfxDevice()
{
    InvalidateGpuSkinSourceBuffers();
    if (m_RenderingData != nullptr)
        m_RenderingData->Unload();
    m_StateFlags |= kVertexBuffersDirty | kIndexBufferDirty;
}

DrawBuffersRange Mesh::GetSubMeshDrawBuffersRange(int subMesh, bool stripsAsTriangles) const
{
    const SubMesh& source = GetSubMesh(subMesh);
    DrawBuffersRange range = {};
    range.topology = static_cast<GfxPrimitiveType>(source.topology);
    range.firstIndexByte = source.firstByte;
    range.indexCount = source.indexCount;
    range.baseVertex = source.baseVertex;
    range.firstVertex = source.firstVertex;
    range.vertexCount = source.vertexCount;
    const bool asTriangles
        = stripsAsTriangles ? source.topology == kPrimitiveTriangleStrip : source.topology == kPrimitiveQuads;
    if (asTriangles && source.convertedIndexCount != 0)
    {
        range.topology = kPrimitiveTriangles;
        range.firstIndexByte = source.convertedFirstByte;
        range.indexCount = source.convertedIndexCount;
    }
    return range;
}

void Mesh::AppendStreams(MeshBuffers& buffers) const
{
    for (int s = 0; s < MeshRenderingData::kMaxStreams && buffers.vertexStreamCount < MeshBuffers::kMaxStreams; ++s)
    {
        GfxBuffer* buffer = m_RenderingData->GetVertexBuffer(s);
        if (buffer == nullptr)
            break;
        buffers.vertexStreams[buffers.vertexStreamCount++] = { buffer, m_RenderingData->GetStride(s) };
    }
}

bool Mesh::FillMeshBuffers(MeshBuffers& buffers, unsigned channelsNeeded, Mesh* second, bool streamsOnly)
{
    CheckIfBuffersLost();
    CreateMeshIfNeeded();
    MeshVertexFormat* format = m_RenderingData->GetVertexFormat();
    if (format == nullptr || GetVertexCount() == 0)
    {
        buffers = MeshBuffers();
        return false;
    }
    if (!streamsOnly)
    {
        buffers.indexBuffer = m_RenderingData->GetIndexBuffer();
        buffers.vertexStreamCount = 0;
    }
    const int before = buffers.vertexStreamCount;
    AppendStreams(buffers);

    MeshVertexFormat* secondFormat = nullptr;
    unsigned available = format->GetAvailableChannels();
    if (second != nullptr)
    {
        second->CheckIfBuffersLost();
        second->CreateMeshIfNeeded();
    }
    MeshBuffers secondStreams;
    if (second != nullptr && second->m_RenderingData->GetVertexFormat() != nullptr)
        second->AppendStreams(secondStreams);
    const unsigned secondChannels
        = secondStreams.vertexStreamCount != 0 ? second->m_RenderingData->GetVertexFormat()->GetAvailableChannels() : 0;
    const int defaults = streamsOnly ? 0 : CountDefaultStreams(channelsNeeded, available | secondChannels);
    if (StreamsFit(buffers, secondStreams.vertexStreamCount + defaults))
    {
        for (int s = 0; s < secondStreams.vertexStreamCount; ++s)
            buffers.vertexStreams[buffers.vertexStreamCount++] = secondStreams.vertexStreams[s];
        if (secondStreams.vertexStreamCount != 0)
        {
            secondFormat = second->m_RenderingData->GetVertexFormat();
            available |= secondChannels;
        }
        if (!streamsOnly)
            AddDefaultStreamsToMeshBuffers(GetGfxDevice(), buffers, GetVertexCount(), channelsNeeded, available);
    }
    else if (!m_ReportedTooManyStreams)
    {
        m_ReportedTooManyStreams = true;
        DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, GetInstanceID(),
            "Mesh '%s' needs more than %d vertex streams with its extra and default streams; it is drawn alone.",
            GetName(), static_cast<int>(MeshBuffers::kMaxStreams));
    }
    if (!streamsOnly)
        buffers.vertexDecl = format->GetVertexDeclaration(channelsNeeded, secondFormat);
    return buffers.indexBuffer != nullptr || buffers.vertexStreamCount > before;
}

void Mesh::GetMeshBuffers(MeshBuffers& buffers, unsigned channelsNeeded, DrawableMesh* second, bool streamsOnly)
{
    FillMeshBuffers(buffers, channelsNeeded, dynamic_cast<Mesh*>(second), streamsOnly);
}

void Mesh::GetVertexBufferData(VertexBufferData& out) const
{
    const VertexData& vertices = GetVertexData();
    out.channels = ChannelsInfoOf(vertices);
    for (int s = 0; s < VertexBufferData::kMaxStreams; ++s)
        out.streams[s] = { vertices.GetStream(s).offset, vertices.GetStream(s).stride };
    out.buffer = vertices.GetDataPtr();
    out.vertexCount = vertices.GetVertexCount();
}
