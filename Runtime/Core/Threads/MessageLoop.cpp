#include "Runtime/Core/Threads/MessageLoop.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Misc/RuntimeStatic.h"
#include "Runtime/Core/Threads/MutexLockedQueue.h"
#include "Runtime/Core/Threads/MutexLockedStack.h"

namespace
{
const int kPreallocatedNodes = 8;

AtomicNode* AllocateNode()
{
    return static_cast<AtomicNode*>(VELTO_MALLOC_ALIGNED(kMemMessageLoop, sizeof(AtomicNode), 16));
}

struct MessageLoopHolder
{
    RuntimeStatic<MessageLoop> loop;
    MessageLoopHolder()
        : loop(kMemMessageLoop, 16)
    {
        loop.Setup("MessageLoop", "MessageLoop", RuntimeStatic<MessageLoop>::kInitializeOnRuntimeInitialize, 0);
    }
};
MessageLoopHolder s_MessageLoop;
} // namespace

MessageLoop::MessageLoop()
    : m_Queue(CreateMutexLockedQueue())
    , m_FreeNodes(CreateMutexLockedStack())
{
    for (int i = 0; i < kPreallocatedNodes; ++i)
        m_FreeNodes->Push(AllocateNode());
}

MessageLoop::~MessageLoop()
{
    // Jobs never run are still owned by the loop.
    while (AtomicNode* node = m_Queue->Dequeue())
    {
        velto_delete(static_cast<MessageLoopJobTypes::MessageLoopJob*>(node->data[0]), kMemMessageLoop);
        VELTO_FREE(kMemMessageLoop, node);
    }
    DestroyMutexLockedQueue(m_Queue);
    while (AtomicNode* node = m_FreeNodes->Pop())
        VELTO_FREE(kMemMessageLoop, node);
    DestroyMutexLockedStack(m_FreeNodes);
}

void MessageLoop::Enqueue(MessageLoopJobTypes::MessageLoopJob* job)
{
    AtomicNode* node = m_FreeNodes->Pop();
    if (node == nullptr)
        node = AllocateNode();
    node->data[0] = job;
    node->data[1] = nullptr;
    node->data[2] = nullptr;
    m_Queue->Enqueue(node);
}

void MessageLoop::ExecuteQueuedJobs()
{
    while (AtomicNode* node = m_Queue->Dequeue())
    {
        MessageLoopJobTypes::MessageLoopJob* job = static_cast<MessageLoopJobTypes::MessageLoopJob*>(node->data[0]);
        job->Perform();
        velto_delete(job, kMemMessageLoop);
        m_FreeNodes->Push(node);
    }
}

MessageLoop& GetMessageLoop()
{
    return *s_MessageLoop.loop;
}

MessageLoop* GetMessageLoopPtr()
{
    return s_MessageLoop.loop.GetPointer();
}
