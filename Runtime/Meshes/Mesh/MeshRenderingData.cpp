#include "Runtime/Meshes/Mesh/MeshRenderingData.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
void Drop(SharedGfxBuffer*& buffer)
{
    if (buffer != nullptr)
        buffer->Release();
    buffer = nullptr;
}

SharedGfxBuffer* Share(SharedGfxBuffer* buffer)
{
    if (buffer != nullptr)
        buffer->AddRef();
    return buffer;
}
} // namespace

SharedGfxBuffer::SharedGfxBuffer(GfxDevice& device, GfxBuffer& buffer)
    : ThreadSharedObject(kMemVertexData)
    , m_Device(device)
    , m_Buffer(buffer)
{
}

SharedGfxBuffer::~SharedGfxBuffer()
{
    m_Device.DeleteBuffer(&m_Buffer);
}

MeshRenderingData::MeshRenderingData()
    : ThreadSharedObject(kMemVertexData)
    , m_IndexBuffer(nullptr)
    , m_VertexFormat(nullptr)
{
}

MeshRenderingData::MeshRenderingData(const MeshRenderingData& source)
    : ThreadSharedObject(kMemVertexData)
    , m_IndexBuffer(Share(source.m_IndexBuffer))
    , m_VertexFormat(source.m_VertexFormat)
{
    for (int stream = 0; stream < kMaxStreams; ++stream)
    {
        m_Streams[stream].buffer = Share(source.m_Streams[stream].buffer);
        m_Streams[stream].stride = source.m_Streams[stream].stride;
    }
}

MeshRenderingData::~MeshRenderingData()
{
    Unload();
}

bool MeshRenderingData::CreateIndexBuffer(GfxDevice& device)
{
    if (m_IndexBuffer != nullptr)
        return true;
    GfxBuffer* buffer = device.CreateIndexBuffer();
    if (buffer == nullptr)
        return false;
    m_IndexBuffer = VELTO_NEW(SharedGfxBuffer, kMemVertexData)(device, *buffer);
    return true;
}

bool MeshRenderingData::CreateVertexBuffer(GfxDevice& device, int stream)
{
    if (m_Streams[stream].buffer != nullptr)
        return true;
    GfxBuffer* buffer = device.CreateVertexBuffer();
    if (buffer == nullptr)
        return false;
    m_Streams[stream].buffer = VELTO_NEW(SharedGfxBuffer, kMemVertexData)(device, *buffer);
    return true;
}

void MeshRenderingData::UnloadIndexBuffer()
{
    Drop(m_IndexBuffer);
}

void MeshRenderingData::UnloadVertexStream(int stream)
{
    Drop(m_Streams[stream].buffer);
    m_Streams[stream].stride = 0;
}

void MeshRenderingData::Unload()
{
    UnloadIndexBuffer();
    for (int stream = 0; stream < kMaxStreams; ++stream)
        UnloadVertexStream(stream);
    m_VertexFormat = nullptr;
}

size_t MeshRenderingData::GetRuntimeMemorySize() const
{
    size_t bytes = m_IndexBuffer != nullptr ? m_IndexBuffer->GetBuffer().GetSize() : 0;
    for (const Stream& stream : m_Streams)
        bytes += stream.buffer != nullptr ? stream.buffer->GetBuffer().GetSize() : 0;
    return bytes;
}
