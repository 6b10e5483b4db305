#pragma once

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBOChunkHandle.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class GfxBuffer;
class GfxDevice;
class MeshVertexFormat;

// Begin/vertex/end drawing: vertices are batched into chunks of the dynamic vertex buffer, up to
// 768 per flush; a triangle strip continues across a flush.
class DrawImmediate
{
public:
    // The vertex record, also the layout written to the GPU.
    struct ImmediateVert
    {
        Vector3f vertex;
        Vector3f normal;
        float color[4];
        Vector3f texCoords[4];
    };
    static_assert(sizeof(ImmediateVert) == 88, "immediate vertices are 88 bytes");

    enum
    {
        kMaxVertices = 768,
        kBufferBytes = kMaxVertices * sizeof(ImmediateVert),
        kQuadIndexCount = 1152
    };

    explicit DrawImmediate(GfxDevice& device);
    ~DrawImmediate();
    DrawImmediate(const DrawImmediate&) = delete;
    DrawImmediate& operator=(const DrawImmediate&) = delete;

    void Begin(GfxPrimitiveType topology, const ChannelAssigns* channels);
    void Vertex(float x, float y, float z);
    void Normal(float x, float y, float z);
    void Color(float r, float g, float b, float a);
    void TexCoord(int unit, float x, float y, float z);
    void TexCoordAll(float x, float y, float z);
    void End();
    // Back to the default vertex: zero, colour white.
    void Invalidate();

    const ChannelAssigns& GetDefaultChannels() const { return m_DefaultChannels; }
    const MeshVertexFormat& GetFormat() const { return *m_Format; }
    bool IsBatchOpen() const { return m_Write != nullptr; }

private:
    void Create();
    void CreateVertexBuffer();
    bool BeginBuffer();
    void FlushBuffer();
    void BuildQuadBuffer();
    void Append(const ImmediateVert& vertex);

    GfxDevice& m_Device;
    ChannelAssigns m_Channels;
    ChannelAssigns m_DefaultChannels;
    MeshVertexFormat* m_Format;
    GfxBuffer* m_VertexBuffer;
    GfxBuffer* m_QuadIndexBuffer;
    uint8_t* m_Write;
    DynamicVBOChunkHandle m_Chunk;
    ImmediateVert m_Current;
    ImmediateVert m_Saved;
    GfxPrimitiveType m_Topology;
    unsigned m_Count;
    bool m_UseDynamicBuffer;
};
