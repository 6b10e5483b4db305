#include "Runtime/Shaders/ComputeBuffer.h"

#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>

namespace
{
// Main thread only: the list has no lock.
List<ListNode<ComputeBuffer>>& AllComputeBuffers()
{
    static List<ListNode<ComputeBuffer>> s_Buffers;
    return s_Buffers;
}

// Buffers whose element counter lives on the device.
const unsigned kCounterTypeMask = 2 | 4;
} // namespace

ComputeBuffer::ComputeBuffer(unsigned count, unsigned stride, unsigned type)
    : m_Count(count)
    , m_Stride(stride)
    , m_Type(type)
    , m_BufferID(0)
    , m_ListNode(this)
{
    AllComputeBuffers().push_back(m_ListNode);
    ReloadToGfxDevice();
}

ComputeBuffer::~ComputeBuffer()
{
    UnloadFromGfxDevice();
    m_ListNode.RemoveFromList();
}

void ComputeBuffer::ReloadToGfxDevice()
{
    m_BufferID = GetRealGfxDevice().CreateComputeBufferID();
    GetGfxDevice().CreateComputeBuffer(m_BufferID, m_Count, m_Stride, m_Type);
}

void ComputeBuffer::UnloadFromGfxDevice()
{
    GetGfxDevice().DestroyComputeBuffer(m_BufferID);
    GetRealGfxDevice().FreeComputeBufferID(m_BufferID);
    m_BufferID = 0;
}

unsigned ComputeBuffer::ByteCountFor(unsigned size) const
{
    if (m_Stride == 0)
        return 0;
    // 64-bit, so that a count times a stride beyond 4 GiB does not wrap into a small buffer.
    const uint64_t whole = static_cast<uint64_t>(m_Count) * m_Stride;
    const uint64_t clipped = std::min<uint64_t>(size, whole);
    return static_cast<unsigned>(clipped / m_Stride * m_Stride);
}

void ComputeBuffer::SetData(const void* data, unsigned size)
{
    if (data == nullptr || size == 0 || m_BufferID == 0)
        return;
    GetGfxDevice().SetComputeBufferData(m_BufferID, data, ByteCountFor(size));
}

void ComputeBuffer::GetData(void* data, unsigned size)
{
    if (data == nullptr || size == 0 || m_BufferID == 0)
        return;
    GetGfxDevice().GetComputeBufferData(m_BufferID, data, ByteCountFor(size));
}

void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination, unsigned destinationOffset)
{
    if (source == nullptr || destination == nullptr || source->m_BufferID == 0 || destination->m_BufferID == 0)
        return;
    if ((source->m_Type & kCounterTypeMask) == 0)
        return;
    GetGfxDevice().CopyComputeBufferCount(source->m_BufferID, destination->m_BufferID, destinationOffset);
}

void ComputeBuffer::UnloadAllFromGfxDevice()
{
    for (ListNode<ComputeBuffer>& node : AllComputeBuffers())
        node->UnloadFromGfxDevice();
}

void ComputeBuffer::ReloadAllToGfxDevice()
{
    for (ListNode<ComputeBuffer>& node : AllComputeBuffers())
        node->ReloadToGfxDevice();
}
