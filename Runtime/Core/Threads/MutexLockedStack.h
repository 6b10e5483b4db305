#pragma once

#include "Runtime/Core/Threads/AtomicNode.h"
#include "Runtime/Core/Threads/Mutex.h"

// An intrusive stack of nodes guarded by a mutex held only for the pointer changes.
class MutexLockedStack
{
public:
    void Push(AtomicNode* node);
    // The top node, or null when empty.
    AtomicNode* Pop();
    bool IsEmpty();

private:
    AtomicNode* m_Head = nullptr;
    Mutex m_Mutex;
};

MutexLockedStack* CreateMutexLockedStack();
void DestroyMutexLockedStack(MutexLockedStack* stack);
