#include "Runtime/Core/Threads/ThreadSharedObject.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

void ThreadSharedObject::Release()
{
    // Only the thread that takes the count from 1 to 0 sees 1 here, so the block is deleted once.
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        velto_delete(this, m_Label);
}
