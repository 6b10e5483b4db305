#include "Runtime/Core/Strings/ScratchBuffer.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

ScratchBuffer::ScratchBuffer(size_t size)
    : m_Data(m_Stack)
    , m_OnHeap(size + 15 >= kStackLimit)
{
    if (m_OnHeap)
        m_Data = static_cast<char*>(VELTO_MALLOC_ALIGNED(kMemTempAlloc, size, 16));
}

ScratchBuffer::~ScratchBuffer()
{
    if (m_OnHeap)
        VELTO_FREE(kMemTempAlloc, m_Data);
}
