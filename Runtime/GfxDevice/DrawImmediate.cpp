#include "Runtime/GfxDevice/DrawImmediate.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"

#include <cstring>

namespace
{
DrawImmediate::ImmediateVert DefaultVertex()
{
    DrawImmediate::ImmediateVert vertex;
    memset(&vertex, 0, sizeof(vertex));
    for (float& channel : vertex.color)
        channel = 1.0f;
    return vertex;
}

int ImmediatePrimitiveCount(unsigned count, GfxPrimitiveType topology)
{
    const int n = static_cast<int>(count);
    switch (topology)
    {
    case kPrimitiveTriangles:
        return n / 3;
    case kPrimitiveTriangleStrip:
        return n - 2;
    case kPrimitiveQuads:
        return n / 4;
    case kPrimitiveLines:
        return n / 2;
    case kPrimitiveLineStrip:
        return n - 1;
    case kPrimitivePoints:
        return n;
    default:
        return 0;
    }
}
} // namespace

DrawImmediate::DrawImmediate(GfxDevice& device)
    : m_Device(device)
    , m_Format(nullptr)
    , m_VertexBuffer(nullptr)
    , m_QuadIndexBuffer(nullptr)
    , m_Write(nullptr)
    , m_Current(DefaultVertex())
    , m_Saved(DefaultVertex())
    , m_Topology(kPrimitiveTriangles)
    , m_Count(0)
    , m_UseDynamicBuffer(GetGraphicsCaps().useDynamicBufferForImmediate)
{
    Create();
}

DrawImmediate::~DrawImmediate()
{
    VELTO_DELETE(m_Format, kMemGfxDevice);
    if (m_VertexBuffer != nullptr)
        m_Device.DeleteBuffer(m_VertexBuffer);
    if (m_QuadIndexBuffer != nullptr)
        m_Device.DeleteBuffer(m_QuadIndexBuffer);
}

void DrawImmediate::Create()
{
    const bool generic = GetGraphicsCaps().hasGenericAttributes;
    m_DefaultChannels.Bind(kShaderChannelVertex, generic ? static_cast<VertexComponent>(12) : kVertexCompVertex);
    m_DefaultChannels.Bind(kShaderChannelNormal, generic ? static_cast<VertexComponent>(13) : kVertexCompNormal);
    m_DefaultChannels.Bind(kShaderChannelColor, generic ? static_cast<VertexComponent>(14) : kVertexCompColor);
    for (int unit = 0; unit < 4; ++unit)
        m_DefaultChannels.Bind(static_cast<ShaderChannel>(kShaderChannelTexCoord0 + unit),
            static_cast<VertexComponent>((generic ? 15 : kVertexCompTexCoord0) + unit));

    VertexChannelsInfo layout;
    const uint8_t offsets[] = { 0, 12, 24, 40, 52, 64, 76 };
    const uint8_t dimensions[] = { 3, 3, 4, 3, 3, 3, 3 };
    for (int channel = 0; channel < kShaderChannelTangent; ++channel)
        layout.channels[channel] = ChannelInfo { 0, offsets[channel], kVertexFormatFloat, dimensions[channel] };
    m_Format = VELTO_NEW(MeshVertexFormat, kMemGfxDevice)(layout);
}

void DrawImmediate::CreateVertexBuffer()
{
    if (m_VertexBuffer == nullptr)
        m_VertexBuffer = m_Device.CreateVertexBuffer();
    if (m_VertexBuffer != nullptr)
        m_Device.UpdateBuffer(m_VertexBuffer, kGfxBufferModeDynamic, kGfxBufferLabelInternal, kBufferBytes, nullptr, 0);
}

void DrawImmediate::Invalidate()
{
    m_Current = DefaultVertex();
}

void DrawImmediate::Begin(GfxPrimitiveType topology, const ChannelAssigns* channels)
{
    if (m_Write != nullptr)
        return;
    if (!m_UseDynamicBuffer && (m_VertexBuffer == nullptr || m_VertexBuffer->IsLost()))
        CreateVertexBuffer();
    m_Channels = channels != nullptr ? *channels : m_DefaultChannels;
    m_Topology = topology;
    BeginBuffer();
    Invalidate();
}

