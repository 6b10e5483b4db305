#include "Runtime/Core/Threads/MutexLockedStack.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

void MutexLockedStack::Push(AtomicNode* node)
{
    Mutex::AutoLock lock(m_Mutex);
    node->_next = m_Head;
    m_Head = node;
}

AtomicNode* MutexLockedStack::Pop()
{
    Mutex::AutoLock lock(m_Mutex);
    AtomicNode* node = m_Head;
    if (node != nullptr)
        m_Head = node->_next;
    return node;
}

bool MutexLockedStack::IsEmpty()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Head == nullptr;
}

MutexLockedStack* CreateMutexLockedStack()
{
    return VELTO_NEW_ALIGNED(MutexLockedStack, kMemThread, 16)();
}

void DestroyMutexLockedStack(MutexLockedStack* stack)
{
    velto_delete(stack, kMemThread);
}
