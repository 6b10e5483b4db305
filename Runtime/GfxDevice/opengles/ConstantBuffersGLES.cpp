#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"

#include <cstring>

namespace
{
const int kMaxKeyPart = 0xFFFF;

uint32_t MakeKey(int id, int size)
{
    return static_cast<uint32_t>(id) | (static_cast<uint32_t>(size) << 16);
}
} // namespace

ConstantBuffersGLES::ConstantBuffersGLES()
    : m_Keys(kMemGfxDevice)
    , m_Buffers(kMemGfxDevice)
{
}

ConstantBuffersGLES::~ConstantBuffersGLES()
{
    Clear();
}

bool ConstantBuffersGLES::SetCBInfo(int id, int size)
{
    // A name or size past 16 bits would share another buffer's key or upload a cut size.
    if (id < 0 || id > kMaxKeyPart || size <= 0 || size > kMaxKeyPart)
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, 0,
            "Constant buffer %d of %d bytes cannot be kept: names and sizes must fit 16 bits", id, size);
        return false;
    }
    const uint32_t key = MakeKey(id, size);
    for (uint32_t existing : m_Keys)
    {
        if (existing == key)
            return true;
    }
    ConstBuffer buffer;
    buffer.data = static_cast<uint8_t*>(VELTO_MALLOC(kMemGfxDevice, static_cast<size_t>(size)));
    memset(buffer.data, 0, static_cast<size_t>(size));
    buffer.gpuBuffer = GetBufferManagerGLES().AcquireBuffer(size, DataBufferGLES::kUsageConstant, false);
    buffer.bindIndex = -1;
    buffer.dirty = 1;
    m_Buffers.push_back(buffer);
    m_Keys.push_back(key);
    return true;
}

int ConstantBuffersGLES::FindAndBindCB(int id, int bindIndex, int size)
{
    if (id < 0 || id > kMaxKeyPart || size <= 0 || size > kMaxKeyPart)
        return -1;
    const uint32_t key = MakeKey(id, size);
    for (size_t index = 0; index < m_Keys.size(); ++index)
    {
        if (m_Keys[index] != key)
            continue;
        if (bindIndex >= 0)
            m_Buffers[index].bindIndex = static_cast<int16_t>(bindIndex);
        return static_cast<int>(index);
    }
    return -1;
}

void ConstantBuffersGLES::ResetBinds()
{
    for (ConstBuffer& buffer : m_Buffers)
        buffer.bindIndex = -1;
}

void ConstantBuffersGLES::SetCBConstant(int index, int offset, const void* source, int size)
{
    ConstBuffer& buffer = m_Buffers[index];
    uint8_t* destination = buffer.data + offset;
    if (size == 4)
    {
        uint32_t current, incoming;
        memcpy(&current, destination, 4);
        memcpy(&incoming, source, 4);
        if (current == incoming)
            return;
    }
    else if (memcmp(destination, source, static_cast<size_t>(size)) == 0)
        return;
    memcpy(destination, source, static_cast<size_t>(size));
    buffer.dirty = 1;
}

void ConstantBuffersGLES::UpdateBuffers()
{
    for (size_t index = 0; index < m_Buffers.size(); ++index)
    {
        ConstBuffer& buffer = m_Buffers[index];
        if (buffer.dirty)
        {
            const int size = static_cast<int>(m_Keys[index] >> 16);
            if (BufferUpdateCausesStallGLES(buffer.gpuBuffer))
            {
                buffer.gpuBuffer->Release();
                buffer.gpuBuffer = GetBufferManagerGLES().AcquireBuffer(size, DataBufferGLES::kUsageConstant, false);
            }
            buffer.gpuBuffer->Upload(0, size, buffer.data);
        }
        if (buffer.bindIndex >= 0)
            gGL->BindUniformBuffer(static_cast<unsigned>(buffer.bindIndex), buffer.gpuBuffer->GetBuffer());
        buffer.dirty = 0;
    }
}

void ConstantBuffersGLES::RecordRender()
{
    for (ConstBuffer& buffer : m_Buffers)
    {
        if (buffer.gpuBuffer != nullptr && buffer.bindIndex >= 0)
            buffer.gpuBuffer->RecordRender();
    }
}

void ConstantBuffersGLES::Clear()
{
    for (ConstBuffer& buffer : m_Buffers)
    {
        VELTO_FREE(kMemGfxDevice, buffer.data);
        if (buffer.gpuBuffer != nullptr)
            buffer.gpuBuffer->Release();
    }
    m_Buffers.clear();
    m_Keys.clear();
}
