#pragma once

#include "Runtime/Core/Threads/Thread.h"

#include <deque>

// Named from the global scope: a translation unit may also see other functions called Ping.
class Ping;

// The network manager's ping thread and its queue: one ping at a time, the rest first in, first
// out. Everything but the thread's own work runs on the main thread.
class PingQueue
{
public:
    PingQueue();
    // Waits for the running ping and releases the queued ones.
    ~PingQueue();

    PingQueue(const PingQueue&) = delete;
    PingQueue& operator=(const PingQueue&) = delete;

    // Takes a reference for the worker; starts the ping now when the thread is idle, else queues it.
    void PingWrapper(::Ping* ping);
    // Starts the first queued ping when the thread is idle (once a frame).
    void Update();
    bool IsRunning() const { return m_Thread.IsRunning(); }
    size_t GetQueuedCount() const { return m_Queue.size(); }
    // Waits for the running ping to end.
    void WaitForEnd();
    void ReleaseQueued();

private:
    static void* Run(void* ping);
    void Start(::Ping* ping);

    Thread m_Thread;
    bool m_Started;
    std::deque<::Ping*> m_Queue;
};
