#include "Runtime/Core/Threads/MutexLockedQueue.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

MutexLockedQueue::MutexLockedQueue(AtomicNode* dummy)
    : m_Tail(dummy)
    , m_Head(dummy)
{
    dummy->_next = nullptr;
}

void MutexLockedQueue::Enqueue(AtomicNode* node)
{
    node->_next = nullptr;
    Mutex::AutoLock lock(m_Mutex);
    m_Tail->_next = node;
    m_Tail = node;
}

AtomicNode* MutexLockedQueue::Dequeue()
{
    Mutex::AutoLock lock(m_Mutex);
    AtomicNode* dummy = m_Head;
    AtomicNode* next = dummy->_next;
    if (next == nullptr)
        return nullptr;
    dummy->data[0] = next->data[0];
    dummy->data[1] = next->data[1];
    dummy->data[2] = next->data[2];
    m_Head = next;
    return dummy;
}

bool MutexLockedQueue::IsEmpty()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Head->_next == nullptr;
}

MutexLockedQueue* CreateMutexLockedQueue()
{
    AtomicNode* dummy = static_cast<AtomicNode*>(VELTO_MALLOC_ALIGNED(kMemThread, sizeof(AtomicNode), 16));
    return VELTO_NEW_ALIGNED(MutexLockedQueue, kMemThread, 16)(dummy);
}

void DestroyMutexLockedQueue(MutexLockedQueue* queue)
{
    if (queue == nullptr)
        return;
    VELTO_FREE(kMemThread, queue->GetDummy());
    velto_delete(queue, kMemThread);
}
