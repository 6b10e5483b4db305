#include "Runtime/Core/Threads/Thread.h"

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/ThreadHelper.h"

#include <cstdio>
#include <cstring>
#include <sched.h>

// The thread that loads the library; the engine's start-up records its own main thread again.
Thread::ThreadID Thread::mainThreadId = Thread::GetCurrentThreadID();

Thread::Thread()
    : m_UserData(nullptr)
    , m_EntryPoint(nullptr)
    , m_Running(false)
    , m_SetUp(false)
    , m_QuitSignaled(false)
    , m_Priority(kNormalPriority)
    , m_Name(nullptr)
{
}

Thread::~Thread() { }

void* Thread::RunThreadWrapper(void* threadPointer)
{
    Thread* thread = static_cast<Thread*>(threadPointer);

    // Every engine thread gets its temporary stack before its body runs.
    GetMemoryManager().ThreadInitialize(0);
    thread->m_Thread.Enter(thread);
    ThreadHelper::SetThreadName(thread);
    thread->m_SetUp.store(true, std::memory_order_release);

    void* result = thread->m_EntryPoint(thread->m_UserData);

    thread->m_Running.store(false);
    GetMemoryManager().ThreadCleanup();
    thread->m_Thread.Exit(thread, result);
    return result;
}

void Thread::Run(EntryFunction entryPoint, void* userData, unsigned int stackSize, int processor)
{
    m_EntryPoint = entryPoint;
    m_UserData = userData;
    m_QuitSignaled.store(false);
    m_Running.store(true);
    m_SetUp.store(false);

    int error = m_Thread.Create(this, stackSize, processor);
    if (error != 0)
    {
        // A thread that never started must not read as running, or its owner would wait forever.
        m_Running.store(false);
        char message[256];
        snprintf(message, sizeof(message), "Failed to create thread '%s' (%s)", m_Name != nullptr ? m_Name : "",
            strerror(error));
        DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    // Setting up takes microseconds; a semaphore per thread would cost more than yielding.
    while (!m_SetUp.load(std::memory_order_acquire))
        sched_yield();
    if (m_Priority != kNormalPriority)
        m_Thread.UpdatePriority(this);
}

void Thread::WaitForExit(bool signalQuit)
{
    if (IsRunning() && signalQuit)
        SignalQuit();
    m_Thread.Join(this);
    m_Running.store(false);
}

void Thread::SetPriority(ThreadPriority priority)
{
    if (m_Priority.exchange(priority) == priority)
        return;
    if (IsRunning())
        m_Thread.UpdatePriority(this);
}

Thread::ThreadID Thread::GetCurrentThreadID()
{
    return pthread_self();
}

bool Thread::CurrentThreadIsMainThread()
{
    return pthread_equal(GetCurrentThreadID(), mainThreadId) != 0;
}

void Thread::Sleep(double seconds)
{
    ThreadHelper::Sleep(seconds);
}

void Thread::SetCurrentThreadProcessor(int) { }

double Thread::GetThreadRunningTime(ThreadID)
{
    return 0.0;
}
