#pragma once

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

// A typed block of device memory that scripts fill and compute kernels read or write. Every live
// buffer is on one process-wide list, in creation order, so that all of them can leave the device
// and come back (a lost and restored device).
class ComputeBuffer
{
public:
    ComputeBuffer(unsigned count, unsigned stride, unsigned type);
    ~ComputeBuffer();
    ComputeBuffer(const ComputeBuffer&) = delete;
    ComputeBuffer& operator=(const ComputeBuffer&) = delete;

    unsigned GetCount() const { return m_Count; }
    unsigned GetStride() const { return m_Stride; }
    unsigned GetType() const { return m_Type; }
    ComputeBufferID GetBufferHandle() const { return m_BufferID; }

    // Both clip the request to the buffer and round it down to whole elements.
    void SetData(const void* data, unsigned size);
    void GetData(void* data, unsigned size);

    void ReloadToGfxDevice();
    void UnloadFromGfxDevice();

    // Copies the element counter of a buffer that keeps one (type 2 or 4).
    static void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, unsigned destinationOffset);
    static void UnloadAllFromGfxDevice();
    static void ReloadAllToGfxDevice();

private:
    unsigned ByteCountFor(unsigned size) const;

    unsigned m_Count;
    unsigned m_Stride;
    unsigned m_Type;
    ComputeBufferID m_BufferID;
    ListNode<ComputeBuffer> m_ListNode;
};
