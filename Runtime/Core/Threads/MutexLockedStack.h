#pragma once

#include "Runtime/Core/Threads/AtomicNode.h"
#include "Runtime/Core/Threads/SpinLock.h"

// An intrusive stack of nodes guarded by a lock held only for the pointer changes: a spin lock, as
// a system mutex would cost several times the changes it guards. Inline, as pools push and pop
// their free items through it for every item they hand out.
class MutexLockedStack
{
public:
    void Push(AtomicNode* node)
    {
        SpinLock::AutoLock lock(m_Lock);
        node->_next = m_Head;
        m_Head = node;
    }
    // The top node, or null when empty.
    AtomicNode* Pop()
    {
        SpinLock::AutoLock lock(m_Lock);
        AtomicNode* node = m_Head;
        if (node != nullptr)
            m_Head = node->_next;
        return node;
    }
    bool IsEmpty()
    {
        SpinLock::AutoLock lock(m_Lock);
        return m_Head == nullptr;
    }

private:
    AtomicNode* m_Head = nullptr;
    SpinLock m_Lock;
};

MutexLockedStack* CreateMutexLockedStack();
void DestroyMutexLockedStack(MutexLockedStack* stack);