bool DrawImmediate::BeginBuffer()
{
    if (m_UseDynamicBuffer)
    {
        m_Chunk.Reset();
        if (m_Device.GetDynamicVBO().GetChunk(sizeof(ImmediateVert), kMaxVertices, 0, m_Topology, &m_Chunk))
            m_Write = static_cast<uint8_t*>(m_Chunk.vertexData);
    }
    else if (m_VertexBuffer != nullptr)
    {
        m_Write = static_cast<uint8_t*>(m_Device.BeginBufferWrite(m_VertexBuffer, 0, 0));
    }
    m_Count = 0;
    return m_Write != nullptr;
}

void DrawImmediate::Append(const ImmediateVert& vertex)
{
    memcpy(m_Write + m_Count * sizeof(ImmediateVert), &vertex, sizeof(vertex));
    ++m_Count;
}

void DrawImmediate::Vertex(float x, float y, float z)
{
    if (m_Write == nullptr)
        return;
    m_Current.vertex = Vector3f(x, y, z);
    const unsigned before = m_Count;
    Append(m_Current);
    if (before == kMaxVertices - 2 && m_Topology == kPrimitiveTriangleStrip)
        m_Saved = m_Current;
    if (before == kMaxVertices - 1)
    {
        FlushBuffer();
        // A strip goes on from its last two vertices; other primitives start empty.
        if (BeginBuffer() && m_Topology == kPrimitiveTriangleStrip)
        {
            Append(m_Saved);
            Append(m_Current);
        }
    }
}

void DrawImmediate::Normal(float x, float y, float z)
{
    m_Current.normal = Vector3f(x, y, z);
}

void DrawImmediate::Color(float r, float g, float b, float a)
{
    m_Current.color[0] = r;
    m_Current.color[1] = g;
    m_Current.color[2] = b;
    m_Current.color[3] = a;
}

void DrawImmediate::TexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit > 3)
        return;
    m_Current.texCoords[unit] = Vector3f(x, y, z);
}

void DrawImmediate::TexCoordAll(float x, float y, float z)
{
    for (Vector3f& texCoord : m_Current.texCoords)
        texCoord = Vector3f(x, y, z);
}

void DrawImmediate::End()
{
    FlushBuffer();
}

void DrawImmediate::FlushBuffer()
{
    if (m_Write == nullptr)
        return;
    const int primitives = ImmediatePrimitiveCount(m_Count, m_Topology);
    VertexDeclaration* declaration = m_Format->GetVertexDeclaration(m_Device, m_Channels.GetSourceMap());
    if (m_UseDynamicBuffer)
    {
        DynamicVBO& vbo = m_Device.GetDynamicVBO();
        vbo.ReleaseChunk(m_Chunk, m_Count, 0);
        if (primitives > 0)
            vbo.DrawChunk(m_Chunk, m_Channels, m_Format->GetAvailableChannels(), declaration);
        m_Chunk.Reset();
    }
    else
    {
        m_Device.EndBufferWrite(m_VertexBuffer, m_Count * sizeof(ImmediateVert));
        if (primitives > 0)
        {
            DrawBuffersRange range = {};
            range.topology = m_Topology;
            range.vertexCount = m_Count;
            GfxBuffer* indices = nullptr;
            if (m_Topology == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuads)
            {
                if (m_QuadIndexBuffer == nullptr)
                    BuildQuadBuffer();
                indices = m_QuadIndexBuffer;
                range.topology = kPrimitiveTriangles;
                range.indexCount = (m_Count / 4) * 6;
            }
            const VertexStreamSource stream = { m_VertexBuffer, sizeof(ImmediateVert) };
            m_Device.DrawBuffers(indices, &stream, 1, &range, 1, declaration, m_Channels);
        }
    }
    m_Write = nullptr;
    m_Count = 0;
}

void DrawImmediate::BuildQuadBuffer()
{
    m_QuadIndexBuffer = m_Device.CreateIndexBuffer();
    if (m_QuadIndexBuffer == nullptr)
        return;
    uint16_t indices[kQuadIndexCount];
    for (unsigned quad = 0; quad < kQuadIndexCount / 6; ++quad)
    {
        const uint16_t c = static_cast<uint16_t>(quad * 4);
        uint16_t* out = indices + quad * 6;
        out[0] = c + 1;
        out[1] = c + 2;
        out[2] = c;
        out[3] = c + 2;
        out[4] = c + 3;
        out[5] = c;
    }
    m_Device.UpdateBuffer(
        m_QuadIndexBuffer, kGfxBufferModeImmutable, kGfxBufferLabelInternal, sizeof(indices), indices, 0);
}
