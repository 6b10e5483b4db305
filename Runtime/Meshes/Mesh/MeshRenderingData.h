#pragma once

#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"

class GfxDevice;
class MeshVertexFormat;

// One device buffer named by every rendering record that shares it: the last release deletes it,
// on the device that made it, exactly once.
class SharedGfxBuffer : public ThreadSharedObject
{
public:
    SharedGfxBuffer(GfxDevice& device, GfxBuffer& buffer);
    ~SharedGfxBuffer() override;

    GfxBuffer& GetBuffer() const { return m_Buffer; }

private:
    GfxDevice& m_Device;
    GfxBuffer& m_Buffer;
};

// A mesh's device buffers and vertex format, shared with the render nodes that draw it.
class MeshRenderingData : public ThreadSharedObject
{
public:
    enum
    {
        kMaxStreams = 4
    };

    MeshRenderingData();
    // A record naming the same buffers and format; each buffer goes when its last record lets go.
    explicit MeshRenderingData(const MeshRenderingData& source);
    ~MeshRenderingData() override;

    GfxBuffer* GetIndexBuffer() const { return m_IndexBuffer != nullptr ? &m_IndexBuffer->GetBuffer() : nullptr; }
    GfxBuffer* GetVertexBuffer(int stream) const
    {
        return m_Streams[stream].buffer != nullptr ? &m_Streams[stream].buffer->GetBuffer() : nullptr;
    }
    uint32_t GetStride(int stream) const { return m_Streams[stream].stride; }
    void SetStride(int stream, uint32_t stride) { m_Streams[stream].stride = stride; }

    // False when the device gives no buffer.
    bool CreateIndexBuffer(GfxDevice& device);
    bool CreateVertexBuffer(GfxDevice& device, int stream);
    void UnloadIndexBuffer();
    void UnloadVertexStream(int stream);
    void Unload();

    MeshVertexFormat* GetVertexFormat() const { return m_VertexFormat; }
    void SetVertexFormat(MeshVertexFormat* format) { m_VertexFormat = format; }
    // The bytes of its buffers.
    size_t GetRuntimeMemorySize() const;

private:
    struct Stream
    {
        SharedGfxBuffer* buffer = nullptr;
        uint32_t stride = 0;
    };

    SharedGfxBuffer* m_IndexBuffer;
    Stream m_Streams[kMaxStreams];
    MeshVertexFormat* m_VertexFormat;
};
