#pragma once

#include <atomic>
#include <pthread.h>

class Thread;

// The POSIX thread under Thread: its id (0 while none), the priority the normal scheduling
// level maps to, and the processor given to Run.
class PlatformThread
{
public:
    PlatformThread();

    // Starts the thread on Thread::RunThreadWrapper; a stack size of 0 keeps the system default.
    // Answers the system's error number (0 on success).
    int Create(const Thread* thread, unsigned int stackSize, int processor);
    void Enter(const Thread* thread);
    void Exit(const Thread* thread, void* result);
    // Joins and clears the id; answers the join's result.
    int Join(const Thread* thread);
    void UpdatePriority(const Thread* thread) const;

    pthread_t GetThreadId() const { return m_Thread; }
    bool HasThread() const { return m_HasThread.load(); }
    bool IsCurrentThread() const;

private:
    pthread_t m_Thread;
    std::atomic<bool> m_HasThread;
    int m_DefaultPriority;
    int m_Processor;
};
