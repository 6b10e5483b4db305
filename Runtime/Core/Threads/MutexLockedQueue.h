#pragma once

#include "Runtime/Core/Threads/AtomicNode.h"
#include "Runtime/Core/Threads/Mutex.h"

// An intrusive FIFO of nodes guarded by a mutex. The head is always a dummy node whose successor,
// if any, holds the next payload; Dequeue hands the old dummy back carrying that payload.
class MutexLockedQueue
{
public:
    explicit MutexLockedQueue(AtomicNode* dummy);

    void Enqueue(AtomicNode* node);
    // A node carrying the oldest payload, owned by the caller from now on; null when empty.
    AtomicNode* Dequeue();
    bool IsEmpty();

    // The remaining dummy, for whoever frees the queue.
    AtomicNode* GetDummy() const { return m_Head; }

private:
    AtomicNode* m_Tail;
    AtomicNode* m_Head;
    Mutex m_Mutex;
};

MutexLockedQueue* CreateMutexLockedQueue();
void DestroyMutexLockedQueue(MutexLockedQueue* queue);
