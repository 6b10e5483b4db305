#pragma once

#include "Runtime/Core/Allocator/MemoryLabels.h"

#include <cstddef>

struct AtomicNode;
class MutexLockedStack;

// Spare nodes for handing work between threads: Allocate takes one (making a new one when none
// is spare), Deallocate gives it back. Nodes still out at CleanUp belong to their holders.
class ConcurrentFreeList
{
public:
    ConcurrentFreeList(size_t count, MemLabelIdentifier label);
    ~ConcurrentFreeList();

    AtomicNode* Allocate();
    void Deallocate(AtomicNode* node);
    // Frees every spare node.
    void CleanUp();

    ConcurrentFreeList(const ConcurrentFreeList&) = delete;
    ConcurrentFreeList& operator=(const ConcurrentFreeList&) = delete;

private:
    MutexLockedStack* m_Stack;
    MemLabelIdentifier m_Label;
};
