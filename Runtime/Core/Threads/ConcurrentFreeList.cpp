#include "Runtime/Core/Threads/ConcurrentFreeList.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Threads/MutexLockedStack.h"

ConcurrentFreeList::ConcurrentFreeList(size_t count, MemLabelIdentifier label)
    : m_Stack(CreateMutexLockedStack())
    , m_Label(label)
{
    for (size_t i = 0; i < count; ++i)
        m_Stack->Push(static_cast<AtomicNode*>(VELTO_MALLOC_ALIGNED(m_Label, sizeof(AtomicNode), 16)));
}

ConcurrentFreeList::~ConcurrentFreeList()
{
    CleanUp();
    DestroyMutexLockedStack(m_Stack);
}

AtomicNode* ConcurrentFreeList::Allocate()
{
    AtomicNode* node = m_Stack->Pop();
    if (node == nullptr)
        node = static_cast<AtomicNode*>(VELTO_MALLOC_ALIGNED(m_Label, sizeof(AtomicNode), 16));
    return node;
}

void ConcurrentFreeList::Deallocate(AtomicNode* node)
{
    if (node != nullptr)
        m_Stack->Push(node);
}

void ConcurrentFreeList::CleanUp()
{
    while (AtomicNode* node = m_Stack->Pop())
        VELTO_FREE(m_Label, node);
}
